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
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const holes_t &holes = g->holes;
  const int xm = x0 + W / 2;

  int weight = holes.num == 1 ? 100 : 97;

  if (page.R(x0, y0 + H / 2, W - 1) > W / 3) return false;
  if (page.D(xm, y0, H - 1) > H / 3 || page.U(xm, y1, H - 1) > H / 3) return false;
  if (page.row(y0 + H / 4) >= 3 && page.row(y0 + H / 4 + 1) >= 3) return false;

  // The left side bulges out beyond the top and the bottom.
  const int l = page.R(x0, y0 + H / 2, W - 1);
  if (l > W / 2 || l > page.R(x0, y0, W - 1) || l > page.R(x0, y1, W - 1)) return false;

  // Round top and round bottom: the middle is nearer to the frame than the corners.
  if (page.D(xm, y0, H - 1) > W / 2) return false;
  const int t = std::min(page.D(xm, y0, H - 1), page.D(x1 - W / 3, y0, H - 1));
  if (t > page.D(x0, y0, H - 1) || t > page.D(x1, y0, H - 1)) return false;
  const int bt = page.U(xm, y1, H - 1);
  if (bt > W / 2 || bt > page.U(x0, y1, H - 1) || bt > page.U(x1, y1, H - 1)) return false;

  if (!page.some_row_crosses(y0 + 1, y0 + H / 2, 2)) return false;

  // Top, crossbar and bottom are crossed in the middle columns.
  const int threes =
      glyph::count_cols(x0 + W / 4, x1 - W / 4 + 1, [&](int x) { return page.col(x) == 3; });
  if (threes < W / 4 - 1 || threes < 1) return false;

  // The mouth: the deepest white bay from the right below the crossbar.
  int gm = 0, yg = y0 + H / 3;
  for (int y = y0 + H / 3; y < y1 - H / 6; y++) {
    const int v = page.L(x1, y, H - 1);
    if (v >= gm) gm = v, yg = y;
  }
  bool thin = false;
  if (gm < W / 2) {
    // The mouth may be closed by a stroke clearly thinner than the left side.
    int sl = W;
    for (int y = y0 + H / 3; y < y1 - H / 6 && page.R(x0, y, H - 1) <= W / 2; y++)
      sl = std::min(sl, page.bR(x0 + page.R(x0, y, H - 1), y, H - 1));
    int sr = W;
    for (int y = y0 + H / 3; y < y1 - H / 6; y++) {
      const int v = page.bL(x1 - page.L(x1, y, H - 1), y, H - 1);
      if (v < sr) sr = v, yg = y;
    }
    if (3 * sr > 2 * sl) return false;
    gm = page.L(x1, yg, H - 1);
    gm += page.bL(x1 - gm, yg, H - 1);
    gm += page.L(x1 - gm, yg, H - 1);
    if (sl < 3 * sr) mulf(weight, 99);
    if (sl < 2 * sr) mulf(weight, 99);
    thin = true;
    if (gm < W / 2) return false;
  }

  // The crossbar lies above the mouth.
  if (!glyph::some_col(x0 + W / 6, x1 - W / 6, [&](int x) { return page.col(x, y0, yg) >= 2; }))
    return false;
  if (H >= 12 && !thin && page.row(yg) != 1) return false;
  if (page.row(yg, x0, x1 - W / 3) != 1 && page.row(yg + 1, x0, x1 - W / 3) != 1) return false;

  // Without a hole above the mouth the eye must at least be filled in.
  if (holes.num == 0 || yg - y0 <= holes.hole[0].y1) {
    if (g->ascender) return false;
    if (glyph::count_cols(x0 + W / 8, x1 - 1,
                          [&](int x) { return page.Black(x, x, y0 + H / 4, yg); }) < W / 2)
      return false;
  }
  if (holes.num >= 1 && yg - y0 < holes.hole[0].y0) return false;
  if (holes.num >= 2 && yg - y0 < holes.hole[1].y0) return false;
  if (holes.num == 1 && holes.hole[0].x0 >= W / 2) mulf(weight, 95);

  // A deep dent in the left side belongs to another letter.
  int mx = 0, ym = y0 + H / 4;
  for (int y = y0 + H / 4; y < y1 - H / 4; y++) {
    const int v = page.R(x0, y, W - 1);
    if (v >= mx) mx = v, ym = y;
  }
  if (y0 + H / 4 < ym && ym < y1 - H / 4 && mx > W / 2) return false;
  if (mx > W / 4) mulf(weight, 99);

  // Nothing in the lower right quarter: the tail of the bottom is missing.
  if (page.X(xm, y1 - H / 4, x1, y1) == 0 && page.X(xm, y1 - H / 4, x1 - 1, y1) == 0 &&
      page.X(xm, y1 - H / 4, x1, y1 - 1) == 0) {
    if (g->descender) return false;
    mulf(weight, 99);
  }

  if (g->ascender && page.L(x1, y1 - H / 3, W) <= W / 8) {
    const int c = page.R(x0, y0 + H / 2, W);
    if (page.R(x0, y0 + H / 4, W) <= c && page.R(x0, y0 + H / 8, W) <= c) return false;
    if (page.R(x0, y1 - H / 4, W) <= c && page.R(x0, y1 - H / 8, W) <= c) return false;
  }

  if (H > 16 && cell.R(0, H - H / 8 - 1) > cell.R(0, H - 2)) return false;

  if (g->descender) mulf(weight, 98);
  if (g->ascender) mulf(weight, 98);
  setac(bx, 'e', weight);
  return weight > 99;
}

// The capital E: three arms to the right of a straight stem. Proposes 'E' and answers whether
// the proposal is certain; a failed gate ends only this test.
bool capital_E(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);

  int weight = 100;

  // The top, bottom and middle arms.
  if (!glyph::some_row(y0, y0 + H / 4,
                       [&](int y) { return page.Solid(x0 + W / 3, x1 - W / 6, y, y); }))
    return false;
  if (!glyph::some_row(y1 - H / 4 + 1, y1 + 1,
                       [&](int y) { return page.Solid(x0 + W / 6, x1 - W / 4, y, y); }))
    return false;
  if (!glyph::some_row(y0 + H / 3, y1 - H / 3, [&](int y) { return page.first_stroke(y) > W / 3; }))
    return false;

  // Down through the top arm, then along its underside out of the frame on the right.
  int x = x1 - W / 3, y = y0;
  page.walk(x, y, DOWN, STOP);
  if (y > y0 + H / 4) return false;
  page.walk(x, y, STOP, DOWN);
  if (y > y0 + H / 3) return false;
  page.walk(x, y, RIGHT, DOWN);
  if (x <= x1 || y > y0 + H / 2) return false;

  // Up through the bottom arm, then along its upper side out of the frame on the right.
  x = x1 - W / 3, y = y1;
  page.walk(x, y, UP, STOP);
  if (y < y1 - H / 4) return false;
  page.walk(x, y, STOP, UP);
  page.walk(x, y, RIGHT, UP);
  if (x <= x1 || y < y0 + H / 2) return false;

  // Below the top arm, left to the stem, then down to the middle arm.
  x = x1 - W / 3, y = y0;
  page.walk(x, y, DOWN, STOP);
  page.walk(x, y, STOP, DOWN);
  y += H / 15;
  page.walk(x, y, LEFT, STOP);
  if (x < x0) return false;
  if (W > 15 && x == x0) weight = 99;
  x += 1 + W / 15;
  page.walk(x, y, DOWN, STOP);
  if (y > y1 - H / 3 || g->holes.num != 0) return false;

  // A straight left edge.
  const int l4 = page.R(x0, y0 + H / 4);
  if (l4 > W / 2) return false;
  const int l2 = page.R(x0, y0 + H / 2);
  if (l2 < l4 - W / 4 || l2 > l4 + W / 8) return false;
  const int l6 = page.R(x0, y1 - H / 4);
  if (l6 < l2 - W / 4 || l6 > l2 + W / 8) return false;

  // The stem never steps back to the right.
  int mn = W;
  for (int y = y0 + H / 6; y < y1 - H / 9; y++) {
    const int r = page.R(x0, y);
    if (r > mn + W / 9) return false;
    mn = std::min(mn, r);
  }

  if (3 * W < H && !page.Black(x0 + W / 2, x0 + W / 2, y0 + H / 4, y1 - H / 4)) return false;

  if (!g->ascender) mulf(weight, 98);
  if (g->descender) mulf(weight, 98);
  setac(bx, 'E', weight);
  return weight > 99;
}

}  // namespace

code_t glyph_eE(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3) return bx->c;
  if (H >= 5 && g->holes.num <= 2 && lower_e(g)) return 'e';
  if (H >= 5 && g->holes.num <= 1 && capital_E(g)) return 'E';
  return bx->c;
}

}  // namespace tavu
