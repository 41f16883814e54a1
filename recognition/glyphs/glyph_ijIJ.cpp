#include <algorithm>
#include <cstdlib>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

// The dot of an i or j, the white gap under it and the top of the stem, found from the top
// down on the page.
struct dot_scan {
  bool dot;         // a first black row at the height of the small letters
  int d;            // page row of the dot's top
  int s;            // page row of the stem's top
  bool stem_found;  // the stem starts before the half-way row between d and y1
};

dot_scan scan_dot(const glyph_ctx *g, int ys) {
  const box *bx = g->box;
  const glyph::view pg = glyph::page_view(g);
  auto has_black = [&](int y) { return pg.Black(bx->x0, bx->x1, y, y); };
  dot_scan r{};
  int y = ys;
  while (2 * y < bx->y1 + ys && !has_black(y)) y++;
  r.d = y;
  if (bx->m2 != 0 && r.d > bx->m2 + 2) return r;
  r.dot = true;
  while (y <= bx->y1 && has_black(y)) y++;
  const int half = (r.d + bx->y1) / 2;
  while (y < half && !has_black(y)) y++;
  r.s = y;
  r.stem_found = y < half;
  return r;
}

// The stem from page row s down to y1: one stroke at its middle (at most two when two_allowed)
// that goes on, with one stroke and then perhaps two, over the middle half of the stem; where
// the two strokes run on for more than two rows, at the foot or at the head, they must be a
// real part of the letter and not a neighbour's.
bool stem_checks(const glyph_ctx *g, int s, bool two_allowed) {
  const box *bx = g->box;
  const glyph::view c = glyph::cell_view(g);
  const int W = c.W, y0 = bx->y0;
  const int Q = bx->y1 - s + 1;
  const int N = s + Q / 2 - y0;

  const int n = c.row(N);
  if (two_allowed ? n > 2 : n != 1) return false;

  int t = N;
  while (c.row(t) == 1) t++;
  int r = t;
  while (c.row(r) == 2) r++;
  if (r < s + 3 * Q / 4 - y0) return false;
  int Np = N;
  while (c.row(Np) == 1) Np--;
  int o = Np;
  while (c.row(o) == 2) o--;
  if (o > s + Q / 4 - y0) return false;

  // Foot: the white beside the stem reaches down to where the two strokes end.
  if (t + 2 < r) {
    int O = t - 1;
    int end;
    if (c.R(0, O) - c.R(0, t) < c.L(W - 1, O) - c.L(W - 1, t)) {
      const int edge = W - 1 - c.L(W - 1, O);
      int len = c.D(edge + 1, O);
      if (len > 0) len += c.D(edge, O + len - 2) - 1;
      O += len;
      end = r - 1;
    } else {
      O += c.D(11 * c.R(0, O) / 16, O);
      end = r - 2;
    }
    if (O < end) return false;
  }

  // Head: the white left of the stem reaches up to where the two strokes begin.
  if (o < Np - 2) {
    const int dp = c.R(0, Np + 1);
    const int Y = c.U(dp - 1, Np + 1);
    const int Z = c.U(dp, Np - Y + 2);
    if (o + 1 < Np - (Z < 1 ? Y : Z + Y - 1) + 1) return false;
  }
  return true;
}

}  // namespace

code_t glyph_ijIJ(const glyph_ctx *g) {
  box *bx = g->box;
  const int x0 = bx->x0, x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  const int m1 = bx->m1, m2 = bx->m2, m3 = bx->m3, m4 = bx->m4;
  const glyph::view c = glyph::cell_view(g);
  const glyph::view pg = glyph::page_view(g);
  const int W = c.W, H = c.H;
  auto row_black = [&](int y) { return pg.Black(x0, x1, y, y); };
  // The width of the first black stroke of a cell row, seen from the left.
  auto first = [&](int y) { return c.bR(c.R(0, y), y); };

  if (H < 5 || g->holes.num > 1) return bx->c;
  // Below the top of the line, the dot may lie above the frame.
  const int ys = (m2 != 0 && m1 + m2 <= 2 * y0) ? m1 : y0;

  // Returns true when the narrow stem settles the i.
  auto small_i = [&]() {
    int K = bx->dots == 1 ? 100 : 98;
    if (3 * W < H && m2 != 0) {
      const int a = c.U(W / 2, H - 1);
      const int b = c.bU(W / 2, H - 1 - a);
      // The stem ends on the base line, not down in the descender zone as a j does.
      if (y1 - a >= m3 - 2 && 2 * (y1 - a) <= m3 + m4 && std::abs(y1 - a - b - m2) * 3 <= m2 - m1 &&
          pg.Black(x0, x1, y0, (m1 + m2) / 2)) {
        // A white row within three rows above the stem parts it from the dot.
        const int gr = y1 - a - b;
        if (!row_black(gr) || !row_black(gr - 1) || !row_black(gr - 2)) {
          setac(bx, 'i', K);
          return true;
        }
      }
    }

    const dot_scan sc = scan_dot(g, ys);
    if (!sc.dot) return false;
    if (!sc.stem_found) mulf(K, 99);
    const int d = sc.d, s = sc.s;
    if (3 * s >= d + 2 * y1) return false;
    if (c.L(W - 1, s - y0 + (y1 - d + 1) / 32) > W / 2) mulf(K, 95);

    // A white row low in the glyph.
    int u = y1;
    while (u > d && row_black(u)) u--;
    if (u > (d + 3 * y1) / 4) return false;
    if (u > (d + 2 * y1) / 3) mulf(K, 96);

    if (!stem_checks(g, s, false)) return false;
    if (m1 + m2 >= 2 * y0) {
      if (c.R(0, 0) + 1 < c.R(0, W / 2)) mulf(K, 97);
    }
    if (g->descender == 0 || c.R(0, H / 2) - c.L(W - 1, H / 2) <= W / 8) {
      if (2 * m2 + m1 < 3 * d) mulf(K, 80);
      if (c.L(W - 1, 3 * H / 4) > W / 2 && c.L(W - 1, H - 1) < W / 4) return false;
      if (W > 5 && pg.col(x0 + W / 2, d, y1) > 2) mulf(K, 95);
      setac(bx, 'i', K);
    }
    return false;
  };

  auto small_j = [&]() {
    const dot_scan sc = scan_dot(g, ys);
    if (!sc.dot || !sc.stem_found) return;
    const int d = sc.d, s = sc.s;
    if (c.L(W - 1, s - y0 + (y1 - d + 1) / 32) > W / 2) return;
    // The stem goes on unbroken over the lower half.
    for (int y = (y1 + d) / 2; y <= y1; y++) {
      if (!row_black(y)) return;
    }
    if (!stem_checks(g, s, true)) return;

    int b = 100;
    if (m1 + m2 >= 2 * y0 && c.R(0, 0) + 1 < c.R(0, W / 2)) b = 97;
    if (c.R(0, H - 1) - c.R(0, H - 3) > W / 16 + 1) mulf(b, 96);
    if (g->descender == 0 || c.R(0, H / 2) - c.L(W - 1, H / 2) > W / 8) {
      if (2 * m2 + m1 < 3 * d) mulf(b, 80);
      if (g->descender == 0) mulf(b, 96);
      if (bx->dots != 1) mulf(b, 98);
      setac(bx, 'j', b);
    }
  };

  auto capital_I = [&]() {
    if (!(W < H && 4 * (m3 - m2) < 5 * H && bx->dots != 1 &&
          c.R(0, H / 2) + W / 8 >= c.R(0, 7 * H / 8)))
      return;
    for (int y = H / 16; y < H - H / 16 - 1; y++) {
      if (c.row(y) != 1 && c.row(y + H / 16) != 1) return;
    }

    // The stem keeps its width over the middle half, and the two ends match.
    const int at = first(H / 2);
    for (int y = H / 4; y < 3 * H / 4; y++) {
      if (std::abs(first(y) - at) > W / 8 + 1) return;
    }
    int top = 0, bottom = 0;
    for (int y = 0; y < H / 4; y++) top = std::max(top, first(y));
    for (int y = 3 * H / 4; y < H; y++) bottom = std::max(bottom, first(y));
    if (std::abs(top - bottom) > W / 8 + 1) return;
    if (g->ascender != 1 && top < at - 1) return;

    // The axis from the centre of the top to the centre of the bottom is straight.
    auto centre = [&](int y) { return (2 * c.R(0, y) + first(y) - 1) / 2; };
    int xt = centre(H / 8);
    int xb = std::max(centre(H - H / 8 - 1), centre(H - H / 8 - 2));
    if (c.G2(xt, H / 8, xb, H - H / 8 - 1) <= 94) return;
    {
      const int a = (xt - xb + 4) / 8;
      xt += a;
      xb -= a;
    }

    // Serifs reach as far to both sides at the top as at the bottom.
    const int tl = std::max(c.bL(xt, H / 8), c.bL(xt, H / 8 + 1));
    const int tr = std::max(c.bR(xt, H / 8), c.bR(xt, H / 8 + 1));
    const int bl = std::max(c.bL(xb, H - H / 8 - 1), c.bL(xb, H - H / 8 - 2));
    const int br = std::max(c.bR(xb, H - H / 8 - 1), c.bR(xb, H - H / 8 - 2));
    if (std::abs(tr - tl) > W / 8 + 1 || std::abs(bl - tl) > W / 8 + 1 ||
        std::abs(br - tl) > W / 8 + 1)
      return;
    if (H > 15 && c.L(W - 1, H / 4) + W / 32 + 1 < c.L(W - 1, H / 16)) return;

    int not_one = 0;
    for (int y = H / 16; y <= 15 * H / 16; y++) {
      if (c.row(y) != 1) not_one++;
    }
    if (not_one > 1) return;
    if (g->ascender == 0) {
      if (!((c.Empty(W / 4, W / 4, 0, H / 4) || c.Black(W / 4, W / 4, H / 2, H - 1)) &&
            (c.R(0, H / 4) <= W / 4 || c.L(W - 1, H / 4) > W / 4 || c.D(1, 0) > H / 4)))
        return;
    }

    // Not a solid block, and not a stem standing at the left with nothing right of it.
    if (!((!pg.Solid(x1, x1, y0, y1) || !pg.Solid(x0, x1, y0, y0) || !pg.Solid(x0, x1, y1, y1) ||
           pg.Black(x0, x0, y0 + 1, y1 - 1)) &&
          (c.L(W - 1, H / 4) <= W / 2 || c.L(W - 1, 3 * H / 4) <= W / 2 || c.R(0, H / 2) >= W / 4)))
      return;

    // The ends do not both shift to one side of the middle, and do not slant.
    {
      const int a = c.R(0, H / 2), b = c.L(W - 1, H / 2);
      if (!((a + W / 8 >= c.R(0, 7 * H / 8) || a + W / 8 >= c.R(0, H / 8) ||
             c.L(W - 1, 7 * H / 8) >= b - W / 8 || c.L(W - 1, H / 8) >= b - W / 8) &&
            (c.R(0, 7 * H / 8) >= a - W / 8 || c.R(0, H / 8) >= a - W / 8 ||
             b + W / 8 >= c.L(W - 1, 7 * H / 8) || b + W / 8 >= c.L(W - 1, H / 8))))
        return;
      if (c.R(0, H / 8) + c.L(W - 1, 7 * H / 8) - W > W / 4) return;
    }

    int U = (c.R(0, 0) > W / 2 && c.R(0, H / 8) > W / 2 && c.L(W - 1, H - 1) > W / 2 &&
             c.L(W - 1, H - H / 8 - 1) > W / 2)
                ? 98
                : 100;

    // Nothing above the frame at the height of an i's dot.
    if (!(m2 == 0 || m1 + 2 * m2 >= 3 * y0 || pg.Empty(x0 + W / 8, x1 - W / 8, m1, (m1 + m2) / 2)))
      return;
    if (xt + 1 < at && g->ascender == 0) mulf(U, 65);
    // A serif missing at the top right or at the bottom left.
    {
      const int rt = c.L(W - 1, H / 4), lb = c.R(0, H - H / 4 - 1);
      if (rt < 2 || lb < 2 || pg.Empty(x1 - rt / 4, x1 - rt / 4, y0, y0 + H / 4) ||
          pg.Empty(x0 + lb / 4, x0 + lb / 4, y1 - H / 4, y1))
        mulf(U, 99);
    }
    if (g->ascender == 0) U = 70;
    if (m4 != 0 && y1 < m4) {
      const int inset = W > 2 ? 1 : 0;
      if (pg.Black(x0 + inset, x1 - inset, y1 + 1, m4)) mulf(U, 96);
    }

    // The serifs stand out as far on the left as on the right.
    int xtr = -1, ytr = 0, xtl = W, ytl = 0;
    for (int y = 0; y < H / 4; y++) {
      const int margin = c.L(W - 1, y);
      if (margin >= W) continue;
      const int end = W - 1 - margin;
      const int start = end - c.bL(end, y) + 1;
      if (end > xtr) xtr = end, ytr = y;
      if (start < xtl) xtl = start, ytl = y;
    }
    int xbr = -1, ybr = 0, xbl = W, ybl = 0;
    for (int y = H - H / 4; y < H; y++) {
      const int start = c.R(0, y);
      if (start >= W) continue;
      const int end = start + c.bR(start, y) - 1;
      if (end > xbr) xbr = end, ybr = y;
      if (start < xbl) xbl = start, ybl = y;
    }
    const int left = c.R((xbl + 3 * xtl) / 4, (ybl + 3 * ytl) / 4);
    const int right = c.L((xbr + 3 * xtr) / 4, (ybr + 3 * ytr) / 4);
    if (left < 2 * right / 3 || right < 2 * left / 3) mulf(U, 99);
    if (left < right / 2 || right < left / 2) mulf(U, 97);

    if (pg.Solid(x0, x1, y0, y1)) mulf(U, 99);
    if (g->descender == 1) mulf(U, 96);
    if (m3 != 0 && m3 + m2 >= 2 * y1) mulf(U, 96);
    setac(bx, 'I', U);
  };

  // Returns true when the J is certain.
  auto capital_J = [&]() {
    if (!(H >= W && W >= 3 && pg.Black(x0 + W / 4, x0 + W / 4, y1 - H / 4, y1))) return false;
    // Ink across the middle column between the quarter rows but not on them.
    const int xm = x0 + W / 2;
    if (!pg.black(xm, y0 + H / 4) && !pg.black(xm, y1 - H / 4) &&
        pg.Black(xm, xm, y0 + H / 4, y1 - H / 4))
      return false;
    if (c.Empty(W / 2, W / 2, 0, H / 8) && c.Black(W / 2, W / 2, H / 8, H / 2) &&
        num_hole(x0, x1, y0 + H / 8, y1, bx->p, g->cs, nullptr) > 0)
      return false;
    if (m3 > 0) {
      if ((m3 + m2 < 2 * y0 && m3 < y1) || (y0 < m2 && 3 * y1 < m2 + 2 * m3) ||
          (3 * y0 >= m2 + 2 * m1 && 3 * y1 >= m3 + 2 * m4))
        return false;
    }
    if (!((c.D(W / 2, 0, H / 4) < H / 4 || c.R(0, H / 4) >= W / 2 - 1 ||
           c.L(W - 1, H / 4) >= W / 2 - 1) &&
          (c.D(5 * W / 8, 0, H / 4) < H / 4 || c.R(0, H / 4) >= 5 * W / 8 - 1 ||
           c.L(W - 1, H / 4) >= 3 * W / 8 - 1)))
      return false;
    // The stem stands right of the middle.
    if (c.U(0, H - 1, H / 4) >= H / 4 || c.L(W - 1, H - 1) < W / 4) {
      if (c.L(W - 1, 3 * H / 8) + W / 6 >= c.R(0, 3 * H / 8) ||
          c.L(W - 1, H / 6) + W / 6 >= c.R(0, H / 6))
        return false;
    }
    if (c.L(W - 1, 5 * H / 8) >= W / 5 + c.R(W / 5, 5 * H / 8)) {
      if (c.L(W - 1, H / 2) >= W / 5 + c.R(0, H / 2)) return false;
    }
    // The right edge never steps right going down.
    int widest = 0;
    for (int y = H / 32; y < H; y++) {
      const int l = c.L(W - 1, y);
      if (l + 1 < widest) return false;
      widest = std::max(widest, l);
    }
    // White on the upper left, and a hook at the bottom left.
    if (!(pg.Empty(x0, x0 + W / 4, y0 + H / 8, y0 + 5 * H / 8) && !c.black(W - 1, H - 1) &&
          pg.Black(x0, x0 + W / 2, y1 - H / 5, y1)))
      return false;

    if (bx->dots == 1) {
      setac(bx, 'j', 99);
      return false;
    }
    if (bx->dots != 0) return false;
    if (3 * W < H) {
      if (c.Solid(0, W - 1, H - 1, H - 1) || c.Solid(0, W - 1, H - 2, H - 2) ||
          (c.Black(0, 0, 0, 1) && c.L(W - 1, H - 1) < 2))
        return false;
    }
    if (c.L(W - 1, H - 1) > 3 * W / 4) {
      if (c.L(W - 1, H / 4) < c.L(W - 1, 0)) return false;
    }
    if (c.row(3 * H / 8) != 1 || c.row(H / 4) != 1) return false;
    int w;
    if (g->descender == 1) {
      w = 100;
    } else {
      w = c.Black(0, 0, H / 2, H - 1) ? 100 : 98;
      if (c.L(W - 1, H / 2) + 2 >= c.R(0, H / 2)) mulf(w, 99);
      if (c.L(W - 1, H - 1) < c.L(W - 1, H - 2)) mulf(w, 97);
      if (c.L(W - 1, H - 2) > W / 2) mulf(w, 97);
    }
    if (g->ascender == 0) mulf(w, 90);
    setac(bx, 'J', w);
    return w > 99;
  };

  if (small_i()) return 'i';
  small_j();
  capital_I();
  if (capital_J()) return 'J';
  return bx->c;
}

}  // namespace tavu
