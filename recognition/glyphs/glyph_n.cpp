// n: two legs joined by an arch at the top. Measured on the cell.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_n(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);

  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;
  const int h4 = H / 4, h2 = H / 2, w2 = W / 2;
  int weight;

  const int c4 = cell.row(h4);
  if (c4 != 2 && c4 != 3 && cell.row(h2) != 2) return bx->c;
  if (g->ascender && cell.D(w2, 0) > H / 8) return bx->c;

  const int y58 = 5 * H / 8;
  if (cell.row(y58, 0, w2) != 1 && cell.row(y58 - 1, 0, w2) != 1 && cell.row(y58, w2, W - 1) < 1)
    return bx->c;

  // The arch closes the upper right.
  const int xu = W - W / 4 - 1;
  const int v = cell.D(xu, 0);
  if (v > h2) return bx->c;
  if (v >= 2 && cell.Black(xu, W - 1, 0, v - 2)) return bx->c;

  if (cell.row(3 * H / 4, 0, w2) == 1 && cell.row(3 * H / 4, w2, W - 1) == 0) return bx->c;

  if (cell.row(h2 - H / 8) == 2 && cell.row(h2) == 2) {
    // Two legs on the middle row.
    int a = cell.R(0, h2);
    if (a > W / 4) return bx->c;
    a += cell.bR(a, h2, W - a);
    if (a > w2) return bx->c;
    const int e = a + cell.R(a, h2, W - a);
    if (e < w2) return bx->c;
    if (e + cell.bR(e, h2, W - e) < 3 * W / 4) return bx->c;

    // The arch over the gap is not deeper than allowed.
    int E = cell.row(13 * H / 16, w2, W - 1) == 2 ? 3 * H / 8 : h4;
    if (E < 2 && E < h2) E++;
    if (glyph::some_col(a, e, [&](int x) { return cell.D(x, 0) >= E; })) return bx->c;
    if (!glyph::some_col(a, e, [&](int x) { return cell.U(x, H - 1) > h4; })) return bx->c;

    // The arch does not thin out suddenly towards the right leg.
    int mx = 0;
    for (int x = (a + e) / 2; x < e; x++) {
      const int t = cell.bD(x, cell.D(x, 0));
      mx = std::max(mx, t);
      if (t < mx / 2) return bx->c;
    }

    weight = 100;
    if (H > 7) {
      const int y8 = H - H / 8 - 1, yh = H - h2 - 1;
      // The glyph narrows towards the bottom.
      if (cell.L(W - 1, yh) + cell.R(0, yh) < cell.L(W - 1, y8) + cell.R(0, y8) - W / 8 - 1)
        weight = 90;
    }
  } else {
    // Three strokes: a serif or a broken arch.
    if (cell.row(h2) != 3 && cell.row(h2 - H / 8) != 3) return bx->c;
    const int ya = h2 - H / 8;
    int a = cell.R(0, ya);
    if (a > W / 4) return bx->c;
    a += cell.bR(a, ya);
    if (a > w2) return bx->c;
    a += cell.R(a, ya);
    if (cell.col(a, 0, h2 - h4) != 0) return bx->c;
    if (cell.col(a + cell.bR(a, ya), h2 + 1, H - 1) != 0) return bx->c;
    weight = 100;
  }

  // The right leg reaches up to the arch.
  const int r = cell.L(W - 1, h2);
  if (r > 5 && cell.Black(W - r / 2 - 1, W - r / 2 - 1, 0, h2)) return bx->c;
  const int q = W - r - 1 - cell.bL(W - r - 1, h2);
  if (!cell.Black(q, q, 0, h2)) return bx->c;

  if (!cell.black(w2, h4) && cell.Empty(w2, W - 1, H - 2, H - 2) && cell.Black(w2, w2, h4, H - 2))
    return bx->c;

  // A dot above belongs to another letter.
  if (bx->dots > 0 && m1 != 0 && page.Black((x0 + x1) / 2, x1, m1, y0 - 1) &&
      (cell.row(0) > 2 || cell.row(1) > 2))
    return bx->c;

  int gl = cell.L(W - 1, H - 1);
  if (cell.L(W - 1, H - 2) > w2) gl = cell.L(W - 1, H - 2);
  const int k = cell.L(W - 1, H - h4 - 1);
  if (g->ascender && gl - k > 1) return bx->c;
  if (g->ascender && !cell.black(0, H - 1) && !cell.black(0, H - 2) && !cell.black(0, 1) &&
      !cell.black(0, 2))
    return bx->c;

  if (cell.row(h4) > 2) mulf(weight, 98);
  if (g->ascender || 2 * y0 < m1 + m2) mulf(weight, 96);
  if (g->descender) mulf(weight, 96);

  setac(bx, 'n', weight);
  return weight > 99 ? 'n' : bx->c;
}

}  // namespace tavu
