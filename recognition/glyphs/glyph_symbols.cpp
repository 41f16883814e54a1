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

bool sharp_s(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool tall,
             bool deep) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (!tall || W < 4 || H < 7 || g->holes.num > 2) return false;
  if (pg.row(y0 + H / 4) != 2 && pg.row(y0 + H / 4 + 1) != 2) return false;

  // Rows not crossed as the stem and the bowls should be are paid from a small budget.
  int budget = H / 16 + 1;
  for (int y = y0 + H / 8; y < y1 - H / 4; y++) {
    if (y > y1 - 6 * H / 16 ? pg.row(y) <= 1 : pg.row(y) != 2) budget--;
    if (pg.Empty(x0, x0 + W / 2 - 1, y, y)) budget--;
    if (y < y1 - 5 * H / 16 && pg.Empty(x0 + W / 2, x1, y, y)) budget--;
  }
  if (budget <= 0) return false;

  // The upper bowl leaves room on the right, or ends in a stroke reaching the middle.
  bool room = false;
  for (int y = y0 + H / 3; y <= y1 - H / 3 && !room; y++) {
    const int r = pg.L(x1, y);
    room = r >= W / 8 || r + pg.bL(x1 - r, y) >= W / 2;
  }
  if (!room) return false;

  if (!pg.Black(x1 - W / 6, x1, y0 + H / 5, y0 + H / 3)) return false;
  if (!pg.Black(x1 - W / 6, x1, y0 + H / 2 + 1, y1)) return false;
  for (int y = y1 - H / 3; y <= y1 - H / 8 - 1; y++)
    if (pg.L(x1, y) > W / 4 && pg.Black(x1 - W / 8, x1 - W / 8, y + 1, y1)) return false;
  if (!deep && pg.black(x1, y1) && pg.L(x1, y1 - H / 4) > W / 8) return false;

  bool three = false;
  for (int x = x0 + W / 4; x <= x1 - W / 4 && !three; x++) three = pg.col(x) == 3;
  if (!three) return false;

  // The foot of the stem stands apart from the lower bowl.
  bool open = false;
  for (int x = W / 5; x < W / 2 && !open; x++) open = cv.U(x, H - 1) > cv.U(W / 2, H - 1) + H / 64;
  if (!open) return false;

  // The arch runs without a break from the stem over to the right.
  const int stem = x0 + pg.R(x0, y0 + H / 2);
  for (int x = stem; x <= x1 - W / 3; x++)
    if (!pg.Black(x, x, y0, y0 + H / 4)) return false;

  if (g->holes.num > 0 && !deep) return false;
  setac(g->box, SHARP_S, 98);
  return true;
}

// The weight of a plus sign, or -1.
int plus_sign(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 5 || H < 5 || g->holes.num > 1) return -1;
  // The corners reach to column (W + 1)/3 - 1 and row (H + 1)/3 - 1 inclusive: one pixel less
  // would leave a round dot's corners white and take it for a certain plus.
  const int w = (W + 1) / 3, h = (H + 1) / 3, wr = (W + 1) / 4;
  if (cv.Black(0, w - 1, 0, h - 1) || cv.Black(W - wr, W - 1, 0, h - 1) ||
      cv.Black(0, w - 1, H - h, H - 1) || cv.Black(W - w, W - 1, H - h, H - 1))
    return -1;
  bool bar = false;
  for (int y = y0 + (H + 1) / 3 - 1; y <= y1 - (H + 1) / 3 + 1 && !bar; y++)
    bar = pg.Solid(x0 + W / 9, x1 - W / 9, y, y);
  if (!bar) return -1;
  return 3 * W < 2 * H ? 99 : 100;
}

bool dollar_sign(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 4 || H < 6 || g->holes.num != 2) return false;
  if (cv.Black(0, W / 5 - 1, 0, H / 18 - 1) || cv.Black(0, W / 9 - 1, H - H / 23, H - 1) ||
      cv.Black(W - W / 9, W - 1, 0, H / 18 - 1) || cv.Black(W - W / 5, W - 1, H - H / 23, H - 1))
    return false;
  if (!pg.Black(x0, x0 + W / 3, y0 + H / 3, y0 + H / 2)) return false;
  if (!pg.Black(x1 - W / 3, x1, y1 - H / 2, y1 - H / 3)) return false;
  // The bar through the S, from its top end to its bottom end.
  const int k = x0 + pg.R(x0, y0);
  if (k < x0 + W / 3 || k > x1 - W / 5) return false;
  const int l = x0 + pg.R(x0, y1);
  if (l < x0 + W / 5 || l > k) return false;
  return pg.G2(k, y0, l, y1) > 94;
}

// The weight of an ampersand with its loop on top and its tail to the right, or -1.
int ampersand(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool tall) {
  const box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = bx->x0, x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  if (W < 5 || H < 7 || g->holes.num > 3) return -1;
  if (pg.Black(x1 - W / 9, x1, y0, y0 + H / 4)) return -1;
  if (cv.D(W / 2, 0) > H / 2) return -1;

  if (cv.R(0, H / 8) > W / 2 || cv.R(0, H - H / 4) > W / 2) return -1;
  const int a = std::min(cv.R(0, H / 8), cv.R(0, H / 4));
  const int b = std::min(cv.R(0, H - H / 4), cv.R(0, H - H / 4 - 1));
  if (a < b) return -1;
  // The waist between the loop and the bowl.
  int waist = 0;
  for (int y = H / 4; y <= H / 2 + 1; y++) waist = std::max(waist, cv.R(0, y));
  if (waist <= (a + b) / 2) return -1;

  if (g->holes.num != 2 || num_hole(x0, x1 - W / 4, y0, y1, bx->p, g->cs, nullptr) != 2) return -1;
  if (cv.col(W - 1, H / 4, H - 1) < 1) return -1;
  int x = W - 1;
  while (x > W / 2 && cv.col(x, H / 4, H - 1) <= 1) x--;
  if (x <= 3 * W / 4) return -1;

  int weight = 99;
  if (cv.row(H - H / 4 - 1) >= 4) {
    if (H > 15) return -1;
    weight = 95;
  }
  if (!tall) mulf(weight, 98);
  return weight;
}

bool ampersand_certain(const glyph_ctx *g, const glyph::view &cv) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 8 || H < 8 || g->holes.num > 2) return false;
  if (cv.row(H / 4) != 3 || cv.row(H / 2) != 4 || cv.row(3 * H / 4) != 2 || cv.row(H - 1) != 1)
    return false;
  if (cv.row(H / 2, W / 2, W - 1) != 2) return false;
  if (cv.col(0) != 1 || cv.col(W / 3) != 4) return false;
  if (cv.Black(13 * W / 16, 13 * W / 16, 0, H / 8)) return false;
  for (const int x : {W / 2, 3 * W / 8, 5 * W / 8})
    if (cv.col(x, H - H / 4, H - 1) != 1) return false;
  return num_hole(x0, x0 + W / 2 - 1, y0, y1, b->p, g->cs, nullptr) == 1 &&
         num_hole(x0 + W / 8, x1 - W / 4, y0, y1 - H / 4, b->p, g->cs, nullptr) == 1;
}

// The first page row from the top without black over the frame's width; y1 + 1 when none.
int first_empty_row(const glyph::view &pg, int x0, int x1, int y0, int y1) {
  int y = y0;
  while (y <= y1 && pg.Black(x0, x1, y, y)) y++;
  return y;
}

// The last page row holding the dot: y1 when the gap lies inside the box, else the lowest row
// with black below the box down to m4 (the dot was cut off as a box of its own); -1 when there
// is no gap and no dot below, as always for a box without a line.
int end_row(const glyph::view &pg, const box *b, int k) {
  if (k <= b->y1) return b->y1;
  int end = -1;
  for (int y = b->y1 + 1; y <= b->m4; y++)
    if (pg.Black(b->x0, b->x1, y, y)) end = y;
  return end;
}

bool question_mark(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 4 || H < 6 || g->holes.num != 0) return false;
  const int k = first_empty_row(pg, x0, x1, y0, y1);
  const int end = end_row(pg, b, k);
  if (end < 0 || k < y0 + H / 2) return false;
  // The hook: its top arc is met twice on the way to the right end of the middle row.
  if (pg.X(x0, y0, x1, y0 + H / 2) <= 1) return false;

  // Below the middle: the end of the hook, the gap, the dot.
  int y = y0 + H / 2;
  const int part = y;
  while (y <= end && pg.Black(x0, x1, y, y)) y++;
  const int gap = y;
  while (y <= end && pg.Empty(x0, x1, y, y)) y++;
  if (y == part || y == gap || y > end) return false;
  return pg.Empty(x0 + 7 * W / 8, x1, y, end);
}

// The weight of an exclamation mark, or -1.
int exclamation_mark(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool tall) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (H < 5 || 2 * W >= H || g->holes.num > 1) return -1;
  if (pg.row(y0) != 1 || pg.row(y0 + H / 2) != 1) return -1;
  const int k = first_empty_row(pg, x0, x1, y0, y1);
  if (k < y0 + H / 2) return -1;
  // Without a gap in the box the dot was cut off; a stem down to the base line is then doubtful.
  int weight = k > y1 && b->m3 - H / 8 < y1 ? 96 : 99;
  const int end = end_row(pg, b, k);
  if (end < 0) return -1;
  for (int y = y0; y <= end; y++)
    if (pg.row(y) > 1) return -1;
  if (cv.L(W - 1, H / 8) - cv.L(W - 1, 0) > W / 4 + 1) return -1;
  if (!tall) mulf(weight, 96);
  return weight;
}

// An asterisk of five arms: one up, two sideways, two legs down.
bool five_armed_star(const glyph::view &cv) {
  const int W = cv.W, H = cv.H;
  if (cv.X(0, 0, W - 1, H - 1) != 1 && cv.X(0, 1, W - 1, H - 2) != 1) return false;
  if (cv.row(H - 1) != 2 && cv.row(H - 2) != 2) return false;
  const int c = (6 * H + 8) / 16;
  if (cv.G2(W / 2, c, W / 2, 0) <= 94 || cv.G2(0, c, W - 1, c) <= 94) return false;
  if (std::max(cv.G2(W / 2, c, (5 * W + 4) / 8, H - 1), cv.G2(W / 2, c, (6 * W + 4) / 8, H - 1)) <=
      94)
    return false;
  if (cv.G2(W / 2, c, (W + 2) / 4, H - 1) <= 94) return false;
  // White between the legs and beside the upper arm.
  return cv.G2w(W / 2, H - H / 8, W / 2, H - 1) > 94 && cv.G2w(W / 4, H / 4, 0, 0) > 94 &&
         cv.G2w(W - W / 4 - 1, H / 4, W - 1, 0) > 94;
}

// An asterisk of six arms: one up, one down and two diagonals. The weight, or -1.
int six_armed_star(const glyph::view &cv) {
  const int W = cv.W, H = cv.H;
  if (cv.row(H / 8) != 3 && cv.row(H / 8 + 1) != 3) return -1;
  if (cv.row(H - H / 8 - 2) != 3) return -1;
  if (cv.col(0) != 2 || cv.col(W - 1) != 2) return -1;
  if (cv.row(H / 2) != 1 || cv.Black(0, W / 8, H / 2, H / 2) ||
      cv.Black(W - 1 - W / 8, W - 1, H / 2, H / 2))
    return -1;
  if (W == 5) return 98;
  if (cv.G2(0, H - H / 8 - 2, W - 1, H / 8) > 94 && cv.G2(0, H / 8, W - 1, H - H / 8 - 2) > 94 &&
      cv.G2(W / 2, 0, W / 2, H - 1) > 94)
    return 98;
  return -1;
}

// The weight of an at sign, or -1.
int at_sign(const glyph_ctx *g, const glyph::view &cv) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  if (W < 6 || H < 8 || g->holes.num > 3) return -1;
  if (cv.R(0, H / 2) > W / 4 || cv.L(W - 1, H / 2) > W / 4) return -1;
  if (cv.U(W / 2, H - 1) > W / 8 || cv.D(W / 2, 0) > W / 8) return -1;
  const int r = cv.row(H / 2);
  if (r != 3 && r != 4) return -1;
  int weight = r == 4 || W <= 8 ? 99 : 97;

  // The column through the inner a: ring, a, a, ring.
  const int n = 6 * W / 16;
  int count = cv.col(n);
  for (const int x : {n + 1, n + 2})
    if (std::abs(cv.col(x) - 4) < std::abs(count - 4)) count = cv.col(x);
  if (count != 3 && count != 4) return -1;
  if (cv.row(H / 2, 0, W / 2 - 1) != 2 || cv.row(H / 2, W / 2, W - 1) != 2) return -1;
  if (cv.col(n, 0, H / 2 - 1) != 2 || cv.col(n, H / 2, H - 1) != 2) return -1;

  if (W > 7 && (g->holes.num != 1 || num_hole(b->x0 + W / 8, b->x1 - 3 * W / 16, b->y0 + H / 8,
                                              b->y1 - H / 8, b->p, g->cs, nullptr) != 1))
    return -1;
  if (count == 3) mulf(weight, 97);
  return weight;
}

bool section_sign(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool tall) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  if (!tall || W < 5 || H < 16 || g->holes.num > 3) return false;
  if (cv.Black(0, W / 2, 3 * H / 4, 3 * H / 4) || !cv.Black(3 * W / 4, W - 1, 3 * H / 4, 3 * H / 4))
    return false;
  if (!cv.Black(0, W / 4, H / 4, H / 4) || cv.Black(W / 2, W - 1, H / 4, H / 4)) return false;
  if (!cv.Black(W / 2, W / 2, 0, H / 4 - 1) || !cv.Black(W / 2, W / 2, H - H / 4, H - 1))
    return false;
  if (cv.col(W / 2) != 4) return false;
  if (pg.row(b->y0 + H / 2) != 2) return false;
  return num_hole(b->x0, b->x1, b->y0 + H / 4, b->y1 - H / 4, b->p, g->cs, nullptr) == 1;
}

}  // namespace

code_t glyph_symbols(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view cv = glyph::cell_view(g), pg = glyph::page_view(g);
  // The zones of the box as it is now: the accent check may have lowered its top.
  const bool tall = reaches_ascender_zone(b), deep = reaches_descender_zone(b);
  code_t result = CODE_UNKNOWN;

  if (sharp_s(g, cv, pg, tall, deep)) result = SHARP_S;

  if (result != SHARP_S) {
    const int weight = plus_sign(g, cv, pg);
    if (weight >= 0) {
      setac(b, '+', weight);
      if (weight == 100) return '+';
    }
    if (dollar_sign(g, cv, pg)) {
      setac(b, '$', 100);
      return '$';
    }
  }

  const int amp = ampersand(g, cv, pg, tall);
  if (amp >= 0) {
    setac(b, '&', amp);
    result = '&';
  }

  if (result == CODE_UNKNOWN) {
    if (ampersand_certain(g, cv)) {
      setac(b, '&', 100);
      return '&';
    }
    if (question_mark(g, cv, pg)) {
      setac(b, '?', 98);
      return '?';
    }
  }

  const int bang = exclamation_mark(g, cv, pg, tall);
  if (bang >= 0) setac(b, '!', bang);

  if (result == CODE_UNKNOWN && cv.W >= 5 && cv.H >= 5 && g->holes.num <= 1) {
    if (five_armed_star(cv)) setac(b, '*', 96);
    const int weight = six_armed_star(cv);
    if (weight >= 0) setac(b, '*', weight);
  }

  const int at = at_sign(g, cv);
  if (at >= 0) setac(b, '@', at);

  if (section_sign(g, cv, pg, tall)) setac(b, SECTION_SIGN, 96);
  return result;
}

}  // namespace tavu
