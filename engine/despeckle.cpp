#include "engine/despeckle.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tavu {

namespace {

// The dark pixels of a row, 64 to a word, with a spare word.
void dark_bits(const unsigned char *row, int w, int threshold, std::vector<std::uint64_t> &out) {
  out.assign((w + 63) / 64 + 1, 0);
  if (threshold <= 0) return;
  const int t = std::min(threshold, 256);
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const std::uint64_t eight = bytes_below(row + x, t);
    out[x >> 6] |= eight << (x & 63);
  }
  for (; x < w; x++) out[x >> 6] |= static_cast<std::uint64_t>(row[x] < t) << (x & 63);
}

// The 64 bits of a row of words from bit number `bit` on.
std::uint64_t bits_from(const std::vector<std::uint64_t> &row, int bit) {
  const int w = bit >> 6, s = bit & 63;
  return s ? (row[w] >> s) | (row[w + 1] << (64 - s)) : row[w];
}

// The specks of the page, counted, and with write also removed.
long walk_specks(pix *img, int threshold, bool write) {
  const int w = img->x, h = img->y;
  // The rows above and at the pixel as they were, since a changed pixel must not decide for
  // its neighbours.
  std::vector<unsigned char> above(img->p, img->p + w), here(w);
  // Their dark pixels, and the next row's, to pass over 64 pixels at a time where each has
  // two neighbours of its own class or more.
  std::vector<std::uint64_t> dark_above, dark_here, dark_below;
  dark_bits(img->p, w, threshold, dark_above);
  dark_bits(img->p + w, w, threshold, dark_here);
  long changed = 0;
  for (int y = 1; y < h - 1; y++) {
    unsigned char *row = img->p + static_cast<long>(y) * w;
    const unsigned char *below = row + w;
    here.assign(row, row + w);
    dark_bits(below, w, threshold, dark_below);
    for (int x0 = 1; x0 < w - 1; x0 += 64) {
      const std::uint64_t centre = bits_from(dark_here, x0);
      const std::uint64_t around[8] = {
          bits_from(dark_above, x0 - 1), bits_from(dark_above, x0),
          bits_from(dark_above, x0 + 1), bits_from(dark_here, x0 - 1),
          bits_from(dark_here, x0 + 1),  bits_from(dark_below, x0 - 1),
          bits_from(dark_below, x0),     bits_from(dark_below, x0 + 1)};
      std::uint64_t one = 0, two = 0;  // at least one, at least two of the pixel's own class
      for (std::uint64_t n : around) {
        const std::uint64_t same = ~(n ^ centre);
        two |= one & same;
        one |= same;
      }
      std::uint64_t specks = ~two;
      if (w - 1 - x0 < 64) specks &= (std::uint64_t{1} << (w - 1 - x0)) - 1;
      for (; specks; specks &= specks - 1) {
        const int x = x0 + std::countr_zero(specks);
        const bool dark = here[x] < threshold;
        const unsigned char n[8] = {above[x - 1], above[x],     above[x + 1], here[x - 1],
                                    here[x + 1],  below[x - 1], below[x],     below[x + 1]};
        int same = 0, others = 0;
        for (unsigned char v : n) {
          const bool d = v < threshold;
          same += d == dark;
          if (d != dark) others += v;
        }
        if (same > 1) continue;
        if (write) row[x] = static_cast<unsigned char>(others / (8 - same));
        changed++;
      }
    }
    above.swap(here);
    dark_above.swap(dark_here);
    dark_here.swap(dark_below);
  }
  return changed;
}

}  // namespace

long despeckle(pix *img, int threshold) {
  if (img->x < 3 || img->y < 3) return 0;
  if (walk_specks(img, threshold, false) * SPECKLED_PAGE < static_cast<long>(img->x) * img->y)
    return 0;
  return walk_specks(img, threshold, true);
}

}  // namespace tavu
