// The lower-case k: a tall stem with two arms meeting it at a notch on the right.
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_k(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 4 || g->holes.num > 1) return bx->c;
  if (cell.row(0) != 1 && cell.row(1) != 1) return bx->c;
  int weight = 100;

  // The stem alone at the top, two strokes at the foot.
  if (cell.row(H / 8, 0, 3 * W / 4) != 1 || cell.row(3 * H / 16, 0, 3 * W / 4) != 1) return bx->c;
  if (cell.row(H - 1) != 2 && cell.row(H - 2) != 2) return bx->c;
  if (W < 8 && cell.col(W - 1, H / 4, H - 1) != 2 && cell.col(W - 2, H / 4, H - 1) != 2)
    return bx->c;

  // A straight stem reaching into the ascender zone.
  {
    const int a = cell.R(0, H / 2 - H / 4);
    const int b = cell.R(0, H / 2);
    if (b > W / 2) return bx->c;
    const int c = cell.R(0, H / 2 + H / 4);
    if (std::abs(a + c - 2 * b) > W / 16 + 1 || c - 1 > a) return bx->c;
  }
  if (2 * y0 > m1 + m2) return bx->c;

  if (!page.Black(x0, x0 + W / 2, y0, y0 + H / 4)) return bx->c;
  if (!page.Black(x0 + W / 2, x1, y1 - H / 3, y1)) return bx->c;

  // The right quarter: empty beside the stem's top, then the arms.
  if (page.Black(x1 - W / 4, x1, y0, y0 + 3 * H / 16)) return bx->c;
  if (!page.Black(x1 - W / 4, x1, y0 + H / 4, y1 - H / 4)) return bx->c;
  if (!page.Black(x1 - W / 4, x1, y1 - H / 8, y1)) return bx->c;

  if (g->holes.num > 0 && g->holes.hole[0].y0 > H / 4) return bx->c;

  if (!glyph::every_row(y0 + 1, y0 + H / 2, [&](int y) { return page.inked_row(y); })) return bx->c;

  if (!glyph::some_col(x0, x0 + W / 2 + 1, [&](int x) { return page.G(x, y0, x, y1) > 50; }))
    return bx->c;

  // The notch between the arms: its deepest right margin dn at row yn.
  int dn = 0, yn = 5 * H / 8;
  for (int y = 5 * H / 8; y < 7 * H / 8; y++) {
    const int d = cell.L(W - 1, y);
    if (d > dn) {
      dn = d;
      yn = y;
    }
  }
  if (dn < W / 4) return bx->c;
  if (dn < W / 2) weight = 98;

  // The lower leg runs from the notch to the foot.
  {
    int r = cell.L(W - 1, H - 1);
    if (r > W / 2) r = cell.L(W - 1, H - 2);
    if (r > W / 2) return bx->c;
    const int b = cell.bL(W - r - 1, H - 1);
    if (cell.G(W - 1 - dn, yn, W - b / 2 - r - 1, H - 1) < 60) return bx->c;
  }

  if (!glyph::some_row(H / 2, H - H / 4,
                       [&](int y) { return cell.G(W - W / 4 - 1, y, W - 1, y) <= 12; }))
    return bx->c;

  if (!page.some_row_crosses(y0 + H / 3, y1, 2)) return bx->c;

  // A hole can only be the closed loop of the upper arm.
  if (g->holes.num > 0) {
    const hole_t &h = g->holes.hole[0];
    if (h.x1 > W - W / 4 - 1 || h.y1 > H - H / 4 - 1 || h.y0 < H / 4) return bx->c;
  }

  if (W >= 9 && 4 * cell.first_stroke(H - 1) > 3 * W) return bx->c;

  // The stem at a quarter height stands away from a top that begins at the left edge.
  {
    if (cell.R(0, H / 4) > W / 4 && cell.past_first_stroke(H / 4) > W / 2 &&
        cell.R(0, 0) <= W / 4 && cell.L(W - 1, 0) >= W / 2)
      mulf(weight, 90);
  }

  if (g->descender) mulf(weight, 98);
  if (!g->ascender) mulf(weight, 98);
  setac(bx, 'k', weight);
  return bx->c;
}

}  // namespace tavu
