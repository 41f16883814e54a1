/*
 * Counts the pixels at or below Otsu's threshold on sampled rows and, when they are the majority
 * or the mode forces it, negates the grey values in place.
 */
#include "engine/invert.h"

#include <cstdio>

#include "engine/otsu.h"

namespace tavu {

bool page_is_inverted(const pix *img) {
  if (img->x <= 0 || img->y <= 0) return false;
  const int t = otsu(img->p, img->y, img->x, 0, 0, img->x, img->y, 0);
  // The rows otsu() samples are enough here too.
  const int step = img->y / 512 + 1;
  long dark = 0, all = 0;
  // At most 512 rows are read: 1023 rows give step 2.
  for (int y = 0; y < img->y; y += step) {
    const unsigned char *row = img->p + static_cast<long>(y) * img->x;
    for (int x = 0; x < img->x; x++) dark += row[x] <= t;
    all += img->x;
  }
  // An exact half counts as not inverted.
  return 2 * dark > all;
}

bool invert_dark_page(job_t *job) {
  pix *img = &job->src.image;
  const int mode = job->cfg.mode;
  // MODE_INVERT wins over MODE_NO_INVERT_DETECT; either bit skips the pixel count.
  if (!(mode & MODE_INVERT) && ((mode & MODE_NO_INVERT_DETECT) || !page_is_inverted(img)))
    return false;
  const long size = static_cast<long>(img->x) * img->y;
  for (long i = 0; i < size; i++) img->p[i] = static_cast<unsigned char>(255 - img->p[i]);
  if (job->cfg.verbose) std::fprintf(stderr, "# inverted the page: light print on dark\n");
  return true;
}

}  // namespace tavu
