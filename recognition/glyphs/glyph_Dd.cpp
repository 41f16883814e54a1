// D and d: one bowl against a straight stem, on the left (D) or on the right reaching up (d).
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

void capital_D(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int Wc = cell.p->x, Hc = cell.p->y;  // the cell's own size
  if (H < 4 || g->holes.num < 1) return;

  if (!page.Black(x0, x0 + W / 3, y0 + H / 2, y0 + H / 2)) return;
  if (!page.Black(x1 - W / 3, x1, y0 + H / 2, y0 + H / 2)) return;
  // The top right corner is rounded.
  if (page.Black(x1, x1, y0, y0 + H / 16)) return;
  if (!page.Black(x1 - W / 2, x1, y0 + H / 4, y0 + H / 4)) return;

  if (page.col(x0 + W / 2) != 2 && page.col(x1 - W / 3) != 2) return;
  if (page.row(y0 + H / 3) != 2 || page.row(y1 - H / 3) != 2) return;

  // One hole spanning the middle third.
  if (g->holes.num != 1) return;
  if (g->holes.hole[0].y0 > H / 3 || g->holes.hole[0].y1 < H - H / 3 - 1) return;

  // A straight left side: the margin never shrinks much going up.
  int mx = 0;
  for (int y = Hc - H / 8 - 1; y >= H / 5; y--) {
    const int r = cell.R(0, y, W - 1);
    if (r + W / 16 + 2 <= mx) return;
    mx = std::max(mx, r);
  }

  // The right side bends away at the top and at the bottom: the margin never grows back.
  int mn = W;
  for (int y = 0; y < H / 3; y++) {
    const int l = cell.L(Wc - 1, y, W - 1);
    if (l > mn + W / 16) return;
    mn = std::min(mn, l);
  }
  mn = W;
  for (int y = Hc - 1; y > 2 * H / 3; y--) {
    const int l = cell.L(Wc - 1, y, W - 1);
    if (l > mn + W / 16) return;
    mn = std::min(mn, l);
  }

  // The bottom right corner is rounded.
  if (!(cell.L(W - 1, H - H / 16 - 2) < cell.L(W - 1, H - 1))) return;
  int e = cell.U(W / 2, H - 1) - 1;
  if (H > 16) e /= 2;
  if (e >= H / 16 && cell.Black(W / 2, W - 1, H - 1 + H / 16 - e, H - 1 + H / 16 - e)) return;
  const int f = cell.U(0, H - 1), gl = cell.U(W / 16 + 1, H - 1);
  if (f < H / 2 && f > H / 16 && gl < f) return;

  int weight =
      cell.R(0, 0) >= W / 2 && cell.L(W - 1, H - 1) >= W / 2 && cell.R(0, H / 2) <= 1 ? 96 : 100;
  if (bx->dots != 0) mulf(weight, 94);
  if (g->descender) mulf(weight, 99);
  if (!g->ascender) mulf(weight, 99);
  setac(bx, 'D', weight);
}

void small_d(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int Wc = cell.p->x, Hc = cell.p->y;  // the cell's own size
  if (H < 4 || g->holes.num < 1) return;
  int weight = 100;

  if (!page.Black(x0, x0 + W / 2, y1 - H / 6, y1 - H / 9)) return;
  if (!page.Black(x0, x0 + W / 2, y1 - H / 3, y1 - H / 3)) return;
  if (!page.Black(x0 + W / 2, x1, y1 - H / 3, y1 - H / 3)) return;
  if (!page.Black(x1 - W / 4, x1, y0 + H / 8, y0 + H / 8)) return;
  if (!page.Black(x0 + W / 2, x0 + W / 2, y1 - H / 4, y1)) return;

  // The top left is empty: the stem is on the right.
  if (H >= 20 && page.Black(x0, x0 + W / 3, y0, y0 + H / 5)) return;
  if (page.Black(x0, x0 + W / 3, y0, y0 + H / 6)) return;

  if (!page.Black(x0, x0 + W / 4, y1 - H / 8, y1)) return;
  if (!page.Black(x0 + W / 2 - 1, x0 + W / 2, y1 - H / 8, y1)) return;

  if (cell.L(Wc - 1, 3 * Hc / 4, W - 1) + 1 < cell.L(Wc - 1, Hc / 4, W - 1)) return;

  // Columns through the bowl meet its top and its bottom.
  if (glyph::count_cols(0, W, [&](int x) { return cell.col(x) == 2; }) < W / 8 + 1) return;

  // Below the top quarter, rows through bowl and stem must outnumber the rows meeting more.
  int k = H / 6 + 1;
  for (int y = H / 4; y < H && k > 0; y++) {
    const int n = cell.row(y);
    if (n == 2) k--;
    if (n > 2) k++;
  }
  if (k > 0) return;

  // The stem rises alone at the top right.
  if (glyph::count_rows(0, H / 2, [&](int y) {
        return cell.row(y) == 1 && cell.row(y, W / 2, W - 1) == 1;
      }) < H / 8 + 1)
    return;

  if (g->holes.hole[0].y0 < H / 4) return;

  if (cell.row(H - H / 4 - 1) != 2) {
    if (H > 15) return;
    weight = 96;
  }

  if (!g->ascender) mulf(weight, 98);
  if (g->descender) mulf(weight, 99);
  setac(bx, 'd', weight);
}

}  // namespace

code_t glyph_Dd(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3) return bx->c;
  capital_D(g);
  small_d(g);
  return bx->c;
}

}  // namespace tavu
