// e and E. Both are measured on the page, so the runs reach into the neighbourhood of the frame.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// The lower-case e: a round letter with a crossbar and a mouth open to the right. Proposes 'e'
// and answers whether the proposal is certain; a failed gate ends only this test.
bool lower_e(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view pg = glyph::page_view(g);
  const int W = pg.W, H = pg.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const holes_t &holes = g->holes;
  const int xm = x0 + W / 2;

  int weight = holes.num == 1 ? 100 : 97;

  if (pg.R(x0, y0 + H / 2, W - 1) > W / 3) return false;
  if (pg.D(xm, y0, H - 1) > H / 3 || pg.U(xm, y1, H - 1) > H / 3) return false;
  if (pg.row(y0 + H / 4) >= 3 && pg.row(y0 + H / 4 + 1) >= 3) return false;

  // The left side bulges out beyond the top and the bottom.
  const int l = pg.R(x0, y0 + H / 2, W - 1);
  if (l > W / 2 || l > pg.R(x0, y0, W - 1) || l > pg.R(x0, y1, W - 1)) return false;

  // Round top and round bottom: the middle is nearer to the frame than the corners.
  if (pg.D(xm, y0, H - 1) > W / 2) return false;
  const int t = std::min(pg.D(xm, y0, H - 1), pg.D(x1 - W / 3, y0, H - 1));
  if (t > pg.D(x0, y0, H - 1) || t > pg.D(x1, y0, H - 1)) return false;
  const int bt = pg.U(xm, y1, H - 1);
  if (bt > W / 2 || bt > pg.U(x0, y1, H - 1) || bt > pg.U(x1, y1, H - 1)) return false;

  bool two = false;
  for (int k = 1; k < H / 2 && !two; k++) two = pg.row(y0 + k) == 2;
  if (!two) return false;

  // Top, crossbar and bottom are crossed in the middle columns.
  int threes = 0;
  for (int x = x0 + W / 4; x <= x1 - W / 4; x++)
    if (pg.col(x, y0, y1) == 3) threes++;
  if (threes < W / 4 - 1 || threes < 1) return false;

  // The mouth: the deepest white bay from the right below the crossbar.
  int gm = 0, yg = y0 + H / 3;
  for (int y = y0 + H / 3; y < y1 - H / 6; y++) {
    const int v = pg.L(x1, y, H - 1);
    if (v >= gm) gm = v, yg = y;
  }
  bool thin = false;
  if (gm < W / 2) {
    // The mouth may be closed by a stroke clearly thinner than the left side.
    int sl = W;
    for (int y = y0 + H / 3; y < y1 - H / 6 && pg.R(x0, y, H - 1) <= W / 2; y++)
      sl = std::min(sl, pg.bR(x0 + pg.R(x0, y, H - 1), y, H - 1));
    int sr = W;
    for (int y = y0 + H / 3; y < y1 - H / 6; y++) {
      const int v = pg.bL(x1 - pg.L(x1, y, H - 1), y, H - 1);
      if (v < sr) sr = v, yg = y;
    }
    if (3 * sr > 2 * sl) return false;
    gm = pg.L(x1, yg, H - 1);
    gm += pg.bL(x1 - gm, yg, H - 1);
    gm += pg.L(x1 - gm, yg, H - 1);
    if (sl < 3 * sr) mulf(weight, 99);
    if (sl < 2 * sr) mulf(weight, 99);
    thin = true;
    if (gm < W / 2) return false;
  }

  // The crossbar lies above the mouth.
  bool bar = false;
  for (int x = x0 + W / 6; x < x1 - W / 6 && !bar; x++) bar = pg.col(x, y0, yg) >= 2;
  if (!bar) return false;
  if (H >= 12 && !thin && pg.row(yg) != 1) return false;
  if (pg.row(yg, x0, x1 - W / 3) != 1 && pg.row(yg + 1, x0, x1 - W / 3) != 1) return false;

  // Without a hole above the mouth the eye must at least be filled in.
  if (holes.num == 0 || yg - y0 <= holes.hole[0].y1) {
    if (g->ascender) return false;
    int filled = 0;
    for (int x = x0 + W / 8; x < x1 - 1; x++)
      if (pg.Black(x, x, y0 + H / 4, yg)) filled++;
    if (filled < W / 2) return false;
  }
  if (holes.num >= 1 && yg - y0 < holes.hole[0].y0) return false;
  if (holes.num >= 2 && yg - y0 < holes.hole[1].y0) return false;
  if (holes.num == 1 && holes.hole[0].x0 >= W / 2) mulf(weight, 95);

  // A deep dent in the left side belongs to another letter.
  int mx = 0, ym = y0 + H / 4;
  for (int y = y0 + H / 4; y < y1 - H / 4; y++) {
    const int v = pg.R(x0, y, W - 1);
    if (v >= mx) mx = v, ym = y;
  }
  if (y0 + H / 4 < ym && ym < y1 - H / 4 && mx > W / 2) return false;
  if (mx > W / 4) mulf(weight, 99);

  // Nothing in the lower right quarter: the tail of the bottom is missing.
  if (pg.X(xm, y1 - H / 4, x1, y1) == 0 && pg.X(xm, y1 - H / 4, x1 - 1, y1) == 0 &&
      pg.X(xm, y1 - H / 4, x1, y1 - 1) == 0) {
    if (g->descender) return false;
    mulf(weight, 99);
  }

  if (g->ascender && pg.L(x1, y1 - H / 3, W) <= W / 8) {
    const int c = pg.R(x0, y0 + H / 2, W);
    if (pg.R(x0, y0 + H / 4, W) <= c && pg.R(x0, y0 + H / 8, W) <= c) return false;
    if (pg.R(x0, y1 - H / 4, W) <= c && pg.R(x0, y1 - H / 8, W) <= c) return false;
  }

  const glyph::view cv = glyph::cell_view(g);
  if (H > 16 && cv.R(0, H - H / 8 - 1) > cv.R(0, H - 2)) return false;

  if (g->descender) mulf(weight, 98);
  if (g->ascender) mulf(weight, 98);
  setac(b, 'e', weight);
  return weight > 99;
}

// The capital E: three arms to the right of a straight stem. Proposes 'E' and answers whether
// the proposal is certain; a failed gate ends only this test.
bool capital_E(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view pg = glyph::page_view(g);
  const int W = pg.W, H = pg.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;

  int weight = 100;

  bool top = false;
  for (int y = y0; y < y0 + H / 4 && !top; y++) top = pg.Solid(x0 + W / 3, x1 - W / 6, y, y);
  if (!top) return false;
  bool bottom = false;
  for (int y = y1 - H / 4 + 1; y <= y1 && !bottom; y++)
    bottom = pg.Solid(x0 + W / 6, x1 - W / 4, y, y);
  if (!bottom) return false;
  bool middle = false;
  for (int y = y0 + H / 3; y < y1 - H / 3 && !middle; y++)
    middle = pg.bR(x0 + pg.R(x0, y), y) > W / 3;
  if (!middle) return false;

  // Down through the top arm, then along its underside out of the frame on the right.
  int x = x1 - W / 3, y = y0;
  pg.walk(x, y, DOWN, STOP);
  if (y > y0 + H / 4) return false;
  pg.walk(x, y, STOP, DOWN);
  if (y > y0 + H / 3) return false;
  pg.walk(x, y, RIGHT, DOWN);
  if (x <= x1 || y > y0 + H / 2) return false;

  // Up through the bottom arm, then along its upper side out of the frame on the right.
  x = x1 - W / 3, y = y1;
  pg.walk(x, y, UP, STOP);
  if (y < y1 - H / 4) return false;
  pg.walk(x, y, STOP, UP);
  pg.walk(x, y, RIGHT, UP);
  if (x <= x1 || y < y0 + H / 2) return false;

  // Below the top arm, left to the stem, then down to the middle arm.
  x = x1 - W / 3, y = y0;
  pg.walk(x, y, DOWN, STOP);
  pg.walk(x, y, STOP, DOWN);
  y += H / 15;
  pg.walk(x, y, LEFT, STOP);
  if (x < x0) return false;
  if (W > 15 && x == x0) weight = 99;
  x += 1 + W / 15;
  pg.walk(x, y, DOWN, STOP);
  if (y > y1 - H / 3 || g->holes.num != 0) return false;

  // A straight left edge.
  const int l4 = pg.R(x0, y0 + H / 4);
  if (l4 > W / 2) return false;
  const int l2 = pg.R(x0, y0 + H / 2);
  if (l2 < l4 - W / 4 || l2 > l4 + W / 8) return false;
  const int l6 = pg.R(x0, y1 - H / 4);
  if (l6 < l2 - W / 4 || l6 > l2 + W / 8) return false;

  // The stem never steps back to the right.
  int mn = W;
  for (int y = y0 + H / 6; y < y1 - H / 9; y++) {
    const int r = pg.R(x0, y);
    if (r > mn + W / 9) return false;
    mn = std::min(mn, r);
  }

  if (3 * W < H && !pg.Black(x0 + W / 2, x0 + W / 2, y0 + H / 4, y1 - H / 4)) return false;

  if (!g->ascender) mulf(weight, 98);
  if (g->descender) mulf(weight, 98);
  setac(b, 'E', weight);
  return weight > 99;
}

}  // namespace

code_t glyph_eE(const glyph_ctx *g) {
  const box *b = g->box;
  const int W = b->x1 - b->x0 + 1, H = b->y1 - b->y0 + 1;
  if (W < 3) return b->c;
  if (H >= 5 && g->holes.num <= 2 && lower_e(g)) return 'e';
  if (H >= 5 && g->holes.num <= 1 && capital_E(g)) return 'E';
  return b->c;
}

}  // namespace tavu
