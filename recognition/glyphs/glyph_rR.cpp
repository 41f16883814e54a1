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
  box *bx = g->box;
  const glyph::view cell = glyph::cell_view(g);
  const int W = cell.W, H = cell.H;
  if (H < 5 || W < 3 || g->holes.num > 1 || 2 * H < bx->m3 - bx->m1) return;
  // The right margin at mid-height is wide: the arm lies above.
  if (cell.L(W - 1, H / 2) <= W / 8 + 1) return;
  if (W > 4 && cell.L(W - 1, H / 2) <= W / 8 + 2) return;
  int weight = 100;

  // The stem: one stroke in the left part of the lower half.
  for (int y = H / 2; y < H - (H + 20) / 32; y++) {
    if (y < H - H / 4 && cell.row(y) != 1) return;
    const int r = cell.R(0, y), l = cell.L(W - 1, y);
    if (r > 3 * W / 8) return;
    if (l < r) return;
    if ((W - 1 + r - l) / 2 >= W / 2) return;
  }

  // The arm spans the whole right half within the top quarter.
  for (int x = W / 2; x < W; x++)
    if (!cell.Black(x, x, 0, H / 4)) return;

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
  for (int y = 3 * H / 4; y < H - 1; y++)
    if (cell.row(y) == 2 && cell.row(y + 1 + H / 32) == 2) return;

  if (cell.U(W - W / 4 - 1, H - 1) < H / 4) mulf(weight, 98);
  if (bx->dots != 0) mulf(weight, 98);
  if (g->ascender) mulf(weight, 96);
  if (g->descender) mulf(weight, 97);
  setac(bx, 'r', weight);
}

void capital_R(const glyph_ctx *g) {
  box *bx = g->box;
  const int x0 = bx->x0, x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  const glyph::view page = glyph::page_view(g), cell = glyph::cell_view(g);
  const int W = cell.W, H = cell.H;
  if (W < 3 || H < 4 || g->holes.num > 2) return;
  // The leg and the stem stand apart near the bottom.
  if (page.row(y1 - H / 8) <= 1) return;
  int weight = 100;

  if (cell.D(W / 2, 0) > H / 8 && cell.R(W / 2, H / 16) < W / 2 && H > 15) return;

  // The stem on the left and the top bar.
  for (int y = y0 + H / 8; y <= y1 - H / 8; y++)
    if (!page.Black(x0, x0 + W / 2, y, y)) return;
  for (int x = x0 + 3 * W / 8; x <= x1 - W / 4; x++)
    if (!page.Black(x, x, y0, y0 + H / 4)) return;

  // The notch between stem and leg.
  int vmax = 0;
  for (int x = x0 + W / 4; x <= x1 - W / 4; x++)
    vmax = std::max(vmax, glyph::bottom_notch(page, x, y1, H));
  if (vmax <= H / 8) return;
  if (vmax < H / 4) weight = 80;

  // Whether some page row (column) between the two bounds crosses exactly n.
  auto some_row = [&](int ya, int yb, int n) {
    for (int y = ya; y <= yb; y++)
      if (page.row(y) == n) return true;
    return false;
  };
  auto some_col = [&](int xa, int xb, int n) {
    for (int x = xa; x <= xb; x++)
      if (page.col(x) == n) return true;
    return false;
  };
  if (!some_col(x0 + W / 3, x1 - W / 8, 2)) return;
  if (!some_row(y0, y0 + 3 * H / 8, 2)) return;
  if (!some_row(y0 + H / 3, y1 - H / 3, 1)) mulf(weight, 95);
  if (!some_row(y1 - H / 4, y1, 2)) return;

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
  small_r(g);
  capital_R(g);
  return g->box->c;
}

}  // namespace tavu
