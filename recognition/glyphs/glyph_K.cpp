// The capital K: a straight stem with two straight arms meeting it from the right.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_K(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;

  // The stem.
  if (!glyph::every_row(H / 8, H - H / 8, [&](int y) { return cell.Black(0, W / 2, y, y); }))
    return bx->c;

  // The upper notch between the arm and the stem, hanging from the top.
  {
    bool reached = false;
    for (int x = x0 + W / 4; x <= x1 - W / 4 && !reached; x++) {
      const int v = page.D(x, y0, H - 1);
      if (v > 3 * H / 4) return bx->c;
      reached = v >= H / 4;
    }
    if (!reached) return bx->c;
  }

  // The lower notch, rising from the bottom; a step to the left continues it.
  {
    int vmax = 0;
    for (int x = x0 + W / 4; x <= x1 - W / 4; x++)
      vmax = std::max(vmax, glyph::bottom_notch(page, x, y1, H));
    if (vmax <= H / 8) return bx->c;
    if (vmax < H / 4) weight = 80;
  }

  // The arms apart from the stem near the top and near the bottom, meeting it in the middle.
  if (!page.some_col_crosses(x0 + W / 3, x1 - W / 8 + 1, 2)) return bx->c;
  if (!page.some_row_crosses(y0, y0 + H / 4 + 1, 2) ||
      (W <= 9 && !page.some_row_crosses(y0 + H / 3, y1 - H / 3 + 1, 1)) ||
      !page.some_row_crosses(y1 - H / 4, y1 + 1, 2))
    return bx->c;
  if (!page.Black(x1 - W / 3, x1, y0, y0 + H / 8)) return bx->c;

  // The left edge receding in the middle (as in X) is no straight stem.
  if (H > 16 && cell.R(0, H / 4) + cell.R(0, 3 * H / 4) < 2 * cell.R(0, H / 2) - W / 32 - 2)
    return bx->c;

  // The right margin is widest at the notch.
  {
    const int c = page.L(x1, y0 + H / 4, W);
    if (c > W / 2) return bx->c;
    const int d = std::max(page.L(x1, y0 + H / 2, W), page.L(x1, y0 + 3 * H / 8, W));
    if (c >= d || page.L(x1, y1 - H / 4, W) >= d) return bx->c;
  }

  // Landmarks: stem centres (sa, sb), the upper arm tip (N, M), the lower arm tip (J, I), the
  // notch (L, K) and the junction (O, P), as a column and a row (or margin and row).
  const int sa = cell.R(0, H / 4) + cell.first_stroke(H / 4) / 2;
  const int sb = cell.R(0, H - H / 4) + cell.first_stroke(H - H / 4) / 2;
  int N = 0, M = cell.L(W - 1, 0);
  int J = H - 1, I = cell.L(W - 1, H - 1);
  int L = H / 2, K = cell.L(W - 1, H / 2);
  int O = W - cell.L(W - 1, H / 2) - 1, P = H / 2;
  for (int q = 0; q < H / 4; q++) {
    if (cell.L(W - 1, q) < M) {
      M = cell.L(W - 1, q);
      N = q;
    }
    if (cell.L(W - 1, H - q - 1) < I) {
      I = cell.L(W - 1, H - q - 1);
      J = H - q - 1;
    }
    for (const int y : {H / 2 + q, H / 2 - q})
      if (cell.L(W - 1, y) > K) {
        K = cell.L(W - 1, y);
        L = y;
      }
    const int y = H / 2 - q;
    const int past = cell.past_first_stroke(y);
    const int second = past + cell.R(past, y);
    for (const int x : {second, W - cell.L(W - 1, y) - 1})
      if (x < O) {
        O = x;
        P = y;
      }
  }
  const int xa = W - M - 1 - cell.bL(W - M - 1, N) / 4;
  const int xb = W - I - 1 - cell.bL(W - I - 1, J) / 4;
  const int xk = W - K - 1 - cell.bL(W - K - 1, L) / 4;
  O += cell.bR(O, P) / 4;

  if (cell.G2(sa, H / 4, sb, H - H / 4) < 95) return bx->c;

  if (W < 9) {
    if (H < 16 && !g->ascender) return bx->c;
    // Too narrow for the arm lines: one of the leftmost columns must carry the stem.
    if (cell.bD(0, 1) <= 3 * W / 4 && cell.bD(1, 1) <= 3 * W / 4 && cell.bD(2, 1) <= 3 * W / 4)
      return bx->c;
  } else {
    if (xk > 5 * W / 8 || O > 5 * W / 8) return bx->c;
    // Straight arms from the junction to the upper tip and from the notch to the lower tip.
    const int t = cell.bL(O, P, O);
    if (cell.G2(O, P, xa, N) < 95 && cell.G2(O - t / 2, P, xa, N) < 95) return bx->c;
    if (cell.G2(xk, L, xb, J) < 95) return bx->c;
    if (xk + cell.bR(xk, L) >= xb) return bx->c;
  }

  // The lower arm reaches the right edge: a hole must then reach down into the lower part.
  if (cell.L(W - 1, H - H / 4 - 1) <= W / 8) {
    mulf(weight, 99);
    if (g->holes.num > 0 && g->holes.hole[0].y1 < H - H / 3 - 1) return bx->c;
  }

  if (m3) {
    if (!g->ascender) mulf(weight, 96);
    if (g->descender) mulf(weight, 96);
  }
  setac(bx, 'K', weight);
  return bx->c;
}

}  // namespace tavu
