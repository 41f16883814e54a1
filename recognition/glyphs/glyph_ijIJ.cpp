// i, j, I and J: the letters of one upright stem. The dotted i and j are found from the top down
// on the page: the dot, the white gap under it and the stem. I and J are judged by the
// straightness, the width and the symmetry of the stem and by its serifs or its hook. The four
// tests run in this order, each with its own weight.
#include <algorithm>
#include <cstdlib>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// The dot of an i or j, the white gap under it and the top of the stem, found from the top
// down on the page.
struct dot_scan {
  bool dot;         // a first black row at the height of the small letters
  int d;            // page row of the dot's top
  int s;            // page row of the stem's top
  bool stem_found;  // the stem starts before the half-way row between d and y1
};

dot_scan scan_dot(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  // Below the top of the line, the dot may lie above the frame.
  const int ys = (m2 != 0 && m1 + m2 <= 2 * y0) ? m1 : y0;
  dot_scan r{};
  int y = ys;
  while (2 * y < y1 + ys && !page.inked_row(y)) y++;
  r.d = y;
  if (m2 != 0 && r.d > m2 + 2) return r;
  r.dot = true;
  while (y <= y1 && page.inked_row(y)) y++;
  const int half = (r.d + y1) / 2;
  while (y < half && !page.inked_row(y)) y++;
  r.s = y;
  r.stem_found = y < half;
  return r;
}

// The stem from page row s down to y1: one stroke at its middle (at most two when two_allowed)
// that goes on, with one stroke and then perhaps two, over the middle half of the stem; where
// the two strokes run on for more than two rows, at the foot or at the head, they must be a
// real part of the letter and not a neighbour's.
bool stem_checks(const glyph_ctx *g, int s, bool two_allowed) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int Q = y1 - s + 1;
  const int N = s + Q / 2 - y0;

  const int n = cell.row(N);
  if (two_allowed ? n > 2 : n != 1) return false;

  int t = N;
  while (cell.row(t) == 1) t++;
  int r = t;
  while (cell.row(r) == 2) r++;
  if (r < s + 3 * Q / 4 - y0) return false;
  int Np = N;
  while (cell.row(Np) == 1) Np--;
  int o = Np;
  while (cell.row(o) == 2) o--;
  if (o > s + Q / 4 - y0) return false;

  // Foot: the white beside the stem reaches down to where the two strokes end.
  if (t + 2 < r) {
    int O = t - 1;
    int end;
    if (cell.R(0, O) - cell.R(0, t) < cell.L(W - 1, O) - cell.L(W - 1, t)) {
      const int edge = W - 1 - cell.L(W - 1, O);
      int len = cell.D(edge + 1, O);
      if (len > 0) len += cell.D(edge, O + len - 2) - 1;
      O += len;
      end = r - 1;
    } else {
      O += cell.D(11 * cell.R(0, O) / 16, O);
      end = r - 2;
    }
    if (O < end) return false;
  }

  // Head: the white left of the stem reaches up to where the two strokes begin.
  if (o < Np - 2) {
    const int dp = cell.R(0, Np + 1);
    const int Y = cell.U(dp - 1, Np + 1);
    const int Z = cell.U(dp, Np - Y + 2);
    if (o + 1 < Np - (Z < 1 ? Y : Z + Y - 1) + 1) return false;
  }
  return true;
}

// The small i. Answers whether the narrow stem settled it, which ends the recognizer.
bool small_i(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  int K = bx->dots == 1 ? 100 : 98;

  // A narrow stem ending on the base line, not down in the descender zone as a j does, and
  // starting at the height of the small letters; a white row within three rows above it parts it
  // from the dot.
  if (3 * W < H && m2 != 0) {
    const int a = cell.U(W / 2, H - 1);
    const int b = cell.bU(W / 2, H - 1 - a);
    const int gr = y1 - a - b;
    if (y1 - a >= m3 - 2 && 2 * (y1 - a) <= m3 + m4 && std::abs(gr - m2) * 3 <= m2 - m1 &&
        page.Black(x0, x1, y0, (m1 + m2) / 2) &&
        (!page.inked_row(gr) || !page.inked_row(gr - 1) || !page.inked_row(gr - 2))) {
      setac(bx, 'i', K);
      return true;
    }
  }

  const dot_scan sc = scan_dot(g);
  if (!sc.dot) return false;
  if (!sc.stem_found) mulf(K, 99);
  const int d = sc.d, s = sc.s;
  if (3 * s >= d + 2 * y1) return false;
  if (cell.L(W - 1, s - y0 + (y1 - d + 1) / 32) > W / 2) mulf(K, 95);

  // A white row low in the glyph.
  int u = y1;
  while (u > d && page.inked_row(u)) u--;
  if (u > (d + 3 * y1) / 4) return false;
  if (u > (d + 2 * y1) / 3) mulf(K, 96);

  if (!stem_checks(g, s, false)) return false;
  if (m1 + m2 >= 2 * y0 && cell.R(0, 0) + 1 < cell.R(0, W / 2)) mulf(K, 97);
  // Unless it reaches down and stands right of the middle, as a j does.
  if (g->descender && cell.R(0, H / 2) - cell.L(W - 1, H / 2) > W / 8) return false;
  if (2 * m2 + m1 < 3 * d) mulf(K, 80);
  if (cell.L(W - 1, 3 * H / 4) > W / 2 && cell.L(W - 1, H - 1) < W / 4) return false;
  if (W > 5 && page.col(x0 + W / 2, d, y1) > 2) mulf(K, 95);
  setac(bx, 'i', K);
  return false;
}

// The small j: a dotted stem going on unbroken over its lower half.
void small_j(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const dot_scan sc = scan_dot(g);
  if (!sc.dot || !sc.stem_found) return;
  const int d = sc.d, s = sc.s;
  if (cell.L(W - 1, s - y0 + (y1 - d + 1) / 32) > W / 2) return;
  if (!glyph::every_row((y1 + d) / 2, y1 + 1, [&](int y) { return page.inked_row(y); })) return;
  if (!stem_checks(g, s, true)) return;

  int b = 100;
  if (m1 + m2 >= 2 * y0 && cell.R(0, 0) + 1 < cell.R(0, W / 2)) b = 97;
  if (cell.R(0, H - 1) - cell.R(0, H - 3) > W / 16 + 1) mulf(b, 96);
  // Unless it stays above the descender zone and stands left of the middle, as an i does.
  if (g->descender && cell.R(0, H / 2) - cell.L(W - 1, H / 2) <= W / 8) return;
  if (2 * m2 + m1 < 3 * d) mulf(b, 80);
  if (!g->descender) mulf(b, 96);
  if (bx->dots != 1) mulf(b, 98);
  setac(bx, 'j', b);
}

// The stem of a capital I: one stroke from top to bottom, of one width, straight between the
// centres xt and xb of its ends, with serifs as wide on both sides at the top as at the bottom,
// neither a block nor a bow. The stem's width at mid-height is left in at and the top centre in
// xt.
bool stem_of_I(const glyph_ctx *g, int &at, int &xt) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W >= H || 4 * (m3 - m2) >= 5 * H || bx->dots == 1 ||
      cell.R(0, H / 2) + W / 8 < cell.R(0, 7 * H / 8))
    return false;
  if (!glyph::every_row(H / 16, H - H / 16 - 1,
                        [&](int y) { return cell.row(y) == 1 || cell.row(y + H / 16) == 1; }))
    return false;

  // The stem keeps its width over the middle half, and the two ends match.
  at = cell.first_stroke(H / 2);
  if (!glyph::every_row(H / 4, 3 * H / 4,
                        [&](int y) { return std::abs(cell.first_stroke(y) - at) <= W / 8 + 1; }))
    return false;
  int top = 0, bottom = 0;
  for (int y = 0; y < H / 4; y++) top = std::max(top, cell.first_stroke(y));
  for (int y = 3 * H / 4; y < H; y++) bottom = std::max(bottom, cell.first_stroke(y));
  if (std::abs(top - bottom) > W / 8 + 1) return false;
  if (g->ascender != 1 && top < at - 1) return false;

  // The axis from the centre of the top to the centre of the bottom is straight.
  auto centre = [&](int y) { return (2 * cell.R(0, y) + cell.first_stroke(y) - 1) / 2; };
  xt = centre(H / 8);
  int xb = std::max(centre(H - H / 8 - 1), centre(H - H / 8 - 2));
  if (cell.G2(xt, H / 8, xb, H - H / 8 - 1) <= 94) return false;
  const int a = (xt - xb + 4) / 8;
  xt += a;
  xb -= a;

  // Serifs reach as far to both sides at the top as at the bottom.
  const int tl = std::max(cell.bL(xt, H / 8), cell.bL(xt, H / 8 + 1));
  const int tr = std::max(cell.bR(xt, H / 8), cell.bR(xt, H / 8 + 1));
  const int bl = std::max(cell.bL(xb, H - H / 8 - 1), cell.bL(xb, H - H / 8 - 2));
  const int br = std::max(cell.bR(xb, H - H / 8 - 1), cell.bR(xb, H - H / 8 - 2));
  if (std::abs(tr - tl) > W / 8 + 1 || std::abs(bl - tl) > W / 8 + 1 ||
      std::abs(br - tl) > W / 8 + 1)
    return false;
  if (H > 15 && cell.L(W - 1, H / 4) + W / 32 + 1 < cell.L(W - 1, H / 16)) return false;

  if (glyph::count_rows(H / 16, 15 * H / 16 + 1, [&](int y) { return cell.row(y) != 1; }) > 1)
    return false;
  // Without the ascender, no I has column W/4 inked only near the top, nor a stem standing right
  // a quarter down with ink near the top of column 1 (the flag of a 1).
  if (!g->ascender &&
      ((cell.Black(W / 4, W / 4, 0, H / 4) && cell.Empty(W / 4, W / 4, H / 2, H - 1)) ||
       (cell.R(0, H / 4) > W / 4 && cell.L(W - 1, H / 4) <= W / 4 && cell.D(1, 0) <= H / 4)))
    return false;

  // Not a ] (the right side, the top and the bottom solid with nothing left of them), not a stem
  // standing at the left with nothing right of it, and no bow.
  if (page.Solid(x1, x1, y0, y1) && page.Solid(x0, x1, y0, y0) && page.Solid(x0, x1, y1, y1) &&
      page.Empty(x0, x0, y0 + 1, y1 - 1))
    return false;
  if (cell.L(W - 1, H / 4) > W / 2 && cell.L(W - 1, 3 * H / 4) > W / 2 && cell.R(0, H / 2) < W / 4)
    return false;
  if (glyph::bowed(cell)) return false;
  return cell.R(0, H / 8) + cell.L(W - 1, 7 * H / 8) - W <= W / 4;
}

// The serifs stand out as far on the left as on the right: the white runs in from both sides
// at the points three quarters of the way from the bottom extremes of the stroke to the top ones.
void weigh_serif_balance(const glyph::view &cell, int &U) {
  const int W = cell.W, H = cell.H;
  int xtr = -1, ytr = 0, xtl = W, ytl = 0;
  for (int y = 0; y < H / 4; y++) {
    const int margin = cell.L(W - 1, y);
    if (margin >= W) continue;
    const int end = W - 1 - margin;
    const int start = end - cell.bL(end, y) + 1;
    if (end > xtr) xtr = end, ytr = y;
    if (start < xtl) xtl = start, ytl = y;
  }
  int xbr = -1, ybr = 0, xbl = W, ybl = 0;
  for (int y = H - H / 4; y < H; y++) {
    const int start = cell.R(0, y);
    if (start >= W) continue;
    const int end = start + cell.bR(start, y) - 1;
    if (end > xbr) xbr = end, ybr = y;
    if (start < xbl) xbl = start, ybl = y;
  }
  const int left = cell.R((xbl + 3 * xtl) / 4, (ybl + 3 * ytl) / 4);
  const int right = cell.L((xbr + 3 * xtr) / 4, (ybr + 3 * ytr) / 4);
  if (left < 2 * right / 3 || right < 2 * left / 3) mulf(U, 99);
  if (left < right / 2 || right < left / 2) mulf(U, 97);
}

// The capital I.
void capital_I(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  int at, xt;
  if (!stem_of_I(g, at, xt)) return;

  int U = (cell.R(0, 0) > W / 2 && cell.R(0, H / 8) > W / 2 && cell.L(W - 1, H - 1) > W / 2 &&
           cell.L(W - 1, H - H / 8 - 1) > W / 2)
              ? 98
              : 100;

  // Nothing above the frame at the height of an i's dot.
  if (m2 != 0 && m1 + 2 * m2 < 3 * y0 && page.Black(x0 + W / 8, x1 - W / 8, m1, (m1 + m2) / 2))
    return;
  if (xt + 1 < at && !g->ascender) mulf(U, 65);
  // A serif missing at the top right or at the bottom left.
  const int rt = cell.L(W - 1, H / 4), lb = cell.R(0, H - H / 4 - 1);
  if (rt < 2 || lb < 2 || page.Empty(x1 - rt / 4, x1 - rt / 4, y0, y0 + H / 4) ||
      page.Empty(x0 + lb / 4, x0 + lb / 4, y1 - H / 4, y1))
    mulf(U, 99);
  if (!g->ascender) U = 70;
  if (m4 != 0 && y1 < m4) {
    const int inset = W > 2 ? 1 : 0;
    if (page.Black(x0 + inset, x1 - inset, y1 + 1, m4)) mulf(U, 96);
  }
  weigh_serif_balance(cell, U);

  if (page.Solid(x0, x1, y0, y1)) mulf(U, 99);
  if (g->descender == 1) mulf(U, 96);
  if (m3 != 0 && m3 + m2 >= 2 * y1) mulf(U, 96);
  setac(bx, 'I', U);
}

// The capital J: a stem right of the middle, open at the upper left, with a hook at the bottom
// left. With one dot it is a j. Answers whether the J is certain.
bool capital_J(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < W || W < 3 || page.Empty(x0 + W / 4, x0 + W / 4, y1 - H / 4, y1)) return false;
  // Ink across the middle column between the quarter rows but not on them.
  const int xm = x0 + W / 2;
  if (!page.black(xm, y0 + H / 4) && !page.black(xm, y1 - H / 4) &&
      page.Black(xm, xm, y0 + H / 4, y1 - H / 4))
    return false;
  // A hole under a closed top.
  if (cell.Empty(W / 2, W / 2, 0, H / 8) && cell.Black(W / 2, W / 2, H / 8, H / 2) &&
      num_hole(x0, x1, y0 + H / 8, y1, bx->p, g->cs, nullptr) > 0)
    return false;
  // Where it stands on the line.
  if (m3 > 0 && ((m3 + m2 < 2 * y0 && m3 < y1) || (y0 < m2 && 3 * y1 < m2 + 2 * m3) ||
                 (3 * y0 >= m2 + 2 * m1 && 3 * y1 >= m3 + 2 * m4)))
    return false;
  // The top is open at the middle and right of it.
  const int l4 = cell.R(0, H / 4), r4 = cell.L(W - 1, H / 4);
  if (cell.D(W / 2, 0, H / 4) >= H / 4 && l4 < W / 2 - 1 && r4 < W / 2 - 1) return false;
  if (cell.D(5 * W / 8, 0, H / 4) >= H / 4 && l4 < 5 * W / 8 - 1 && r4 < 3 * W / 8 - 1)
    return false;
  // The stem stands right of the middle.
  if ((cell.U(0, H - 1, H / 4) >= H / 4 || cell.L(W - 1, H - 1) < W / 4) &&
      (cell.L(W - 1, 3 * H / 8) + W / 6 >= cell.R(0, 3 * H / 8) ||
       cell.L(W - 1, H / 6) + W / 6 >= cell.R(0, H / 6)))
    return false;
  if (cell.L(W - 1, 5 * H / 8) >= W / 5 + cell.R(W / 5, 5 * H / 8) &&
      cell.L(W - 1, H / 2) >= W / 5 + cell.R(0, H / 2))
    return false;
  // The right edge never steps right going down.
  int widest = 0;
  for (int y = H / 32; y < H; y++) {
    const int l = cell.L(W - 1, y);
    if (l + 1 < widest) return false;
    widest = std::max(widest, l);
  }
  // White on the upper left, and a hook at the bottom left.
  if (page.Black(x0, x0 + W / 4, y0 + H / 8, y0 + 5 * H / 8) || cell.black(W - 1, H - 1) ||
      page.Empty(x0, x0 + W / 2, y1 - H / 5, y1))
    return false;

  if (bx->dots == 1) {
    setac(bx, 'j', 99);
    return false;
  }
  if (bx->dots != 0) return false;
  if (3 * W < H && (cell.Solid(0, W - 1, H - 1, H - 1) || cell.Solid(0, W - 1, H - 2, H - 2) ||
                    (cell.Black(0, 0, 0, 1) && cell.L(W - 1, H - 1) < 2)))
    return false;
  if (cell.L(W - 1, H - 1) > 3 * W / 4 && cell.L(W - 1, H / 4) < cell.L(W - 1, 0)) return false;
  if (cell.row(3 * H / 8) != 1 || cell.row(H / 4) != 1) return false;
  int w = 100;
  if (!g->descender) {
    w = cell.Black(0, 0, H / 2, H - 1) ? 100 : 98;
    if (cell.L(W - 1, H / 2) + 2 >= cell.R(0, H / 2)) mulf(w, 99);
    if (cell.L(W - 1, H - 1) < cell.L(W - 1, H - 2)) mulf(w, 97);
    if (cell.L(W - 1, H - 2) > W / 2) mulf(w, 97);
  }
  if (!g->ascender) mulf(w, 90);
  setac(bx, 'J', w);
  return w > 99;
}

}  // namespace

code_t glyph_ijIJ(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 5 || g->holes.num > 1) return bx->c;
  if (small_i(g)) return 'i';
  small_j(g);
  capital_I(g);
  if (capital_J(g)) return 'J';
  return bx->c;
}

}  // namespace tavu
