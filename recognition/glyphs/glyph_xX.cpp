// x and X: a cross of four arms meeting in a narrow waist, then a small x known by its single
// stroke in the middle. Each test proposes on its own; the box's character is returned.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

// The weight of an x with four arms, or -1.
int four_arms(const glyph_ctx *g, const glyph::view &pg, const glyph::view &v) {
  const box *b = g->box;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int W = v.W, H = v.H;
  if (W < 3 || H < 4 || g->holes.num > 1) return -1;
  int weight = 100;

  if (pg.row(y0 + H / 8) < 2) return -1;
  // The two lower arms: the lowest row crossing two or more strokes crosses exactly two.
  int y = y1;
  while (y > (y0 + 3 * y1) / 4 && pg.row(y) < 2) y--;
  if (y <= (y0 + 3 * y1) / 4 || pg.row(y) != 2) return -1;
  if (v.row(H - H / 8 - 1) < 2) return -1;

  for (int r = y0 + H / 8; r <= y1 - H / 8; r++)
    if (!pg.Black(x0, x1 - W / 4, r, r)) return -1;

  // Notches between the arms at the top and at the bottom.
  int top = 0, bottom = 0;
  for (int x = x0 + W / 4; x <= x1 - W / 4; x++) {
    top = std::max(top, pg.D(x, y0));
    bottom = std::max(bottom, pg.U(x, y1));
  }
  if (top < H / 4 || bottom < H / 4) return -1;

  auto some_col = [&](int xa, int xb, int n) {
    for (int x = xa; x <= xb; x++)
      if (pg.col(x, y0, y1) == n) return true;
    return false;
  };
  auto some_row = [&](int ya, int yb, int n) {
    for (int r = ya; r <= yb; r++)
      if (pg.row(r) == n) return true;
    return false;
  };
  if (!some_col(x0, x0 + W / 3, 2) || !some_col(x1 - W / 3, x1, 2)) return -1;
  if (!some_row(y0, y0 + H / 3, 2) || !some_row(y0 + H / 3, y1 - H / 3, 1) ||
      !some_row(y1 - H / 3, y1, 2))
    return -1;

  if (!pg.Black(x1 - W / 4, x1, y0, y0 + H / 6) || !pg.Black(x0, x0 + W / 4, y1 - H / 6, y1))
    return -1;

  // The waist: the sides are indented in the middle.
  const int a = pg.L(x1, y0 + H / 6);
  if (a > W / 2) return -1;
  const int bw = pg.L(x1, y1 - H / 2);
  if (a >= bw || pg.L(x1, y1 - H / 6) >= bw) return -1;
  const int c = pg.R(x0, y0 + H / 6);
  if (c > W / 2) return -1;
  const int d = pg.R(x0, y0 + H / 2);
  if (c >= d || pg.R(x0, y1 - H / 6) >= d) return -1;

  // The upper right arm is a single stroke.
  for (int x = W - W / 4 - 1; x <= W - 1; x++)
    if (v.col(x, H / 8, H / 2) == 2) return -1;

  // A wide glyph reaching the left edge near the top, its left quarter crossed by many strokes.
  if (H < W && v.X(W / 4, 0, W / 8, H - 1) > 2 && v.col(W / 4) > 2 && v.R(0, H / 4) < W / 8)
    return -1;

  if (pg.row(y0 + H / 4) >= 3 || pg.row(y0 + H / 8) >= 3) weight = 90;
  if (pg.row(y1 - H / 4) >= 3 || pg.row(y1 - H / 8) >= 3) mulf(weight, 90);
  return weight;
}

// The weight of a small x known by its middle, or -1.
int small_x(const glyph_ctx *g, const glyph::view &pg) {
  const box *b = g->box;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int W = pg.W, H = pg.H;
  if (W < 5 || H < 5 || g->holes.num > 1) return -1;
  int weight = 99;

  // A single stroke in the middle, with white on both sides.
  const int ym = y0 + H / 2;
  if (pg.Black(x0, x0 + W / 4, ym, ym) || pg.Black(x1 - W / 4, x1, ym, ym)) return -1;
  if (pg.X(x0 + W / 4, ym, x1 - W / 4, ym) != 1) return -1;

  if (pg.row(y0 + H / 4) != 3 && pg.row(y0 + H / 8) < 3) return -1;
  if (pg.row(y1 - H / 4) != 3 && pg.row(y1 - H / 8) < 3) return -1;

  if (g->descender) weight = 96;
  if (g->ascender) mulf(weight, 96);
  return weight;
}

}  // namespace

code_t glyph_xX(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view pg = glyph::page_view(g);
  const glyph::view v = glyph::cell_view(g);

  const int w1 = four_arms(g, pg, v);
  if (w1 >= 0) setac(b, g->ascender ? 'X' : 'x', w1);
  const int w2 = small_x(g, pg);
  if (w2 >= 0) setac(b, 'x', w2);
  return b->c;
}

}  // namespace tavu
