#include "cli/input.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/job.h"
#include "imageio/pcx.h"
#include "imageio/pnm.h"

namespace tavu {

namespace {

struct file_closer {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

}  // namespace

void read_image(const char *name, pix *p, int verbose) {
  const bool standard_input = std::strcmp(name, "-") == 0;
  if (!standard_input && testsuffix(name)) {
    readpgm(name, p, verbose);
    return;
  }
  // Opened once and its first byte put back: a pipe, a FIFO or /dev/fd/N cannot be read twice.
  file_ptr opened(standard_input ? nullptr : open_picture(name));
  read_image_stream(standard_input ? stdin : opened.get(), p, verbose);
}

void read_image_stream(std::FILE *f, pix *p, int verbose) {
  const int c = std::getc(f);
  if (c != EOF) std::ungetc(c, f);
  if (c == PCX_ZSOFT_SIGN)
    readpcx_stream(f, p, verbose);
  else
    readpgm_file(f, p, verbose);
}

}  // namespace tavu
