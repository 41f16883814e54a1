// o and O: a closed ring, round on both sides.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_oO(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2, ym = y0 + H / 2;
  if (W < 3 || H < 4 || g->holes.num > 2) return bx->c;

  // Strokes left, right, below and above the middle, and an empty middle.
  if (!page.Black(x0, xm, ym, ym) || !page.Black(x1 - W / 2, x1, ym, ym)) return bx->c;
  if (!page.Black(xm, xm, y1 - H / 2, y1) || !page.Black(xm, xm, y0, ym)) return bx->c;
  if (!page.Empty(xm, xm, y0 + H / 3, y1 - H / 3)) return bx->c;
  if (page.col(xm) != 2 && page.col(xm + 1) != 2) return bx->c;

  // One stroke at the top, the bottom and each side.
  if (page.row(y0, x0 + W / 3, x1 - W / 4) != 1 && page.row(y0 + 1, x0 + W / 3, x1 - W / 4) != 1)
    return bx->c;
  if (page.row(y1, x0 + W / 4, x1 - W / 3) != 1 && page.row(y1 - 1, x0 + W / 4, x1 - W / 3) != 1)
    return bx->c;
  if (page.col(x0, y0 + H / 3, y1 - H / 3) != 1 && page.col(x0 + 1, y0 + H / 3, y1 - H / 3) != 1)
    return bx->c;
  if (page.col(x1, y0 + H / 3, y1 - H / 3) != 1 && page.col(x1 - 1, y0 + H / 3, y1 - H / 3) != 1)
    return bx->c;
  if (g->holes.num != 1) return bx->c;

  // Rounded at the top left; at the bottom right the edge only withdraws.
  if (cell.R(0, 2, W - 1) >= cell.R(0, 0, W - 1)) return bx->c;
  if (glyph::some_row(H - H / 3 - 1, H - 1,
                      [&](int y) { return cell.L(W - 1, y + 1, W - 1) < cell.L(W - 1, y, W - 1); }))
    return bx->c;

  // A convex left side, and near the top and bottom the left edge withdraws as the right one
  // does.
  const int a = H / 16;
  if (2 * cell.R(0, H / 2) + W / 8 >= cell.R(0, a) + cell.R(0, H - a - 1)) return bx->c;
  if (cell.L(W - 1, a + 1) >= W / 4 + cell.R(0, a + 1)) return bx->c;
  if (cell.L(W - 1, a) > W / 8 && cell.R(0, a) < W / 16) return bx->c;
  if (cell.L(W - 1, H - a - 1) > W / 8 && cell.R(0, H - a - 1) < W / 16) return bx->c;

  // Square corners on the left with round ones on the right.
  if (page.Empty(x1 - W / 32, x1, y0, y0 + H / 32) &&
      page.Empty(x1 - W / 32, x1, y1 - H / 32, y1) &&
      (cell.Black(0, W / 32, 0, H / 32) || page.Black(x0, x0 + W / 32, y1 - H / 32, y1)))
    return bx->c;

  // Rows in the lower part crossed more than twice: a tail or an inner stroke.
  const int k = glyph::count_rows(5 * H / 8, H, [&](int y) { return cell.row(y) > 2; });
  if (k > H / 8) return bx->c;
  int weight = k == 0 ? 100 : 99;

  if (g->descender) mulf(weight, 99);
  const bool capital = g->ascender && 2 * y0 < m1 + m2;
  // A capital O is never certain: it may still be a zero.
  if (capital && weight > 99) weight = 99;
  setac(bx, capital ? 'O' : 'o', weight);
  return bx->c;
}

}  // namespace tavu
