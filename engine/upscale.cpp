/*
 * Small print is enlarged in place before it is read further. The height of the text is measured
 * as the median height of the connected dark objects, and a whole-number factor is derived from it
 * and reduced until the page fits the size limits. The pixels are then interpolated into a new
 * buffer that replaces the old one. The factor is recorded in res.frame, and the size settings in
 * cfg are scaled to match.
 */
#include "engine/upscale.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/otsu.h"

namespace tavu {

namespace {

// Text whose objects are shorter than this is enlarged; the factor brings them to at least
// this height.
constexpr int SMALL_TEXT_HEIGHT = 16;
// The cap wins over the target height: objects 5 rows high would need a factor of 4, get 3 and end
// at 15 rows.
constexpr int MAX_UPSCALE = 3;

}  // namespace

int text_height(const pix *img) {
  const int w = img->x, h = img->y;
  if (w <= 0 || h <= 0) return 0;
  const int t = otsu(img->p, h, w, 0, 0, w, h, 0);
  const long size = static_cast<long>(w) * h;
  std::vector<unsigned char> todo(size);
  for (long i = 0; i < size; i++) todo[i] = img->p[i] <= t;
  std::vector<int> heights, stack;
  for (long start = 0; start < size; start++) {
    if (!todo[start]) continue;
    // A flood fill over the eight neighbours, with the pixels to visit on a stack.
    int y0 = static_cast<int>(start / w), y1 = y0;
    // A pixel is cleared when it is pushed, not when it is popped, so none enters the stack twice.
    todo[start] = 0;
    stack.assign(1, static_cast<int>(start % w));
    // Column first, then row: the loop pops them in reverse.
    stack.push_back(y0);
    while (!stack.empty()) {
      const int y = stack.back();
      stack.pop_back();
      const int x = stack.back();
      stack.pop_back();
      y0 = std::min(y0, y), y1 = std::max(y1, y);
      for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); j++)
        for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); i++) {
          unsigned char &n = todo[static_cast<long>(j) * w + i];
          if (!n) continue;
          n = 0;
          stack.push_back(i);
          stack.push_back(j);
        }
    }
    const int height = y1 - y0 + 1;
    // Specks and objects taller than a quarter of the page don't count. A page under 12 rows high
    // therefore always yields 0.
    if (height >= 3 && height <= h / 4) heights.push_back(height);
  }
  if (heights.empty()) return 0;
  auto mid = heights.begin() + heights.size() / 2;
  std::nth_element(heights.begin(), mid, heights.end());
  return *mid;
}

void enlarge_image(pix *img, int factor) {
  const int w = img->x, h = img->y, nw = w * factor, nh = h * factor;
  unsigned char *to = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(nw) * nh));
  if (!to) throw std::bad_alloc();
  // Pixel centres: new pixel n lies at (2n + 1 - factor) / (2 factor) in old pixels; q is
  // that denominator.
  const int q = 2 * factor;
  // Splits a new position into the old pixel i and the weight f, out of q, of its successor. With
  // factor 2, n = 2 gives at = 3, so i = 0 and f = 3. At both borders f is 0, which keeps the
  // reads of r0 + w and ix + 1 inside the image.
  auto split = [q](int n, int len, int &i, int &f) {
    const int at = 2 * n + 1 - q / 2;
    i = at < 0 ? 0 : at / q;
    f = at < 0 ? 0 : at - i * q;
    if (i >= len - 1) i = len - 1, f = 0;
  };
  for (int y = 0; y < nh; y++) {
    int iy, fy;
    split(y, h, iy, fy);
    const unsigned char *r0 = img->p + static_cast<long>(iy) * w;
    const unsigned char *r1 = fy ? r0 + w : r0;
    unsigned char *out = to + static_cast<long>(y) * nw;
    for (int x = 0; x < nw; x++) {
      int ix, fx;
      split(x, w, ix, fx);
      const int ix1 = fx ? ix + 1 : ix;
      const int v =
          (r0[ix] * (q - fx) + r0[ix1] * fx) * (q - fy) + (r1[ix] * (q - fx) + r1[ix1] * fx) * fy;
      // The four weights sum to q * q; adding half of that rounds to nearest.
      out[x] = static_cast<unsigned char>((v + q * q / 2) / (q * q));
    }
  }
  std::free(img->p);
  img->p = to;
  img->x = nw, img->y = nh;
}

void upscale_small_text(job_t *job) {
  if (!(job->cfg.mode & MODE_UPSCALE)) return;
  pix *img = &job->src.image;
  const int height = text_height(img);
  if (job->cfg.verbose) std::fprintf(stderr, "# text height %d\n", height);
  if (height == 0 || height >= SMALL_TEXT_HEIGHT) return;
  // Rounded up: height 10 gives 25 / 10 = 2, hence 20 rows.
  int factor = std::min(MAX_UPSCALE, (SMALL_TEXT_HEIGHT + height - 1) / height);
  // The enlarged page must still be a page the readers would accept.
  while (factor > 1 &&
         (static_cast<long long>(img->x) * factor > MAX_IMAGE_SIDE ||
          static_cast<long long>(img->y) * factor > MAX_IMAGE_SIDE ||
          static_cast<long long>(img->x) * img->y * factor * factor > MAX_IMAGE_PIXELS))
    factor--;
  if (factor < 2) return;
  enlarge_image(img, factor);
  job->res.frame.scale = factor;
  if (job->cfg.space_width > 0) job->cfg.space_width *= factor;
  // An area, so it grows with the square of the factor, limited to INT_MAX; zero and negative
  // settings stay as they are.
  if (job->cfg.dust_size > 0)
    job->cfg.dust_size = static_cast<int>(
        std::min<long long>(INT_MAX, static_cast<long long>(job->cfg.dust_size) * factor * factor));
  if (job->cfg.verbose) std::fprintf(stderr, "# enlarged the page %d times\n", factor);
}

}  // namespace tavu
