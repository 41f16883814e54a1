// Fuzz target: a file through the program's reading of page images and documents: told apart by
// its content, then its first pages read (PNM and PCX streams, PNG, the formats of Leptonica,
// TIFF pages, PDF pages rendered at a low resolution).
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/pages.h"
#include "engine/job.h"
#include "fuzz/quiet.h"

namespace {

constexpr int MAX_PAGES = 4;
constexpr int FUZZ_DPI = 18;
// Pages stating a larger size are not decoded, to keep the executions fast; the size checks
// themselves are reached all the same.
constexpr long long MAX_DECODED_PIXELS = 1 << 22;

// Sides beyond the engine's limits count as too many pixels, without overflowing.
long long area(long long w, long long h) {
  if (w > tavu::MAX_IMAGE_SIDE || h > tavu::MAX_IMAGE_SIDE) return MAX_DECODED_PIXELS + 1;
  return w * h;
}

long long stated_pixels(const tavu::input_file &in, int index) {
  const auto &b = in.bytes;
  if (in.kind == tavu::input_kind::png && b.size() >= 24) {
    auto side = [&](std::size_t at) {
      return static_cast<long long>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    };
    return area(side(16), side(20));  // the header's width and height
  }
  if (in.kind != tavu::input_kind::image) return 0;
  if (!in.image.tiff.empty()) return area(in.image.tiff[index].width, in.image.tiff[index].height);
  l_int32 format, w = 0, h = 0, bps, spp, cmap;
  if (pixReadHeaderMem(b.data(), b.size(), &format, &w, &h, &bps, &spp, &cmap) != 0) return 0;
  return area(w, h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  setMsgSeverity(L_SEVERITY_NONE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // fmemopen refuses an empty buffer; an empty file is a stream that ends at once.
  std::FILE *f = size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : std::tmpfile();
  if (!f) return 0;
  tavu::input_file in;
  in.name = "-";  // no converter program
  bool opened = true;
  // Diagnostics on: the readers then leave descriptor 2, where the sanitizers report, alone.
  try {
    tavu::read_input(f, &in, 1);
  } catch (const tavu::fatal_error &) {
    opened = false;
  }
  std::fclose(f);
  for (int i = 0; opened && i < std::min(in.pages, MAX_PAGES); ++i) {
    if (stated_pixels(in, i) > MAX_DECODED_PIXELS) continue;
    tavu::pix p{nullptr, 0, 0, 1};
    try {
      tavu::read_page(in, i, FUZZ_DPI, &p, 1);
    } catch (const tavu::fatal_error &) {
    }
    std::free(p.p);
  }
  return 0;
}
