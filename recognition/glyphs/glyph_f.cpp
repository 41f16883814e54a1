// f: a tall stem with a crossbar and a hook to the upper right. Measured on the cell.
#include <algorithm>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_f(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view cv = glyph::cell_view(g);
  const glyph::view pg = glyph::page_view(g);
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m2 = b->m2, m3 = b->m3;

  // Only letters taller than the small ones.
  if (b->dots != 0 || W < 3 || H < 6 || H <= m3 - m2 + 1 || g->holes.num > 1) return b->c;
  int weight = 100;

  // The crossbar: the longest black run of the upper rows; below the top quarter the rows stay
  // one stroke left of the middle.
  const int ys = (3 * H + 8) / 32 + 2;
  int bl = 0, yb = ys;
  for (int y = ys; y <= 5 * H / 8; y++) {
    const int l = cv.R(0, y);
    if (y > H / 4 && l > 5 * W / 8) return b->c;
    const int bar = cv.bR(l, y);
    if (bar > bl) bl = bar, yb = y;
    if (y > H / 4 && cv.row(y) != 1 && cv.row(y + 1) != 1) return b->c;
  }

  // The hook reaches the top on the right.
  if (cv.D(3 * W / 4, 0) > H / 8) return b->c;

  int yq = 3 * H / 4;
  if (m3 != 0 && m3 - y0 <= 3 * H / 4) yq = m3 - y0 - 1;
  if (cv.row(yq) != 1) return b->c;

  // The stem is at most half as long as the bar.
  bool stem = false;
  int s = 0;
  for (int y = yb + 1; y < H - H / 4; y++) {
    const int v = cv.bR(cv.R(0, y), y);
    if (!stem || v < s) s = v;
    stem = true;
  }
  if (!stem || 2 * s > bl) return b->c;

  const int r8 = cv.R(0, H / 8);
  if (2 * bl < W && r8 <= W / 2) return b->c;
  if (3 * bl < W) return b->c;

  for (int y = H / 8; y < H; y++)
    if (cv.R(0, y) > r8 + W / 4) return b->c;

  // The bar is not the rightmost part.
  if (cv.L(W - 1, H / 2) < W / 2 && cv.L(W - 1, yb) >= cv.L(W - 1, H / 2) - 1 &&
      cv.L(W - 1, yb - 1) <= cv.L(W - 1, yb))
    return b->c;

  if (cv.R(0, 1) < cv.R(0, H / 2) - 1) return b->c;
  if (cv.row(0) == 1 && g->ascender && cv.row(H - 1) != 1 && cv.row(H - 2) != 1) return b->c;

  // The hook seen from below: two crossings above the bar, and an underside somewhere.
  bool two = false;
  for (int y = 1; y < yb && !two; y++) two = cv.row(y) == 2;
  if (!two) weight = 98;
  bool underside = false;
  for (int y = 1; y < yb && !underside; y++)
    for (int x = 0; x + 1 < W && !underside; x++)
      underside = cv.black(x, y - 1) && cv.black(x + 1, y - 1) && !cv.black(x + 1, y) &&
                  (W < 7 || !cv.black(x, y));
  if (!underside) mulf(weight, 98);

  holes_t cell_holes;
  num_hole(0, W - 1, 0, H - 1, g->cell, g->cs, &cell_holes);
  if (cell_holes.num > 0) return b->c;

  // The foot: the stem ends without a bowl to the left.
  int lmin = W, rmin = W;
  for (int y = 7 * H / 8; y < H; y++) {
    lmin = std::min(lmin, cv.R(0, y));
    rmin = std::min(rmin, cv.L(W - 1, y));
  }
  if (lmin > rmin + W / 4) return b->c;
  if (lmin > rmin + 1) mulf(weight, 96);
  if (cv.R(0, 3 * H / 4) < lmin - W / 4) return b->c;

  if (W > 5 && !g->ascender && cv.L(W - 1, H / 2) > 3 * W / 4 && cv.U(W - 1, H - 1) < W / 2)
    return b->c;
  if (W > 8 && (cv.R(0, 2 * H / 3) > 2 * W / 3 || cv.R(0, 2 * H / 3 - 1) > 2 * W / 3) &&
      cv.L(W - 1, H / 4) > 2 * W / 3)
    return b->c;

  // A short glyph with a solid stem at the left needs the hook on the right.
  if (!g->ascender && pg.Solid(x0 + W / 8, x0 + W / 8, y0 + H / 4, y1 - H / 16) &&
      pg.col(x1 - W / 4, y0, y1) != 2 && pg.col(x1 - W / 8, y0, y1) != 2)
    return b->c;

  if (H > 15 && pg.row(y1 - H / 4) > 1 && pg.row(y0 + H / 4) > 1) return b->c;

  if (W > 4 && cv.L(W - 1, 3 * H / 4) - cv.R(0, 3 * H / 4) > W / 2 &&
      cv.U(W - W / 8 - 1, H - 1) < H / 4) {
    if (cv.D(0, 0) < H / 8 || cv.D(0, 0) > H / 2) mulf(weight, 98);
    if (!g->descender) mulf(weight, 98);
  }
  if (cv.R(0, H / 4) > 1 && cv.D(0, 0, H / 4) < H / 4) mulf(weight, 95);
  if (pg.Solid(x0, x1, y0, y0)) mulf(weight, 98);

  if (!g->ascender) weight = weight * 8 / 10;
  if (g->descender && weight < 99) weight++;

  setac(b, 'f', weight);
  return b->c;
}

}  // namespace tavu
