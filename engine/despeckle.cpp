#include "engine/despeckle.h"

#include <vector>

namespace tavu {

namespace {

// The specks of the page, counted, and with write also removed.
long walk_specks(pix *img, int threshold, bool write) {
  const int w = img->x, h = img->y;
  // The rows above and at the pixel as they were, since a changed pixel must not decide for
  // its neighbours.
  std::vector<unsigned char> above(img->p, img->p + w), here(w);
  long changed = 0;
  for (int y = 1; y < h - 1; y++) {
    unsigned char *row = img->p + static_cast<long>(y) * w;
    const unsigned char *below = row + w;
    here.assign(row, row + w);
    for (int x = 1; x < w - 1; x++) {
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
    above.swap(here);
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
