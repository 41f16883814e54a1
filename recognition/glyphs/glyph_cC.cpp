// c and C: a bowl open to the right; a G is noticed on the way.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// A white pixel with black to its right, above it and above right: the inner corner of a
// spur, searched for x in [xa, xb) and y in [ya, yb).
bool spur(const glyph::view &v, int xa, int xb, int ya, int yb) {
  for (int x = xa; x < xb; x++)
    for (int y = ya; y < yb; y++)
      if (!v.black(x, y) && v.black(x + 1, y) && v.black(x + 1, y - 1) && v.black(x, y - 1))
        return true;
  return false;
}

}  // namespace

code_t glyph_cC(const glyph_ctx *g) {
  const box *b = g->box;
  const glyph::view v = glyph::cell_view(g), pg = glyph::page_view(g);
  const int W = v.W, H = v.H;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1, u = x0 + W / 2;
  if (W < 3 || H < 3 || g->holes.num > 1) return b->c;

  if (!pg.Black(x0, x0 + W / 3, y0 + H / 2, y0 + H / 2)) return b->c;
  if (!pg.Black(u, u, y1 - H / 3, y1)) return b->c;
  if (!pg.Black(u, u, y0, y0 + H / 3)) return b->c;
  if (pg.row((y0 + y1) / 2, x0, (x0 + x1) / 2) > 1) return b->c;

  // The opening on the right.
  int j = y0 + H / 4;
  while (j < y0 + 3 * H / 4 && pg.Black(u, x1, j, j)) j++;
  if (j >= y0 + 3 * H / 4) return b->c;

  const int A = v.bR(v.R(0, H / 2), H / 2);
  if (A > W / 2) return b->c;

  // The opening reaches down below the middle.
  int reach = 0;
  for (int x = u; x < x0 + 6 * W / 8; x++) {
    const int r = pg.D(x, j) + j - 1;
    if (r > reach) reach = r;
  }
  if (reach < y0 + 5 * H / 8 - A / 2) return b->c;

  // The row where the upper arm ends.
  const int F = std::min(j - pg.U(x0 + 5 * W / 8, j) + 1, j - pg.U(u, j) + 1);
  if (F > y0 + H / 4 + A / 2) return b->c;

  // The lower arm.
  int i = j;
  while (i < y1 - H / 8 && !pg.Black(u, x1, i, i)) i++;
  if (i - j < H / 6) return b->c;
  if (pg.X(u, i - 1, x1, y0) <= 0) return b->c;
  if (pg.R(x0, y0 + 3 * H / 4) > W / 16 && pg.X(u, F, x1, y1) <= 0 &&
      pg.X(u, y1 - H / 4, x1, y1) <= 0)
    return b->c;

  int weight = spur(v, W / 2, W - 1, H / 2, H - H / 8 - 1) ? 95 : 100;

  // The left side bulges most at mid height.
  for (int y = 0; y < H; y++)
    if (v.R(0, y) < v.R(0, H / 2) - W / 32 - 1) return b->c;

  if (!g->ascender) {
    // Under the upper arm, the columns at both of its ends must not be crossed twice.
    const int K = v.R(0, H / 2) + v.bR(v.R(0, H / 2), H / 2);
    const int yk = H / 2 - v.U(K, H / 2) - 1;
    const int M = v.bR(K, yk), N = v.R(K + M, yk);
    if ((v.col(K, 1, H / 2) > 1 || v.col(K + 1, 1, H / 2) > 1) &&
        (v.col(K + M + N - 1, 1, H / 2) > 1 || v.col(K + M + N, 1, H / 2) > 1))
      return b->c;
  }

  if (H > 16 && 3 * W < H && g->ascender && 2 * v.R(0, H / 2) >= v.R(0, H - H / 16 - 1) &&
      v.row(H / 4) < 2)
    return b->c;

  // Solid bars on the left, top and bottom with an empty right side: a square bracket.
  if (pg.Solid(x0, x0, y0, y1) && pg.Solid(x0, x1, y0, y0) && pg.Solid(x0, x1, y1, y1) &&
      pg.Empty(x1, x1, y0 + 1, y1 - 1))
    return b->c;

  {
    // Closed on the right at mid height, with both ends reaching further right than the rows
    // just inside them.
    const int M = v.R(0, H / 2) + W / 8, N = v.L(W - 1, H / 2);
    if ((N < W / 2 || N <= 2) && g->ascender && H > 7 && M < v.R(0, 7 * H / 8) &&
        M < v.R(0, H / 8) && v.L(W - 1, H - H / 16 - 1) < v.L(W - 1, H - H / 8 - 1) &&
        v.L(W - 1, H / 16) < v.L(W - 1, H / 8))
      return b->c;
  }

  if (g->ascender) {
    // The lower arm turns into a bar at mid height.
    if (H > 15 && W > 7 && i - y0 - 1 < 9 * H / 16 && j - y0 <= H / 4 &&
        v.D(5 * W / 8, i - y0 - 1) > H / 4) {
      setac(g->box, 'G', 90);
      return g->box->c;
    }
    if (!spur(v, W / 2, W - 1, 1, H / 4)) mulf(weight, 98);
    if (2 * W < H) mulf(weight, 99);
  }

  if (v.L(W - 1, H / 2) < 6 * W / 8) mulf(weight, 98);
  const int top = v.D(W / 2, 0);
  if (v.L(W - 1, H / 16) >= W / 2 && 2 < top && top < H / 2 && top > H / 8) return b->c;
  if (H >= 3 * W && H > 12) mulf(weight, 99);
  if (v.U(W - 1, H - 1) == 0 && v.U(W / 2, H - 1) > H / 8) mulf(weight, 95);
  if (v.D(W - 1, 0) == 0 && top > H / 8) mulf(weight, 95);
  if (v.R(0, H - H / 8 - 1) >= W / 2) mulf(weight, 95);
  if (v.R(0, H / 8) >= W / 2) mulf(weight, 98);

  if (g->descender) mulf(weight, 96);
  setac(g->box, g->ascender ? 'C' : 'c', weight);
  return g->box->c;
}

}  // namespace tavu
