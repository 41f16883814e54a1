// f: a tall stem with a crossbar and a hook to the upper right. Measured on the cell.
#include <algorithm>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_f(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);

  // Only letters taller than the small ones.
  if (bx->dots != 0 || W < 3 || H < 6 || H <= m3 - m2 + 1 || g->holes.num > 1) return bx->c;
  int weight = 100;

  // The crossbar: the longest black run of the upper rows; below the top quarter the rows stay
  // one stroke left of the middle.
  const int ys = (3 * H + 8) / 32 + 2;
  int bl = 0, yb = ys;
  for (int y = ys; y <= 5 * H / 8; y++) {
    const int l = cell.R(0, y);
    if (y > H / 4 && l > 5 * W / 8) return bx->c;
    const int bar = cell.bR(l, y);
    if (bar > bl) bl = bar, yb = y;
    if (y > H / 4 && cell.row(y) != 1 && cell.row(y + 1) != 1) return bx->c;
  }

  // The hook reaches the top on the right.
  if (cell.D(3 * W / 4, 0) > H / 8) return bx->c;

  int yq = 3 * H / 4;
  if (m3 != 0 && m3 - y0 <= 3 * H / 4) yq = m3 - y0 - 1;
  if (cell.row(yq) != 1) return bx->c;

  // The stem below the bar is at most half as wide as the bar is long.
  if (yb + 1 >= H - H / 4) return bx->c;
  int s = cell.first_stroke(yb + 1);
  for (int y = yb + 2; y < H - H / 4; y++) s = std::min(s, cell.first_stroke(y));
  if (2 * s > bl) return bx->c;

  const int r8 = cell.R(0, H / 8);
  if (2 * bl < W && r8 <= W / 2) return bx->c;
  if (3 * bl < W) return bx->c;

  if (glyph::some_row(H / 8, H, [&](int y) { return cell.R(0, y) > r8 + W / 4; })) return bx->c;

  // The bar is not the rightmost part.
  if (cell.L(W - 1, H / 2) < W / 2 && cell.L(W - 1, yb) >= cell.L(W - 1, H / 2) - 1 &&
      cell.L(W - 1, yb - 1) <= cell.L(W - 1, yb))
    return bx->c;

  if (cell.R(0, 1) < cell.R(0, H / 2) - 1) return bx->c;
  if (cell.row(0) == 1 && g->ascender && cell.row(H - 1) != 1 && cell.row(H - 2) != 1) return bx->c;

  // The hook seen from below: two crossings above the bar, and an underside somewhere.
  if (!cell.some_row_crosses(1, yb, 2)) weight = 98;
  const bool underside = glyph::some_row(1, yb, [&](int y) {
    return glyph::some_col(0, W - 1, [&](int x) {
      return cell.black(x, y - 1) && cell.black(x + 1, y - 1) && !cell.black(x + 1, y) &&
             (W < 7 || !cell.black(x, y));
    });
  });
  if (!underside) mulf(weight, 98);

  holes_t cell_holes;
  num_hole(0, W - 1, 0, H - 1, g->cell, g->cs, &cell_holes);
  if (cell_holes.num > 0) return bx->c;

  // The foot: the stem ends without a bowl to the left.
  int lmin = W, rmin = W;
  for (int y = 7 * H / 8; y < H; y++) {
    lmin = std::min(lmin, cell.R(0, y));
    rmin = std::min(rmin, cell.L(W - 1, y));
  }
  if (lmin > rmin + W / 4) return bx->c;
  if (lmin > rmin + 1) mulf(weight, 96);
  if (cell.R(0, 3 * H / 4) < lmin - W / 4) return bx->c;

  if (W > 5 && !g->ascender && cell.L(W - 1, H / 2) > 3 * W / 4 && cell.U(W - 1, H - 1) < W / 2)
    return bx->c;
  if (W > 8 && (cell.R(0, 2 * H / 3) > 2 * W / 3 || cell.R(0, 2 * H / 3 - 1) > 2 * W / 3) &&
      cell.L(W - 1, H / 4) > 2 * W / 3)
    return bx->c;

  // A short glyph with a solid stem at the left needs the hook on the right.
  if (!g->ascender && page.Solid(x0 + W / 8, x0 + W / 8, y0 + H / 4, y1 - H / 16) &&
      page.col(x1 - W / 4, y0, y1) != 2 && page.col(x1 - W / 8, y0, y1) != 2)
    return bx->c;

  if (H > 15 && page.row(y1 - H / 4) > 1 && page.row(y0 + H / 4) > 1) return bx->c;

  if (W > 4 && cell.L(W - 1, 3 * H / 4) - cell.R(0, 3 * H / 4) > W / 2 &&
      cell.U(W - W / 8 - 1, H - 1) < H / 4) {
    if (cell.D(0, 0) < H / 8 || cell.D(0, 0) > H / 2) mulf(weight, 98);
    if (!g->descender) mulf(weight, 98);
  }
  if (cell.R(0, H / 4) > 1 && cell.D(0, 0, H / 4) < H / 4) mulf(weight, 95);
  if (page.Solid(x0, x1, y0, y0)) mulf(weight, 98);

  if (!g->ascender) weight = weight * 8 / 10;
  if (g->descender && weight < 99) weight++;

  setac(bx, 'f', weight);
  return bx->c;
}

}  // namespace tavu
