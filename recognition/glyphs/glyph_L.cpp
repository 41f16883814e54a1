// L: a stem on the left standing on a wide foot.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_L(const glyph_ctx *g) {
  const box *b = g->box;
  const glyph::view v = glyph::cell_view(g), pg = glyph::page_view(g);
  const int W = v.W, H = v.H;
  const int x0 = b->x0, y0 = b->y0, y1 = b->y1;
  if (W < 3 || H < 5 || g->holes.num > 1) return b->c;

  // Black close to the right edge at mid height.
  if (v.L(W - 1, H / 2) <= 2 && H > 8) return b->c;

  // The foot: the widest black run of the bottom quarter, right of each row's margin.
  int foot = 0;
  for (int y = y1 - H / 4; y <= y1; y++) {
    const int run = pg.bR(x0 + pg.R(x0, y), y);
    if (run > foot) foot = run;
  }
  if (foot < 3 * W / 4) return b->c;

  // The stem at mid height lies in the left half.
  const int m = pg.R(x0, y0 + H / 2);
  if (m > W / 2) return b->c;
  const int o = pg.bR(x0 + m, y0 + H / 2);
  if (m + o > W / 2) return b->c;

  // A top bar reaching the right edge, with the right side closed again lower down.
  if (v.L(W - 1, 0) < W / 8 && v.L(W - 1, H / 4) > W / 2 && v.R(0, 5 * H / 8) < W / 4 &&
      v.L(W - 1, 3 * H / 4) < W / 4)
    return b->c;

  // Down to the foot the stem stays near the left edge, no more than slightly slanted, and
  // keeps its width.
  for (int y = y0; y <= y1 - H / 4; y++) {
    const int r = pg.R(x0, y);
    if (r > ((y1 - H / 4 - y) * W / 2) / H + (W + 2) / 4) return b->c;
    const int t = pg.bR(x0 + r, y);
    if (y > y0 + H / 8 && (t > o + 1 || 4 * t < 3 * o)) return b->c;
    if (3 * foot < 4 * t) return b->c;
  }

  if (v.row(H - H / 2 - 1, 0, W - W / 8 - 1) != 1) return b->c;
  if (v.row(H / 3) != 1 || v.row(H / 8) != 1) return b->c;

  int weight = v.R(0, H - 1) - v.R(0, H - 3) > W / 16 + 1 ? 96 : 100;
  if (g->descender) mulf(weight, 80);
  if (!g->ascender) mulf(weight, 99);
  if (5 * W < 2 * H && pg.R(x0, y1) > W / 4) mulf(weight, 99);
  setac(g->box, 'L', weight);
  return g->box->c;
}

}  // namespace tavu
