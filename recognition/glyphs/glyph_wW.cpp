// w and W: either two inner strokes meeting in a middle peak, or rows crossing three times.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// Walks the right edge from row y down. The edge of a w only moves left there, so each row
// whose margin lies below the largest one so far costs ·98 (when a weight is given), and a
// margin more than 2 pixels below it means the edge turned right: false.
bool right_edge_keeps_left(const glyph::view &cell, int y, int *weight) {
  int largest = 0;
  for (; y < cell.H; y++) {
    const int m = cell.L(cell.W - 1, y);
    if (m > largest) largest = m;
    if (m < largest && weight) mulf(*weight, 98);
    if (m < largest - 2) return false;
  }
  return true;
}

// Two inner strokes meeting in a middle peak. Proposes and returns true when certain.
bool peaked_w(const glyph_ctx *g, code_t code) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!glyph::every_row(H / 8, H / 2, [&](int y) { return cell.row(y) > 1; })) return false;

  // The bottom row of the two valleys.
  int e = H - H / 16 - 1;
  while (e > 3 * H / 4 && cell.row(e) != 2) e--;
  if (e <= 3 * H / 4) return false;

  const int u = cell.first_stroke(H / 4);
  const int fours = glyph::count_rows(H / 4 + 1, e + 1, [&](int y) { return cell.row(y) == 4; });
  const int threes = glyph::count_rows(H / 4 + 1, e + 1, [&](int y) {
    const int n = cell.row(y);
    return n == 3 || n > 4;
  });
  if ((fours + 5 < H / 4 && 7 * u < H) || (fours == 0 && threes == 0) ||
      (cell.row(1) <= 1 && cell.row(H / 16) < 2))
    return false;

  // The centres of the two valleys on row e.
  const int wl = cell.R(0, e) + cell.first_stroke(e) / 2;
  if (wl > W / 2) return false;
  const int wr = W - 1 - cell.L(W - 1, e) - cell.last_stroke(e) / 2;
  if (wr < 3 * W / 8) return false;

  // The middle peak: the column between the valleys with the longest white run from the
  // bottom.
  int B = 0, A = 0;
  for (int x = wl + 1; x <= wr - 1; x++) {
    const int up = cell.U(x, H - 1);
    if (up > A) A = up, B = x;
  }
  if (A == 0) return false;
  const int yb = H - 1 - A;
  int Dp = cell.bU(B, yb);
  if (Dp) Dp--;
  const int yp = yb - Dp, ym = yb - Dp / 2;
  if (cell.row(yp, 0, B) != 2 && cell.row(ym, 0, B) != 2) return false;
  if (cell.row(yp, B, W - 1) != 2 && cell.row(ym, B, W - 1) != 2) return false;

  int J = ym < H / 2 && B < W / 2 ? 95 : 100;

  // The outer left stroke runs straight from the top into the left valley.
  const int F0 = cell.R(0, 1), Gw = cell.first_stroke(1);
  const int F = wl < F0 + Gw ? F0 + Gw / 4 : F0 + Gw / 2;
  if (!glyph::some_col(F, F + cell.bR(F, 1), [&](int x) { return cell.G2(x, 1, wl, e) >= 95; }))
    return false;

  // The inner strokes and the outer right stroke are straight too.
  if (cell.G2(wl, e - 1, B, ym) < 95 && cell.G2(wl, e - 1, B, ym + H / 32) < 95 &&
      cell.G2(wl, e - 1, B, ym + H / 16) < 95)
    return false;
  if (cell.G2(B, ym, wr, e) < 95 && cell.G2(B + 1, ym, wr, e) < 95) return false;
  const int xr = W - 1 - cell.L(W - 1, 1) - cell.last_stroke(1) / 2;
  if (cell.G2(wr, e, xr, H / 16 + 1) < 95 && cell.G2(wr, e, W - 1, H / 8 + 1) < 95 &&
      cell.G2(wr, e, xr + W / 20, H / 16 + 1) < 95)
    return false;

  if (!right_edge_keeps_left(cell, 5 * H / 8, &J)) return false;

  if (g->descender) mulf(J, 98);
  setac(bx, code, J);
  return J == 100;
}

// Rows crossing three times: the outer strokes and the middle peak.
bool three_stroke_w(const glyph_ctx *g, code_t code) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (cell.row(H / 2) < 2) return false;
  if (glyph::count_rows(0, H - 1, [&](int y) { return cell.row(y) == 3; }) <= H / 8) return false;

  int i = H / 2;
  while (i < H - H / 8 - 1 && cell.row(i) != 3) i++;

  // o: the middle of the left valley on row i, r: the middle of the right one.
  int o = cell.past_first_stroke(i);
  if (o > W / 2) return false;
  o += cell.R(o, i) / 2;
  if (o > W / 2) return false;
  const int a = cell.L(W - 1, i), b = cell.last_stroke(i);
  const int r = W - 1 - a - b - cell.L(W - 1 - a - b, i) / 2;
  if (r < 3 * W / 8) return false;

  if (cell.row(i, o, r) != 1) return false;
  if (cell.col(o, i, H - 1) != 1 || cell.col(r, i, H - 1) != 1) return false;
  if (cell.col(o, 0, i) != 0 || cell.col(r, 0, i) != 0) return false;
  if (g->holes.num != 0) return false;

  if (!right_edge_keeps_left(cell, 3 * H / 4, nullptr)) return false;

  const int weight = g->descender ? 98 : 100;
  setac(bx, code, weight);
  return weight == 100;
}

}  // namespace

code_t glyph_wW(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 4 || g->holes.num > 1) return bx->c;
  const code_t code = g->ascender ? 'W' : 'w';
  if (peaked_w(g, code)) return code;
  if (three_stroke_w(g, code)) return code;
  return bx->c;
}

}  // namespace tavu
