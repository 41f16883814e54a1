/*
 * Finds a reader's shared object on disk, opens it with dlopen and hands out the table of
 * functions it exports; a function-local static for each reader keeps that table for later calls.
 */
#include "imageio/modules.h"

#include <dlfcn.h>
#include <unistd.h>

namespace tavu {

namespace {

template <class Reader>
const Reader &load(const char *file, const char *symbol, const char *what) {
  // The handle is never closed, because the returned table and the functions it points to live
  // inside the module.
  void *module = dlopen(installed_module(file).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw image_error(std::string("cannot load the ") + what + ": " + dlerror());
  const auto *reader = static_cast<const Reader *>(dlsym(module, symbol));
  if (!reader) throw image_error(std::string("cannot load the ") + what + ": " + dlerror());
  return *reader;
}

}  // namespace

std::string installed_module(const char *file) {
  char self[4096];
  // readlink writes no terminating zero, so one byte stays free for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return file;
  self[n] = 0;
  std::string dir(self);
  dir.erase(dir.rfind('/') + 1);
  const std::string beside = dir + file;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return dir + TAVU_MODULE_DIR + "/" + file;
}

const image_reader &image_module() {
  // A throw leaves the static uninitialised, so the next call tries again.
  static const image_reader &reader =
      load<image_reader>("tavu-images.so", "tavu_image_reader", "image reader");
  return reader;
}

const pdf_reader &pdf_module() {
  static const pdf_reader &reader =
      load<pdf_reader>("tavu-pdf.so", "tavu_pdf_reader", "PDF reader");
  return reader;
}

}  // namespace tavu
