// V and v: two slanted strokes meeting at a narrow bottom; the ascender decides the case.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_Vv(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;

  // The notch from the top, entered right of any ink at the top middle.
  const int xs = W / 2 + cell.bR(W / 2, 0);
  const int d = cell.D(xs, 0, (H + 1) / 2);
  if (xs > 3 * W / 4 || d - 1 < H / 4) return bx->c;

  // The notch is closed on both sides and the strokes meet below it.
  if (!page.Black(x0, x0 + xs, y0 + d - 1, y0 + d - 1)) return bx->c;
  if (!page.Black(x0 + xs, x1, y0 + d - 1, y0 + d - 1)) return bx->c;
  if (!page.Black(x0 + xs, x0 + xs, y1 - H / 2, y1)) return bx->c;

  if (page.Black(x0 + xs, x0 + xs, y0, y0 + H / 3) &&
      page.Black(x0 + xs + 1, x0 + xs + 1, y0, y0 + H / 3))
    return bx->c;

  // A single stroke at the top of at least one arm.
  if (cell.row(H / 8, 0, W / 2 + 1) != 1 && cell.row(H / 16, 0, W / 2 + 1) != 1 &&
      cell.row(H / 8, W / 2 + 1, W - 1) != 1)
    return bx->c;

  if (cell.row(H - H / 8 - 1) > 1 && cell.row(H - 1) > 1) return bx->c;

  // The bottom corners are empty.
  const int yb = H - H / 6 - 1;
  if (!cell.Empty(0, W / 8, yb, H - 1)) return bx->c;
  if (!cell.Empty(W - W / 8 - 1, W - 1, yb, H - 1)) return bx->c;

  // Both sides slant inward going down.
  if (!(cell.R(0, H / 6) < cell.R(0, H - H / 3 - 1))) return bx->c;
  const int y2 = H - H / 3 - 1, y7 = H - H / 8 - 1;
  if (cell.R(0, y7) < cell.R(0, y2) && cell.L(W - 1, y7) < cell.L(W - 1, y2)) return bx->c;
  if (cell.R(0, y7) <= cell.R(0, y2) && cell.L(W - 1, y7) <= cell.L(W - 1, y2)) weight = 99;
  if (!(cell.L(W - 1, H / 6) < cell.L(W - 1, y2))) return bx->c;

  // A wide bottom is no V.
  if (W >= 15 && 2 * cell.first_stroke(H - 1) > W) return bx->c;

  if (cell.row(H / 4, 0, W / 2) == 2 && cell.row(H - H / 4, W - W / 2, W - 1) == 2) return bx->c;

  // Stroke widths of a tall glyph: where one stroke remains low down it is the two arms merged,
  // wider than one arm; a stroke no wider is the stem of a Y.
  if (y0 < m2) {
    const int t = std::max(cell.first_stroke(0), cell.first_stroke(1));
    const int m = cell.first_stroke(H / 4), b = cell.first_stroke(H - 1);
    const int s = W / 32 + 2;
    if (t - m > s && b - m > s) return bx->c;
    if (t - m < s && cell.row(H - H / 4 - 1) == 1) {
      const int low = cell.first_stroke(H - H / 4 - 1);
      if (low < m + 1) return bx->c;
      if (low == m + 1) mulf(weight, 99);
    }
  }

  // Never certain, so that the later recognizers still run.
  mulf(weight, 99);
  if (cell.R(0, H - H / 4 - 1) > cell.R(0, H - 1)) mulf(weight, 96);
  if (g->descender) mulf(weight, 99);
  setac(bx, g->ascender ? 'V' : 'v', weight);
  return bx->c;
}

}  // namespace tavu
