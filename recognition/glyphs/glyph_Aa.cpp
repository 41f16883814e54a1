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
bool apex_counter_and_legs(const glyph_ctx *g, int &J) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  int l = H / 8;
  while (l < H / 2 && cell.row(l) <= 1) l++;
  if (l >= H / 2) return false;

  // The middle of the counter under the apex.
  const int lc = H > 20 ? l + 1 : l;
  if (cell.R(0, lc) > 3 * W / 4) return false;
  int I = cell.past_first_stroke(lc);
  if (I > 3 * W / 4) return false;
  const int Z = cell.R(I, lc);
  if (I + Z < 3 * W / 8) return false;
  I = (2 * I + Z) / 2;
  // Down through the apex and the counter to the cross bar.
  const int apex = cell.bD(I, l);
  l = l + apex + cell.D(I, l + apex);
  J = l > 3 * H / 4 ? 99 : 100;

  // The counter is the only hole and stays out of the lower quarter.
  if (l > 5 * H / 6 || g->holes.num != 1 || g->holes.hole[0].y1 >= H - H / 4 - 1) return false;

  // Seen from the cross bar, the space between the legs is open to the bottom.
  // Seen from the cross bar (or a little below it), every column of the middle third is
  // crossed once or twice on the way to the bottom row, some of them once.
  auto crossings = [&](int x) {
    const int n = cell.X(I, l, x, H - 1);
    return n == 1 || n == 2 ? n : cell.X(I, l + H / 16, x, H - 1);
  };
  return glyph::every_col(W / 3, 2 * W / 3,
                          [&](int x) { return crossings(x) == 1 || crossings(x) == 2; }) &&
         glyph::some_col(W / 3, 2 * W / 3, [&](int x) { return crossings(x) == 1; }) &&
         cell.Black(W - W / 4 - 1, W - 1, H - H / 4 - 1, H - 1) &&
         cell.X(0, H / 6, W / 8, 0) == 0 && cell.X(W - W / 4 - 1, 0, W - 1, H / 6) == 0;
}

// The outer margins of an A shrink towards the bottom. False when on a row from y_begin below
// y_end both margins together exceed S by more than W/16; S starts at W and takes a row's
// margins when its left margin is more than 12 pixels below S.
bool widens_downwards(const glyph::view &cell, int y_begin, int y_end) {
  int S = cell.W;
  for (int y = y_begin; y < y_end; y++) {
    const int U = cell.R(0, y), V = cell.L(cell.W - 1, y);
    if (U + V > S + cell.W / 16) return false;
    if (U + 12 < S) S = U + V;
  }
  return true;
}

// No column of the middle half is open from the top or the bottom for more than half the
// height.
bool closed_from_top_and_bottom(const glyph::view &cell) {
  const int W = cell.W, H = cell.H;
  return glyph::every_col(W / 4, W - W / 4, [&](int x) {
    return cell.D(x, 0, H - 1) <= H / 2 && cell.U(x, H - 1, H - 1) <= H / 2;
  });
}

// Capital A. True when it was proposed with certainty.
bool capital_A(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 2) return false;
  // The legs stand apart at the bottom.
  if (cell.Black(W / 2, W / 2, H - H / 8 - 1, H - 1) &&
      cell.Black(W / 2 - 1, W / 2 - 1, H - H / 8 - 1, H - 1))
    return false;

  // A single apex over two legs.
  if (cell.row(1) != 1 && cell.row(H / 8) != 1 && cell.row(H / 16) != 1 && cell.row(H / 8 + 1) != 1)
    return false;
  if (cell.row(7 * H / 8) != 2 && cell.row(7 * H / 8 - 1) != 2) return false;
  if (cell.X(0, H / 8, W / 8, 0) != 0) return false;

  int J;
  if (!apex_counter_and_legs(g, J)) return false;

  // Straight right side.
  const int O = cell.L(W - 1, H / 4) + cell.L(W - 1, H - H / 4 - 1), P = 2 * cell.L(W - 1, H / 2);
  if (O < P - W / 8) mulf(J, 99);
  if (O > P + W / 4 || O < P - W / 4) return false;
  // Straight left side.
  const int Q = cell.R(0, H / 4) + cell.R(0, H - H / 4 - 1), Ql = 2 * cell.R(0, H / 2);
  if (Q < Ql - W / 8) mulf(J, 98);
  if (Q > Ql + W / 4 || Q < Ql - W / 4) return false;
  if (cell.R(0, H - H / 4 - 1) > cell.R(0, H / 4)) return false;

  if (!widens_downwards(cell, H / 4, 7 * H / 8)) return false;

  setac(bx, 'A', J);
  return J > 99;
}

// The two-storey a: a bowl at the bottom left, the stem on the right, an arc over the top.
void two_storey_a(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W < 3 || H < 5 || g->holes.num > 2) return;

  if (!page.Black(x0, xm, y1 - H / 3, y1 - H / 3)) return;
  if (!page.Black(x1 - W / 3, x1, y0 + H / 3, y0 + H / 3)) return;
  if (!page.Black(x1 - W / 3, x1, y0 + H / 4, y0 + H / 4)) return;
  if (!page.Black(xm, xm, y1 - H / 3, y1)) return;
  if (!page.Black(xm, xm, y0, y0 + H / 3)) return;
  if (!page.Black(x0 + W / 3, x1 - W / 3, y0, y0)) return;
  if (!page.Black(x0 + W / 4, x1 - W / 2, y1, y1) &&
      !page.Black(x0 + W / 4, x1 - W / 3, y1 - 1, y1 - 1))
    return;
  if (!page.Black(x0, x0, y0 + H / 2, y1) && !page.Black(x0 + W / 8, x0 + W / 8, y0 + H / 2, y1))
    return;
  if (cell.D(3 * W / 8, 0) > 3 * H / 16) return;
  if (cell.row(H / 4) >= 3 && cell.row(H / 4 + 1) > 2) return;

  if (!closed_from_top_and_bottom(cell)) return;

  // The arc, the top of the bowl and the bottom of the bowl.
  if (glyph::count_cols(W / 4, W - W / 4, [&](int x) { return cell.col(x) == 3; }) < (W + 8) / 8)
    return;

  // The waist on the left between the arc and the bowl.
  if (!glyph::some_row(H / 8 + 1, 3 * H / 4, [&](int y) {
        return 2 * cell.R(0, y) > cell.R(0, H / 8) + cell.R(0, 3 * H / 4) + 1;
      }))
    return;

  // The stem.
  if (!glyph::some_col(3 * W / 4, W, [&](int x) { return cell.bD(x, H / 4, H / 2) > H / 4; }))
    return;

  int weight = g->holes.num == 1 ? 100 : 96;
  if (num_hole(x0, x1, y0 + H / 3, y1, bx->p, g->cs, nullptr) != 1) return;
  if (num_hole(x0, x1, y0, y1 - H / 3, bx->p, g->cs, nullptr) > 0) {
    // Another hole in the upper part: the first stroke on row H/4 must be wide, and end no
    // further left than on the last row below it that crosses twice.
    if (cell.first_stroke(H / 4) < W / 4 + 1) return;
    int J = H / 4;
    while (J < H / 2 && cell.row(J) == 2) J++;
    if (cell.past_first_stroke(H / 4) < cell.past_first_stroke(J - 1)) return;
  }

  if (g->ascender) mulf(weight, 96);
  if (g->descender) mulf(weight, 96);
  setac(bx, 'a', weight);
}

// The single-storey a: a round bowl with the stem on the right.
void single_storey_a(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W == 3) return;
  if (W < 3 || H < 5 || g->holes.num > 2) return;

  if (!page.Black(x0, xm, y0 + H / 2, y0 + H / 2)) return;
  if (!page.Black(x1 - W / 2, x1, y0 + H / 2, y0 + H / 2)) return;
  if (!page.Black(xm, xm, y1 - H / 2, y1)) return;
  if (!page.Black(xm, xm, y0, y0 + H / 2)) return;
  if (!page.Black(x0 + W / 3, x0 + W / 3, y0, y0 + H / 2)) return;

  // The top of the bowl, thin, with the hole below it.
  const int gt = cell.D(W / 2, 0);
  if (gt > H / 4) return;
  const int top = cell.bD(W / 2, gt);
  if (gt + top > H / 2) return;
  if (cell.D(W / 2, gt + top) < H / 4) return;
  if (page.black(x0, y1)) return;
  if (page.col(xm) != 2) return;
  if (page.row(y0, x0 + W / 3, x1 - W / 3) != 1 && page.row(y0 + 1, x0 + W / 3, x1 - W / 3) != 1)
    return;

  // The bottom of the bowl meets the stem.
  const int h = cell.U(W / 2, H - 1);
  if (h > H / 3) return;
  const int k = cell.bU(W / 2, H - 1 - h);
  if (page.row(y1 - h, xm, x1) <= 1 && page.row(y1 - h - k, xm, x1) <= 1) return;
  if (page.row(y0 + H / 2) <= 1 || page.row(y0 + H / 4) <= 1) return;
  if (page.col(x0, y0 + H / 3, y1 - H / 4) != 1 && page.col(x0 + 1, y0 + H / 3, y1 - H / 4) != 1)
    return;

  if (g->holes.num != 1 && num_hole(x0, x1 - 2, y0, y1, bx->p, g->cs, nullptr) != 1) return;
  if (num_hole(x0, x1, y0 + H / 4, y1 - 1, bx->p, g->cs, nullptr) != 0) return;

  if (cell.R(0, 2, W - 1) >= cell.R(0, 0, W - 1)) return;
  if (cell.L(W - 1, H - 1, W - 1) > W / 4 && cell.L(W - 1, H - 2, W - 1) > (W + 4) / 8) return;

  const int dl = cell.L(W - 1, H - H / 4 - 1) - cell.L(W - 1, H / 4);
  if (dl > W / 4 || dl < -(W / 4)) return;
  if (!closed_from_top_and_bottom(cell)) return;

  // Not an o: the stem stands apart on the top or the bottom row, or the right column is black
  // near the top or the bottom.
  if (page.row(y1) != 1 || page.row(y0) != 1 || cell.D(W - 1, 0, H - 1) <= H / 4 ||
      cell.U(W - 1, H - 1, H - 1) <= H / 4)
    setac(bx, 'a', 98);
}

// A with ogonek: a capital A whose right leg ends in a hook below the base line. True when it
// was proposed with certainty.
bool A_with_ogonek(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 2) return false;
  if (cell.Black(W / 2, W / 2, H - H / 8 - 1, H - 1)) return false;

  if (cell.row(1) != 1 && cell.row(H / 8) != 1 && cell.row(H / 16) != 1 && cell.row(H / 8 + 1) != 1)
    return false;
  // Only the hook is left on the bottom row.
  if (cell.row(H - 1) != 1) return false;
  if (cell.row(H / 4) != 2 && cell.row(H / 3) != 2) return false;
  if (cell.X(0, H / 8, W / 8, 0) != 0) return false;

  int J;
  if (!apex_counter_and_legs(g, J)) return false;

  const int O = cell.L(W - 1, H / 4) + cell.L(W - 1, H - H / 4 - 1), P = 2 * cell.L(W - 1, H / 2);
  if (O > P + W / 4 || O < P - W / 8) return false;
  const int Q = cell.R(0, H / 4) + cell.R(0, H - H / 4 - 1), Ql = 2 * cell.R(0, H / 2);
  if (Q > Ql + W / 4 || Q < Ql - W / 8) return false;
  if (cell.R(0, H - H / 4 - 1) > cell.R(0, H / 4)) return false;

  if (!widens_downwards(cell, H / 4, 6 * H / 8)) return false;

  if (!g->ascender) mulf(J, 96);
  if (!g->descender) mulf(J, 98);
  setac(bx, A_OGONEK, J);
  return J > 99;
}

}  // namespace

code_t glyph_Aa(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (capital_A(g)) return 'A';
  two_storey_a(g);
  single_storey_a(g);
  if (A_with_ogonek(g)) return A_OGONEK;
  return bx->c;
}

}  // namespace tavu
