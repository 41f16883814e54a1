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

// The column where the line from the top right corner of the cell to its bottom left one
// crosses row y.
int slash_at(const glyph::view &cell, int y) {
  return cell.W - 1 - (cell.W - 1) * y / (cell.H - 1);
}

// The weight of an ff ligature, or -1.
int ligature_ff(const glyph_ctx *g, bool tall, bool deep) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 7 || g->holes.num > 2) return -1;

  // Two stems, the glyph filled between its margins.
  if (cell.row(H / 4) != 2 && cell.row(3 * H / 16) != 2) return -1;
  if (cell.row(3 * H / 4) != 2 && cell.row(3 * H / 4 + 1) != 2) return -1;
  if (cell.R(0, H / 8) + cell.L(W - 1, H / 8) > W / 2) return -1;
  if (glyph::some_row(y0 + H / 10, y1 - H / 10 + 1,
                      [&](int y) { return page.R(x0, y) + page.L(x1, y) > 10 * W / 16; }))
    return -1;

  // The white between the stems rises from the bottom, maybe going on in the next column.
  if (!glyph::some_col(W / 4, W / 2, [&](int x) {
        const int u = cell.U(x, H - 1);
        return u > 3 * H / 8 || (u > 0 && u + cell.U(x + 1, H - 1 - u) > 3 * H / 8);
      }))
    return -1;

  if (glyph::some_row(H / 4, H - H / 4, [&](int y) {
        return std::abs(cell.R(0, y) - cell.R(0, H - 1)) > W / 5 ||
               std::abs(cell.L(W - 1, y) - cell.L(W - 1, H - 1)) > W / 5;
      }))
    return -1;

  // The cross bar through both stems.
  int widest = 0, yw = H / 4;
  for (int y = H / 4; y < H; y++)
    if (cell.first_stroke(y) > widest) widest = cell.first_stroke(y), yw = y;
  if (widest <= W / 2 || cell.row(yw) != 1) return -1;

  if (glyph::some_row(0, H - H / 4 + 1, [&](int y) { return cell.row(y) >= 3; })) return -1;

  // A bar at the top right, none at the bottom right.
  auto bar = [&](int y) { return cell.Solid(W / 2, W - 1, y, y); };
  if (!glyph::some_row(0, H / 4, bar) || glyph::some_row(H - H / 4, H, bar)) return -1;

  if (!glyph::some_col(0, W, [&](int x) { return cell.col(x, H / 4, H - H / 4 - 1) == 1; }))
    return -1;
  if (!cell.some_row_crosses(0, H / 4, 2) || !cell.some_row_crosses(H - H / 4, H, 2)) return -1;

  // The hook at the top right and the foot at the bottom left.
  if (!page.Black(x1 - W / 8 + 1, x1, y0, y0 + H / 8 - 1)) return -1;
  if (!page.Black(x0, x0 + W / 8 - 1, y1 - H / 8 + 1, y1)) return -1;

  const int r1 = cell.L(W - 1, H / 4), r2 = cell.L(W - 1, H / 2), r3 = cell.L(W - 1, H - H / 4 - 1);
  if (std::abs(r1 - r2) > W / 4 || std::abs(r2 - r3) > W / 8) return -1;
  if (std::abs(r1 + r3 - 2 * r2) > W / 16 + 1) return -1;
  if (num_hole(x0, x1, y0 + H / 4, y1, bx->p, g->cs, nullptr) != 0) return -1;

  // Black on the line cutting off the top left corner makes the shape doubtful.
  int weight = page.X(x0, y0 + H / 8, x0 + W / 8, y0) > 0 ? 94 : 98;
  if (!tall) mulf(weight, 96);
  if (!deep) mulf(weight, 99);
  return weight;
}

bool small_ae(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 7 || g->holes.num > 4) return false;
  if (cell.row(3 * H / 16, W / 4, W - 1) != 2 && cell.row(3 * H / 16, W - W / 4 - 1, W - 1) != 1)
    return false;
  if (cell.row(3 * H / 4) <= 1) return false;
  if (cell.X(0, 0, W - 1, H - 1) <= 2 || cell.X(0, H - 1, W - 1, 0) <= 2) return false;
  if (cell.row(H / 16) <= 1 && cell.row(H / 16 + 1) <= 1) return false;
  if (cell.row(H - H / 16 - 1) <= 1) return false;

  int left = 0, right = 0;
  for (int y = H / 4; y < 3 * H / 4; y++) {
    left = std::max(left, cell.R(0, y));
    right = std::max(right, cell.L(W - 1, y));
  }
  if (left < W / 4 || left > 3 * W / 4 || right < W / 4 || right > 3 * W / 4) return false;

  // The bar of the e.
  int bar = 0;
  for (int y = H / 8; y < 3 * H / 4; y++) bar = std::max(bar, cell.last_stroke(y));
  if (bar < W / 4) return false;

  // The bowl of the a and the eye of the e.
  return num_hole(x0, x0 + 3 * W / 4, y0 + H / 4, y1, bx->p, g->cs, nullptr) == 1 &&
         num_hole(x0 + W / 2 - 1, x1, y0, y1 - H / 4, bx->p, g->cs, nullptr) == 1;
}

bool capital_ae(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 6 || H < 7 || g->holes.num > 2) return false;
  if (cell.row(3 * H / 16) <= 1 || cell.row(3 * H / 4) <= 1) return false;
  if (cell.X(0, 0, W - 1, H - 1) <= 2) return false;

  // The top bar, on the first of these rows that it crosses alone.
  int top = -1;
  for (const int y : {H / 16, H / 32, 0})
    if (cell.row(y) == 1) {
      top = y;
      break;
    }
  if (top < 0) return false;
  if (cell.L(W - 1, top) > W / 8 || cell.last_stroke(top) < W / 4) return false;

  // The left leg of the A slants steadily.
  if (glyph::some_row(H / 4, 3 * H / 4, [&](int y) {
        return (y > H / 4 && cell.R(0, y) > cell.R(0, y - 1)) || cell.first_stroke(y) < W / 4 - 1;
      }))
    return false;

  // The top and the bottom bar of the E.
  auto bar = [&](int y) { return cell.last_stroke(y) > W / 4; };
  if (!glyph::some_row(0, H / 8, bar) || !glyph::some_row(H - H / 8, H, bar)) return false;

  // A column through the three bars of the E, with the open gap right of it.
  if (!glyph::some_col(W / 2 + 2, W - W / 8, [&](int x) {
        return cell.col(x) == 3 && cell.col(x, 0, H / 4 - 1) == 1 &&
               cell.col(x, 3 * H / 4, H - 1) == 1 &&
               cell.Empty(x + 1, W - W / 8 - 1, 3 * H / 4, 3 * H / 4);
      }))
    return false;

  return g->holes.num == 1 &&
         num_hole(x0, x0 + 3 * W / 4, y0, y1 - H / 4, bx->p, g->cs, nullptr) == 1;
}

// The code of an O with a stroke through it, or 0.
code_t o_stroke(const glyph_ctx *g, bool tall) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 5 || g->holes.num > 3) return 0;
  if (cell.row(H / 2) != 3 || cell.col(W / 2) != 3) return 0;

  // The stroke runs from the top right corner to the bottom left one.
  const int top = cell.L(W - 1, 0);
  if (top > W / 8 || top + cell.bL(W - 1 - top, 0) > W / 3) return 0;
  if (cell.R(0, H - 1) > W / 8) return 0;
  if (glyph::some_row(1, H,
                      [&](int y) { return cell.R(slash_at(cell, y) - W / 8, y) > 3 * W / 16; }))
    return 0;

  if (cell.R(W - 1, 3 * H / 8) > W / 8 || cell.R(0, 5 * H / 8) > W / 8) return 0;
  if (cell.row(0) > 2 || cell.row(H - 1) > 2 || cell.col(0) > 2 || cell.col(W - 1) > 2) return 0;
  if (cell.row(H / 2, 0, W / 4 - 1) != 1 || cell.row(H / 2, W - W / 4, W - 1) != 1 ||
      cell.row(H / 2, W / 4, W - W / 4 - 1) != 1)
    return 0;
  if (g->holes.num != 2) return 0;
  return tall && 2 * y0 < m1 + m2 ? CAPITAL_O_STROKE : SMALL_O_STROKE;
}

// The weight of a cent sign, or -1.
int cent_sign(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 5 || g->holes.num > 2) return -1;
  if (cell.row(H / 2) != 2 || cell.row(H / 2, 0, W - W / 4 - 1) != 2) return -1;
  if (cell.col(W / 2) != 3) return -1;
  if (cell.row(0) > 2 || cell.row(H - 1) > 2 || cell.col(0) > 3 || cell.col(W - 1) > 3) return -1;

  // The stroke runs from the top right to the bottom left; each row strays from it a little.
  if (cell.L(W - 1, 0) > W / 4 || cell.R(0, H - 1) > W / 4) return -1;
  int weight = 98;
  for (int y = 0; y < H; y++) {
    const int r = cell.R(slash_at(cell, y), y);
    if (r > (W + 2) / 4) return -1;
    if (r > (W + 4) / 8) mulf(weight, 96);
  }

  if (cell.row(H / 2, 0, W / 4 - 1) != 1 || cell.row(H / 2, W - W / 4, W - 1) != 0 ||
      cell.row(H / 2, W / 4, W - W / 4 - 1) != 1)
    return -1;
  if (g->holes.num != 1) return -1;
  return weight;
}

bool euro_sign(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 7 || g->holes.num > 1) return false;
  if (cell.col(W / 2) != 4) return false;
  if (cell.row(0) != 1 || cell.row(H - 1) != 1 || cell.row(H / 2) != 1) return false;

  // The C on the left with the two bars sticking out of it, open on the right.
  int widest = 0;
  bool open = false;
  for (int y = H / 4; y < H - H / 4 - 1; y++) {
    if (cell.R(0, y) > W / 4) return false;
    widest = std::max(widest, cell.first_stroke(y));
    open = open || cell.L(W - 1, y) > W / 2;
  }
  if (widest < W / 2 || !open) return false;
  return g->holes.num == 0;
}

// The code of a C with cedilla, or 0.
code_t c_cedilla(const glyph_ctx *g, bool tall, bool deep) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!deep || W < 4 || H < 7 || g->holes.num > 1) return 0;
  if (cell.row(3 * H / 16) > 2 || cell.row(H / 16) > 2) return 0;
  if (cell.X(0, 0, W - 1, H - 1) <= 1) return 0;

  if (!glyph::some_row(H / 4, 3 * H / 4, [&](int y) { return cell.R(0, y) == 0; })) return 0;
  int opening = 0;
  for (int y = H / 4; y < 5 * H / 8; y++) opening = std::max(opening, cell.L(W - 1, y));
  if (opening < W / 2) return 0;

  // The top arc is thin, with the white inside the C below it.
  const int t = cell.D(W / 2, 0);
  const int e = t + cell.bD(W / 2, t);
  if (e > H / 4 || cell.D(W / 2, e) < H / 2) return 0;

  // The cedilla hangs below the bowl, right of its middle.
  const int r = cell.L(W - 1, H - H / 8 - 1);
  if (W / 4 > r || 4 * r > 3 * W) return 0;
  if (cell.U(W - 1 - r / 2, H - H / 8 - 1) > H / 2) return 0;

  if (g->holes.num != 0) return 0;
  return tall ? CAPITAL_C_CEDILLA : SMALL_C_CEDILLA;
}

// The weight of a number sign, or -1.
int number_sign(const glyph_ctx *g, bool deep) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 5 || g->holes.num < 1 || g->holes.num > 2) return -1;
  if (cell.row(H / 8) != 2 || cell.row(H - H / 8 - 1) != 2 || cell.row(H / 2) != 2) return -1;
  if (cell.row(H / 2, 0, W / 2 - 1) != 1) return -1;

  const int top = cell.R(0, H / 8);
  if (top <= 0 || top < W / 16) return -1;
  int weight = top < W / 8 ? 95 : 99;
  const int left = cell.R(0, H / 2), right = cell.L(W - 1, H / 2), foot = cell.L(W - 1, H - 1);
  if (left < W / 16 || left >= W / 2 || right < W / 16 || right >= W / 2 || foot < W / 16)
    return -1;
  if (left < W / 8) mulf(weight, 96);
  if (right < W / 8) mulf(weight, 96);
  if (foot < W / 8) mulf(weight, 96);

  // The upper cross bar, nearly as wide as the glyph.
  if (glyph::some_row(H / 4, H / 2, [&](int y) { return cell.R(0, y) > 3 * W / 4; }) ||
      !glyph::some_row(H / 4, H / 2, [&](int y) { return cell.first_stroke(y) >= W - W / 8; }))
    return -1;

  if (g->holes.num != 1) mulf(weight, 95);
  if (num_hole(x0 + W / 8, x1 - W / 8, y0 + H / 8, y1 - H / 8, bx->p, g->cs, nullptr) != 1)
    return -1;
  if (deep) mulf(weight, 97);
  return weight;
}

// The weight of a percent sign, or -1.
int percent_sign(const glyph_ctx *g, bool deep) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 6 || H < 8 || g->holes.num > 2) return -1;

  // Through the upper ring and the stroke, and through the stroke and the lower ring.
  if (page.row(y0 + H / 4) != 3 && page.row(y0 + H / 8) != 3) return -1;
  if (page.row(y1 - H / 4, x0, x1 + W / 4) != 3 && page.row(y1 - H / 8, x0, x1 + W / 4) != 3)
    return -1;

  // The diagonal meets both rings twice and the stroke once; a small glyph may blur it.
  const int d1 = page.X(x0, y0, x1, y1), d2 = page.X(x0 + W / 8, y0, x1, y1);
  const int d3 = page.X(x0, y0, x1 + W / 4, y1);
  const int diagonal = d1 > 3 ? d1 : d2 > 3 ? d2 : d3 > 3 ? d3 : d1;
  if (diagonal <= 3 && W > 7 && H > 15) return -1;
  int weight = diagonal == 5 ? 100 : 99;

  if (W <= 7 || H <= 12) {
    mulf(weight, 98);
  } else if (num_hole(x0, x1, y0, y1 - H / 4, bx->p, g->cs, nullptr) != 1 ||
             num_hole(x0 + W / 4, x1 + W / 4, y0 + H / 4, y1, bx->p, g->cs, nullptr) != 1 ||
             num_hole(x0, x1 + W / 4, y0, y1, bx->p, g->cs, nullptr) != 2) {
    return -1;
  }

  // The rings are round: their outer rows are narrower than the rows inside.
  if (page.R(x0, y0 + H / 16 + 1) >= page.R(x0, y0)) mulf(weight, 96);
  if (page.L(x1, y1 - H / 16 - 1) >= page.L(x1, y1)) mulf(weight, 96);

  // Walking right from x0, some column meets the middle band once and only in its inner half:
  // the stroke (or a ring's inner arc) crosses the band there, nothing runs along it.
  const int ya = y0 + H / 8, yb = y1 - H / 8;
  if (!glyph::some_col(x0, x1 + 1, [&](int x) {
        return page.col(x, ya, yb) == 1 && page.Empty(x, x, ya, y0 + H / 4 - 1) &&
               page.Empty(x, x, y1 - H / 4 + 1, yb);
      }))
    return -1;

  if (deep) mulf(weight, 98);
  return weight;
}

bool omega(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 8 || H < 8 || g->holes.num != 0) return false;

  // The round top, as for an O.
  const int xm = x0 + W / 2, ym = y0 + H / 2;
  if (!page.Black(x0, xm - 1, ym, ym) || !page.Black(xm + 1, x1, ym, ym)) return false;
  if (!page.Black(xm, xm, y0, ym - 1)) return false;
  if (page.Black(xm, xm, y0 + H / 3, y1 - H / 3) || page.col(xm, y0, y0 + H / 3 - 1) != 1)
    return false;

  // The two feet, and the sides crossed once over the middle third.
  const int xa = x0 + W / 3, xb = x1 - W / 3;
  if (page.row(y0, xa, xb) != 1 && page.row(y0 + 1, xa, xb) != 1) return false;
  if (page.row(y1, xa, xb) != 2 && page.row(y1 - 1, xa, xb) != 2) return false;
  if (page.col(x0, y0 + H / 3, y1 - H / 3) != 1 && page.col(x0 + 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;
  if (page.col(x1, y0 + H / 3, y1 - H / 3) != 1 && page.col(x1 - 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;

  const int cap = W - 1;
  if (cell.R(0, 2, cap) >= cell.R(0, 0, cap)) return false;
  // Narrow between the legs, wide inside the bowl.
  if (cell.R(W / 2, H - H / 4, cap) > W / 4 || cell.L(W / 2, H - H / 4, cap) > W / 4) return false;
  if (cell.R(W / 2, 3 * H / 8, cap) < W / 4 || cell.L(W / 2, 3 * H / 8, cap) < W / 4) return false;

  // Left foot, gap and right foot along the bottom.
  const int y = H - H / 16 - 1;
  const int l = cell.R(0, y, cap);
  if (l > W / 8) return false;
  const int foot = l + cell.bR(l, y, cap);
  if (foot < 3 * W / 8 || foot > W / 2) return false;
  const int gap = foot + cell.R(foot, y, cap);
  if (gap < W / 2 || gap > 5 * W / 8) return false;
  if (gap + cell.bR(gap, y, cap) < 7 * W / 8) return false;

  return glyph::some_col(W / 4, 3 * W / 4,
                         [&](int x) { return cell.U(x, H - 1, cap) > 3 * H / 4; });
}

}  // namespace

code_t glyph_misc(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  // The zones of the box as it is now: the accent check may have lowered its top.
  const bool tall = reaches_ascender_zone(bx), deep = reaches_descender_zone(bx);

  const int ff = ligature_ff(g, tall, deep);
  if (ff >= 0) setac(bx, LIGATURE_FF, ff);
  if (small_ae(g)) setac(bx, SMALL_AE, 98);
  if (capital_ae(g)) setac(bx, CAPITAL_AE, 98);
  const code_t o = o_stroke(g, tall);
  if (o) setac(bx, o, 99);
  const int cent = cent_sign(g);
  if (cent >= 0) setac(bx, CENT_SIGN, cent);
  if (euro_sign(g)) setac(bx, EURO_SIGN, 98);
  const code_t c = c_cedilla(g, tall, deep);
  if (c) setac(bx, c, 98);
  const int sharp = number_sign(g, deep);
  if (sharp >= 0) setac(bx, '#', sharp);

  // Boxes without a white pixel: a bullet or a bar.
  const bool solid = page.Solid(x0, x1, y0, y1);
  if (W >= 5 && H >= 5 && H < 2 * W && solid) setac(bx, BULLET, deep && !tall ? 76 : 96);
  if (tall && H >= 5 && 4 * W < H && solid) setac(bx, '|', 90);

  const int percent = percent_sign(g, deep);
  if (percent >= 0) {
    setac(bx, '%', percent);
    if (percent == 100) return '%';
  }

  if (omega(g)) {
    setac(bx, OMEGA, tall ? 99 : 59);
    return OMEGA;
  }
  return CODE_UNKNOWN;
}

}  // namespace tavu
