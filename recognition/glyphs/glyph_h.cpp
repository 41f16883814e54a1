// h: a tall stem on the left with an arch and a leg on its lower right. Measured on the cell
// unless the page is named.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_h(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view cv = glyph::cell_view(g);
  const glyph::view pg = glyph::page_view(g);
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const holes_t &holes = g->holes;

  if (W < 3 || H < 4 || holes.num > 1) return b->c;
  const int w2 = W / 2, yb = H - H / 3 - 1, xr = W - W / 3 - 1;

  // The stem on the left, the leg on the right.
  if (!cv.Black(0, w2, H / 8, H / 8) || !cv.Black(0, w2, H / 2, H / 2)) return b->c;
  if (!cv.Black(w2, W - 1, yb, yb) || !cv.Black(w2, w2, H / 5, yb)) return b->c;

  // Nothing to the upper right of the stem.
  if (cv.Black(xr, W - 1, 0, 1) || cv.Black(xr, W - 1, 1, H / 6) ||
      (H > 18 && cv.Black(xr, W - 1, H / 6, H / 5)))
    return b->c;
  if (!cv.Black(xr, W - 1, H - H / 4 - 1, H - 1)) return b->c;

  // The gap between the legs.
  bool gap = false;
  for (int x = x0 + W / 3; x < x1 - W / 3 && !gap; x++) gap = pg.Empty(x, x, y1 - H / 3, y1);
  if (!gap) return b->c;

  // Two strokes in the lower part, one in the upper left.
  int legs = 0;
  for (int y = y0 + H / 3; y <= y1; y++)
    if (pg.row(y) == 2) legs++;
  if (legs < H / 4) return b->c;
  int stem = 0;
  for (int y = y0; y <= y0 + H / 2; y++)
    if (pg.row(y, x0, x0 + w2) == 1) stem++;
  if (stem < H / 4) return b->c;

  // A hole across the middle third, as in b.
  for (int i = 0; i < holes.num && i < 3; i++)
    if (holes.hole[i].y0 < H / 3 && holes.hole[i].y1 > H - H / 3 - 1) return b->c;

  // A bulge on the right at mid-height, as in b.
  const int lh = cv.L(W - 1, H / 2);
  if (lh > cv.L(W - 1, H / 3) + W / 8 && lh > cv.L(W - 1, H - 2) + W / 8) return b->c;

  int weight = 100;
  // The stem stands off the left edge near the bottom although the edge is inked higher up:
  // each pixel of that margin doubles the loss, and seven of them refuse.
  const int s = cv.R(0, H - H / 4 - 1), yf = y0 + H / 8 + 2;
  if (s >= 2 && pg.col(x0, yf, y0 + H / 2) == 1) {
    weight = 99 - (1 << std::min(s, 7));
    if (pg.col(x0, y0, yf) == 0) mulf(weight, 97);
    if (pg.col(x0 + w2, y0, yf) == 1) mulf(weight, 97);
    if (weight <= 0) return b->c;
  }

  // The arch is not notched deeply from the top.
  const int l4 = cv.R(0, H / 4);
  for (int x = l4 + cv.bR(l4, H / 4) + 1; x < W - W / 3; x++)
    if (cv.D(x, 0) > 5 * H / 8) mulf(weight, 98);

  if (pg.row(y1 - 3 * H / 8) > 2) mulf(weight, 96);
  if (pg.col(x0, y0 + H / 8, y1) > 1) mulf(weight, 96);

  const int i = cv.L(W - 1, 3 * H / 4);
  if (i > W / 4 && cv.bU(W - i - 1, H - 1) > H / 2) mulf(weight, 94);

  // Something near the top on the right.
  const int y16 = H / 16 + 1, gr = cv.L(W - 1, y16);
  if (gr < W / 4) mulf(weight, 98);
  if (cv.col(W + W / 8 - gr + 1, 0, y16) >= 1) mulf(weight, 95);
  if (pg.L(x1, y0 + y16, W) < W / 4) mulf(weight, 98);
  if (pg.L(x1, y0, W) < W / 4 || pg.L(x1, y0 + 1, W) < W / 4) mulf(weight, 98);

  if (holes.num > 0) mulf(weight, 97);
  if (g->descender) mulf(weight, 98);

  if (!g->ascender) mulf(weight, 97);
  setac(b, 'h', weight);
  return b->c;
}

}  // namespace tavu
