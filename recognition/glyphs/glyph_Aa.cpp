// A, the two-storey and the single-storey a, and A with ogonek: four independent tests.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

constexpr code_t A_OGONEK = 260;

// The apex, the counter below it, the cross bar and the legs of an A. On success the weight
// (99 when the cross bar sits low, else 100) is left in J.
bool apex_counter_and_legs(const glyph_ctx *g, const glyph::view &v, int &J) {
  const int W = v.W, H = v.H;
  int l = H / 8;
  while (l < H / 2 && v.row(l) <= 1) l++;
  if (l >= H / 2) return false;

  // The middle of the counter under the apex.
  const int lc = H > 20 ? l + 1 : l;
  int I = v.R(0, lc);
  if (I > 3 * W / 4) return false;
  I += v.bR(I, lc);
  if (I > 3 * W / 4) return false;
  const int Z = v.R(I, lc);
  if (I + Z < 3 * W / 8) return false;
  I = (2 * I + Z) / 2;
  // Down through the apex and the counter to the cross bar.
  const int apex = v.bD(I, l);
  l = l + apex + v.D(I, l + apex);
  J = l > 3 * H / 4 ? 99 : 100;

  // The counter is the only hole and stays out of the lower quarter.
  if (l > 5 * H / 6 || g->holes.num != 1 || g->holes.hole[0].y1 >= H - H / 4 - 1) return false;

  // Seen from the cross bar, the space between the legs is open to the bottom.
  bool one_stroke = false;
  for (int x = W / 3; x < 2 * W / 3; x++) {
    int n = v.X(I, l, x, H - 1);
    if (n != 1 && n != 2) n = v.X(I, l + H / 16, x, H - 1);
    if (n != 1 && n != 2) return false;
    if (n == 1) one_stroke = true;
  }
  return one_stroke && v.Black(W - W / 4 - 1, W - 1, H - H / 4 - 1, H - 1) &&
         v.X(0, H / 6, W / 8, 0) == 0 && v.X(W - W / 4 - 1, 0, W - 1, H / 6) == 0;
}

// The outer margins of an A shrink towards the bottom. False when on a row from y_begin below
// y_end both margins together exceed S by more than W/16; S starts at W and takes a row's
// margins when its left margin is more than 12 pixels below S.
bool widens_downwards(const glyph::view &v, int y_begin, int y_end) {
  int S = v.W;
  for (int y = y_begin; y < y_end; y++) {
    const int U = v.R(0, y), V = v.L(v.W - 1, y);
    if (U + V > S + v.W / 16) return false;
    if (U + 12 < S) S = U + V;
  }
  return true;
}

// No column of the middle half is open from the top or the bottom for more than half the
// height.
bool closed_from_top_and_bottom(const glyph::view &v) {
  const int W = v.W, H = v.H;
  for (int x = W / 4; x < W - W / 4; x++)
    if (v.D(x, 0, H - 1) > H / 2 || v.U(x, H - 1, H - 1) > H / 2) return false;
  return true;
}

// Capital A. True when it was proposed with certainty.
bool capital_A(const glyph_ctx *g, const glyph::view &v) {
  const int W = v.W, H = v.H;
  if (W < 3 || H < 4 || g->holes.num > 2) return false;
  // The legs stand apart at the bottom.
  if (v.Black(W / 2, W / 2, H - H / 8 - 1, H - 1) &&
      v.Black(W / 2 - 1, W / 2 - 1, H - H / 8 - 1, H - 1))
    return false;

  // A single apex over two legs.
  if (v.row(1) != 1 && v.row(H / 8) != 1 && v.row(H / 16) != 1 && v.row(H / 8 + 1) != 1)
    return false;
  if (v.row(7 * H / 8) != 2 && v.row(7 * H / 8 - 1) != 2) return false;
  if (v.X(0, H / 8, W / 8, 0) != 0) return false;

  int J;
  if (!apex_counter_and_legs(g, v, J)) return false;

  // Straight right side.
  const int O = v.L(W - 1, H / 4) + v.L(W - 1, H - H / 4 - 1), P = 2 * v.L(W - 1, H / 2);
  if (O < P - W / 8) mulf(J, 99);
  if (O > P + W / 4 || O < P - W / 4) return false;
  // Straight left side.
  const int Q = v.R(0, H / 4) + v.R(0, H - H / 4 - 1), Ql = 2 * v.R(0, H / 2);
  if (Q < Ql - W / 8) mulf(J, 98);
  if (Q > Ql + W / 4 || Q < Ql - W / 4) return false;
  if (v.R(0, H - H / 4 - 1) > v.R(0, H / 4)) return false;

  if (!widens_downwards(v, H / 4, 7 * H / 8)) return false;

  setac(g->box, 'A', J);
  return J > 99;
}

// The two-storey a: a bowl at the bottom left, the stem on the right, an arc over the top.
void two_storey_a(const glyph_ctx *g, const glyph::view &v, const glyph::view &pg) {
  const box *b = g->box;
  const int W = v.W, H = v.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1, xm = x0 + W / 2;
  if (W < 3 || H < 5 || g->holes.num > 2) return;

  if (!pg.Black(x0, xm, y1 - H / 3, y1 - H / 3)) return;
  if (!pg.Black(x1 - W / 3, x1, y0 + H / 3, y0 + H / 3)) return;
  if (!pg.Black(x1 - W / 3, x1, y0 + H / 4, y0 + H / 4)) return;
  if (!pg.Black(xm, xm, y1 - H / 3, y1)) return;
  if (!pg.Black(xm, xm, y0, y0 + H / 3)) return;
  if (!pg.Black(x0 + W / 3, x1 - W / 3, y0, y0)) return;
  if (!pg.Black(x0 + W / 4, x1 - W / 2, y1, y1) &&
      !pg.Black(x0 + W / 4, x1 - W / 3, y1 - 1, y1 - 1))
    return;
  if (!pg.Black(x0, x0, y0 + H / 2, y1) && !pg.Black(x0 + W / 8, x0 + W / 8, y0 + H / 2, y1))
    return;
  if (v.D(3 * W / 8, 0) > 3 * H / 16) return;
  if (v.row(H / 4) >= 3 && v.row(H / 4 + 1) > 2) return;

  if (!closed_from_top_and_bottom(v)) return;

  // The arc, the top of the bowl and the bottom of the bowl.
  int threes = 0;
  for (int x = W / 4; x <= W - W / 4 - 1; x++)
    if (v.col(x) == 3) threes++;
  if (threes < (W + 8) / 8) return;

  // The waist on the left between the arc and the bowl.
  bool waist = false;
  for (int y = H / 8 + 1; y < 3 * H / 4 && !waist; y++)
    waist = 2 * v.R(0, y) > v.R(0, H / 8) + v.R(0, 3 * H / 4) + 1;
  if (!waist) return;

  // The stem.
  bool stem = false;
  for (int x = 3 * W / 4; x < W && !stem; x++) stem = v.bD(x, H / 4, H / 2) > H / 4;
  if (!stem) return;

  int weight = g->holes.num == 1 ? 100 : 96;
  if (num_hole(x0, x1, y0 + H / 3, y1, b->p, g->cs, nullptr) != 1) return;
  if (num_hole(x0, x1, y0, y1 - H / 3, b->p, g->cs, nullptr) > 0) {
    // Another hole in the upper part: the first stroke on row H/4 must be wide, and end no
    // further left than on the last row below it that crosses twice.
    const int r = v.R(0, H / 4), s = v.bR(r, H / 4);
    if (s < W / 4 + 1) return;
    int J = H / 4;
    while (J < H / 2 && v.row(J) == 2) J++;
    const int rj = v.R(0, J - 1);
    if (r + s < rj + v.bR(rj, J - 1)) return;
  }

  if (g->ascender) mulf(weight, 96);
  if (g->descender) mulf(weight, 96);
  setac(g->box, 'a', weight);
}

// The single-storey a: a round bowl with the stem on the right.
void single_storey_a(const glyph_ctx *g, const glyph::view &v, const glyph::view &pg) {
  const box *b = g->box;
  const int W = v.W, H = v.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1, xm = x0 + W / 2;
  if (W == 3) return;
  if (W < 3 || H < 5 || g->holes.num > 2) return;

  if (!pg.Black(x0, xm, y0 + H / 2, y0 + H / 2)) return;
  if (!pg.Black(x1 - W / 2, x1, y0 + H / 2, y0 + H / 2)) return;
  if (!pg.Black(xm, xm, y1 - H / 2, y1)) return;
  if (!pg.Black(xm, xm, y0, y0 + H / 2)) return;
  if (!pg.Black(x0 + W / 3, x0 + W / 3, y0, y0 + H / 2)) return;

  // The top of the bowl, thin, with the hole below it.
  const int gt = v.D(W / 2, 0);
  if (gt > H / 4) return;
  const int top = v.bD(W / 2, gt);
  if (gt + top > H / 2) return;
  if (v.D(W / 2, gt + top) < H / 4) return;
  if (pg.black(x0, y1)) return;
  if (pg.col(xm) != 2) return;
  if (pg.row(y0, x0 + W / 3, x1 - W / 3) != 1 && pg.row(y0 + 1, x0 + W / 3, x1 - W / 3) != 1)
    return;

  // The bottom of the bowl meets the stem.
  const int h = v.U(W / 2, H - 1);
  if (h > H / 3) return;
  const int k = v.bU(W / 2, H - 1 - h);
  if (pg.row(y1 - h, xm, x1) <= 1 && pg.row(y1 - h - k, xm, x1) <= 1) return;
  if (pg.row(y0 + H / 2) <= 1 || pg.row(y0 + H / 4) <= 1) return;
  if (pg.col(x0, y0 + H / 3, y1 - H / 4) != 1 && pg.col(x0 + 1, y0 + H / 3, y1 - H / 4) != 1)
    return;

  if (g->holes.num != 1 && num_hole(x0, x1 - 2, y0, y1, b->p, g->cs, nullptr) != 1) return;
  if (num_hole(x0, x1, y0 + H / 4, y1 - 1, b->p, g->cs, nullptr) != 0) return;

  if (v.R(0, 2, W - 1) >= v.R(0, 0, W - 1)) return;
  if (v.L(W - 1, H - 1, W - 1) > W / 4 && v.L(W - 1, H - 2, W - 1) > (W + 4) / 8) return;

  const int dl = v.L(W - 1, H - H / 4 - 1) - v.L(W - 1, H / 4);
  if (dl > W / 4 || dl < -(W / 4)) return;
  if (!closed_from_top_and_bottom(v)) return;

  // Not an o: the stem stands apart on the top or the bottom row, or the right column is black
  // near the top or the bottom.
  if (pg.row(y1) != 1 || pg.row(y0) != 1 || v.D(W - 1, 0, H - 1) <= H / 4 ||
      v.U(W - 1, H - 1, H - 1) <= H / 4)
    setac(g->box, 'a', 98);
}

// A with ogonek: a capital A whose right leg ends in a hook below the base line. True when it
// was proposed with certainty.
bool A_with_ogonek(const glyph_ctx *g, const glyph::view &v) {
  const int W = v.W, H = v.H;
  if (W < 3 || H < 5 || g->holes.num > 2) return false;
  if (v.Black(W / 2, W / 2, H - H / 8 - 1, H - 1)) return false;

  if (v.row(1) != 1 && v.row(H / 8) != 1 && v.row(H / 16) != 1 && v.row(H / 8 + 1) != 1)
    return false;
  // Only the hook is left on the bottom row.
  if (v.row(H - 1) != 1) return false;
  if (v.row(H / 4) != 2 && v.row(H / 3) != 2) return false;
  if (v.X(0, H / 8, W / 8, 0) != 0) return false;

  int J;
  if (!apex_counter_and_legs(g, v, J)) return false;

  const int O = v.L(W - 1, H / 4) + v.L(W - 1, H - H / 4 - 1), P = 2 * v.L(W - 1, H / 2);
  if (O > P + W / 4 || O < P - W / 8) return false;
  const int Q = v.R(0, H / 4) + v.R(0, H - H / 4 - 1), Ql = 2 * v.R(0, H / 2);
  if (Q > Ql + W / 4 || Q < Ql - W / 8) return false;
  if (v.R(0, H - H / 4 - 1) > v.R(0, H / 4)) return false;

  if (!widens_downwards(v, H / 4, 6 * H / 8)) return false;

  if (!g->ascender) mulf(J, 96);
  if (!g->descender) mulf(J, 98);
  setac(g->box, A_OGONEK, J);
  return J > 99;
}

}  // namespace

code_t glyph_Aa(const glyph_ctx *g) {
  const glyph::view v = glyph::cell_view(g), pg = glyph::page_view(g);
  if (capital_A(g, v)) return 'A';
  two_storey_a(g, v, pg);
  single_storey_a(g, v, pg);
  if (A_with_ogonek(g, v)) return A_OGONEK;
  return g->box->c;
}

}  // namespace tavu
