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
int g_upper_bowl(const glyph_ctx *g, const glyph::view &pg, const glyph::view &v) {
  const box *b = g->box;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int W = v.W, H = v.H, xm = x0 + W / 2;
  if (4 * y0 < 3 * b->m1 + b->m2 || W < 3 || H < 5 || g->holes.num > 3) return -1;
  int weight = 100;

  if (!pg.Black(xm, xm, y1 - H / 2, y1)) return -1;
  if (!pg.Black(x1 - W / 4, x1, y1 - H / 4, y1)) return -1;
  if (!pg.Black(xm, xm, y0, y0 + H / 2)) return -1;
  if (pg.col(xm, y0, y1) < 3 && pg.col(x1 - W / 2, y0, y1) < 3) return -1;

  // One of the holes is the upper bowl.
  bool bowl = false;
  for (int i = 0; i < std::min(g->holes.num, 3); i++)
    bowl = bowl || g->holes.hole[i].y1 < 5 * H / 8;
  if (g->holes.num == 0 || !bowl) return -1;

  bool two = false;
  for (int y = H / 4; y < H && !two; y++) two = v.row(y) == 2;
  if (!two) return -1;
  if (!v.Black(0, W / 2, 7 * H / 8, 7 * H / 8)) return -1;

  // The column near the left edge is neither almost empty nor one long stroke.
  int a = v.D(W / 16, 0);
  if (a <= H / 8) a += v.bD(W / 16, a);
  if (16 * a >= 15 * H) return -1;

  // The right edge crossed twice in the lower half looks like a closed lower loop; more so when
  // the upper half of the right edge is empty.
  if (pg.col(x1, (y0 + y1) / 2, y1) >= 2) {
    weight = pg.col(x1, y0, (y0 + y1) / 2) == 0 ? 94 : 98;
    if (pg.col(x1 - 1, y0, (y0 + y1) / 2) == 0) mulf(weight, 95);
  }

  // Without a deep mouth on the right, extra strokes near the top or the bottom count against.
  int m = 0;
  for (int y = H / 4; y < H - H / 4; y++) m = std::max(m, v.L(W - 1, y, H));
  if (m < W / 2) {
    if (pg.row(y0 + H / 4) >= 3 || pg.row(y0 + H / 8) >= 3) mulf(weight, 90);
    if (pg.row(y1 - H / 4, x0, x1 + W / 4) >= 3 || pg.row(y1 - H / 8, x0, x1 + W / 4) >= 3)
      mulf(weight, 90);
  }

  if (v.row(H / 2) >= 3) mulf(weight, 99);
  if (b->m4 == 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (!g->descender) mulf(weight, 96);
  // A g found by its upper bowl is never certain.
  mulf(weight, 98);
  return weight;
}

// The weight of a capital G, or -1.
int capital_G(const glyph_ctx *g, const glyph::view &pg, const glyph::view &v) {
  const box *b = g->box;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int W = v.W, H = v.H, xm = x0 + W / 2;
  if (W < 4 || H < 5 || g->holes.num > 1) return -1;
  int weight = 100;
  const int yb = y1 - H / 3;

  if (!pg.Black(x0, xm, y0 + H / 3, y0 + H / 3)) return -1;
  if (!pg.Black(xm, x1 - W / 4, y0, y0 + H / 4)) return -1;
  if (!pg.Black(xm, xm, y1 - H / 4, y1)) return -1;
  if (!pg.Black(x0, xm, yb, yb)) return -1;

  // The mouth: a row open on the right half between the top and the bar.
  int yo = y0 + H / 4;
  while (yo < yb && pg.Black(x1 - W / 2, x1, yo, yo)) yo++;
  if (yo >= yb) return -1;
  if (pg.col(xm, y0, yo) != 1 || pg.col(xm + 1, y0, yo) != 1) return -1;

  // The left column holds black below the top quarter.
  int x = x0, y = y1;
  pg.walk(x, y, UP, STOP);
  if (y < y0 + H / 4) return -1;

  // From the right into the bar and through it.
  x = x1, y = yb;
  pg.walk(x, y, LEFT, STOP);
  if (x < x1 - 3 * W / 8) return -1;
  pg.walk(x, y, STOP, LEFT);
  if (x < xm) {
    x = x1, y = y1 - H / 4;
    pg.walk(x, y, LEFT, STOP);
    pg.walk(x, y, STOP, LEFT);
    if (x < xm) return -1;
  }
  // Then out of the mouth to the right of the frame, below the top and above the bottom.
  pg.walk(x, y, RIGHT, UP);
  if (x <= x1 || y < y0 + 3 * H / 8 || y > y1 - H / 4) return -1;

  // Along the inside of the bottom to the left, then up the inside of the bowl and out at the top.
  x = x1 - W / 3, y = y1;
  pg.walk(x, y, x0, x1, y0 + H / 4, y1, LEFT, UP);
  if (x > x0 + W / 4 + 1) return -1;
  x++;
  pg.walk(x, y, RIGHT, UP);
  if (y >= y0) return -1;
  if (g->holes.num != 0) return -1;

  if (W >= 5 && H >= 7) {
    bool two = false;
    for (int r = 0; r < H / 3 && !two; r++) two = v.row(r) == 2;
    if (!two) weight = 98;
    two = false;
    for (int r = H - 1; r >= H - H / 3 && !two; r--) two = v.row(r) == 2;
    if (!two) return -1;
  }

  bool two = false;
  for (int r = H / 2; r < H && !two; r++) two = v.row(r) == 2;
  if (!two) return -1;

  // The lower left bends inwards steadily, with no step outwards.
  int mx = 0;
  for (int r = 3 * H / 4; r < H; r++) {
    const int left = v.R(0, r);
    if (left < mx - W / 20) return -1;
    mx = std::max(mx, left);
  }

  // The spur: the longest stroke met from the right within its first quarter.
  int ys = H / 4, longest = 0;
  for (int r = H / 4; r < H - H / 4; r++) {
    const int l = v.L(W - 1, r, W / 4);
    const int bl = v.bL(W - l - 1, r, W / 2);
    if (bl > longest) longest = bl, ys = r;
  }
  if (ys <= H / 4 || ys >= H - H / 4) return -1;

  // The row of the spur holds a single stroke.
  const int r = v.R(0, ys);
  const int r2 = r + v.bR(r, ys, W - r);
  if (r2 + v.R(r2, ys, W - r2) >= W) mulf(weight, 90);

  // The inner corner where the spur meets the bowl.
  bool corner = false;
  for (int cx = W / 2; cx < W - 2 && !corner; cx++)
    for (int cy = H / 2; cy < H - 3 && !corner; cy++)
      corner =
          !v.black(cx, cy) && v.black(cx + 1, cy) && v.black(cx, cy - 1) && v.black(cx + 1, cy - 1);
  if (!corner) mulf(weight, 95);

  if (!g->ascender) mulf(weight, 90);
  if (g->descender) mulf(weight, 90);
  return weight;
}

// The weight of a g whose tail is open, or -1.
int g_open_tail(const glyph_ctx *g, const glyph::view &pg, const glyph::view &v) {
  const box *b = g->box;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int W = v.W, H = v.H, xm = x0 + W / 2;
  if (W < 3 || H < 5 || g->holes.num > 2) return -1;
  int weight = 100;

  if (pg.col(xm, y0, y1) != 3 && pg.X(x0 + W / 4, y0, x1 - W / 4, y1) != 3) return -1;

  // The waist between the bowl and the tail: the deepest white bay from the left in the lower
  // half, a run going on in the row below past the end of a thin stroke.
  int gm = 0, yg = y0 + H / 2;
  for (int y = y0 + H / 2; y <= y1 - 3 * H / 16; y++) {
    int w = pg.R(x0, y);
    if (w > 2 && W / 4 < w && w < W / 2 && y < y1 - 3) w += pg.R(x0 + w - 2, y + 1) - 2;
    if (w > gm) gm = w, yg = y;
  }
  if (gm < W / 2) return -1;

  if (pg.X(xm, yg, x1, y1) != 1 && pg.X(xm, yg + 1, x1, y1) != 1) return -1;

  // The bowl is the only hole, and the tail holds none.
  if (num_hole(x0, x1, y0, yg + 1, b->p, g->cs, nullptr) != 1) return -1;
  if (num_hole(x0, x1, yg - 1, y1, b->p, g->cs, nullptr) != 0) return -1;

  if (pg.R(x0, y1, H) > W / 3 && pg.R(x0, y1 - 1, H) > W / 3) return -1;

  int deepest = 0;
  for (int y = y0 + H / 3; y <= y1 - H / 3; y++) deepest = std::max(deepest, pg.L(x1, y));
  if (deepest > W / 2) return -1;

  // The right side is not hollow in the middle.
  const int a = v.L(W - 1, H / 8);
  if (a > W / 2) return -1;
  const int bt = v.L(W - 1, H - H / 8 - 1);
  if (a + bt < 2 * v.L(W - 1, H / 2)) return -1;
  const int a4 = v.L(W - 1, H / 4);
  if (a4 > W / 2) return -1;
  for (int y = H / 4; y < H - H / 4 - 1; y++)
    if (a4 + bt - 2 * v.L(W - 1, y) < -(W / 16) - 1) return -1;

  const int s = v.L(W - 1, 3 * H / 4);
  if (s > 0 && v.U(W - s, H - 1) < H / 8) return -1;

  if (pg.row(y0 + H / 4) >= 3) weight = 90;
  if (pg.row(y1 - H / 4, x0, x1 + W / 4) >= 3 || pg.row(y1 - H / 8, x0, x1 + W / 4) >= 3)
    mulf(weight, 90);
  if (b->m4 == 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (!g->descender) mulf(weight, 96);
  return weight;
}

}  // namespace

code_t glyph_gG(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view pg = glyph::page_view(g);
  const glyph::view v = glyph::cell_view(g);

  const int w1 = g_upper_bowl(g, pg, v);
  if (w1 >= 0) setac(b, 'g', w1);
  const int wG = capital_G(g, pg, v);
  if (wG >= 0) setac(b, 'G', wG);
  const int w2 = g_open_tail(g, pg, v);
  if (w2 >= 0) setac(b, 'g', w2);
  return b->c;
}

}  // namespace tavu
