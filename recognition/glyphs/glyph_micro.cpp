// The micro sign: a u whose left stem runs on down into the descender zone.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {
constexpr code_t MICRO_SIGN = 181;
}  // namespace

code_t glyph_micro(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!g->descender || g->ascender) return bx->c;
  if (W < 3 || H < 5 || g->holes.num > 1) return bx->c;

  if (!glyph::every_row(y0 + H / 8, m3 - H / 4, [&](int y) { return page.row(y) >= 2; }))
    return bx->c;

  if (!cell.Black(W / 2, W / 2, 3 * H / 8, 7 * H / 8)) return bx->c;
  if (!cell.Black(W / 2, W - 1, 3 * H / 8, 7 * H / 8)) return bx->c;

  // The right side ends above the middle of the descender zone; only the tail goes on.
  int ye = H / 2;
  while (ye < H && 8 * cell.L(W - 1, ye) <= 5 * W) ye++;
  if (ye >= H || 2 * (y0 + ye) > m3 + m4) return bx->c;

  // The opening from the top: its deepest point, closed by black on both sides.
  int xs;
  const int mx = glyph::top_opening(cell, W / 4, W - W / 4 - 1, xs);
  if (mx < H / 4) return bx->c;
  if (!cell.Black(0, xs - 1, mx - 1, mx - 1)) return bx->c;
  if (!cell.Black(xs - 1, W - 1, mx - 1, mx - 1)) return bx->c;

  // Both stems above the base line, each a single stroke tolerated H/16 times.
  const int yb = H - (m4 - m3) - H / 4;
  if (glyph::count_rows(H / 8, yb, [&](int y) {
        return (y < H / 2 && cell.row(y, W / 2, W - 1) > 1) ||
               (y > H / 2 && cell.row(y, 0, W / 2) != 1);
      }) > H / 16)
    return bx->c;
  if (glyph::count_rows(H / 8, std::min(yb, H / 2),
                        [&](int y) { return cell.row(y, W - W / 2, W - 1) != 1; }) > H / 16)
    return bx->c;

  // The top is open and the middle hollow.
  if (!glyph::open_and_hollow(page, y0 + H / 4, y1 - H / 2)) return bx->c;

  if (cell.row(H / 4, 0, W / 2) != 1 || cell.row(H - H / 2, W - W / 2, W - 1) != 1) return bx->c;

  // Only the left tail descends.
  if (!cell.Empty((W + 2) / 4, W - 1, H - 3 * H / 16 - 2, H - 1)) return bx->c;
  if (cell.row(H - 1, 0, W / 4) != 1) return bx->c;

  setac(bx, MICRO_SIGN, 100);
  return bx->c;
}

}  // namespace tavu
