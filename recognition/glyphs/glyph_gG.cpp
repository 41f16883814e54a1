// g and G: a g with a closed upper bowl, a capital G by its mouth and spur, and a g whose tail
// is open. Each test proposes on its own; the box's character is returned.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

// The weight of a g with a closed upper bowl, or -1.
int g_upper_bowl(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (4 * y0 < 3 * m1 + m2 || W < 3 || H < 5 || g->holes.num > 3) return -1;
  int weight = 100;

  if (!page.Black(xm, xm, y1 - H / 2, y1)) return -1;
  if (!page.Black(x1 - W / 4, x1, y1 - H / 4, y1)) return -1;
  if (!page.Black(xm, xm, y0, y0 + H / 2)) return -1;
  if (page.col(xm, y0, y1) < 3 && page.col(x1 - W / 2, y0, y1) < 3) return -1;

  // One of the holes is the upper bowl.
  bool bowl = false;
  for (int i = 0; i < std::min(g->holes.num, 3); i++)
    bowl = bowl || g->holes.hole[i].y1 < 5 * H / 8;
  if (g->holes.num == 0 || !bowl) return -1;

  if (!cell.some_row_crosses(H / 4, H, 2)) return -1;
  if (!cell.Black(0, W / 2, 7 * H / 8, 7 * H / 8)) return -1;

  // The column near the left edge is neither almost empty nor one long stroke.
  int a = cell.D(W / 16, 0);
  if (a <= H / 8) a += cell.bD(W / 16, a);
  if (16 * a >= 15 * H) return -1;

  // The right edge crossed twice in the lower half looks like a closed lower loop; more so when
  // the upper half of the right edge is empty.
  if (page.col(x1, (y0 + y1) / 2, y1) >= 2) {
    weight = page.col(x1, y0, (y0 + y1) / 2) == 0 ? 94 : 98;
    if (page.col(x1 - 1, y0, (y0 + y1) / 2) == 0) mulf(weight, 95);
  }

  // Without a deep mouth on the right, extra strokes near the top or the bottom count against.
  int m = 0;
  for (int y = H / 4; y < H - H / 4; y++) m = std::max(m, cell.L(W - 1, y, H));
  if (m < W / 2) {
    if (page.row(y0 + H / 4) >= 3 || page.row(y0 + H / 8) >= 3) mulf(weight, 90);
    if (page.row(y1 - H / 4, x0, x1 + W / 4) >= 3 || page.row(y1 - H / 8, x0, x1 + W / 4) >= 3)
      mulf(weight, 90);
  }

  if (cell.row(H / 2) >= 3) mulf(weight, 99);
  if (m4 == 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (!g->descender) mulf(weight, 96);
  // A g found by its upper bowl is never certain.
  mulf(weight, 98);
  return weight;
}

// The weight of a capital G, or -1.
int capital_G(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W < 4 || H < 5 || g->holes.num > 1) return -1;
  int weight = 100;
  const int yb = y1 - H / 3;

  if (!page.Black(x0, xm, y0 + H / 3, y0 + H / 3)) return -1;
  if (!page.Black(xm, x1 - W / 4, y0, y0 + H / 4)) return -1;
  if (!page.Black(xm, xm, y1 - H / 4, y1)) return -1;
  if (!page.Black(x0, xm, yb, yb)) return -1;

  // The mouth: a row open on the right half between the top and the bar.
  int yo = y0 + H / 4;
  while (yo < yb && page.Black(x1 - W / 2, x1, yo, yo)) yo++;
  if (yo >= yb) return -1;
  if (page.col(xm, y0, yo) != 1 || page.col(xm + 1, y0, yo) != 1) return -1;

  // The left column holds black below the top quarter.
  int x = x0, y = y1;
  page.walk(x, y, UP, STOP);
  if (y < y0 + H / 4) return -1;

  // From the right into the bar and through it.
  x = x1, y = yb;
  page.walk(x, y, LEFT, STOP);
  if (x < x1 - 3 * W / 8) return -1;
  page.walk(x, y, STOP, LEFT);
  if (x < xm) {
    x = x1, y = y1 - H / 4;
    page.walk(x, y, LEFT, STOP);
    page.walk(x, y, STOP, LEFT);
    if (x < xm) return -1;
  }
  // Then out of the mouth to the right of the frame, below the top and above the bottom.
  page.walk(x, y, RIGHT, UP);
  if (x <= x1 || y < y0 + 3 * H / 8 || y > y1 - H / 4) return -1;

  // Along the inside of the bottom to the left, then up the inside of the bowl and out at the top.
  x = x1 - W / 3, y = y1;
  page.walk(x, y, x0, x1, y0 + H / 4, y1, LEFT, UP);
  if (x > x0 + W / 4 + 1) return -1;
  x++;
  page.walk(x, y, RIGHT, UP);
  if (y >= y0) return -1;
  if (g->holes.num != 0) return -1;

  if (W >= 5 && H >= 7) {
    if (!cell.some_row_crosses(0, H / 3, 2)) weight = 98;
    if (!cell.some_row_crosses(H - H / 3, H, 2)) return -1;
  }
  if (!cell.some_row_crosses(H / 2, H, 2)) return -1;

  // The lower left bends inwards steadily, with no step outwards.
  int mx = 0;
  for (int r = 3 * H / 4; r < H; r++) {
    const int left = cell.R(0, r);
    if (left < mx - W / 20) return -1;
    mx = std::max(mx, left);
  }

  // The spur: the longest stroke met from the right within its first quarter.
  int ys = H / 4, longest = 0;
  for (int r = H / 4; r < H - H / 4; r++) {
    const int l = cell.L(W - 1, r, W / 4);
    const int bl = cell.bL(W - l - 1, r, W / 2);
    if (bl > longest) longest = bl, ys = r;
  }
  if (ys <= H / 4 || ys >= H - H / 4) return -1;

  // The row of the spur holds a single stroke.
  const int r = cell.R(0, ys);
  const int r2 = r + cell.bR(r, ys, W - r);
  if (r2 + cell.R(r2, ys, W - r2) >= W) mulf(weight, 90);

  // The inner corner where the spur meets the bowl.
  if (!glyph::some_col(W / 2, W - 2, [&](int x) {
        return glyph::some_row(H / 2, H - 3, [&](int y) {
          return !cell.black(x, y) && cell.black(x + 1, y) && cell.black(x, y - 1) &&
                 cell.black(x + 1, y - 1);
        });
      }))
    mulf(weight, 95);

  if (!g->ascender) mulf(weight, 90);
  if (g->descender) mulf(weight, 90);
  return weight;
}

// The weight of a g whose tail is open, or -1.
int g_open_tail(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W < 3 || H < 5 || g->holes.num > 2) return -1;
  int weight = 100;

  if (page.col(xm, y0, y1) != 3 && page.X(x0 + W / 4, y0, x1 - W / 4, y1) != 3) return -1;

  // The waist between the bowl and the tail: the deepest white bay from the left in the lower
  // half, a run going on in the row below past the end of a thin stroke.
  int gm = 0, yg = y0 + H / 2;
  for (int y = y0 + H / 2; y <= y1 - 3 * H / 16; y++) {
    int w = page.R(x0, y);
    if (w > 2 && W / 4 < w && w < W / 2 && y < y1 - 3) w += page.R(x0 + w - 2, y + 1) - 2;
    if (w > gm) gm = w, yg = y;
  }
  if (gm < W / 2) return -1;

  if (page.X(xm, yg, x1, y1) != 1 && page.X(xm, yg + 1, x1, y1) != 1) return -1;

  // The bowl is the only hole, and the tail holds none.
  if (num_hole(x0, x1, y0, yg + 1, bx->p, g->cs, nullptr) != 1) return -1;
  if (num_hole(x0, x1, yg - 1, y1, bx->p, g->cs, nullptr) != 0) return -1;

  if (page.R(x0, y1, H) > W / 3 && page.R(x0, y1 - 1, H) > W / 3) return -1;

  int deepest = 0;
  for (int y = y0 + H / 3; y <= y1 - H / 3; y++) deepest = std::max(deepest, page.L(x1, y));
  if (deepest > W / 2) return -1;

  // The right side is not hollow in the middle.
  const int a = cell.L(W - 1, H / 8);
  if (a > W / 2) return -1;
  const int bt = cell.L(W - 1, H - H / 8 - 1);
  if (a + bt < 2 * cell.L(W - 1, H / 2)) return -1;
  const int a4 = cell.L(W - 1, H / 4);
  if (a4 > W / 2) return -1;
  if (glyph::some_row(H / 4, H - H / 4 - 1,
                      [&](int y) { return a4 + bt - 2 * cell.L(W - 1, y) < -(W / 16) - 1; }))
    return -1;

  const int s = cell.L(W - 1, 3 * H / 4);
  if (s > 0 && cell.U(W - s, H - 1) < H / 8) return -1;

  if (page.row(y0 + H / 4) >= 3) weight = 90;
  if (page.row(y1 - H / 4, x0, x1 + W / 4) >= 3 || page.row(y1 - H / 8, x0, x1 + W / 4) >= 3)
    mulf(weight, 90);
  if (m4 == 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (!g->descender) mulf(weight, 96);
  return weight;
}

}  // namespace

code_t glyph_gG(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int w1 = g_upper_bowl(g);
  if (w1 >= 0) setac(bx, 'g', w1);
  const int wG = capital_G(g);
  if (wG >= 0) setac(bx, 'G', wG);
  const int w2 = g_open_tail(g);
  if (w2 >= 0) setac(bx, 'g', w2);
  return bx->c;
}

}  // namespace tavu
