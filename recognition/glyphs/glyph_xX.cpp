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
int four_arms(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return -1;
  int weight = 100;

  if (page.row(y0 + H / 8) < 2) return -1;
  // The two lower arms: the lowest row crossing two or more strokes crosses exactly two.
  int y = y1;
  while (y > (y0 + 3 * y1) / 4 && page.row(y) < 2) y--;
  if (y <= (y0 + 3 * y1) / 4 || page.row(y) != 2) return -1;
  if (cell.row(H - H / 8 - 1) < 2) return -1;

  if (!glyph::every_row(y0 + H / 8, y1 - H / 8 + 1,
                        [&](int y) { return page.Black(x0, x1 - W / 4, y, y); }))
    return -1;

  // Notches between the arms at the top and at the bottom.
  int top = 0, bottom = 0;
  for (int x = x0 + W / 4; x <= x1 - W / 4; x++) {
    top = std::max(top, page.D(x, y0));
    bottom = std::max(bottom, page.U(x, y1));
  }
  if (top < H / 4 || bottom < H / 4) return -1;

  // Two arms on each side, two at the top and at the bottom, one stroke in the middle.
  if (!page.some_col_crosses(x0, x0 + W / 3 + 1, 2) ||
      !page.some_col_crosses(x1 - W / 3, x1 + 1, 2))
    return -1;
  if (!page.some_row_crosses(y0, y0 + H / 3 + 1, 2) ||
      !page.some_row_crosses(y0 + H / 3, y1 - H / 3 + 1, 1) ||
      !page.some_row_crosses(y1 - H / 3, y1 + 1, 2))
    return -1;

  if (!page.Black(x1 - W / 4, x1, y0, y0 + H / 6) || !page.Black(x0, x0 + W / 4, y1 - H / 6, y1))
    return -1;

  // The waist: the sides are indented in the middle.
  const int a = page.L(x1, y0 + H / 6);
  if (a > W / 2) return -1;
  const int bw = page.L(x1, y1 - H / 2);
  if (a >= bw || page.L(x1, y1 - H / 6) >= bw) return -1;
  const int c = page.R(x0, y0 + H / 6);
  if (c > W / 2) return -1;
  const int d = page.R(x0, y0 + H / 2);
  if (c >= d || page.R(x0, y1 - H / 6) >= d) return -1;

  // The upper right arm is a single stroke.
  if (glyph::some_col(W - W / 4 - 1, W, [&](int x) { return cell.col(x, H / 8, H / 2) == 2; }))
    return -1;

  // A wide glyph reaching the left edge near the top, its left quarter crossed by many strokes.
  if (H < W && cell.X(W / 4, 0, W / 8, H - 1) > 2 && cell.col(W / 4) > 2 &&
      cell.R(0, H / 4) < W / 8)
    return -1;

  if (page.row(y0 + H / 4) >= 3 || page.row(y0 + H / 8) >= 3) weight = 90;
  if (page.row(y1 - H / 4) >= 3 || page.row(y1 - H / 8) >= 3) mulf(weight, 90);
  return weight;
}

// The weight of a small x known by its middle, or -1.
int small_x(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 5 || g->holes.num > 1) return -1;
  int weight = 99;

  // A single stroke in the middle, with white on both sides.
  const int ym = y0 + H / 2;
  if (page.Black(x0, x0 + W / 4, ym, ym) || page.Black(x1 - W / 4, x1, ym, ym)) return -1;
  if (page.X(x0 + W / 4, ym, x1 - W / 4, ym) != 1) return -1;

  if (page.row(y0 + H / 4) != 3 && page.row(y0 + H / 8) < 3) return -1;
  if (page.row(y1 - H / 4) != 3 && page.row(y1 - H / 8) < 3) return -1;

  if (g->descender) weight = 96;
  if (g->ascender) mulf(weight, 96);
  return weight;
}

}  // namespace

code_t glyph_xX(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int w1 = four_arms(g);
  if (w1 >= 0) setac(bx, g->ascender ? 'X' : 'x', w1);
  const int w2 = small_x(g);
  if (w2 >= 0) setac(bx, 'x', w2);
  return bx->c;
}

}  // namespace tavu
