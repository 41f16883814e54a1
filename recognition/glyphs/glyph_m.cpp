// m: three legs joined by two arches at the top. Measured on the cell.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_m(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);

  if (W < 5 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;
  const int w2 = W / 2;

  // The band of rows crossing the three legs, found from the bottom up.
  int y = H - H / 8 - 1;
  while (y > H / 2 && cell.row(y) < 3) y--;
  if (cell.row(y) >= 4) return bx->c;
  while (y > H / 2 && cell.row(y) == 3) y--;
  if (cell.row(y) >= 6) return bx->c;
  const int ym = y + 1;
  // The band's level by its top row: high below 3H/4, middle below H/2, else low; only a low
  // band changes the tests below.
  const bool low = ym <= H / 2;

  // Legs and gaps on the top row of the band; the two gaps are about equal.
  const int a = cell.R(0, ym);
  if (a > W / 4) return bx->c;
  const int s1 = a + cell.bR(a, ym, W - a);
  if (s1 > w2) return bx->c;
  const int g1 = s1 + cell.R(s1, ym, W - s1);
  if (g1 > 3 * W / 4) return bx->c;
  const int s2 = g1 + cell.bR(g1, ym, W - g1);
  if (s2 > 6 * W / 8) return bx->c;
  const int g2 = s2 + cell.R(s2, ym, W - s2);
  if (g2 < 5 * W / 8) return bx->c;
  const int d1 = g1 - s1, d2 = g2 - s2;
  if (std::abs(d1 - d2) > (d1 + d2) / 16 + 2) return bx->c;

  // Both gaps open at the bottom.
  int u1 = 0, u2 = 0;
  for (int x = s1; x < g1; x++) u1 = std::max(u1, cell.U(x, H - 1));
  for (int x = s2; x < g2; x++) u2 = std::max(u2, cell.U(x, H - 1));
  if (u1 < H / 4 || u2 < H / 4) return bx->c;

  // A notch from the top down to the middle.
  if (low && glyph::some_col(s1, g2, [&](int x) { return cell.D(x, 0) >= H / 2; })) return bx->c;

  // A wider first gap needs an even first arch.
  if (d1 > d2 + W / 16) {
    int mx = 0;
    for (int x = (s1 + g1) / 2; x < g1; x++) {
      const int t = cell.bD(x, cell.D(x, 0));
      mx = std::max(mx, t);
      if (2 * t < mx) return bx->c;
    }
  }

  if (g->descender) weight = 90;
  if (g->ascender) mulf(weight, 95);

  // The left leg stands further left at the bottom than at the top.
  if (cell.R(0, 7 * H / 8) < cell.R(1, H / 4)) {
    int w = weight;
    mulf(w, 90);
    setac(bx, 'm', w);
  }

  if (low) {
    for (int x = cell.past_first_stroke(H / 4); x < g2; x++) {
      const int d = cell.D(x, 0);
      if (d >= H / 4) mulf(weight, 99);
      if (d > (H + 2) / 4) mulf(weight, 95);
      if (3 * d > H) return bx->c;
    }
  }

  if (bx->dots != 0) mulf(weight, 99);

  setac(bx, 'm', weight);
  return weight > 99 ? 'm' : bx->c;
}

}  // namespace tavu
