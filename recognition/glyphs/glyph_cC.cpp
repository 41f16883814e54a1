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
bool spur(const glyph::view &cell, int xa, int xb, int ya, int yb) {
  return glyph::some_col(xa, xb, [&](int x) {
    return glyph::some_row(ya, yb, [&](int y) {
      return !cell.black(x, y) && cell.black(x + 1, y) && cell.black(x + 1, y - 1) &&
             cell.black(x, y - 1);
    });
  });
}

}  // namespace

code_t glyph_cC(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int u = x0 + W / 2;
  if (W < 3 || H < 3 || g->holes.num > 1) return bx->c;

  if (!page.Black(x0, x0 + W / 3, y0 + H / 2, y0 + H / 2)) return bx->c;
  if (!page.Black(u, u, y1 - H / 3, y1)) return bx->c;
  if (!page.Black(u, u, y0, y0 + H / 3)) return bx->c;
  if (page.row((y0 + y1) / 2, x0, (x0 + x1) / 2) > 1) return bx->c;

  // The opening on the right.
  int j = y0 + H / 4;
  while (j < y0 + 3 * H / 4 && page.Black(u, x1, j, j)) j++;
  if (j >= y0 + 3 * H / 4) return bx->c;

  const int A = cell.first_stroke(H / 2);
  if (A > W / 2) return bx->c;

  // The opening reaches down below the middle.
  int reach = 0;
  for (int x = u; x < x0 + 6 * W / 8; x++) {
    const int r = page.D(x, j) + j - 1;
    if (r > reach) reach = r;
  }
  if (reach < y0 + 5 * H / 8 - A / 2) return bx->c;

  // The row where the upper arm ends.
  const int F = std::min(j - page.U(x0 + 5 * W / 8, j) + 1, j - page.U(u, j) + 1);
  if (F > y0 + H / 4 + A / 2) return bx->c;

  // The lower arm.
  int i = j;
  while (i < y1 - H / 8 && !page.Black(u, x1, i, i)) i++;
  if (i - j < H / 6) return bx->c;
  if (page.X(u, i - 1, x1, y0) <= 0) return bx->c;
  if (page.R(x0, y0 + 3 * H / 4) > W / 16 && page.X(u, F, x1, y1) <= 0 &&
      page.X(u, y1 - H / 4, x1, y1) <= 0)
    return bx->c;

  int weight = spur(cell, W / 2, W - 1, H / 2, H - H / 8 - 1) ? 95 : 100;

  // The left side bulges most at mid height.
  if (glyph::some_row(0, H, [&](int y) { return cell.R(0, y) < cell.R(0, H / 2) - W / 32 - 1; }))
    return bx->c;

  if (!g->ascender) {
    // Under the upper arm, the columns at both of its ends must not be crossed twice.
    const int K = cell.past_first_stroke(H / 2);
    const int yk = H / 2 - cell.U(K, H / 2) - 1;
    const int M = cell.bR(K, yk), N = cell.R(K + M, yk);
    if ((cell.col(K, 1, H / 2) > 1 || cell.col(K + 1, 1, H / 2) > 1) &&
        (cell.col(K + M + N - 1, 1, H / 2) > 1 || cell.col(K + M + N, 1, H / 2) > 1))
      return bx->c;
  }

  if (H > 16 && 3 * W < H && g->ascender && 2 * cell.R(0, H / 2) >= cell.R(0, H - H / 16 - 1) &&
      cell.row(H / 4) < 2)
    return bx->c;

  // Solid bars on the left, top and bottom with an empty right side: a square bracket.
  if (page.Solid(x0, x0, y0, y1) && page.Solid(x0, x1, y0, y0) && page.Solid(x0, x1, y1, y1) &&
      page.Empty(x1, x1, y0 + 1, y1 - 1))
    return bx->c;

  {
    // Closed on the right at mid height, with both ends reaching further right than the rows
    // just inside them.
    const int M = cell.R(0, H / 2) + W / 8, N = cell.L(W - 1, H / 2);
    if ((N < W / 2 || N <= 2) && g->ascender && H > 7 && M < cell.R(0, 7 * H / 8) &&
        M < cell.R(0, H / 8) && cell.L(W - 1, H - H / 16 - 1) < cell.L(W - 1, H - H / 8 - 1) &&
        cell.L(W - 1, H / 16) < cell.L(W - 1, H / 8))
      return bx->c;
  }

  if (g->ascender) {
    // The lower arm turns into a bar at mid height.
    if (H > 15 && W > 7 && i - y0 - 1 < 9 * H / 16 && j - y0 <= H / 4 &&
        cell.D(5 * W / 8, i - y0 - 1) > H / 4) {
      setac(bx, 'G', 90);
      return bx->c;
    }
    if (!spur(cell, W / 2, W - 1, 1, H / 4)) mulf(weight, 98);
    if (2 * W < H) mulf(weight, 99);
  }

  if (cell.L(W - 1, H / 2) < 6 * W / 8) mulf(weight, 98);
  const int top = cell.D(W / 2, 0);
  if (cell.L(W - 1, H / 16) >= W / 2 && 2 < top && top < H / 2 && top > H / 8) return bx->c;
  if (H >= 3 * W && H > 12) mulf(weight, 99);
  if (cell.U(W - 1, H - 1) == 0 && cell.U(W / 2, H - 1) > H / 8) mulf(weight, 95);
  if (cell.D(W - 1, 0) == 0 && top > H / 8) mulf(weight, 95);
  if (cell.R(0, H - H / 8 - 1) >= W / 2) mulf(weight, 95);
  if (cell.R(0, H / 8) >= W / 2) mulf(weight, 98);

  if (g->descender) mulf(weight, 96);
  setac(bx, g->ascender ? 'C' : 'c', weight);
  return bx->c;
}

}  // namespace tavu
