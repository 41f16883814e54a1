// p and P: a stem on the left with a bowl at its top right.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_pP(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 2) return bx->c;

  if (!cell.Black(0, W / 2, 3 * H / 4, 3 * H / 4)) return bx->c;
  if (!cell.Black(0, W / 2, H / 2, H / 2)) return bx->c;
  if (!cell.Black(W / 4, W - 1, H / 4, H / 4)) return bx->c;

  // Open at the lower right, with the bowl above it crossed twice.
  const int vr = cell.L(W - 1, 3 * H / 4);  // the open space at the lower right
  if (vr < W / 4) return bx->c;
  const int xv = x1 - 3 * vr / 4, ye = y1 - 3 * H / 16;
  if (page.col(xv, y0, ye) != 2 && page.col(x0 + W / 2, y0, ye) != 2 &&
      page.col(x0 + W / 2 + 1, y0, ye) != 2)
    return bx->c;

  // The stem alone below, stem and bowl above.
  if (cell.row(7 * H / 8) != 1 && cell.row(7 * H / 8 - 1) != 1) return bx->c;
  if (cell.row(H / 4) != 2 && cell.row(H / 4 + 1) != 2 && cell.row(H / 4 - 1) != 3) return bx->c;

  int xs = cell.R(0, H / 2);
  if (xs > 0) xs--;
  if (cell.row(H / 4, xs, W - 1) != 2 && cell.row(H / 4 + 1, xs, W - 1) != 2) return bx->c;

  // The left margin never passes the stem's right edge, taken as the straight line through
  // its ends on rows 3H/8 and 7H/8.
  const int D = cell.R(0, 3 * H / 8);
  int weight = D < W / 2 ? 100 : 90;
  {
    const int F = cell.first_stroke(3 * H / 8), G = cell.R(0, 7 * H / 8),
              K = cell.first_stroke(7 * H / 8);
    if (glyph::some_row(H / 8, 7 * H / 8, [&](int y) {
          return cell.R(0, y) > W / 16 + D + F + (8 * y - 3 * H) * (G + K - D - F) / (4 * H);
        }))
      return bx->c;
  }

  // Below the bowl the right side opens by more than half the width, and stays empty.
  int j = H / 3, widest = 0;
  for (; j < H; j++) {
    const int m = cell.L(W - 1, j);
    if (m > widest) widest = m;
    if (widest > W / 2) break;
  }
  if (j >= H && widest < W / 2) return bx->c;
  if (widest >= W) return bx->c;
  if (cell.Black(3 * W / 4, W - 1, j, H - 1)) return bx->c;

  const int d = num_hole(x0, x1, y0, y1 - H / 5, bx->p, g->cs, nullptr);
  if (d == 0 && g->holes.num == 0) mulf(weight, 90);
  if (d > 1 || g->holes.num > 1 || d < g->holes.num) return bx->c;

  {
    // The bowl closes again not far below its right stroke.
    const int K = cell.L(W - 1, H / 4), M = cell.last_stroke(H / 4);
    if (cell.D(W - K - M - 1, H / 4, 3 * H / 4) > H / 2) mulf(weight, 80);
  }

  if (g->ascender == g->descender) mulf(weight, 95);
  code_t code = 'p';
  if (g->ascender && !(g->descender && H > 13)) code = 'P';
  if (g->ascender + g->descender != 1) mulf(weight, 98);
  setac(bx, code, weight);
  return bx->c;
}

}  // namespace tavu
