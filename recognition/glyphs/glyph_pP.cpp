// p and P: a stem on the left with a bowl at its top right.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_pP(const glyph_ctx *g) {
  const box *b = g->box;
  const glyph::view v = glyph::cell_view(g), pg = glyph::page_view(g);
  const int W = v.W, H = v.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 3 || H < 4 || g->holes.num > 2) return b->c;

  if (!v.Black(0, W / 2, 3 * H / 4, 3 * H / 4)) return b->c;
  if (!v.Black(0, W / 2, H / 2, H / 2)) return b->c;
  if (!v.Black(W / 4, W - 1, H / 4, H / 4)) return b->c;

  // Open at the lower right, with the bowl above it crossed twice.
  const int vr = v.L(W - 1, 3 * H / 4);  // the open space at the lower right
  if (vr < W / 4) return b->c;
  const int xv = x1 - 3 * vr / 4, ye = y1 - 3 * H / 16;
  if (pg.col(xv, y0, ye) != 2 && pg.col(x0 + W / 2, y0, ye) != 2 &&
      pg.col(x0 + W / 2 + 1, y0, ye) != 2)
    return b->c;

  // The stem alone below, stem and bowl above.
  if (v.row(7 * H / 8) != 1 && v.row(7 * H / 8 - 1) != 1) return b->c;
  if (v.row(H / 4) != 2 && v.row(H / 4 + 1) != 2 && v.row(H / 4 - 1) != 3) return b->c;

  int xs = v.R(0, H / 2);
  if (xs > 0) xs--;
  if (v.row(H / 4, xs, W - 1) != 2 && v.row(H / 4 + 1, xs, W - 1) != 2) return b->c;

  // The left margin never passes the stem's right edge, taken as the straight line through
  // its ends on rows 3H/8 and 7H/8.
  const int D = v.R(0, 3 * H / 8);
  int weight = D < W / 2 ? 100 : 90;
  {
    const int F = v.bR(D, 3 * H / 8), G = v.R(0, 7 * H / 8), K = v.bR(G, 7 * H / 8);
    for (int i = H / 8; i < 7 * H / 8; i++)
      if (v.R(0, i) > W / 16 + D + F + (8 * i - 3 * H) * (G + K - D - F) / (4 * H)) return b->c;
  }

  // Below the bowl the right side opens by more than half the width, and stays empty.
  int j = H / 3, widest = 0;
  for (; j < H; j++) {
    const int m = v.L(W - 1, j);
    if (m > widest) widest = m;
    if (widest > W / 2) break;
  }
  if (j >= H && widest < W / 2) return b->c;
  if (widest >= W) return b->c;
  if (v.Black(3 * W / 4, W - 1, j, H - 1)) return b->c;

  const int d = num_hole(x0, x1, y0, y1 - H / 5, b->p, g->cs, nullptr);
  if (d == 0 && g->holes.num == 0) mulf(weight, 90);
  if (d > 1 || g->holes.num > 1 || d < g->holes.num) return b->c;

  {
    // The bowl closes again not far below its right stroke.
    const int K = v.L(W - 1, H / 4), M = v.bL(W - 1 - K, H / 4);
    if (v.D(W - K - M - 1, H / 4, 3 * H / 4) > H / 2) mulf(weight, 80);
  }

  if (g->ascender == g->descender) mulf(weight, 95);
  code_t code = 'p';
  if (g->ascender && !(g->descender && H > 13)) code = 'P';
  if (g->ascender + g->descender != 1) mulf(weight, 98);
  setac(g->box, code, weight);
  return g->box->c;
}

}  // namespace tavu
