// The rarer signs and letters: the ff ligature, æ Æ ø Ø ¢ € Ç ç, #, the bullet, |, % and Ω, each
// by its own test in a fixed order. Only a certain % and the Ω end the recognizer.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

constexpr code_t LIGATURE_FF = 0xFB00;
constexpr code_t SMALL_AE = 230;
constexpr code_t CAPITAL_AE = 198;
constexpr code_t CAPITAL_O_STROKE = 216;
constexpr code_t SMALL_O_STROKE = 248;
constexpr code_t CENT_SIGN = 162;
constexpr code_t EURO_SIGN = 8364;
constexpr code_t CAPITAL_C_CEDILLA = 199;
constexpr code_t SMALL_C_CEDILLA = 231;
constexpr code_t BULLET = 0x2022;
constexpr code_t OMEGA = 937;

// The width of the black run that ends row y on the right.
int right_stroke(const glyph::view &cv, int y) {
  return cv.bL(cv.W - 1 - cv.L(cv.W - 1, y), y);
}

// The width of the black run that starts row y on the left.
int left_stroke(const glyph::view &cv, int y) {
  return cv.bR(cv.R(0, y), y);
}

// The column where the line from the top right corner of the cell to its bottom left one
// crosses row y.
int slash_at(const glyph::view &cv, int y) {
  return cv.W - 1 - (cv.W - 1) * y / (cv.H - 1);
}

// The weight of an ff ligature, or -1.
int ligature_ff(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool tall,
                bool deep) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 5 || H < 7 || g->holes.num > 2) return -1;

  // Two stems, the glyph filled between its margins.
  if (cv.row(H / 4) != 2 && cv.row(3 * H / 16) != 2) return -1;
  if (cv.row(3 * H / 4) != 2 && cv.row(3 * H / 4 + 1) != 2) return -1;
  if (cv.R(0, H / 8) + cv.L(W - 1, H / 8) > W / 2) return -1;
  for (int y = y0 + H / 10; y <= y1 - H / 10; y++)
    if (pg.R(x0, y) + pg.L(x1, y) > 10 * W / 16) return -1;

  // The white between the stems rises from the bottom, maybe going on in the next column.
  bool gap = false;
  for (int x = W / 4; x < W / 2 && !gap; x++) {
    const int u = cv.U(x, H - 1);
    gap = u > 3 * H / 8 || (u > 0 && u + cv.U(x + 1, H - 1 - u) > 3 * H / 8);
  }
  if (!gap) return -1;

  for (int y = H / 4; y <= H - H / 4 - 1; y++)
    if (std::abs(cv.R(0, y) - cv.R(0, H - 1)) > W / 5 ||
        std::abs(cv.L(W - 1, y) - cv.L(W - 1, H - 1)) > W / 5)
      return -1;

  // The cross bar through both stems.
  int widest = 0, yw = H / 4;
  for (int y = H / 4; y < H; y++)
    if (left_stroke(cv, y) > widest) widest = left_stroke(cv, y), yw = y;
  if (widest <= W / 2 || cv.row(yw) != 1) return -1;

  for (int y = 0; y <= H - H / 4; y++)
    if (cv.row(y) >= 3) return -1;

  bool top_bar = false, bottom_bar = false;
  for (int y = 0; y < H / 4; y++) top_bar = top_bar || cv.Solid(W / 2, W - 1, y, y);
  for (int y = H - H / 4; y < H; y++) bottom_bar = bottom_bar || cv.Solid(W / 2, W - 1, y, y);
  if (!top_bar || bottom_bar) return -1;

  bool stem = false;
  for (int x = 0; x < W && !stem; x++) stem = cv.col(x, H / 4, H - H / 4 - 1) == 1;
  if (!stem) return -1;
  bool top_two = false, bottom_two = false;
  for (int y = 0; y < H / 4; y++) top_two = top_two || cv.row(y) == 2;
  for (int y = H - H / 4; y < H; y++) bottom_two = bottom_two || cv.row(y) == 2;
  if (!top_two || !bottom_two) return -1;

  // The hook at the top right and the foot at the bottom left.
  if (!pg.Black(x1 - W / 8 + 1, x1, y0, y0 + H / 8 - 1)) return -1;
  if (!pg.Black(x0, x0 + W / 8 - 1, y1 - H / 8 + 1, y1)) return -1;

  const int r1 = cv.L(W - 1, H / 4), r2 = cv.L(W - 1, H / 2), r3 = cv.L(W - 1, H - H / 4 - 1);
  if (std::abs(r1 - r2) > W / 4 || std::abs(r2 - r3) > W / 8) return -1;
  if (std::abs(r1 + r3 - 2 * r2) > W / 16 + 1) return -1;
  if (num_hole(x0, x1, y0 + H / 4, y1, b->p, g->cs, nullptr) != 0) return -1;

  // Black on the line cutting off the top left corner makes the shape doubtful.
  int weight = pg.X(x0, y0 + H / 8, x0 + W / 8, y0) > 0 ? 94 : 98;
  if (!tall) mulf(weight, 96);
  if (!deep) mulf(weight, 99);
  return weight;
}

bool small_ae(const glyph_ctx *g, const glyph::view &cv) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 5 || H < 7 || g->holes.num > 4) return false;
  if (cv.row(3 * H / 16, W / 4, W - 1) != 2 && cv.row(3 * H / 16, W - W / 4 - 1, W - 1) != 1)
    return false;
  if (cv.row(3 * H / 4) <= 1) return false;
  if (cv.X(0, 0, W - 1, H - 1) <= 2 || cv.X(0, H - 1, W - 1, 0) <= 2) return false;
  if (cv.row(H / 16) <= 1 && cv.row(H / 16 + 1) <= 1) return false;
  if (cv.row(H - H / 16 - 1) <= 1) return false;

  int left = 0, right = 0;
  for (int y = H / 4; y < 3 * H / 4; y++) {
    left = std::max(left, cv.R(0, y));
    right = std::max(right, cv.L(W - 1, y));
  }
  if (left < W / 4 || left > 3 * W / 4 || right < W / 4 || right > 3 * W / 4) return false;

  // The bar of the e.
  int bar = 0;
  for (int y = H / 8; y < 3 * H / 4; y++) bar = std::max(bar, right_stroke(cv, y));
  if (bar < W / 4) return false;

  // The bowl of the a and the eye of the e.
  return num_hole(x0, x0 + 3 * W / 4, y0 + H / 4, y1, b->p, g->cs, nullptr) == 1 &&
         num_hole(x0 + W / 2 - 1, x1, y0, y1 - H / 4, b->p, g->cs, nullptr) == 1;
}

bool capital_ae(const glyph_ctx *g, const glyph::view &cv) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, y0 = b->y0, y1 = b->y1;
  if (W < 6 || H < 7 || g->holes.num > 2) return false;
  if (cv.row(3 * H / 16) <= 1 || cv.row(3 * H / 4) <= 1) return false;
  if (cv.X(0, 0, W - 1, H - 1) <= 2) return false;

  // The top bar, on the first of these rows that it crosses alone.
  int top = -1;
  for (const int y : {H / 16, H / 32, 0})
    if (cv.row(y) == 1) {
      top = y;
      break;
    }
  if (top < 0) return false;
  if (cv.L(W - 1, top) > W / 8 || right_stroke(cv, top) < W / 4) return false;

  // The left leg of the A slants steadily.
  for (int y = H / 4; y < 3 * H / 4; y++)
    if ((y > H / 4 && cv.R(0, y) > cv.R(0, y - 1)) || left_stroke(cv, y) < W / 4 - 1) return false;

  bool top_bar = false, bottom_bar = false;
  for (int y = 0; y < H / 8; y++) top_bar = top_bar || right_stroke(cv, y) > W / 4;
  for (int y = H - H / 8; y < H; y++) bottom_bar = bottom_bar || right_stroke(cv, y) > W / 4;
  if (!top_bar || !bottom_bar) return false;

  // A column through the three bars of the E, with the open gap right of it.
  bool bars = false;
  for (int x = W - W / 8 - 1; x > W / 2 + 1 && !bars; x--)
    bars = cv.col(x) == 3 && cv.col(x, 0, H / 4 - 1) == 1 && cv.col(x, 3 * H / 4, H - 1) == 1 &&
           cv.Empty(x + 1, W - W / 8 - 1, 3 * H / 4, 3 * H / 4);
  if (!bars) return false;

  return g->holes.num == 1 &&
         num_hole(x0, x0 + 3 * W / 4, y0, y1 - H / 4, b->p, g->cs, nullptr) == 1;
}

// The code of an O with a stroke through it, or 0.
code_t o_stroke(const glyph_ctx *g, const glyph::view &cv, bool tall) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  if (W < 5 || H < 5 || g->holes.num > 3) return 0;
  if (cv.row(H / 2) != 3 || cv.col(W / 2) != 3) return 0;

  // The stroke runs from the top right corner to the bottom left one.
  const int top = cv.L(W - 1, 0);
  if (top > W / 8 || top + cv.bL(W - 1 - top, 0) > W / 3) return 0;
  if (cv.R(0, H - 1) > W / 8) return 0;
  for (int y = 1; y < H; y++)
    if (cv.R(slash_at(cv, y) - W / 8, y) > 3 * W / 16) return 0;

  if (cv.R(W - 1, 3 * H / 8) > W / 8 || cv.R(0, 5 * H / 8) > W / 8) return 0;
  if (cv.row(0) > 2 || cv.row(H - 1) > 2 || cv.col(0) > 2 || cv.col(W - 1) > 2) return 0;
  if (cv.row(H / 2, 0, W / 4 - 1) != 1 || cv.row(H / 2, W - W / 4, W - 1) != 1 ||
      cv.row(H / 2, W / 4, W - W / 4 - 1) != 1)
    return 0;
  if (g->holes.num != 2) return 0;
  return tall && 2 * b->y0 < b->m1 + b->m2 ? CAPITAL_O_STROKE : SMALL_O_STROKE;
}

// The weight of a cent sign, or -1.
int cent_sign(const glyph_ctx *g, const glyph::view &cv) {
  const int W = cv.W, H = cv.H;
  if (W < 5 || H < 5 || g->holes.num > 2) return -1;
  if (cv.row(H / 2) != 2 || cv.row(H / 2, 0, W - W / 4 - 1) != 2) return -1;
  if (cv.col(W / 2) != 3) return -1;
  if (cv.row(0) > 2 || cv.row(H - 1) > 2 || cv.col(0) > 3 || cv.col(W - 1) > 3) return -1;

  // The stroke runs from the top right to the bottom left; each row strays from it a little.
  if (cv.L(W - 1, 0) > W / 4 || cv.R(0, H - 1) > W / 4) return -1;
  int weight = 98;
  for (int y = 0; y < H; y++) {
    const int r = cv.R(slash_at(cv, y), y);
    if (r > (W + 2) / 4) return -1;
    if (r > (W + 4) / 8) mulf(weight, 96);
  }

  if (cv.row(H / 2, 0, W / 4 - 1) != 1 || cv.row(H / 2, W - W / 4, W - 1) != 0 ||
      cv.row(H / 2, W / 4, W - W / 4 - 1) != 1)
    return -1;
  if (g->holes.num != 1) return -1;
  return weight;
}

bool euro_sign(const glyph_ctx *g, const glyph::view &cv) {
  const int W = cv.W, H = cv.H;
  if (W < 5 || H < 7 || g->holes.num > 1) return false;
  if (cv.col(W / 2) != 4) return false;
  if (cv.row(0) != 1 || cv.row(H - 1) != 1 || cv.row(H / 2) != 1) return false;

  // The C on the left with the two bars sticking out of it, open on the right.
  int widest = 0;
  bool open = false;
  for (int y = H / 4; y < H - H / 4 - 1; y++) {
    if (cv.R(0, y) > W / 4) return false;
    widest = std::max(widest, left_stroke(cv, y));
    open = open || cv.L(W - 1, y) > W / 2;
  }
  if (widest < W / 2 || !open) return false;
  return g->holes.num == 0;
}

// The code of a C with cedilla, or 0.
code_t c_cedilla(const glyph_ctx *g, const glyph::view &cv, bool tall, bool deep) {
  const int W = cv.W, H = cv.H;
  if (!deep || W < 4 || H < 7 || g->holes.num > 1) return 0;
  if (cv.row(3 * H / 16) > 2 || cv.row(H / 16) > 2) return 0;
  if (cv.X(0, 0, W - 1, H - 1) <= 1) return 0;

  bool edge = false;
  for (int y = H / 4; y < 3 * H / 4 && !edge; y++) edge = cv.R(0, y) == 0;
  if (!edge) return 0;
  int opening = 0;
  for (int y = H / 4; y < 5 * H / 8; y++) opening = std::max(opening, cv.L(W - 1, y));
  if (opening < W / 2) return 0;

  // The top arc is thin, with the white inside the C below it.
  const int t = cv.D(W / 2, 0);
  const int e = t + cv.bD(W / 2, t);
  if (e > H / 4 || cv.D(W / 2, e) < H / 2) return 0;

  // The cedilla hangs below the bowl, right of its middle.
  const int r = cv.L(W - 1, H - H / 8 - 1);
  if (W / 4 > r || 4 * r > 3 * W) return 0;
  if (cv.U(W - 1 - r / 2, H - H / 8 - 1) > H / 2) return 0;

  if (g->holes.num != 0) return 0;
  return tall ? CAPITAL_C_CEDILLA : SMALL_C_CEDILLA;
}

// The weight of a number sign, or -1.
int number_sign(const glyph_ctx *g, const glyph::view &cv, bool deep) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  if (W < 5 || H < 5 || g->holes.num < 1 || g->holes.num > 2) return -1;
  if (cv.row(H / 8) != 2 || cv.row(H - H / 8 - 1) != 2 || cv.row(H / 2) != 2) return -1;
  if (cv.row(H / 2, 0, W / 2 - 1) != 1) return -1;

  const int top = cv.R(0, H / 8);
  if (top <= 0 || top < W / 16) return -1;
  int weight = top < W / 8 ? 95 : 99;
  const int left = cv.R(0, H / 2), right = cv.L(W - 1, H / 2), foot = cv.L(W - 1, H - 1);
  if (left < W / 16 || left >= W / 2 || right < W / 16 || right >= W / 2 || foot < W / 16)
    return -1;
  if (left < W / 8) mulf(weight, 96);
  if (right < W / 8) mulf(weight, 96);
  if (foot < W / 8) mulf(weight, 96);

  // The upper cross bar, nearly as wide as the glyph.
  bool bar = false;
  for (int y = H / 4; y < H / 2; y++) {
    if (cv.R(0, y) > 3 * W / 4) return -1;
    bar = bar || left_stroke(cv, y) >= W - W / 8;
  }
  if (!bar) return -1;

  if (g->holes.num != 1) mulf(weight, 95);
  if (num_hole(b->x0 + W / 8, b->x1 - W / 8, b->y0 + H / 8, b->y1 - H / 8, b->p, g->cs, nullptr) !=
      1)
    return -1;
  if (deep) mulf(weight, 97);
  return weight;
}

// The weight of a percent sign, or -1.
int percent_sign(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, bool deep) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 6 || H < 8 || g->holes.num > 2) return -1;

  // Through the upper ring and the stroke, and through the stroke and the lower ring.
  if (pg.row(y0 + H / 4) != 3 && pg.row(y0 + H / 8) != 3) return -1;
  if (pg.row(y1 - H / 4, x0, x1 + W / 4) != 3 && pg.row(y1 - H / 8, x0, x1 + W / 4) != 3) return -1;

  // The diagonal meets both rings twice and the stroke once; a small glyph may blur it.
  const int d1 = pg.X(x0, y0, x1, y1), d2 = pg.X(x0 + W / 8, y0, x1, y1);
  const int d3 = pg.X(x0, y0, x1 + W / 4, y1);
  const int diagonal = d1 > 3 ? d1 : d2 > 3 ? d2 : d3 > 3 ? d3 : d1;
  if (diagonal <= 3 && W > 7 && H > 15) return -1;
  int weight = diagonal == 5 ? 100 : 99;

  if (W <= 7 || H <= 12) {
    mulf(weight, 98);
  } else if (num_hole(x0, x1, y0, y1 - H / 4, b->p, g->cs, nullptr) != 1 ||
             num_hole(x0 + W / 4, x1 + W / 4, y0 + H / 4, y1, b->p, g->cs, nullptr) != 1 ||
             num_hole(x0, x1 + W / 4, y0, y1, b->p, g->cs, nullptr) != 2) {
    return -1;
  }

  // The rings are round: their outer rows are narrower than the rows inside.
  if (pg.R(x0, y0 + H / 16 + 1) >= pg.R(x0, y0)) mulf(weight, 96);
  if (pg.L(x1, y1 - H / 16 - 1) >= pg.L(x1, y1)) mulf(weight, 96);

  // Walking right from x0, some column meets the middle band once and only in its inner half:
  // the stroke (or a ring's inner arc) crosses the band there, nothing runs along it.
  const int ya = y0 + H / 8, yb = y1 - H / 8;
  bool stroke = false;
  for (int x = x0; x <= x1 && !stroke; x++)
    stroke = pg.col(x, ya, yb) == 1 && pg.Empty(x, x, ya, y0 + H / 4 - 1) &&
             pg.Empty(x, x, y1 - H / 4 + 1, yb);
  if (!stroke) return -1;

  if (deep) mulf(weight, 98);
  return weight;
}

bool omega(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg) {
  const box *b = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (W < 8 || H < 8 || g->holes.num != 0) return false;

  // The round top, as for an O.
  const int xm = x0 + W / 2, ym = y0 + H / 2;
  if (!pg.Black(x0, xm - 1, ym, ym) || !pg.Black(xm + 1, x1, ym, ym)) return false;
  if (!pg.Black(xm, xm, y0, ym - 1)) return false;
  if (pg.Black(xm, xm, y0 + H / 3, y1 - H / 3) || pg.col(xm, y0, y0 + H / 3 - 1) != 1) return false;

  // The two feet, and the sides crossed once over the middle third.
  const int xa = x0 + W / 3, xb = x1 - W / 3;
  if (pg.row(y0, xa, xb) != 1 && pg.row(y0 + 1, xa, xb) != 1) return false;
  if (pg.row(y1, xa, xb) != 2 && pg.row(y1 - 1, xa, xb) != 2) return false;
  if (pg.col(x0, y0 + H / 3, y1 - H / 3) != 1 && pg.col(x0 + 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;
  if (pg.col(x1, y0 + H / 3, y1 - H / 3) != 1 && pg.col(x1 - 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;

  const int cap = W - 1;
  if (cv.R(0, 2, cap) >= cv.R(0, 0, cap)) return false;
  // Narrow between the legs, wide inside the bowl.
  if (cv.R(W / 2, H - H / 4, cap) > W / 4 || cv.L(W / 2, H - H / 4, cap) > W / 4) return false;
  if (cv.R(W / 2, 3 * H / 8, cap) < W / 4 || cv.L(W / 2, 3 * H / 8, cap) < W / 4) return false;

  // Left foot, gap and right foot along the bottom.
  const int y = H - H / 16 - 1;
  const int l = cv.R(0, y, cap);
  if (l > W / 8) return false;
  const int foot = l + cv.bR(l, y, cap);
  if (foot < 3 * W / 8 || foot > W / 2) return false;
  const int gap = foot + cv.R(foot, y, cap);
  if (gap < W / 2 || gap > 5 * W / 8) return false;
  if (gap + cv.bR(gap, y, cap) < 7 * W / 8) return false;

  for (int x = W / 4; x < 3 * W / 4; x++)
    if (cv.U(x, H - 1, cap) > 3 * H / 4) return true;
  return false;
}

}  // namespace

code_t glyph_misc(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view cv = glyph::cell_view(g), pg = glyph::page_view(g);
  // The zones of the box as it is now: the accent check may have lowered its top.
  const bool tall = reaches_ascender_zone(b), deep = reaches_descender_zone(b);
  const int W = cv.W, H = cv.H;

  const int ff = ligature_ff(g, cv, pg, tall, deep);
  if (ff >= 0) setac(b, LIGATURE_FF, ff);
  if (small_ae(g, cv)) setac(b, SMALL_AE, 98);
  if (capital_ae(g, cv)) setac(b, CAPITAL_AE, 98);
  const code_t o = o_stroke(g, cv, tall);
  if (o) setac(b, o, 99);
  const int cent = cent_sign(g, cv);
  if (cent >= 0) setac(b, CENT_SIGN, cent);
  if (euro_sign(g, cv)) setac(b, EURO_SIGN, 98);
  const code_t c = c_cedilla(g, cv, tall, deep);
  if (c) setac(b, c, 98);
  const int sharp = number_sign(g, cv, deep);
  if (sharp >= 0) setac(b, '#', sharp);

  // Boxes without a white pixel: a bullet or a bar.
  const bool solid = pg.Solid(b->x0, b->x1, b->y0, b->y1);
  if (W >= 5 && H >= 5 && H < 2 * W && solid) setac(b, BULLET, deep && !tall ? 76 : 96);
  if (tall && H >= 5 && 4 * W < H && solid) setac(b, '|', 90);

  const int percent = percent_sign(g, cv, pg, deep);
  if (percent >= 0) {
    setac(b, '%', percent);
    if (percent == 100) return '%';
  }

  if (omega(g, cv, pg)) {
    setac(b, OMEGA, tall ? 99 : 59);
    return OMEGA;
  }
  return CODE_UNKNOWN;
}

}  // namespace tavu
