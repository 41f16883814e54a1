// o and O: a closed ring, round on both sides.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_oO(const glyph_ctx *g) {
  const box *b = g->box;
  const glyph::view v = glyph::cell_view(g), pg = glyph::page_view(g);
  const int W = v.W, H = v.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int xm = x0 + W / 2, ym = y0 + H / 2;
  if (W < 3 || H < 4 || g->holes.num > 2) return b->c;

  // Strokes left, right, below and above the middle, and an empty middle.
  if (!pg.Black(x0, xm, ym, ym) || !pg.Black(x1 - W / 2, x1, ym, ym)) return b->c;
  if (!pg.Black(xm, xm, y1 - H / 2, y1) || !pg.Black(xm, xm, y0, ym)) return b->c;
  if (!pg.Empty(xm, xm, y0 + H / 3, y1 - H / 3)) return b->c;
  if (pg.col(xm) != 2 && pg.col(xm + 1) != 2) return b->c;

  // One stroke at the top, the bottom and each side.
  if (pg.row(y0, x0 + W / 3, x1 - W / 4) != 1 && pg.row(y0 + 1, x0 + W / 3, x1 - W / 4) != 1)
    return b->c;
  if (pg.row(y1, x0 + W / 4, x1 - W / 3) != 1 && pg.row(y1 - 1, x0 + W / 4, x1 - W / 3) != 1)
    return b->c;
  if (pg.col(x0, y0 + H / 3, y1 - H / 3) != 1 && pg.col(x0 + 1, y0 + H / 3, y1 - H / 3) != 1)
    return b->c;
  if (pg.col(x1, y0 + H / 3, y1 - H / 3) != 1 && pg.col(x1 - 1, y0 + H / 3, y1 - H / 3) != 1)
    return b->c;
  if (g->holes.num != 1) return b->c;

  // Rounded at the top left; at the bottom right the edge only withdraws.
  if (v.R(0, 2, W - 1) >= v.R(0, 0, W - 1)) return b->c;
  for (int y = H - H / 3 - 1; y < H - 1; y++)
    if (v.L(W - 1, y + 1, W - 1) < v.L(W - 1, y, W - 1)) return b->c;

  // A convex left side, and near the top and bottom the left edge withdraws as the right one
  // does.
  const int a = H / 16;
  if (2 * v.R(0, H / 2) + W / 8 >= v.R(0, a) + v.R(0, H - a - 1)) return b->c;
  if (v.L(W - 1, a + 1) >= W / 4 + v.R(0, a + 1)) return b->c;
  if (v.L(W - 1, a) > W / 8 && v.R(0, a) < W / 16) return b->c;
  if (v.L(W - 1, H - a - 1) > W / 8 && v.R(0, H - a - 1) < W / 16) return b->c;

  // Square corners on the left with round ones on the right.
  if (pg.Empty(x1 - W / 32, x1, y0, y0 + H / 32) && pg.Empty(x1 - W / 32, x1, y1 - H / 32, y1) &&
      (v.Black(0, W / 32, 0, H / 32) || pg.Black(x0, x0 + W / 32, y1 - H / 32, y1)))
    return b->c;

  // Rows in the lower part crossed more than twice: a tail or an inner stroke.
  int k = 0;
  for (int y = 5 * H / 8; y < H; y++)
    if (v.row(y) > 2) k++;
  if (k > H / 8) return b->c;
  int weight = k == 0 ? 100 : 99;

  if (g->descender) mulf(weight, 99);
  const bool capital = g->ascender && 2 * y0 < b->m1 + b->m2;
  // A capital O is never certain: it may still be a zero.
  if (capital && weight > 99) weight = 99;
  setac(g->box, capital ? 'O' : 'o', weight);
  return g->box->c;
}

}  // namespace tavu
