// The capital H: two straight posts joined by a bar near the middle.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_H(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;

  if (cell.row(H / 4) != 2 && cell.row(H / 4 - 1) != 2) return bx->c;
  if (cell.row(3 * H / 4) != 2 && cell.row(3 * H / 4 + 1) != 2) return bx->c;
  if (cell.R(0, H / 8) + cell.L(W - 1, H / 8) > W / 2) return bx->c;

  // The outline is nearly as wide as the frame everywhere: ms, the widest margins.
  int ms = 0;
  for (int y = y0 + H / 10; y < y1 - H / 10; y++) {
    const int s = page.R(x0, y) + page.L(x1, y);
    if (s > W / 2) return bx->c;
    ms = std::max(ms, s);
  }
  if (glyph::some_row(H / 4, H - H / 4 - 1,
                      [&](int y) { return ms - (cell.R(0, y) + cell.L(W - 1, y)) > W / 5; }))
    return bx->c;

  // The crossbar: the longest first black run in the middle third.
  int bar = 0, yc = y0 + H / 3;
  for (int y = y0 + H / 3; y < y1 - H / 3; y++) {
    const int t = page.first_stroke(y);
    if (t > bar) {
      bar = t;
      yc = y;
    }
  }
  if (bar <= W / 2) return bx->c;
  yc -= y0;
  if (cell.row(yc) != 1 && cell.row(yc + 1) != 1) return bx->c;
  if (glyph::some_row(yc, H - H / 4,
                      [&](int y) { return cell.row(y) >= 3 && cell.row(y + 1) >= 3; }))
    return bx->c;

  // Gaps above and below the bar, and a column crossing only the bar.
  const int xa = x0 + W / 4, xb = x1 - W / 4 + 1;
  if (!glyph::some_col(xa, xb, [&](int x) { return page.Empty(x, x, y0, y0 + H / 4); }) ||
      !glyph::some_col(xa, xb, [&](int x) { return page.Empty(x, x, y1 - H / 4, y1); }) ||
      !glyph::some_col(xa, xb, [&](int x) { return page.col(x, y0 + H / 8, y1 - H / 8) == 1; }))
    return bx->c;

  // Both posts near the top and near the bottom.
  if (!page.some_row_crosses(y0, y0 + H / 4 + 1, 2) ||
      !page.some_row_crosses(y1 - H / 4, y1 + 1, 2))
    return bx->c;

  if (!page.Black(x1 - W / 8, x1, y0, y0 + H / 8) || !page.Black(x0, x0 + W / 8, y1 - H / 8, y1))
    return bx->c;

  // A straight right side.
  {
    const int a = cell.L(W - 1, H / 4);
    if (a > W / 2) return bx->c;
    const int b = cell.L(W - 1, H / 2);
    if (b < a - W / 4 || b > a + W / 8) return bx->c;
    const int c = cell.L(W - 1, H - H / 4 - 1);
    if (c < b - W / 4 || c > b + W / 8) return bx->c;
    if (std::abs(a + c - 2 * b) > W / 16 + 1) return bx->c;
  }

  if (page.X(x0, y0, x1, y1) < 2) return bx->c;

  // A narrow gap with a left post thinning towards the bottom.
  {
    const int yd = H - H / 4 - 1;
    const int X = cell.first_stroke(H / 4), Y = cell.first_stroke(yd), Z = cell.last_stroke(yd);
    const int yg = H / 2 + H / 8 + 1;
    const int gap = cell.R(cell.past_first_stroke(yg), yg);
    if (gap < W / 2 - 1 && 6 * Y < 5 * X && 6 * Y < 5 * Z && Y < X && Y < Z) return bx->c;
  }

  // The right side bulging out between straight ends.
  if (W > 8 && cell.L(W - 1, 3 * H / 8) - cell.L(W - 1, H / 8) > W / 4 &&
      cell.L(W - 1, 3 * H / 8) - cell.L(W - 1, H - H / 8 - 1) > W / 4)
    return bx->c;

  if (g->holes.num == 0) {
    int weight = g->descender ? 99 : 100;
    if (!g->ascender) mulf(weight, 98);
    setac(bx, 'H', weight);
  }
  return bx->c;
}

}  // namespace tavu
