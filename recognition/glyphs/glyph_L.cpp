// L: a stem on the left standing on a wide foot.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_L(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 1) return bx->c;

  // Black close to the right edge at mid height.
  if (cell.L(W - 1, H / 2) <= 2 && H > 8) return bx->c;

  // The foot: the widest black run of the bottom quarter, right of each row's margin.
  int foot = 0;
  for (int y = y1 - H / 4; y <= y1; y++) foot = std::max(foot, page.first_stroke(y));
  if (foot < 3 * W / 4) return bx->c;

  // The stem at mid height lies in the left half.
  const int m = page.R(x0, y0 + H / 2);
  if (m > W / 2) return bx->c;
  const int o = page.first_stroke(y0 + H / 2);
  if (m + o > W / 2) return bx->c;

  // A top bar reaching the right edge, with the right side closed again lower down.
  if (cell.L(W - 1, 0) < W / 8 && cell.L(W - 1, H / 4) > W / 2 && cell.R(0, 5 * H / 8) < W / 4 &&
      cell.L(W - 1, 3 * H / 4) < W / 4)
    return bx->c;

  // Down to the foot the stem stays near the left edge, no more than slightly slanted, and
  // keeps its width.
  if (!glyph::every_row(y0, y1 - H / 4 + 1, [&](int y) {
        const int t = page.first_stroke(y);
        return page.R(x0, y) <= ((y1 - H / 4 - y) * W / 2) / H + (W + 2) / 4 &&
               (y <= y0 + H / 8 || (t <= o + 1 && 4 * t >= 3 * o)) && 3 * foot >= 4 * t;
      }))
    return bx->c;

  if (cell.row(H - H / 2 - 1, 0, W - W / 8 - 1) != 1) return bx->c;
  if (cell.row(H / 3) != 1 || cell.row(H / 8) != 1) return bx->c;

  int weight = cell.R(0, H - 1) - cell.R(0, H - 3) > W / 16 + 1 ? 96 : 100;
  if (g->descender) mulf(weight, 80);
  if (!g->ascender) mulf(weight, 99);
  if (5 * W < 2 * H && page.R(x0, y1) > W / 4) mulf(weight, 99);
  setac(bx, 'L', weight);
  return bx->c;
}

}  // namespace tavu
