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
bool right_edge_keeps_left(const glyph::view &v, int y, int *weight) {
  int largest = 0;
  for (; y < v.H; y++) {
    const int m = v.L(v.W - 1, y);
    if (m > largest) largest = m;
    if (m < largest && weight) mulf(*weight, 98);
    if (m < largest - 2) return false;
  }
  return true;
}

// Two inner strokes meeting in a middle peak. Proposes and returns true when certain.
bool peaked_w(const glyph_ctx *g, const glyph::view &v, code_t code) {
  const int W = v.W, H = v.H;
  for (int y = H / 8; y < H / 2; y++)
    if (v.row(y) <= 1) return false;

  // The bottom row of the two valleys.
  int e = H - H / 16 - 1;
  while (e > 3 * H / 4 && v.row(e) != 2) e--;
  if (e <= 3 * H / 4) return false;

  const int u = v.bR(v.R(0, H / 4), H / 4);
  int fours = 0, threes = 0;
  for (int m = e; m >= H / 4 + 1; m--) {
    const int n = v.row(m);
    if (n == 4) fours++;
    if (n == 3 || n > 4) threes++;
  }
  if ((fours + 5 < H / 4 && 7 * u < H) || (fours == 0 && threes == 0) ||
      (v.row(1) <= 1 && v.row(H / 16) < 2))
    return false;

  // The centres of the two valleys on row e.
  const int wl = v.R(0, e) + v.bR(v.R(0, e), e) / 2;
  if (wl > W / 2) return false;
  const int le = v.L(W - 1, e);
  const int wr = W - 1 - le - v.bL(W - 1 - le, e) / 2;
  if (wr < 3 * W / 8) return false;

  // The middle peak: the column between the valleys with the longest white run from the
  // bottom.
  int B = 0, A = 0;
  for (int x = wl + 1; x <= wr - 1; x++) {
    const int up = v.U(x, H - 1);
    if (up > A) A = up, B = x;
  }
  if (A == 0) return false;
  const int yb = H - 1 - A;
  int Dp = v.bU(B, yb);
  if (Dp) Dp--;
  const int yp = yb - Dp, ym = yb - Dp / 2;
  if (v.row(yp, 0, B) != 2 && v.row(ym, 0, B) != 2) return false;
  if (v.row(yp, B, W - 1) != 2 && v.row(ym, B, W - 1) != 2) return false;

  int J = ym < H / 2 && B < W / 2 ? 95 : 100;

  // The outer left stroke runs straight from the top into the left valley.
  int F = v.R(0, 1);
  const int Gw = v.bR(F, 1);
  F = wl < F + Gw ? F + Gw / 4 : F + Gw / 2;
  const int Fend = F + v.bR(F, 1) - 1;
  bool straight = false;
  for (int x = F; x <= Fend && !straight; x++) straight = v.G2(x, 1, wl, e) >= 95;
  if (!straight) return false;

  // The inner strokes and the outer right stroke are straight too.
  if (v.G2(wl, e - 1, B, ym) < 95 && v.G2(wl, e - 1, B, ym + H / 32) < 95 &&
      v.G2(wl, e - 1, B, ym + H / 16) < 95)
    return false;
  if (v.G2(B, ym, wr, e) < 95 && v.G2(B + 1, ym, wr, e) < 95) return false;
  const int l1 = v.L(W - 1, 1);
  const int xr = W - 1 - l1 - v.bL(W - 1 - l1, 1) / 2;
  if (v.G2(wr, e, xr, H / 16 + 1) < 95 && v.G2(wr, e, W - 1, H / 8 + 1) < 95 &&
      v.G2(wr, e, xr + W / 20, H / 16 + 1) < 95)
    return false;

  if (!right_edge_keeps_left(v, 5 * H / 8, &J)) return false;

  if (g->descender) mulf(J, 98);
  setac(g->box, code, J);
  return J == 100;
}

// Rows crossing three times: the outer strokes and the middle peak.
bool three_stroke_w(const glyph_ctx *g, const glyph::view &v, code_t code) {
  const int W = v.W, H = v.H;
  if (v.row(H / 2) < 2) return false;

  int threes = 0;
  for (int y = 0; y < H - 1; y++)
    if (v.row(y) == 3) threes++;
  if (threes <= H / 8) return false;

  int i = H / 2;
  while (i < H - H / 8 - 1 && v.row(i) != 3) i++;

  // o: the middle of the left valley on row i, r: the middle of the right one.
  int o = v.R(0, i) + v.bR(v.R(0, i), i);
  if (o > W / 2) return false;
  o += v.R(o, i) / 2;
  if (o > W / 2) return false;
  const int a = v.L(W - 1, i);
  const int b = v.bL(W - 1 - a, i);
  const int r = W - 1 - a - b - v.L(W - 1 - a - b, i) / 2;
  if (r < 3 * W / 8) return false;

  if (v.row(i, o, r) != 1) return false;
  if (v.col(o, i, H - 1) != 1 || v.col(r, i, H - 1) != 1) return false;
  if (v.col(o, 0, i) != 0 || v.col(r, 0, i) != 0) return false;
  if (g->holes.num != 0) return false;

  if (!right_edge_keeps_left(v, 3 * H / 4, nullptr)) return false;

  const int weight = g->descender ? 98 : 100;
  setac(g->box, code, weight);
  return weight == 100;
}

}  // namespace

code_t glyph_wW(const glyph_ctx *g) {
  const glyph::view v = glyph::cell_view(g);
  if (v.W < 5 || v.H < 4 || g->holes.num > 1) return g->box->c;
  const code_t code = g->ascender ? 'W' : 'w';
  if (peaked_w(g, v, code)) return code;
  if (three_stroke_w(g, v, code)) return code;
  return g->box->c;
}

}  // namespace tavu
