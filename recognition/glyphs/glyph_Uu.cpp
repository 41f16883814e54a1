// U and u: two stems joined by a round bottom, open at the top; the ascender decides the case.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_Uu(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;

  if (!glyph::every_row(y0 + H / 4, y1 - H / 4, [&](int y) { return page.row(y) >= 2; }))
    return bx->c;

  if (!cell.Black(W / 2, W / 2, H / 2, H - 1)) return bx->c;
  if (!cell.Black(W / 2, W - 1, H / 2, H / 2)) return bx->c;

  // The opening from the top: its deepest point, closed by black on both sides.
  int xs;
  const int mx = glyph::top_opening(cell, 3 * W / 8, W - W / 4, xs);
  if (mx < H / 4) return bx->c;
  if (!cell.Black(0, xs - 1, mx - 1, mx - 1)) return bx->c;
  if (!cell.Black(xs - 1, W - 1, mx - 1, mx - 1)) return bx->c;

  // The left stem: a single stroke, tolerated a few times.
  int k = H / 8 + 2;
  for (int y = H / 8; y < H - (H + 2) / 4 && k > 0; y++) {
    const int c = cell.row(y, 0, y > H / 2 ? W / 2 - W / 8 : W / 2);
    if (y < H / 2 && cell.row(y, W / 2, W - 1) > 1) k--;
    if (y > H / 2 && c != 1) {
      k--;
      mulf(weight, 95);
    }
  }
  if (k == 0) return bx->c;

  // The right stem: a single stroke above the middle, tolerated H/16 times.
  if (glyph::count_rows(H / 8, std::min(H - H / 4, H / 2),
                        [&](int y) { return cell.row(y, W - W / 2, W - 1) != 1; }) > H / 16)
    return bx->c;

  // The top is open and the middle hollow.
  if (!glyph::open_and_hollow(page, y0 + H / 3, y1 - H / 3)) return bx->c;

  // The bottom is closed.
  for (int x = x0 + W / 3; x <= x1 - W / 3; x++) {
    if (page.White(x, x, y1 - H / 2, y1)) return bx->c;
    if (page.White(x, x, y1 - H / 3, y1)) mulf(weight, 98);
  }

  if (cell.row(H / 4, 0, W / 2) == 2 && cell.row(H - H / 4, W - W / 2, W - 1) == 1) return bx->c;

  if (cell.R(0, H - H / 8 - 1) > cell.R(0, H - H / 16 - 1)) return bx->c;
  if (H > 15 && cell.L(W - 1, H / 16) > cell.L(W - 1, H / 8) + 1 + W / 32) return bx->c;

  // Stems set in from both sides over a full bottom bar are no U.
  if (g->ascender && H > 7 && cell.bR(0, H - 1) == W && cell.L(W - 1, 3 * H / 4) > W / 16 &&
      cell.R(0, 3 * H / 4) > W / 16 && cell.L(W - 1, H / 2) > W / 16 && cell.R(0, H / 2) > W / 16)
    return bx->c;

  // Near the bottom the stroke still reaches at least one side.
  const int yb = H - H / 8 - 2;
  const int a = cell.R(0, yb), b = cell.L(W - 1, yb);
  if (!(a <= W / 4 || b <= W / 4 || a + b < W / 2)) return bx->c;
  if (a + b >= W / 2) mulf(weight, 97);

  if (cell.row(H / 2) != 2) mulf(weight, 96);
  if (!cell.black(W / 2, H - 1)) mulf(weight, 98);
  if (g->descender) mulf(weight, 98);
  if (bx->dots > 0) mulf(weight, 99);
  setac(bx, g->ascender ? 'U' : 'u', weight);
  return bx->c;
}

}  // namespace tavu
