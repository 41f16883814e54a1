// The capital F: a stem with a top arm and a shorter middle arm, open at the bottom right.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_F(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int Wc = cell.p->x, Hc = cell.p->y;  // the cell's own size
  if (W < 3 || H < 5 || g->holes.num > 1) return bx->c;
  int weight = 100;

  if (!page.Black(x0 + W / 2, x0 + W / 2, y0, y0 + H / 8)) return bx->c;
  if (!page.Black(x0, x0 + W / 4, y1 - H / 4, y1 - H / 4)) return bx->c;
  if (!page.Black(x0, x0 + W / 2, y0 + H / 4, y0 + H / 4)) return bx->c;

  // Open at the bottom right.
  int umax = 0;
  for (int y = H - H / 4; y < H; y++) {
    const int u = cell.L(W - 1, y);
    if (u < 3 || 3 * u < W) return bx->c;
    umax = std::max(umax, u);
  }
  if (umax < W / 2) return bx->c;

  // The top arm.
  if (!glyph::some_row(0, H / 4, [&](int y) { return cell.first_stroke(y) > W / 2; })) return bx->c;

  // The middle arm stands out from the stem as seen low down.
  const int s = cell.first_stroke(H - H / 4 - 1);
  if (!glyph::some_row(H / 3, H - H / 3 - 1, [&](int y) {
        const int b = cell.first_stroke(y);
        return b > W / 3 && ((2 * s < b && W > 8) || s + 1 < b);
      }))
    return bx->c;

  // Between the arms the white reaches in from the right edge.
  if (!glyph::some_row(std::max(H / 8, 1), H - H / 2 - 1, [&](int y) {
        const int d = cell.L(W - 1, y);
        return d > 1 && d + cell.L(W - d, y - cell.U(W - d, y, H / 4) + 1) >= W / 3;
      }))
    return bx->c;

  // The stem.
  if (!glyph::every_row(1, H / 2 + 1, [&](int y) { return cell.Black(0, W / 2, y, y); }) ||
      !glyph::every_row(H / 2, H, [&](int y) { return cell.Black(0, W / 3, y, y); }))
    return bx->c;

  // A foot reaching to the right.
  if (cell.L(W - 1, H - 1) <= W / 3) {
    if (cell.L(W - 1, (H + 4) / 8) > W / 8 || cell.R(0, H - 2) == 0) return bx->c;
    weight = 99;
  }

  if (cell.Black(W - W / 4 - 1, W - 1, H - H / 4 - 1, H - 1)) return bx->c;
  if (!cell.Black(W - 1, W - 1, 0, H / 3)) return bx->c;

  if (cell.R(0, Hc / 4) < cell.R(0, 3 * Hc / 4) - 1 || g->holes.num > 0) return bx->c;

  // A column crossing both arms.
  if (!glyph::some_col(W / 4, W - 1, [&](int x) { return cell.col(x, 0, H - 2) == 2; }))
    return bx->c;
  // A rounded top-left corner.
  if (H < 20 && cell.black(1, 1) && cell.black(0, 2) && !cell.black(W - 2, 0) &&
      !cell.black(W - 1, 0) && !cell.black(0, 0) && !cell.black(1, 0) && !cell.black(0, 1))
    return bx->c;

  // Something left of the stem near the bottom (a serif foot).
  {
    const int r34 = cell.R(0, 3 * Hc / 4);
    if (r34 >= 1 && cell.U(r34 - 1, H - 1, H) <= 3 * H / 4) mulf(weight, 98);
  }

  // The quarter-height row reaches the right edge with ink below it, as a bowl would.
  if (cell.L(Wc - 1, Hc / 4) == 0 &&
      cell.D(Wc - cell.bL(Wc - 1, Hc / 4) - 1, Hc / 4, 3 * H / 4) <= H / 2) {
    const int k = cell.L(Wc - 1, 0);
    if (k > W / 8) return bx->c;
    mulf(weight, 98);
    if (k > 0) mulf(weight, 98);
  }

  if (!g->ascender && H <= 8 * (m2 - y0) && cell.col(2 * W / 3, 0, H - 1) < 2) mulf(weight, 90);

  if (g->descender) mulf(weight, 99);
  setac(bx, 'F', weight);
  return bx->c;
}

}  // namespace tavu
