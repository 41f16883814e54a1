// Fuzz target: a PCX file through readpcx.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/job.h"
#include "fuzz/quiet.h"
#include "imageio/pcx.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // fmemopen refuses an empty buffer; an empty file is a stream that ends at once.
  std::FILE *f = size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : std::tmpfile();
  if (!f) return 0;
  tavu::pix p{nullptr, 0, 0, 1};
  try {
    tavu::readpcx_file(f, &p, 1);
  } catch (const tavu::fatal_error &) {
  }
  std::fclose(f);
  std::free(p.p);
  return 0;
}
