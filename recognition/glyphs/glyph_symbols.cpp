// The sharp s and the signs + $ & ? ! * @ and the section sign, each by its own test in a fixed
// order; + $ ? and the certain & end the recognizer.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

constexpr code_t SHARP_S = 223;
constexpr code_t SECTION_SIGN = 167;

bool sharp_s(const glyph_ctx *g, bool tall, bool deep) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!tall || W < 4 || H < 7 || g->holes.num > 2) return false;
  if (page.row(y0 + H / 4) != 2 && page.row(y0 + H / 4 + 1) != 2) return false;

  // Rows not crossed as the stem and the bowls should be are paid from a small budget.
  int budget = H / 16 + 1;
  for (int y = y0 + H / 8; y < y1 - H / 4; y++) {
    if (y > y1 - 6 * H / 16 ? page.row(y) <= 1 : page.row(y) != 2) budget--;
    if (page.Empty(x0, x0 + W / 2 - 1, y, y)) budget--;
    if (y < y1 - 5 * H / 16 && page.Empty(x0 + W / 2, x1, y, y)) budget--;
  }
  if (budget <= 0) return false;

  // The upper bowl leaves room on the right, or ends in a stroke reaching the middle.
  if (!glyph::some_row(y0 + H / 3, y1 - H / 3 + 1, [&](int y) {
        const int r = page.L(x1, y);
        return r >= W / 8 || r + page.bL(x1 - r, y) >= W / 2;
      }))
    return false;

  if (!page.Black(x1 - W / 6, x1, y0 + H / 5, y0 + H / 3)) return false;
  if (!page.Black(x1 - W / 6, x1, y0 + H / 2 + 1, y1)) return false;
  if (glyph::some_row(y1 - H / 3, y1 - H / 8, [&](int y) {
        return page.L(x1, y) > W / 4 && page.Black(x1 - W / 8, x1 - W / 8, y + 1, y1);
      }))
    return false;
  if (!deep && page.black(x1, y1) && page.L(x1, y1 - H / 4) > W / 8) return false;

  if (!page.some_col_crosses(x0 + W / 4, x1 - W / 4 + 1, 3)) return false;

  // The foot of the stem stands apart from the lower bowl.
  if (!glyph::some_col(W / 5, W / 2,
                       [&](int x) { return cell.U(x, H - 1) > cell.U(W / 2, H - 1) + H / 64; }))
    return false;

  // The arch runs without a break from the stem over to the right.
  if (!glyph::every_col(x0 + page.R(x0, y0 + H / 2), x1 - W / 3 + 1,
                        [&](int x) { return page.Black(x, x, y0, y0 + H / 4); }))
    return false;

  if (g->holes.num > 0 && !deep) return false;
  setac(bx, SHARP_S, 98);
  return true;
}

// The weight of a plus sign, or -1.
int plus_sign(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 5 || g->holes.num > 1) return -1;
  // The corners reach to column (W + 1)/3 - 1 and row (H + 1)/3 - 1 inclusive: one pixel less
  // would leave a round dot's corners white and take it for a certain plus.
  const int w = (W + 1) / 3, h = (H + 1) / 3, wr = (W + 1) / 4;
  if (cell.Black(0, w - 1, 0, h - 1) || cell.Black(W - wr, W - 1, 0, h - 1) ||
      cell.Black(0, w - 1, H - h, H - 1) || cell.Black(W - w, W - 1, H - h, H - 1))
    return -1;
  if (!glyph::some_row(y0 + (H + 1) / 3 - 1, y1 - (H + 1) / 3 + 2,
                       [&](int y) { return page.Solid(x0 + W / 9, x1 - W / 9, y, y); }))
    return -1;
  return 3 * W < 2 * H ? 99 : 100;
}

bool dollar_sign(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 4 || H < 6 || g->holes.num != 2) return false;
  if (cell.Black(0, W / 5 - 1, 0, H / 18 - 1) || cell.Black(0, W / 9 - 1, H - H / 23, H - 1) ||
      cell.Black(W - W / 9, W - 1, 0, H / 18 - 1) ||
      cell.Black(W - W / 5, W - 1, H - H / 23, H - 1))
    return false;
  if (!page.Black(x0, x0 + W / 3, y0 + H / 3, y0 + H / 2)) return false;
  if (!page.Black(x1 - W / 3, x1, y1 - H / 2, y1 - H / 3)) return false;
  // The bar through the S, from its top end to its bottom end.
  const int k = x0 + page.R(x0, y0);
  if (k < x0 + W / 3 || k > x1 - W / 5) return false;
  const int l = x0 + page.R(x0, y1);
  if (l < x0 + W / 5 || l > k) return false;
  return page.G2(k, y0, l, y1) > 94;
}

// The weight of an ampersand with its loop on top and its tail to the right, or -1.
int ampersand(const glyph_ctx *g, bool tall) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 7 || g->holes.num > 3) return -1;
  if (page.Black(x1 - W / 9, x1, y0, y0 + H / 4)) return -1;
  if (cell.D(W / 2, 0) > H / 2) return -1;

  if (cell.R(0, H / 8) > W / 2 || cell.R(0, H - H / 4) > W / 2) return -1;
  const int a = std::min(cell.R(0, H / 8), cell.R(0, H / 4));
  const int b = std::min(cell.R(0, H - H / 4), cell.R(0, H - H / 4 - 1));
  if (a < b) return -1;
  // The waist between the loop and the bowl.
  int waist = 0;
  for (int y = H / 4; y <= H / 2 + 1; y++) waist = std::max(waist, cell.R(0, y));
  if (waist <= (a + b) / 2) return -1;

  if (g->holes.num != 2 || num_hole(x0, x1 - W / 4, y0, y1, bx->p, g->cs, nullptr) != 2) return -1;
  if (cell.col(W - 1, H / 4, H - 1) < 1) return -1;
  int x = W - 1;
  while (x > W / 2 && cell.col(x, H / 4, H - 1) <= 1) x--;
  if (x <= 3 * W / 4) return -1;

  int weight = 99;
  if (cell.row(H - H / 4 - 1) >= 4) {
    if (H > 15) return -1;
    weight = 95;
  }
  if (!tall) mulf(weight, 98);
  return weight;
}

bool ampersand_certain(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 8 || H < 8 || g->holes.num > 2) return false;
  if (cell.row(H / 4) != 3 || cell.row(H / 2) != 4 || cell.row(3 * H / 4) != 2 ||
      cell.row(H - 1) != 1)
    return false;
  if (cell.row(H / 2, W / 2, W - 1) != 2) return false;
  if (cell.col(0) != 1 || cell.col(W / 3) != 4) return false;
  if (cell.Black(13 * W / 16, 13 * W / 16, 0, H / 8)) return false;
  for (const int x : {W / 2, 3 * W / 8, 5 * W / 8})
    if (cell.col(x, H - H / 4, H - 1) != 1) return false;
  return num_hole(x0, x0 + W / 2 - 1, y0, y1, bx->p, g->cs, nullptr) == 1 &&
         num_hole(x0 + W / 8, x1 - W / 4, y0, y1 - H / 4, bx->p, g->cs, nullptr) == 1;
}

// The first page row from the top without black over the frame's width; y1 + 1 when none.
int first_empty_row(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  int y = y0;
  while (y <= y1 && page.inked_row(y)) y++;
  return y;
}

// The last page row holding the dot: y1 when the gap lies inside the box, else the lowest row
// with black below the box down to m4 (the dot was cut off as a box of its own); -1 when there
// is no gap and no dot below, as always for a box without a line.
int end_row(const glyph_ctx *g, int k) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (k <= y1) return y1;
  int end = -1;
  for (int y = y1 + 1; y <= m4; y++)
    if (page.inked_row(y)) end = y;
  return end;
}

bool question_mark(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 4 || H < 6 || g->holes.num != 0) return false;
  const int k = first_empty_row(g);
  const int end = end_row(g, k);
  if (end < 0 || k < y0 + H / 2) return false;
  // The hook: its top arc is met twice on the way to the right end of the middle row.
  if (page.X(x0, y0, x1, y0 + H / 2) <= 1) return false;

  // Below the middle: the end of the hook, the gap, the dot.
  int y = y0 + H / 2;
  const int part = y;
  while (y <= end && page.inked_row(y)) y++;
  const int gap = y;
  while (y <= end && !page.inked_row(y)) y++;
  if (y == part || y == gap || y > end) return false;
  return page.Empty(x0 + 7 * W / 8, x1, y, end);
}

// The weight of an exclamation mark, or -1.
int exclamation_mark(const glyph_ctx *g, bool tall) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 5 || 2 * W >= H || g->holes.num > 1) return -1;
  if (page.row(y0) != 1 || page.row(y0 + H / 2) != 1) return -1;
  const int k = first_empty_row(g);
  if (k < y0 + H / 2) return -1;
  // Without a gap in the box the dot was cut off; a stem down to the base line is then doubtful.
  int weight = k > y1 && m3 - H / 8 < y1 ? 96 : 99;
  const int end = end_row(g, k);
  if (end < 0) return -1;
  if (glyph::some_row(y0, end + 1, [&](int y) { return page.row(y) > 1; })) return -1;
  if (cell.L(W - 1, H / 8) - cell.L(W - 1, 0) > W / 4 + 1) return -1;
  if (!tall) mulf(weight, 96);
  return weight;
}

// An asterisk of five arms: one up, two sideways, two legs down.
bool five_armed_star(const glyph::view &cell) {
  const int W = cell.W, H = cell.H;
  if (cell.X(0, 0, W - 1, H - 1) != 1 && cell.X(0, 1, W - 1, H - 2) != 1) return false;
  if (cell.row(H - 1) != 2 && cell.row(H - 2) != 2) return false;
  const int c = (6 * H + 8) / 16;
  if (cell.G2(W / 2, c, W / 2, 0) <= 94 || cell.G2(0, c, W - 1, c) <= 94) return false;
  if (std::max(cell.G2(W / 2, c, (5 * W + 4) / 8, H - 1),
               cell.G2(W / 2, c, (6 * W + 4) / 8, H - 1)) <= 94)
    return false;
  if (cell.G2(W / 2, c, (W + 2) / 4, H - 1) <= 94) return false;
  // White between the legs and beside the upper arm.
  return cell.G2w(W / 2, H - H / 8, W / 2, H - 1) > 94 && cell.G2w(W / 4, H / 4, 0, 0) > 94 &&
         cell.G2w(W - W / 4 - 1, H / 4, W - 1, 0) > 94;
}

// An asterisk of six arms: one up, one down and two diagonals. The weight, or -1.
int six_armed_star(const glyph::view &cell) {
  const int W = cell.W, H = cell.H;
  if (cell.row(H / 8) != 3 && cell.row(H / 8 + 1) != 3) return -1;
  if (cell.row(H - H / 8 - 2) != 3) return -1;
  if (cell.col(0) != 2 || cell.col(W - 1) != 2) return -1;
  if (cell.row(H / 2) != 1 || cell.Black(0, W / 8, H / 2, H / 2) ||
      cell.Black(W - 1 - W / 8, W - 1, H / 2, H / 2))
    return -1;
  if (W == 5) return 98;
  if (cell.G2(0, H - H / 8 - 2, W - 1, H / 8) > 94 &&
      cell.G2(0, H / 8, W - 1, H - H / 8 - 2) > 94 && cell.G2(W / 2, 0, W / 2, H - 1) > 94)
    return 98;
  return -1;
}

// The weight of an at sign, or -1.
int at_sign(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 6 || H < 8 || g->holes.num > 3) return -1;
  if (cell.R(0, H / 2) > W / 4 || cell.L(W - 1, H / 2) > W / 4) return -1;
  if (cell.U(W / 2, H - 1) > W / 8 || cell.D(W / 2, 0) > W / 8) return -1;
  const int r = cell.row(H / 2);
  if (r != 3 && r != 4) return -1;
  int weight = r == 4 || W <= 8 ? 99 : 97;

  // The column through the inner a: ring, a, a, ring.
  const int n = 6 * W / 16;
  int count = cell.col(n);
  for (const int x : {n + 1, n + 2})
    if (std::abs(cell.col(x) - 4) < std::abs(count - 4)) count = cell.col(x);
  if (count != 3 && count != 4) return -1;
  if (cell.row(H / 2, 0, W / 2 - 1) != 2 || cell.row(H / 2, W / 2, W - 1) != 2) return -1;
  if (cell.col(n, 0, H / 2 - 1) != 2 || cell.col(n, H / 2, H - 1) != 2) return -1;

  if (W > 7 && (g->holes.num != 1 || num_hole(x0 + W / 8, x1 - 3 * W / 16, y0 + H / 8, y1 - H / 8,
                                              bx->p, g->cs, nullptr) != 1))
    return -1;
  if (count == 3) mulf(weight, 97);
  return weight;
}

bool section_sign(const glyph_ctx *g, bool tall) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!tall || W < 5 || H < 16 || g->holes.num > 3) return false;
  if (cell.Black(0, W / 2, 3 * H / 4, 3 * H / 4) ||
      !cell.Black(3 * W / 4, W - 1, 3 * H / 4, 3 * H / 4))
    return false;
  if (!cell.Black(0, W / 4, H / 4, H / 4) || cell.Black(W / 2, W - 1, H / 4, H / 4)) return false;
  if (!cell.Black(W / 2, W / 2, 0, H / 4 - 1) || !cell.Black(W / 2, W / 2, H - H / 4, H - 1))
    return false;
  if (cell.col(W / 2) != 4) return false;
  if (page.row(y0 + H / 2) != 2) return false;
  return num_hole(x0, x1, y0 + H / 4, y1 - H / 4, bx->p, g->cs, nullptr) == 1;
}

}  // namespace

code_t glyph_symbols(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  // The zones of the box as it is now: the accent check may have lowered its top.
  const bool tall = reaches_ascender_zone(bx), deep = reaches_descender_zone(bx);
  code_t result = CODE_UNKNOWN;

  if (sharp_s(g, tall, deep)) result = SHARP_S;

  if (result != SHARP_S) {
    const int weight = plus_sign(g);
    if (weight >= 0) {
      setac(bx, '+', weight);
      if (weight == 100) return '+';
    }
    if (dollar_sign(g)) {
      setac(bx, '$', 100);
      return '$';
    }
  }

  const int amp = ampersand(g, tall);
  if (amp >= 0) {
    setac(bx, '&', amp);
    result = '&';
  }

  if (result == CODE_UNKNOWN) {
    if (ampersand_certain(g)) {
      setac(bx, '&', 100);
      return '&';
    }
    if (question_mark(g)) {
      setac(bx, '?', 98);
      return '?';
    }
  }

  const int bang = exclamation_mark(g, tall);
  if (bang >= 0) setac(bx, '!', bang);

  if (result == CODE_UNKNOWN && W >= 5 && H >= 5 && g->holes.num <= 1) {
    if (five_armed_star(cell)) setac(bx, '*', 96);
    const int weight = six_armed_star(cell);
    if (weight >= 0) setac(bx, '*', weight);
  }

  const int at = at_sign(g);
  if (at >= 0) setac(bx, '@', at);

  if (section_sign(g, tall)) setac(bx, SECTION_SIGN, 96);
  return result;
}

}  // namespace tavu
