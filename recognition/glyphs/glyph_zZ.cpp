// z and Z, measured on the cell unless on the page: a top bar, a diagonal from the top right to
// the bottom left and a bottom bar; Z when it reaches up.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_zZ(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int Wc = cell.p->x, Hc = cell.p->y;  // the cell's own size
  if (W < 4 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;

  // Only the diagonal crosses the middle row.
  if (cell.Black(0, W / 8, H / 2, H / 2) || cell.Black(W - W / 8 - 1, W - 1, H / 2, H / 2))
    return bx->c;
  if (!cell.Black(0, W / 4, 0, H / 4) || !cell.Black(W - W / 4 - 1, W - 1, 0, H / 4) ||
      !cell.Black(0, W / 4, H - H / 4 - 1, H - 1) ||
      !cell.Black(W - W / 4 - 1, W - 1, H - H / 4 - 1, H - 1))
    return bx->c;
  if (!cell.Black(W / 3, W - W / 3 - 1, H / 2, H / 2)) return bx->c;
  if (W <= 4 && cell.col(1) != 2) return bx->c;
  if (W >= 9 && cell.col(W / 2) != 3 && cell.X(W / 3, 0, 2 * W / 3, H - 1) != 3) return bx->c;
  if (cell.X(0, H / 2 + 1, W - 1, H / 2 - 1) != 1) return bx->c;

  // The bars: the top one over the right, the bottom one over the left part.
  const int xt = x0 + W / 3, xb = x0 + W / 8;
  if (!glyph::every_col(xt, xt + W / 2 + 1,
                        [&](int x) { return page.Black(x, x, y0, y0 + H / 5); }) ||
      !glyph::every_col(xb, xb + W / 2 + 1,
                        [&](int x) { return page.Black(x, x, y1 - H / 5, y1); }))
    return bx->c;

  // The diagonal runs from the top right to the bottom left.
  const int t = W / 8 + (W / 8 < 2 ? 1 : 0);
  if (!glyph::every_row(H / 8, H - H / 8, [&](int y) {
        const int xc = W - 1 - W * y / H;
        return cell.Black(xc - t, xc + t, y, y);
      }))
    return bx->c;

  // Without a long bar in the two top rows, the top right corner is not rounded.
  if (cell.bL(Wc - 2, 0) < W / 2 && cell.bL(Wc - 2, 1) < W / 2 &&
      cell.L(Wc - 1, H / 16) > cell.L(Wc - 1, H / 8) + (W + 16) / 32)
    return bx->c;

  // Up from the bottom left into the bottom bar, then along the diagonal to the top.
  int x = x0, y = y1;
  page.walk(x, y, UP, STOP);
  if (y < y1 - H / 3) return bx->c;
  page.walk(x, y, RIGHT, UP);
  if (x < x0 + W / 2 || y > y0) return bx->c;
  // From the right, into the diagonal below the top bar and through it.
  x = x1, y = y0 + H / 4;
  page.walk(x, y, LEFT, STOP);
  if (x < x1 - W / 3) return bx->c;
  page.walk(x, y, STOP, LEFT);
  if (x < x1 - 5 * W / 8) return bx->c;
  // From the left, up through the bottom bar, then into the diagonal and through it.
  x = x0, y = y1 - H / 4;
  page.walk(x, y, STOP, UP);
  y -= H / 16;
  page.walk(x, y, RIGHT, STOP);
  if (x > x0 + W / 3) return bx->c;
  page.walk(x, y, STOP, RIGHT);
  if (x > x0 + 5 * W / 8) return bx->c;

  // The right side above the middle does not step inwards going up.
  int mn = W;
  for (int r = Hc - H / 2 - 1; r >= H / 4; r--) {
    const int l = cell.L(Wc - 1, r, W - 1);
    if (l >= mn + 2) return bx->c;
    mn = std::min(mn, l);
  }

  if (g->holes.num > 0) return bx->c;

  // The top bar gives way to the diagonal on the right below it, the bottom bar to the diagonal
  // on the left above it.
  int maxp = 0, yp = 0, minq = W - 1, q2 = 0;
  for (int r = 0; r < H / 4; r++) {
    const int l = cell.L(W - 1, r);
    const int q = W - l - cell.last_stroke(r);
    if (W - l >= maxp) maxp = W - l, yp = r;
    minq = std::min(minq, q);
    if (q >= q2 && r > yp) q2 = q;
  }
  int minr = W - 1, yr = H - 1, maxe = 0, e2 = W - 1;
  for (int r = H - 1; r > H - H / 3 - 1; r--) {
    const int left = cell.R(0, r);
    const int e = cell.past_first_stroke(r);
    if (left <= minr) minr = left, yr = r;
    maxe = std::max(maxe, e);
    if (e <= e2 && r < yr) e2 = e;
  }
  if (3 * q2 < maxp + 2 * minq || 3 * e2 > minr + 2 * maxe) return bx->c;

  if (2 * q2 < maxp + minq) weight = 97;
  if (maxe + minr < 2 * e2) mulf(weight, 97);
  if (cell.L(W - 1, 5 * H / 16) < cell.L(W - 1, H / 8)) mulf(weight, 96);
  if (cell.L(W - 1, H / 4) < cell.L(W - 1, H / 16)) mulf(weight, 98);
  if (cell.R(0, H / 4) < W / 2 && cell.L(W - 1, 3 * H / 4) > W / 4) mulf(weight, 96);
  if (g->descender) mulf(weight, 96);
  if (W < 6) {
    mulf(weight, 99);
    if (H >= 10) mulf(weight, 98);
  }

  setac(bx, g->ascender ? 'Z' : 'z', weight);
  return bx->c;
}

}  // namespace tavu
