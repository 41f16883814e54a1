// n: two legs joined by an arch at the top. Measured on the cell.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_n(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view cv = glyph::cell_view(g);
  const glyph::view pg = glyph::page_view(g);
  const int W = cv.W, H = cv.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0;
  const int m1 = b->m1, m2 = b->m2;

  if (W < 3 || H < 4 || g->holes.num > 1) return b->c;
  const int h4 = H / 4, h2 = H / 2, w2 = W / 2;
  int weight;

  const int c4 = cv.row(h4);
  if (c4 != 2 && c4 != 3 && cv.row(h2) != 2) return b->c;
  if (g->ascender && cv.D(w2, 0) > H / 8) return b->c;

  const int y58 = 5 * H / 8;
  if (cv.row(y58, 0, w2) != 1 && cv.row(y58 - 1, 0, w2) != 1 && cv.row(y58, w2, W - 1) < 1)
    return b->c;

  // The arch closes the upper right.
  const int xu = W - W / 4 - 1;
  const int v = cv.D(xu, 0);
  if (v > h2) return b->c;
  if (v >= 2 && cv.Black(xu, W - 1, 0, v - 2)) return b->c;

  if (cv.row(3 * H / 4, 0, w2) == 1 && cv.row(3 * H / 4, w2, W - 1) == 0) return b->c;

  if (cv.row(h2 - H / 8) == 2 && cv.row(h2) == 2) {
    // Two legs on the middle row.
    int a = cv.R(0, h2);
    if (a > W / 4) return b->c;
    a += cv.bR(a, h2, W - a);
    if (a > w2) return b->c;
    const int e = a + cv.R(a, h2, W - a);
    if (e < w2) return b->c;
    if (e + cv.bR(e, h2, W - e) < 3 * W / 4) return b->c;

    // The arch over the gap is not deeper than allowed.
    int E = cv.row(13 * H / 16, w2, W - 1) == 2 ? 3 * H / 8 : h4;
    if (E < 2 && E < h2) E++;
    for (int x = a; x < e; x++)
      if (cv.D(x, 0) >= E) return b->c;

    bool open = false;
    for (int x = a; x < e && !open; x++) open = cv.U(x, H - 1) > h4;
    if (!open) return b->c;

    // The arch does not thin out suddenly towards the right leg.
    int mx = 0;
    for (int x = (a + e) / 2; x < e; x++) {
      const int t = cv.bD(x, cv.D(x, 0));
      mx = std::max(mx, t);
      if (t < mx / 2) return b->c;
    }

    weight = 100;
    if (H > 7) {
      const int y8 = H - H / 8 - 1, yh = H - h2 - 1;
      // The glyph narrows towards the bottom.
      if (cv.L(W - 1, yh) + cv.R(0, yh) < cv.L(W - 1, y8) + cv.R(0, y8) - W / 8 - 1) weight = 90;
    }
  } else {
    // Three strokes: a serif or a broken arch.
    if (cv.row(h2) != 3 && cv.row(h2 - H / 8) != 3) return b->c;
    const int ya = h2 - H / 8;
    int a = cv.R(0, ya);
    if (a > W / 4) return b->c;
    a += cv.bR(a, ya);
    if (a > w2) return b->c;
    a += cv.R(a, ya);
    if (cv.col(a, 0, h2 - h4) != 0) return b->c;
    if (cv.col(a + cv.bR(a, ya), h2 + 1, H - 1) != 0) return b->c;
    weight = 100;
  }

  // The right leg reaches up to the arch.
  const int r = cv.L(W - 1, h2);
  if (r > 5 && cv.Black(W - r / 2 - 1, W - r / 2 - 1, 0, h2)) return b->c;
  const int q = W - r - 1 - cv.bL(W - r - 1, h2);
  if (!cv.Black(q, q, 0, h2)) return b->c;

  if (!cv.black(w2, h4) && cv.Empty(w2, W - 1, H - 2, H - 2) && cv.Black(w2, w2, h4, H - 2))
    return b->c;

  // A dot above belongs to another letter.
  if (b->dots > 0 && m1 != 0 && pg.Black((x0 + x1) / 2, x1, m1, y0 - 1) &&
      (cv.row(0) > 2 || cv.row(1) > 2))
    return b->c;

  int gl = cv.L(W - 1, H - 1);
  if (cv.L(W - 1, H - 2) > w2) gl = cv.L(W - 1, H - 2);
  const int k = cv.L(W - 1, H - h4 - 1);
  if (g->ascender && gl - k > 1) return b->c;
  if (g->ascender && !cv.black(0, H - 1) && !cv.black(0, H - 2) && !cv.black(0, 1) &&
      !cv.black(0, 2))
    return b->c;

  if (cv.row(h4) > 2) mulf(weight, 98);
  if (g->ascender || 2 * y0 < m1 + m2) mulf(weight, 96);
  if (g->descender) mulf(weight, 96);

  setac(b, 'n', weight);
  return weight > 99 ? 'n' : b->c;
}

}  // namespace tavu
