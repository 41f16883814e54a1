// h: a tall stem on the left with an arch and a leg on its lower right. Measured on the cell
// unless the page is named.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_h(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const holes_t &holes = g->holes;

  if (W < 3 || H < 4 || holes.num > 1) return bx->c;
  const int w2 = W / 2, yb = H - H / 3 - 1, xr = W - W / 3 - 1;

  // The stem on the left, the leg on the right.
  if (!cell.Black(0, w2, H / 8, H / 8) || !cell.Black(0, w2, H / 2, H / 2)) return bx->c;
  if (!cell.Black(w2, W - 1, yb, yb) || !cell.Black(w2, w2, H / 5, yb)) return bx->c;

  // Nothing to the upper right of the stem.
  if (cell.Black(xr, W - 1, 0, 1) || cell.Black(xr, W - 1, 1, H / 6) ||
      (H > 18 && cell.Black(xr, W - 1, H / 6, H / 5)))
    return bx->c;
  if (!cell.Black(xr, W - 1, H - H / 4 - 1, H - 1)) return bx->c;

  // The gap between the legs.
  if (!glyph::some_col(x0 + W / 3, x1 - W / 3,
                       [&](int x) { return page.Empty(x, x, y1 - H / 3, y1); }))
    return bx->c;

  // Two strokes in the lower part, one in the upper left.
  if (glyph::count_rows(y0 + H / 3, y1 + 1, [&](int y) { return page.row(y) == 2; }) < H / 4)
    return bx->c;
  if (glyph::count_rows(y0, y0 + H / 2 + 1, [&](int y) { return page.row(y, x0, x0 + w2) == 1; }) <
      H / 4)
    return bx->c;

  // A hole across the middle third, as in b.
  for (int i = 0; i < holes.num && i < 3; i++)
    if (holes.hole[i].y0 < H / 3 && holes.hole[i].y1 > H - H / 3 - 1) return bx->c;

  // A bulge on the right at mid-height, as in b.
  const int lh = cell.L(W - 1, H / 2);
  if (lh > cell.L(W - 1, H / 3) + W / 8 && lh > cell.L(W - 1, H - 2) + W / 8) return bx->c;

  int weight = 100;
  // The stem stands off the left edge near the bottom although the edge is inked higher up:
  // each pixel of that margin doubles the loss, and seven of them refuse.
  const int s = cell.R(0, H - H / 4 - 1), yf = y0 + H / 8 + 2;
  if (s >= 2 && page.col(x0, yf, y0 + H / 2) == 1) {
    weight = 99 - (1 << std::min(s, 7));
    if (page.col(x0, y0, yf) == 0) mulf(weight, 97);
    if (page.col(x0 + w2, y0, yf) == 1) mulf(weight, 97);
    if (weight <= 0) return bx->c;
  }

  // The arch is not notched deeply from the top.
  for (int x = cell.past_first_stroke(H / 4) + 1; x < W - W / 3; x++)
    if (cell.D(x, 0) > 5 * H / 8) mulf(weight, 98);

  if (page.row(y1 - 3 * H / 8) > 2) mulf(weight, 96);
  if (page.col(x0, y0 + H / 8, y1) > 1) mulf(weight, 96);

  const int i = cell.L(W - 1, 3 * H / 4);
  if (i > W / 4 && cell.bU(W - i - 1, H - 1) > H / 2) mulf(weight, 94);

  // Something near the top on the right.
  const int y16 = H / 16 + 1, gr = cell.L(W - 1, y16);
  if (gr < W / 4) mulf(weight, 98);
  if (cell.col(W + W / 8 - gr + 1, 0, y16) >= 1) mulf(weight, 95);
  if (page.L(x1, y0 + y16, W) < W / 4) mulf(weight, 98);
  if (page.L(x1, y0, W) < W / 4 || page.L(x1, y0 + 1, W) < W / 4) mulf(weight, 98);

  if (holes.num > 0) mulf(weight, 97);
  if (g->descender) mulf(weight, 98);

  if (!g->ascender) mulf(weight, 97);
  setac(bx, 'h', weight);
  return bx->c;
}

}  // namespace tavu
