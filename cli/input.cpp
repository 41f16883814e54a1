#include "cli/input.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/job.h"
#include "imageio/pcx.h"
#include "imageio/pnm.h"

namespace tavu {

namespace {

struct file_closer {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

int first_byte(const char *name) {
  file_ptr f(std::fopen(name, "rb"));
  return f ? std::getc(f.get()) : EOF;
}

}  // namespace

void read_image(const char *name, pix *p, int verbose) {
  if (std::strcmp(name, "-") == 0) {
    int c = std::getc(stdin);
    if (c != PCX_ZSOFT_SIGN) {
      if (c != EOF) std::ungetc(c, stdin);
      readpgm(name, p, verbose);
      return;
    }
    // The PCX reader seeks to the palette at the end, so the stream is kept in memory.
    std::vector<char> data(1, static_cast<char>(c));
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;)
      data.insert(data.end(), buf, buf + n);
    file_ptr f(fmemopen(data.data(), data.size(), "rb"));
    if (!f) throw fatal_error("standard input");
    readpcx_file(f.get(), p, verbose);
    return;
  }
  if (!testsuffix(name) && first_byte(name) == PCX_ZSOFT_SIGN)
    readpcx(name, p, verbose);
  else
    readpgm(name, p, verbose);
}

}  // namespace tavu
