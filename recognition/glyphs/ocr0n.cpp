// The digit recognizer: eleven independent shape tests, one per digit form, in a fixed order.
// A failed gate ends only the current test. A certain 5 or 2 and any accepted 3 end the whole
// recognizer.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// Each test returns the weight it proposed its digit with, 0 when a gate refused it.

int digit_5(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 1) return 0;
  int weight = 100;

  // Three strokes crossed from top to bottom: bar, waist, bowl.
  if (cell.col(W / 2) != 3 && cell.X(5 * W / 8, 0, 3 * W / 8, H - 1) != 3) return 0;

  // The top bar and the gap below it.
  const int a = 5 * W / 8;
  int t = cell.D(a, 0);
  if (t > H / 8) return 0;
  t += cell.bD(a, t);
  if (t > H / 4) return 0;
  const int gap = cell.D(a, t);
  if (t + gap > 5 * H / 8) return 0;
  const int ym = (2 * t + gap) / 2;

  // The left stroke on the gap's middle row.
  if (cell.R(0, ym) > W / 2) return 0;
  const int l = cell.past_first_stroke(ym);
  if (l > 5 * W / 8) return 0;
  const int w = cell.R(l, ym);
  const int xm = (2 * l + w) / 2;

  // The lower right stroke of the bowl.
  const int y11 = 11 * H / 16;
  if (cell.L(W - 1, y11) > W / 4) return 0;
  const int r = cell.L(W - 1, y11) + cell.last_stroke(y11);
  if (r > W / 2) return 0;
  const int g2 = cell.L(W - 1 - r, y11);
  const int xq = W - (2 * r + g2) / 2 - 1;

  // Ink right of the inner column just below the bar: then the waist and the corners must be
  // regular.
  const int t2 = cell.D(xm, 0) + cell.bD(xm, cell.D(xm, 0));
  const int yt = (3 * t2 + ym) / 4;
  if (cell.X(xm, yt, W - 1, yt) >= 1) {
    if (!(cell.D(xm, ym) <= cell.D(xm - 1, ym) && cell.U(xm, ym) <= cell.U(xm + 1, ym) &&
          cell.L(W - 1, 0) <= cell.L(W - 1, 1) &&
          (cell.X(0, H - 1, W / 2, H - 1) < 2 || cell.X(W / 2, 0, W - 1, 0) < 2) &&
          cell.R(0, H - 1) != 0))
      return 0;
  }

  // The upper right opens, and the lower left.
  if (!glyph::some_row(H / 4, 3 * H / 4, [&](int y) { return cell.X(xm, H / 4, W - 1, y) == 0; }))
    return 0;
  if (!glyph::some_row(H / 4, 11 * H / 16 + 1,
                       [&](int y) { return cell.X(0, y, xq, 11 * H / 16) == 0; }) ||
      g->holes.num > 0)
    return 0;

  // The left stroke runs straight down from the bar: it does not bulge out to the left.
  int ymin = H / 4, rmin = W;
  for (int y = H / 4; y < H / 2; y++)
    if (cell.R(0, y) < rmin) rmin = cell.R(0, y), ymin = y;
  const int l0 = cell.R(0, H / 16);
  const int yh = (H / 16 + ymin) / 2;
  const int lm = std::max(cell.R(0, yh), cell.R(0, yh + 1));
  const int lmin = std::min(cell.R(0, ymin), cell.R(0, ymin - 1));
  if (l0 + lmin > 2 * lm + 1 + W / 16) return 0;

  // A narrow tall cell with both top corners rounded is an S.
  if (H > 19 && W < 16 && cell.R(0, H / 5) == cell.R(0, H / 4) &&
      cell.R(0, H / 10) > cell.R(0, H / 4) && cell.R(0, 1) > cell.R(0, H / 4) + 1 &&
      cell.L(W - 1, 1) < cell.L(W - 1, 0))
    return 0;

  // One stroke running from the upper left down to the lower right is the spine of an S.
  if (H > 29 && W > 15 && cell.bD(W / 4, 3 * H / 10) > 0 && cell.bU(W - 2, 3 * H / 4) > 0 &&
      cell.X(W / 4, 3 * H / 10, W - 2, 3 * H / 4) == 1)
    return 0;
  if (H > 17 && W > 9 && (cell.R(0, H / 2) < W / 2 || cell.R(0, H / 2 - 1) < W / 2) &&
      cell.bD(W / 4, 3 * H / 10) > 0 && cell.bD(W - 2, 2 * H / 3) > 0 &&
      cell.X(W / 4, 3 * H / 10, W - 2, 2 * H / 3) == 1)
    weight = 80;

  // The bar should reach the right end of the top.
  if (W > 7 && cell.D(W - W / 8 - 1, 0) > H / 8) mulf(weight, 90);

  if (g->descender) mulf(weight, 98);
  if (!g->ascender) mulf(weight, 98);
  setac(bx, '5', weight);
  return weight;
}

int digit_1(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 5 || W >= H || m3 - m2 >= 2 * H || bx->dots == 1 || g->holes.num > 1) return 0;
  if ((cell.row(0) != 1 && cell.row(1) != 1) || cell.row(H / 2) != 1 ||
      (cell.row(H - 1) != 1 && cell.row(H - 2) != 1))
    return 0;
  int weight = 100;
  bool wide = false;

  if (cell.row(3 * H / 4) == 2) {
    // A foot or a long flag: a full-height stem, a foot across the width and a flag at
    // least half the width.
    const int yf = H - H / 16 - 1;
    if (cell.bD(W / 2, cell.D(W / 2, 0)) < H - 1 || cell.last_stroke(yf) < W - 1 ||
        cell.first_stroke(H / 16) < W / 2)
      return 0;
    wide = true;
  } else {
    if (!cell.some_row_crosses(1, H / 2, 2)) weight = 98;
    // The lower part is one stroke, fewer than H/8 rows excepted.
    if (glyph::count_rows(7 * H / 16, H - 1, [&](int y) { return cell.row(y) != 1; }) >= H / 8)
      return 0;
  }

  if (cell.row(0) >= 2 && cell.row(1) >= 2) return 0;

  // The stem's axis from the centre of its foot to the centre of its top.
  const int y7 = 7 * H / 8 - 1;
  const int a = cell.R(0, y7), c = cell.past_first_stroke(y7) - 1;
  int xb = (a + c) / 2;
  const int t = cell.L(W - 1, 1);
  int xt = W - t - 1 - (c - xb) / 2;
  const int s = (xt - xb + 4) / 8;
  xt += s;
  xb -= s;

  // The stem is straight.
  if (cell.G2(xt, 0, xb, H - 1) < 95) {
    xt = W - t - 1;
    if (cell.G2(xt, 0, xb, H - 1) < 95) return 0;
  }

  // The stem keeps its width down to the foot.
  const int w0 = cell.bR((xt + xb) / 2, H / 2);
  int y = 0;
  while (y < 7 * H / 8 && cell.bR(xt + (xb - xt) * y / H, y) <= w0 + W / 8 + 1) y++;
  if (y < 7 * H / 8) mulf(weight, 98);
  if (y < 6 * H / 8) return 0;

  // The foot is symmetric about the stem.
  const int e1 = std::max(cell.bL(xb, H - 1), cell.bL(xb, H - 2));
  const int e2 = std::max(cell.bR(xb, H - 1), cell.bR(xb, H - 2));
  if (std::abs(e1 - e2) > W / 8 + 1) return 0;

  // The flag reaches out to the left of the stem.
  int m = W;
  for (int yy = 0; yy < 7 * H / 16; yy++) m = std::min(m, cell.R(0, yy));
  if (xt - m < 7 * W / 16) mulf(weight, 98);
  if (xt - m < 6 * W / 16) return 0;

  if (cell.first_stroke(H / 2) > cell.R(0, H / 2) + (H + 16) / 32) return 0;

  // The flag slopes down to the left.
  const int c0 = cell.R(0, 0);
  int c1 = cell.R(0, 1);
  if (c1 > c0) return 0;
  if (c1 == c0) c1 = cell.R(0, H / 8);
  if (c1 > c0 && !wide) return 0;
  if (c1 == c0 && cell.R(0, H / 4) > c0) return 0;

  // Below the ascender zone: the right edge does not fall away under the top, and nothing
  // touches the top on the right.
  if (!g->ascender && (cell.L(W - 1, H / 4) < cell.L(W - 1, 1) - H / 6 ||
                       page.Black(x1 + 1, x1 + 2, y0, y0 + H / 8)))
    return 0;

  if (cell.L(W - 1, 3 * H / 4) > W / 2 && page.Black(x1 - W / 4, x1, y1 - 1, y1)) return 0;

  // A top reached as early on the left as in the right half is a bar, as of a 7 or a T.
  const int v = cell.D(W / 8, 0);
  int u = H;
  for (int x = W / 2; x < 3 * W / 4; x++) u = std::min(u, cell.D(x, 0));
  if (u < H / 2 && v <= u + H / 16) mulf(weight, 97);

  if (cell.R(0, H / 8) - (W - cell.L(W - 1, 7 * H / 8)) > W / 4) return 0;
  const int yflag = cell.D(0, 0);
  if (H >= 12 && H / 8 < yflag && yflag < H / 2) {
    // A flag meets the left side at yflag.
    const int k = W / 8;
    if (!(cell.L(W - 1, 3 * H / 16) - k <= cell.L(W - 1, yflag) &&
          cell.L(W - 1, 3 * H / 16) - k <= cell.L(W - 1, yflag + 1)))
      return 0;
    const int ye = H - H / 32 - 1;
    if (cell.R(0, 3 * H / 4) < cell.R(0, ye) - k &&
        cell.L(W - 1, ye) < cell.L(W - 1, 3 * H / 4) - k)
      return 0;
    if (cell.R(0, yflag - 1) > 1 && W < 6) {
      mulf(weight, 99);
      if (cell.L(W - 1, yflag - 1) > 1) return 0;
    }
  }

  // A bent stem.
  if (W > 8) {
    if (cell.R(0, 3 * H / 4) - cell.R(0, H / 2 - 1) > W / 4) mulf(weight, 95);
    if (cell.L(W - 1, H / 2 - 1) - cell.L(W - 1, 3 * H / 4) > W / 8) mulf(weight, 95);
    if (cell.L(W - 1, H / 16) - cell.L(W - 1, H / 4) > W / 8) mulf(weight, 95);
  }

  // A foot turning off to the right at the bottom, as on an l.
  const int xs = W - W / 8 - 1;
  const int u0 = cell.U(xs, H - 1);
  if (u0 <= H / 4) {
    const int b = cell.bU(xs, H - 1 - u0);
    if (u0 + b <= H / 4 && 2 * cell.L(xs, H - 1 - u0 - b) >= W && cell.D(W / 4, 0) < H / 2) {
      if (W < 17) mulf(weight, 98);
      if (W < 9) mulf(weight, 97);
    }
  }

  // Without a flag the left margin only shrinks from the top down.
  m = W;
  for (y = 0; y < H / 2; y++) {
    const int r = cell.R(0, y);
    if (r > m) break;
    m = std::min(m, r);
  }
  if (y == H / 2) mulf(weight, 98);

  if (m3 != 0 && !g->ascender) mulf(weight, 98);
  if (g->descender) mulf(weight, 98);
  setac(bx, '1', weight);
  return weight;
}

int digit_2(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 1) return 0;
  const int xc = x0 + W / 2;
  int weight = 100;

  if (!(page.Black(xc, xc, y1 - H / 5, y1) && page.Black(xc, xc, y0, y0 + H / 5))) return 0;
  if (!(page.Black(x0 + W / 8, x1 - W / 3, y1 - H / 3, y1 - H / 3) &&
        page.Black(x1 - W / 3, x1, y0 + H / 3, y0 + H / 3)))
    return 0;
  // The foot reaches the left.
  if (!page.Black(x0, x0 + W / 8, y1 - H / 16, y1)) return 0;
  if (page.row(y0 + H / 2, x0, x1 - W / 8) != 1) return 0;
  if (page.Black(x0, x0 + W / 9, y0, y0) && page.Black(x0, xc, y0 + 3 * H / 16, y0 + 3 * H / 16))
    return 0;
  // Both ends of the top row are alike.
  if (page.Black(x0, x0 + W / 9, y0, y0) != page.Black(x1 - W / 9, x1, y0, y0)) return 0;

  // Some column meets arc, diagonal and foot.
  if (!page.some_col_crosses(x0 + W / 4, x1 - W / 6, 3)) return 0;
  if (!page.some_row_crosses(y0, y0 + H / 2, 2)) weight = 99;

  // The diagonal leaves the left third empty somewhere.
  if (!glyph::some_row(y0 + H / 5, y0 + 3 * H / 4,
                       [&](int y) { return page.Empty(x0, x0 + W / 3, y, y); }))
    return 0;

  // Up from the foot to the diagonal, then right under it: the lower right is open.
  int x = x1 - W / 3, y = y1;
  page.walk(x, y, UP, STOP);
  if (y < y1 - H / 5) return 0;
  page.walk(x, y, STOP, UP);
  if (y < y1 - H / 4) mulf(weight, 99);
  if (y < y1 - H / 3) return 0;
  page.walk(x, y, UP, STOP);
  if (y < y0 + H / 3) return 0;
  y++;
  page.walk(x, y, RIGHT, STOP);
  if (x < x1) {
    x--;
    page.walk(x, y, UP, STOP);
    if (y < y0 + H / 2) return 0;
    y++;
    page.walk(x, y, RIGHT, STOP);
    if (x < x1) return 0;
  }

  // The upper arc: the right margin grows, then shrinks again.
  int m = 0;
  bool shrinks = false;
  for (int yy = H / 18; yy <= H / 3; yy++) {
    const int r = page.L(x1, y0 + yy);
    if (r < m) {
      shrinks = true;
      break;
    }
    m = r;
  }
  if (!shrinks) return 0;
  const hole_t &h = g->holes.hole[0];
  if (g->holes.num > 0 && !(h.x1 < W / 2 && h.y1 < H / 2)) return 0;

  // The top right is rounded.
  if (cell.D(W - W / 16 - 1, 0) <= cell.D(W / 2, 0) + H / 32) return 0;

  if (cell.L(W - 1, H - 3 * H / 16) < cell.R(0, H - 3 * H / 16)) mulf(weight, 98);
  if (bx->dots != 0) mulf(weight, 98);
  if (cell.L(W - 1, H - H / 16 - 1) > W / 4) mulf(weight, 96);
  if (!g->ascender && m4 != 0) mulf(weight, 80);
  setac(bx, '2', weight);
  return weight;
}

int digit_3(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 4 || g->holes.num > 1) return 0;

  if (!(cell.Black(W / 2, W / 2, 0, H / 6) && cell.Black(W / 2, W - 1, H / 6, H / 6) &&
        cell.Black(W / 2, W / 2, H - H / 8 - 1, H - 1) && cell.col(W / 2) > 1))
    return 0;
  if (cell.col(W / 4, H - H / 2 - 1, H - 1) < 1) return 0;
  if (!(cell.D(W / 2, 0) <= H / 4 && cell.U(W / 2, H - 1) <= H / 4 &&
        (cell.L(W - 1, H / 3) <= H / 4 || cell.L(W - 1, H / 8) <= H / 4 ||
         cell.bR(W / 4, H / 8) >= H / 2)))
    return 0;
  if (cell.L(W - 1, 2 * H / 3) > H / 4) return 0;

  // The two bays open to the left.
  int ya = H / 5, ra = 0;
  for (int y = H / 5; y < H / 2; y++)
    if (cell.R(0, y) > ra) ra = cell.R(0, y), ya = y;
  const int xa = ra - 1;
  if (xa < W / 2) return 0;
  int yb = H - H / 8 - 1, rb = 0;
  for (int y = H - H / 8 - 1; y > H / 2; y--)
    if (cell.R(0, y) > rb) rb = cell.R(0, y), yb = y;
  const int xb = rb - 1;
  if (xb < W / 2) return 0;

  // The right side at its deepest notch.
  int rmax = 0, t = 0;
  for (int y = H / 4; y < 3 * H / 4; y++)
    if (cell.L(W - 1, y) >= rmax) {
      rmax = cell.L(W - 1, y);
      t = rmax + cell.bL(W - rmax - 1, y);
    }

  const hole_t &h = g->holes.hole[0];
  if (!((H <= 3 * W || rmax > 1 || t - rmax >= W / 2) && cell.Black(xa, xa, ya, yb) &&
        cell.Black(xb, xb, ya, yb) && cell.Black(xa, xa, 0, ya) && cell.Black(xb, xb, ya, H - 1) &&
        (g->holes.num == 0 || (h.x1 < W / 2 && h.y1 < H / 2))))
    return 0;
  setac(bx, '3', 100);
  return 100;
}

int digit_4(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 4 || H < 6 || g->holes.num > 2) return 0;
  int weight = 100;

  if (cell.R(0, H / 2) - W / 8 > cell.R(0, 3 * H / 16)) return 0;
  // The stem shows near the bottom.
  if (!glyph::some_row(H - H / 4, H,
                       [&](int y) { return cell.R(0, y) + cell.L(W - 1, y) >= W / 2; }))
    return 0;
  // The bottom left is empty.
  if (cell.R(0, H - H / 8 - 1) < W / 4) return 0;

  if (cell.R(0, 0) <= W / 4) {
    // A closed top: a left stroke, and right of it the inner space ends on the bar.
    if (cell.R(0, H / 4) > W / 4 || cell.first_stroke(H / 4) > W / 2) return 0;
    if (H / 4 + cell.D(cell.past_first_stroke(H / 4), H / 4) > 7 * H / 8) return 0;
  }

  // Down through white and left along black from the top: the diagonal or left stroke
  // leads out on the left.
  int x = cell.R(0, 0), y = 0;
  cell.walk(x, y, DOWN, LEFT);
  if (x >= 0) return 0;
  if (cell.D(0, 0) + cell.bD(0, cell.D(0, 0)) < H / 2) return 0;

  if (page.Black(x0, x0 + 3 * W / 8, y1 - H / 6, y1 - H / 6)) return 0;
  if (!(page.Black(x0 + W / 2, x1, y1 - H / 3, y1 - H / 3) &&
        page.Black(x0 + W / 2, x0 + W / 2, y0 + H / 3, y1 - H / 5)))
    return 0;

  const int e = cell.L(W - 1, H / 4);
  if (cell.L(W - 1, H / 2) + 1 < e && cell.L(W - 1, 3 * H / 8) + 1 < e) return 0;

  if (cell.R(0, 0) > W / 4 &&
      glyph::count_cols(0, W, [&](int x) { return cell.col(x) == 2; }) < W / 8 + 1)
    return 0;
  if (glyph::count_rows(H / 4, H, [&](int y) { return cell.row(y) == 2; }) < H / 6 + 1) return 0;
  if (glyph::count_rows(H - H / 4 - 1, H, [&](int y) {
        return cell.row(y) == 1 && cell.row(y, W / 2, W - 1) == 1;
      }) < H / 10 + 1)
    return 0;

  if (g->descender) {
    const int s = cell.R(0, H / 16);
    if (s < W / 2 && W < 10 && H < 10) weight = 99;
    if (!g->ascender) mulf(weight, 99);
    if (s < W / 2 && g->holes.num > 0) return 0;
    if (cell.U(0, 0) - cell.U(W / 8 + 1, 0) > H / 16) mulf(weight, 97);
  }

  // A thick top right.
  int thick = 0;
  for (int y = 0; y < H / 6; y++) thick = std::max(thick, cell.last_stroke(y));
  if (thick >= W / 2) mulf(weight, 98);

  // A closed frame.
  if (g->holes.num > 0 && W > 15 && cell.D(W / 2, 0) < H / 16 && cell.D(W / 4, 0) < H / 8 &&
      cell.D(3 * W / 4, 0) < H / 8 && cell.U(W / 4, H - 1) < H / 8 &&
      cell.U(W / 2, H - 1) < H / 8 && cell.U(3 * W / 4, H - 1) < H / 4)
    return 0;

  // A long bottom bar must not reach far beyond the row above it.
  const int r = cell.L(W - 1, H - 1), b = cell.last_stroke(H - 1);
  if (r + b > 3 * W / 4 && r + b - cell.L(W - 1, H - H / 8 - 1) > W / 4) return 0;

  const int v = cell.U(W - W / 4 - 1, H - 1, W);
  if (v > H / 2) mulf(weight, 97);
  if (v > 3 * H / 4) mulf(weight, 97);

  if (cell.row(H / 16) == 2 && cell.L(W - 1, H / 16 + 1 + H / 32) < cell.L(W - 1, H / 16)) return 0;

  if (g->descender && !g->ascender) mulf(weight, 98);
  setac(bx, '4', weight);
  return weight;
}

int digit_6(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 4 || H < 5 || g->holes.num > 2) return 0;
  int weight = 100;

  if (!(cell.R(0, H / 4) <= W / 2 || cell.D(W - 1, 0) <= H / 4)) return 0;
  if (!(cell.R(0, H / 2) <= W / 4 && cell.R(0, 3 * H / 4) <= W / 4 &&
        cell.L(W - 1, 3 * H / 4) <= W / 2))
    return 0;

  const int xm = x0 + W / 2, x5 = x0 + 5 * W / 8;
  if (page.col(xm) == 3 || page.col(x5) == 3) {
    // Arc, waist and bowl: the top must be reached soon at the middle or the right.
    if (page.D(x0 + W / 2, y0, W) > H / 8 && page.D(x1 - W / 4, y0, W) > H / 8) return 0;
  } else {
    // Only the bowl is crossed: an open top.
    if (!((page.col(xm, y0 + H / 4, y1) == 2 || page.col(x5, y0 + H / 4, y1) == 2) &&
          page.D((x0 + x1) / 2, y0) >= H / 2))
      return 0;
    weight = 99;
  }

  if (page.row(y1 - H / 4) != 2) return 0;

  // The upper right opens.
  if (!glyph::some_row(y0 + H / 6, y0 + H / 2, [&](int y) {
        int c = page.L(x1, y);
        if (c <= W / 2) c += page.L(x1 - c + 1, y - 1);
        return c > W / 2;
      }))
    return 0;

  // The lower bowl is closed.
  if (!(page.R(x0, y1 - H / 3) <= W / 4 && page.L(x1, y1 - H / 3) <= W / 4 && g->holes.num == 1))
    return 0;
  const hole_t &h = g->holes.hole[0];
  if (h.y1 < H / 2) mulf(weight, 95);
  if (h.y0 < H / 4) return 0;

  // The left side bulges out.
  const int l8 = cell.R(0, H / 8), lb = cell.R(0, H - H / 8 - 1), lm = cell.R(0, H / 2);
  if (!(l8 + lb - 2 * lm > 0 || l8 + lm + lb == 0)) return 0;

  // The top left comes down smoothly.
  int m = W, y = 0;
  for (; y < H / 4; y++) {
    const int r = cell.R(0, y);
    if (r >= W - 1 || r > m) break;
    m = std::min(m, r);
  }
  if (y < H / 4) return 0;

  if (glyph::count_rows(H / 2, H, [&](int y) { return cell.row(y, W / 2, W - 1) > 1; }) > H / 8)
    return 0;

  if (g->descender) mulf(weight, 99);
  if (!g->ascender) mulf(weight, 98);
  if (bx->dots != 0) mulf(weight, 98);
  setac(bx, '6', weight);
  return weight;
}

int digit_7(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  // A cell no taller than the small letters is no 7.
  if (m3 - m2 >= H) return 0;
  if (W < 3 || H < 5 || g->holes.num > 1) return 0;
  int weight = 100;

  if (cell.D(W / 2, 0) > H / 8) return 0;
  if (cell.row(3 * H / 4) != 1) return 0;

  // The top bar, down to the row where the left margin opens.
  int mx = 0, ys = 0;
  for (; ys < H / 2; ys++) {
    const int l = cell.R(0, ys);
    if (mx > 0 && l > W / 4) break;
    mx = std::max(mx, cell.bR(l, ys));
  }
  if (!(mx >= W / 4 && ys < H / 2)) return 0;
  // The stem is at most half the bar.
  if (2 * cell.first_stroke(H / 2) > mx) return 0;

  // One stroke below the bar, its right margin never shrinking much.
  int m = 0;
  for (int y = ys; y < H; y++) {
    if (cell.row(y) != 1 || cell.L(W - 1, y) < m) return 0;
    m = std::max(m, cell.L(W - 1, y) - 1);
  }
  if (m < W / 3) return 0;

  // Under the bar at the right.
  const int a = cell.D(W - 1, 0);
  const int y = a + cell.bD(W - 1, a) + H / 16;
  const int r = cell.L(W - 1, y);
  if (y < H / 2) {
    if (r > y) return 0;
    const int l = cell.R(0, y);
    if (l > W / 4 && l <= r + W / 16) return 0;
  }

  if (cell.R(0, H / 2) <= cell.L(W - 1, H / 2) + 2) weight = 98;
  if (cell.row(H / 4) == 1 && cell.R(0, H / 4) < W / 2) mulf(weight, 96);
  if (3 * W < H) mulf(weight, 99);
  if (g->descender) mulf(weight, 98);
  if (!g->ascender) mulf(weight, 95);
  setac(bx, '7', weight);
  return weight;
}

int digit_8(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num != 2) return 0;
  int weight = 100;

  if (page.row(y0 + H / 4) != 2) return 0;
  if (page.row(y1 - H / 4) != 2 && page.row(y1 - 3 * H / 8) != 2) return 0;
  if (!(page.Black(x0, x0 + W / 4, y1 - H / 4, y1 - H / 4) &&
        page.Black(x0, x0 + W / 2, y0 + H / 4, y0 + H / 4) &&
        page.Black(x0 + W / 2, x0 + W / 2, y0 + H / 4, y1 - H / 4)))
    return 0;

  // The left waist.
  int yl = y0 + H / 3, wl = -1;
  for (int y = y0 + H / 3; y <= y1 - H / 3; y++)
    if (page.R(x0, y) > wl) wl = page.R(x0, y), yl = y;
  if (!(yl <= y0 + H / 2 + H / 20 && W / 8 <= wl && wl <= W / 2)) return 0;

  const int a = page.L(x1, y1 - H / 4);
  if (!(a <= page.L(x1, y1 - H / 5) || a <= page.L(x1, y1 - 2 * H / 5))) return 0;

  // One hole above the waist and one below it.
  const int w = yl - y0;
  const hole_t &h0 = g->holes.hole[0], &h1 = g->holes.hole[1];
  if (h0.y1 >= w + 1 && h0.y1 >= w + H / 8 && h1.y1 >= w + 1 && h1.y1 >= w + H / 8) return 0;
  if (h0.y0 <= w - 1 && h1.y0 <= w - 1) return 0;

  // The right waist, thin enough to be crossed once.
  int yr = y0 + H / 3, yr2 = yr, wr = -1;
  for (int y = y0 + H / 3; y <= y1 - H / 3; y++) {
    const int r = page.L(x1, y);
    if (r > wr) wr = r, yr = y;
    if (r == wr) yr2 = y;
  }
  if (!(yr <= y0 + H / 2 + H / 10 && wr <= W / 2 &&
        (page.row(yr) == 1 || page.row(yr + 1) == 1 || page.row((yr + yr2) / 2) == 1)))
    return 0;

  // Both waists at one height.
  const int d = std::abs(yl - yr);
  if (d > (H + 5) / 10) weight = 99;
  if (d > (H + 4) / 8) return 0;

  // The left side is smooth at the top and at the bottom.
  int m = W;
  for (int y = 0; y < H / 8 + 2; y++) {
    if (cell.R(0, y) > m + W / 16) return 0;
    m = std::min(m, cell.R(0, y));
  }
  m = W;
  for (int y = 0; y < H / 8 + 2; y++) {
    if (cell.R(0, H - 1 - y) > m + W / 16) return 0;
    m = std::min(m, cell.R(0, H - 1 - y));
  }

  if (H > 16 && cell.row(H - 1) > 1 && cell.R(0, H - 1) < W / 8 + 1) return 0;
  if (glyph::count_rows(H / 2, H, [&](int y) { return cell.row(y) > 2; }) > H / 8) return 0;

  if (cell.L(W - 1, 0) == 0) mulf(weight, 99);
  if (cell.row(H - 1) > 1) mulf(weight, 98);
  if (cell.col(W - 1, H / 2, H - 1) > 1) mulf(weight, 98);
  if (cell.row(0) > 1) mulf(weight, 98);
  if (cell.row(1) > 1) mulf(weight, 98);
  if (!g->ascender) mulf(weight, 8 * (m2 - y0) < H ? 99 : 98);
  if (g->descender && H <= 8 * (y1 - m3)) mulf(weight, 99);
  setac(bx, '8', weight);
  return weight;
}

int digit_9(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 2) return 0;
  const int xm = x0 + W / 2;
  int weight = 100;

  if (!(page.col(xm, y0, y1 - H / 4) == 2 || page.col(xm) == 3 || page.col(x0 + 3 * W / 8) == 3 ||
        page.X(x0 + W / 4, y0, x1 - W / 4, y1) == 3))
    return 0;
  if (!(page.col(xm, y0, y0 + H / 4) >= 1 && page.row(y0 + H / 2, xm, x1) >= 1)) return 0;
  if (page.row(y0 + H / 4) != 2 && page.row(y0 + 3 * H / 8) != 2) return 0;

  // The left waist under the bowl.
  int yw = y0 + H / 2, ww = 0;
  for (int y = y0 + H / 2; y <= y1 - H / 4; y++)
    if (page.R(x0, y) > ww) ww = page.R(x0, y), yw = y;
  if (!(ww > 0 && ww >= W / 8)) return 0;
  if (ww < W / 2) {
    // Look a little lower, where the tail has left more room.
    const int d = page.D(x0 + ww - 1, yw, H / 8 + 1);
    yw += d / 2;
    ww += page.R(x0 + ww - 1, yw, W / 2);
    if (ww < W / 2) return 0;
  }

  if (page.X(x0 + W / 2, yw, x1, y1) != 1) return 0;

  // The bowl's hole lies above the waist.
  const int w = yw - y0;
  const hole_t &h0 = g->holes.hole[0], &h1 = g->holes.hole[1];
  if (g->holes.num == 0) {
    if (W >= 8) return 0;
    weight = 98;
  } else if (!(h0.y1 <= w && h0.y0 <= w - 1 && (g->holes.num < 2 || h1.y0 <= w - 1))) {
    return 0;
  }

  if (page.R(x0, y1, H) > W / 3 && page.R(x0, y1 - 1, H) > W / 3) mulf(weight, 98);
  if (glyph::some_row(y0 + H / 3, y1 - H / 3 + 1, [&](int y) { return page.L(x1, y) > W / 2; }))
    return 0;

  // The right side is straight or bulges out.
  const int a = cell.L(W - 1, H / 8);
  if (a > W / 2) return 0;
  const int b = cell.L(W - 1, H - H / 8 - 1), c = cell.L(W - 1, H / 2);
  if (a + b - 2 * c < 0) return 0;
  const int q = cell.L(W - 1, H / 4);
  if (q > W / 2) return 0;
  const int e = cell.L(W - 1, H - H / 8 - 1);
  if (glyph::some_row(H / 4, H - H / 4 - 1,
                      [&](int y) { return q + e - 2 * cell.L(W - 1, y) < -1; }))
    return 0;

  const int r = cell.L(W - 1, 6 * H / 8);
  if (r > 0 && cell.U(W - r, H - 1) < H / 8) return 0;

  if (g->descender) mulf(weight, 97);
  if (!g->ascender) mulf(weight, 90);
  setac(bx, '9', weight);
  return weight;
}

// A thin stroke crossed once at the top and the bottom of the middle third, and at the left
// and the right of the middle height: the ring of a zero.
bool thin_ring(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xa = x0 + W / 3, xb = x1 - W / 3, ya = y0 + H / 3, yb = y1 - H / 3;
  return (page.row(y0, xa, xb) == 1 || page.row(y0 + 1, xa, xb) == 1) &&
         (page.row(y1, xa, xb) == 1 || page.row(y1 - 1, xa, xb) == 1) &&
         (page.col(x0, ya, yb) == 1 || page.col(x0 + 1, ya, yb) == 1) &&
         (page.col(x1, ya, yb) == 1 || page.col(x1 - 1, ya, yb) == 1);
}

// A wide margin at the top or the bottom on the right needs some margin on the left too.
bool corners_rounded(const glyph::view &cell) {
  const int W = cell.W, H = cell.H;
  if (cell.L(W - 1, H / 16) > W / 8 && cell.R(0, H / 16) < W / 16) return false;
  if (cell.L(W - 1, H - H / 16 - 1) > W / 8 && cell.R(0, H - H / 16 - 1) < W / 16) return false;
  return true;
}

// Both right corners of the frame are empty while a left one holds ink: a D-like shape.
bool square_left_corners(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  return page.Empty(x1 - W / 32, x1, y0, y0 + H / 32) &&
         page.Empty(x1 - W / 32, x1, y1 - H / 32, y1) &&
         (page.Black(x0, x0 + W / 32, y0, y0 + H / 32) ||
          page.Black(x0, x0 + W / 32, y1 - H / 32, y1));
}

int digit_0_plain(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return 0;
  // A plain ring is never certain: it may as well be an O.
  int weight = 99;

  if (!(page.Black(x0, x0 + W / 3, y0 + H / 2, y0 + H / 2) &&
        page.Black(x1 - W / 3, x1, y0 + H / 2, y0 + H / 2)))
    return 0;
  const int xm = x0 + W / 2;
  if (!(page.Black(xm, xm, y1 - H / 3, y1) && page.Black(xm, xm, y0, y0 + H / 3) &&
        page.Empty(xm, xm, y0 + H / 3, y1 - H / 3) && page.col(xm) == 2))
    return 0;
  if (!thin_ring(g) || g->holes.num != 1) return 0;

  // The top left is rounded.
  if (cell.R(0, 0, W - 1) < cell.R(0, 2, W - 1)) return 0;
  if (cell.R(0, 0, W - 1) == cell.R(0, 2, W - 1)) {
    if (cell.L(W - 1, 2, W - 1) < cell.L(W - 1, 0, W - 1)) mulf(weight, 98);
    mulf(weight, 98);
  }

  // The bottom right closes steadily.
  if (glyph::some_row(H - H / 3 - 1, H - 1,
                      [&](int y) { return cell.L(W - 1, y + 1, W - 1) < cell.L(W - 1, y, W - 1); }))
    return 0;

  // Both sides bulge out, or are straight.
  const int l1 = cell.R(0, H / 16), l2 = cell.R(0, H - H / 16 - 1), l3 = cell.R(0, H / 2);
  if (l1 + l2 - 2 * l3 < -(W / 8)) return 0;
  const int r1 = cell.L(W - 1, H / 16), r2 = cell.L(W - 1, H - H / 16 - 1),
            r3 = cell.L(W - 1, H / 2);
  if (r1 + r2 - 2 * r3 < -(W / 8)) return 0;

  if (!corners_rounded(cell)) return 0;
  if (square_left_corners(g)) {
    if (W > 31) return 0;
    mulf(weight, 98);
  }

  // Most rows of the bottom quarter cross the ring only twice.
  int total = 0;
  for (int y = 6 * H / 8; y < H; y++) total += cell.row(y) >= 3 ? 1 : -1;
  if (total > 0) return 0;

  if (!g->ascender) mulf(weight, 95);
  weight = std::min(weight, 99);
  setac(bx, '0', weight);
  return weight;
}

int digit_0_marked(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int holes = g->holes.num;
  if (W < 5 || H < 6 || holes < 1 || holes > 3) return 0;
  // A dot makes one hole and a slash two; two holes is the clear case.
  int weight = holes != 2 ? 95 : 100;

  const int ym = y0 + H / 2, xm = x0 + W / 2;
  if (!(page.Black(x0, xm, ym, ym) && page.Black(x1 - W / 2, x1, ym, ym) &&
        page.Black(xm, xm, y1 - H / 2, y1) && page.Black(xm, xm, y0, ym) &&
        page.Black(xm, xm, y0 + H / 3, y1 - H / 3) && page.col(xm) == 3))
    return 0;
  if (!thin_ring(g)) return 0;
  if (holes != 2) mulf(weight, 85);

  // Rounded top left.
  const int Wc = W - 1, Hc = H - 1;  // caps of the runs below
  if (cell.R(0, H / 32 + 2, Wc) >= cell.R(0, 0, Wc)) return 0;

  // The sides bulge out at the middle height.
  int v = std::max(cell.R(0, H / 2, Wc), cell.R(0, H / 2 - 1, Wc));
  if (H > 8) v = std::max(v, cell.R(0, H / 2 - 2, Wc));
  if (v > cell.R(0, H / 4, Wc)) return 0;
  int u = std::max(cell.L(W - 1, H / 2, Wc), cell.L(W - 1, H / 2 - 1, Wc));
  if (H > 8) u = std::max(u, cell.L(W - 1, H / 2 - 2, Wc));
  if (u > cell.L(W - 1, 3 * H / 4, Wc)) return 0;

  // The bottom right closes steadily.
  int r = cell.L(W - 1, H - H / 3 - 1, Wc);
  for (int y = H - H / 3 - 1; y < H; y++) {
    if (cell.L(W - 1, y, Wc) < r - W / 16) return 0;
    r = std::max(r, cell.L(W - 1, y, Wc));
  }

  // Up the middle column: the bottom stroke, then the inner mark above a free space.
  int c = cell.U(W / 2, H - 1, Hc);
  if (c > H / 4) return 0;
  c += cell.bU(W / 2, H - 1 - c, Hc);
  if (c > H / 3) return 0;
  if (c > H / 4) mulf(weight, 99);
  c += cell.U(W / 2, H - 1 - c, Hc);
  if (3 * c > 2 * H) return 0;
  const int s = cell.R(W / 2, H - c, W / 2);
  if (s == 0) return 0;
  if (cell.U(W / 2 + s - W / 16 - 1, H - c, Hc) == 0) return 0;

  // Thin sides all along the middle.
  if (glyph::some_row(H / 4, H - H / 4 - 1, [&](int y) {
        return cell.R(0, y, Wc) > W / 4 || cell.L(W - 1, y, Wc) > W / 4;
      }))
    return 0;

  const int l1 = cell.R(0, H / 16), l2 = cell.R(0, H - H / 16 - 1), l3 = cell.R(0, H / 2);
  if (l1 + l2 <= 2 * l3 + W / 8) return 0;
  if (!corners_rounded(cell)) return 0;
  if (square_left_corners(g)) return 0;

  if (W < 16 && page.col(x0) != 1) mulf(weight, 98);
  int total = 0;
  for (int y = 6 * H / 8; y < H - H / 16; y++) total += cell.row(y) >= 3 ? 1 : -1;
  if (total > 0) mulf(weight, 98);

  if (!g->ascender) mulf(weight, 90);
  setac(bx, '0', weight);
  return weight;
}

}  // namespace

code_t ocr0n(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (digit_5(g) == 100) return '5';
  digit_1(g);
  if (digit_2(g) == 100) return '2';
  if (digit_3(g) == 100) return '3';
  digit_4(g);
  digit_6(g);
  digit_7(g);
  digit_8(g);
  digit_9(g);
  digit_0_plain(g);
  digit_0_marked(g);
  return bx->c;
}

}  // namespace tavu
