// r and R: a stem with an arm to the right at the top (r), or with a bowl and a leg (R).
#include <algorithm>
#include <cstdlib>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

void small_r(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 5 || W < 3 || g->holes.num > 1 || 2 * H < m3 - m1) return;
  // The right margin at mid-height is wide: the arm lies above.
  if (cell.L(W - 1, H / 2) <= W / 8 + 1) return;
  if (W > 4 && cell.L(W - 1, H / 2) <= W / 8 + 2) return;
  int weight = 100;

  // The stem: one stroke in the left part of the lower half.
  if (!glyph::every_row(H / 2, H - (H + 20) / 32, [&](int y) {
        const int r = cell.R(0, y), l = cell.L(W - 1, y);
        return (y >= H - H / 4 || cell.row(y) == 1) && r <= 3 * W / 8 && l >= r &&
               (W - 1 + r - l) / 2 < W / 2;
      }))
    return;

  // The arm spans the whole right half within the top quarter.
  if (!glyph::every_col(W / 2, W, [&](int x) { return cell.Black(x, x, 0, H / 4); })) return;

  // The bottom right stays open.
  if (cell.L(W - 1, H - H / 4 - 1) > 5 * W / 8 &&
      cell.Black(W - W / 8 - 1, W - 1, H - H / 4 - 1, H - 1))
    return;
  if (cell.R(0, 5 * H / 8) <= W / 8 && cell.L(W - 1, 5 * H / 8) >= 5 * H / 8 &&
      cell.U(W / 2, H - 1) <= H / 8)
    return;

  const int h = cell.R(0, 3 * H / 8);
  if (cell.L(W - 1, 3 * H / 8) + W / 8 < h) {
    if (cell.R(0, H / 8) < W / 8) return;
    weight = 98;
  }

  if (cell.R(0, H / 4) > 3 * W / 8 && cell.Black(0, W / 8, 0, H / 4)) return;

  if (g->holes.num != 0) return;
  if (cell.row(H / 2) != 1 && cell.row(H / 2 + 1) != 1) return;

  // Two strokes low down over several rows are the legs of an n.
  if (glyph::some_row(3 * H / 4, H - 1,
                      [&](int y) { return cell.row(y) == 2 && cell.row(y + 1 + H / 32) == 2; }))
    return;

  if (cell.U(W - W / 4 - 1, H - 1) < H / 4) mulf(weight, 98);
  if (bx->dots != 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (g->descender) mulf(weight, 97);
  setac(bx, 'r', weight);
}

void capital_R(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 2) return;
  // The leg and the stem stand apart near the bottom.
  if (page.row(y1 - H / 8) <= 1) return;
  int weight = 100;

  if (cell.D(W / 2, 0) > H / 8 && cell.R(W / 2, H / 16) < W / 2 && H > 15) return;

  // The stem on the left and the top bar.
  if (!glyph::every_row(y0 + H / 8, y1 - H / 8 + 1,
                        [&](int y) { return page.Black(x0, x0 + W / 2, y, y); }) ||
      !glyph::every_col(x0 + 3 * W / 8, x1 - W / 4 + 1,
                        [&](int x) { return page.Black(x, x, y0, y0 + H / 4); }))
    return;

  // The notch between stem and leg.
  int vmax = 0;
  for (int x = x0 + W / 4; x <= x1 - W / 4; x++)
    vmax = std::max(vmax, glyph::bottom_notch(page, x, y1, H));
  if (vmax <= H / 8) return;
  if (vmax < H / 4) weight = 80;

  // Stem and leg apart, one stroke where the bowl meets the stem, stem and leg at the foot.
  if (!page.some_col_crosses(x0 + W / 3, x1 - W / 8 + 1, 2)) return;
  if (!page.some_row_crosses(y0, y0 + 3 * H / 8 + 1, 2)) return;
  if (!page.some_row_crosses(y0 + H / 3, y1 - H / 3 + 1, 1)) mulf(weight, 95);
  if (!page.some_row_crosses(y1 - H / 4, y1 + 1, 2)) return;

  if (!page.Black(x1 - W / 3, x1, y0, y0 + H / 4)) return;

  // The bowl bulges right above the leg.
  const int a = cell.L(W - 1, H / 4);
  if (a > W / 2) return;
  const int m =
      std::max({cell.L(W - 1, H / 2), cell.L(W - 1, 5 * H / 8), cell.L(W - 1, 6 * H / 8)});
  if (cell.L(W - 1, H / 2) <= a) return;
  if (cell.L(W - 1, H - H / 8 - 1) >= m) return;

  // A straight stem.
  if (std::abs(cell.R(0, H / 4) + cell.R(0, H - H / 4 - 1) - 2 * cell.R(0, H / 2)) > W / 16 + 1)
    return;

  if (H > 15 && cell.L(W - 1, H - 1) <= cell.L(W - 1, H / 2) &&
      cell.L(W - 1, 3 * H / 16) >= cell.L(W - 1, H / 16) + W / 8)
    return;

  if (H > 7 && cell.L(W - 1, H - H / 8 - 2) < cell.L(W - 1, H - 2)) {
    mulf(weight, 98);
    if (cell.L(W - 1, H - H / 4 - 1) == 0 && cell.L(W - 1, H - H / 8 - 2) > 0) return;
  }

  // The hole belongs to the bowl in the upper two thirds.
  if (g->holes.num != 1) {
    if (num_hole(x0, x1, y0, y1 - H / 3, bx->p, g->cs, nullptr) == 0) mulf(weight, 90);
    if (g->holes.num == 2) return;
  }
  if (g->holes.num == 0) mulf(weight, 90);
  if (g->holes.num == 1 && g->holes.hole[0].y1 > 3 * H / 4) mulf(weight, 95);

  if (!g->ascender) mulf(weight, 98);
  if (g->descender) mulf(weight, 98);
  setac(bx, 'R', weight);
}

}  // namespace

code_t glyph_rR(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  small_r(g);
  capital_R(g);
  return bx->c;
}

}  // namespace tavu
