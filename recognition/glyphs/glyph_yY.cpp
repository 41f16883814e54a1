// y and Y, measured on the cell: a deep notch between two arms above a single tail, then a V
// whose arms meet in a fork above a tail running down. Each test proposes y or Y by the zones
// the glyph reaches; the box's character is returned.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

struct point {
  int x, y;
};

// y or Y with a notch between the arms; false when the shape does not fit.
bool with_notch(const glyph_ctx *g, code_t &letter, int &weight) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 4 || g->holes.num > 1) return false;
  weight = 100;

  if (cell.row(H / 8) < 2 && cell.row(1) < 2) return false;
  if (cell.row(H - 1) != 1 && cell.row(H - 2) != 1) return false;
  if (cell.col(W - 1) != 1 && cell.col(W - 2) != 1) return false;
  if (cell.col(W / 3, H / 4, H - 1) != 2 && cell.col(W / 2, H / 4, H - 1) != 2) return false;

  // The notch: the deepest white from the top in the middle half.
  int dn = 0, xn = W / 4;
  for (int x = W / 4; x < W - W / 4; x++) {
    const int d = cell.D(x, 0);
    if (d > dn) dn = d, xn = x;
  }
  if (dn < 3 * H / 8 || dn > 3 * H / 4) return false;

  // The notch is closed on both sides in row h8.
  const int h8 = H / 8;
  if (cell.L(xn, h8) > xn) return false;
  const int rn = cell.R(xn, h8);
  if (xn + rn >= W) return false;

  if (!glyph::every_row(h8, dn - H / 8, [&](int y) {
        return cell.row(y, xn, W - 1) == 1 && cell.row(y, 0, xn) >= 1;
      }))
    return false;

  const int yc = H - H / 8 - 1;
  const int xc = W - 1 - cell.L(W - 1, yc);
  if (xc > 3 * W / 4) weight = 99;

  // The right arm runs straight down to the tail.
  if (cell.L(W - 1, H - 1) <= 0) return false;
  if (cell.G2(xn + rn, h8, xc, yc) <= 94) return false;

  if (!g->descender && !g->ascender) {
    letter = 'y';
    mulf(weight, 98);
  } else if (!g->descender) {
    letter = 'Y';
  } else if (!g->ascender) {
    letter = 'y';
  } else if (H >= 14) {
    letter = 'y';
    mulf(weight, 98);
  } else {
    letter = 'Y';
  }
  return true;
}

// y or Y as a V with a tail; false when the shape does not fit.
bool v_with_tail(const glyph_ctx *g, code_t &letter, int &weight) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 4 || g->holes.num > 1) return false;
  weight = 100;

  // The left arm starts near the left edge at the top, further in when the tail ends there.
  const int s = page.Black(x0, x0, y1 - H / 8, y1) ? W / 2 : 3 * W / 8;
  if (!page.Black(x0, x0 + s, y0 + H / 8, y0 + H / 8)) return false;

  if (cell.row(H / 8) != 2 && cell.row(1) != 2) return false;
  if (cell.row(H - 1) != 1 && cell.row(H - 2) != 1) return false;
  if (cell.col(W - 1) != 1 && cell.col(W - 2) != 1 && cell.col(W - W / 8 - 1) != 1) return false;

  const int yc = H - H / 8 - 1;
  if (cell.R(0, yc) > W / 8 + 1 + cell.L(W - 1, yc)) return false;

  int deepest = 0;
  for (int x = W / 4; x < W - W / 4; x++) deepest = std::max(deepest, cell.D(x, 0));
  if (deepest < H / 4 || deepest > 5 * H / 8) return false;

  // The tops of the arms: where each comes nearest its edge.
  int la = W, ya = 0, ra = W, yr = 0;
  for (int y = 0; y < H / 4; y++) {
    const int r = cell.R(0, y), l = cell.L(W - 1, y);
    if (r < la) la = r, ya = y;
    if (l < ra) ra = l, yr = y;
  }
  if (yr > H / 8) return false;

  // The fork: the row where the gap between the arms is narrowest, and its middle.
  int gm = W, yf = H / 4, xf = W;
  for (int y = H / 4; y < 3 * H / 4 && cell.row(y) >= 2; y++) {
    const int l = cell.L(W - 1, y);
    const int bl = cell.bL(W - l - 1, y);
    const int xg = W - 1 - l - bl;
    const int gap = cell.L(xg, y);
    if (gap <= gm) gm = gap, yf = y, xf = xg - gap / 2;
  }
  int yF = yf + H / 16 + 1;
  yF += cell.bD(xf, yF, gm) / 2;

  const point Pl{la + cell.bR(la, ya) / 2, ya};
  point Pr{W - 1 - cell.bL(W - 1, yr) / 2, yr};
  const point Pf{xf, yF};
  point Pt{W - 1 - cell.L(W - 1, yc), yc};
  if (Pt.x > 3 * W / 4) return false;

  // When the foot of the tail turns away, aim at the middle of the tail's stroke.
  int mn = W - 1;
  bool bent = false;
  for (int k = 0; k < H / 4 && !bent; k++) {
    const int l = cell.L(W - 1, H - 1 - k);
    bent = l > mn + W / 16 + 1;
    mn = std::min(mn, l);
  }
  if (bent) Pt.x -= cell.bL(Pt.x, yc) / 2;

  // Straight arms into the fork and a straight tail out of it.
  if (cell.G2(Pl.x, Pl.y, Pf.x, Pf.y) <= 94 && cell.G2(Pl.x, Pl.y, xf - 1, yF) <= 94) return false;
  if (cell.G2(Pr.x, Pr.y, Pf.x, Pf.y) < 95 && cell.G2(Pr.x, Pr.y, xf - 1, yF) < 95) {
    // Aim from further down the outer edge of the right arm instead.
    Pr.x += cell.bR(Pr.x, yr, W / 4) - 1;
    Pr.y = yr + cell.bD(Pr.x, yr, H / 8) - 1;
    if (cell.G2(Pr.x, Pr.y, Pf.x, Pf.y) < 95) return false;
  }
  if (cell.G2(Pf.x, Pf.y, Pt.x, Pt.y) <= 94) return false;

  // A V whose arms both run straight to the bottom point.
  if (yF >= 5 * H / 8 && !g->descender && cell.G2(Pl.x, Pl.y, Pt.x, Pt.y) >= 96 &&
      cell.G2(Pr.x, Pr.y, Pt.x, Pt.y) >= 96)
    return false;

  // A left side not indented at mid-height counts against.
  const int a = cell.R(0, H / 8), m = cell.R(0, H / 2), e = cell.R(0, H - 1);
  if (2 * m < a + e) weight = 98;
  if (2 * m <= a + e) mulf(weight, 98);
  if (2 * m <= a + e + 1) mulf(weight, 98);
  if (!g->descender && !g->ascender) mulf(weight, 98);

  letter = 'y';
  if (y0 < m2 - (m2 - m1) / 4) {
    letter = 'Y';
    if (g->descender) mulf(weight, 98);
  }
  return true;
}

}  // namespace

code_t glyph_yY(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3) return bx->c;

  code_t letter = 'y';
  int weight = 0;
  if (with_notch(g, letter, weight)) setac(bx, letter, weight);
  if (v_with_tail(g, letter, weight)) setac(bx, letter, weight);
  return bx->c;
}

}  // namespace tavu
