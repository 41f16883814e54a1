// The micro sign: a u whose left stem runs on down into the descender zone.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {
constexpr code_t MICRO_SIGN = 181;
}  // namespace

code_t glyph_micro(const glyph_ctx *g) {
  box *bx = g->box;
  const int x0 = bx->x0, x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  const int m3 = bx->m3, m4 = bx->m4;
  const glyph::view page = glyph::page_view(g), cell = glyph::cell_view(g);
  const int W = cell.W, H = cell.H;
  if (!g->descender || g->ascender) return bx->c;
  if (W < 3 || H < 5 || g->holes.num > 1) return bx->c;

  for (int y = y0 + H / 8; y < m3 - H / 4; y++)
    if (page.row(y) < 2) return bx->c;

  if (!cell.Black(W / 2, W / 2, 3 * H / 8, 7 * H / 8)) return bx->c;
  if (!cell.Black(W / 2, W - 1, 3 * H / 8, 7 * H / 8)) return bx->c;

  // The right side ends above the middle of the descender zone; only the tail goes on.
  int y = H / 2;
  while (y < H && 8 * cell.L(W - 1, y) <= 5 * W) y++;
  if (y >= H || 2 * (y0 + y) > m3 + m4) return bx->c;

  // The opening from the top: its deepest point, closed by black on both sides.
  int xs;
  const int mx = glyph::top_opening(cell, W / 4, W - W / 4 - 1, xs);
  if (mx < H / 4) return bx->c;
  if (!cell.Black(0, xs - 1, mx - 1, mx - 1)) return bx->c;
  if (!cell.Black(xs - 1, W - 1, mx - 1, mx - 1)) return bx->c;

  // Both stems above the base line, each a single stroke tolerated a few times.
  const int ye = H - (m4 - m3) - H / 4;
  int k = H / 16 + 1;
  for (y = H / 8; y < ye && k > 0; y++) {
    if (y < H / 2 && cell.row(y, W / 2, W - 1) > 1) k--;
    if (y > H / 2 && cell.row(y, 0, W / 2) != 1) k--;
  }
  if (k == 0) return bx->c;
  k = H / 16 + 1;
  for (y = H / 8; y < ye && k > 0; y++)
    if (y < H / 2 && cell.row(y, W - W / 2, W - 1) != 1) k--;
  if (k == 0) return bx->c;

  // The top is open and the middle hollow.
  bool open = false;
  for (int x = x0 + W / 3; x <= x1 - W / 3; x++)
    if (page.Empty(x, x, y0, y0 + H / 4)) open = true;
  if (!open) return bx->c;
  int inked = 0;
  for (int x = x0 + W / 3; x <= x1 - W / 3; x++)
    if (!page.White(x, x, y0 + H / 4, y1 - H / 2)) inked++;
  if (inked > W / 4) return bx->c;

  if (cell.row(H / 4, 0, W / 2) != 1 || cell.row(H - H / 2, W - W / 2, W - 1) != 1) return bx->c;

  // Only the left tail descends.
  if (!cell.Empty((W + 2) / 4, W - 1, H - 3 * H / 16 - 2, H - 1)) return bx->c;
  if (cell.row(H - 1, 0, W / 4) != 1) return bx->c;

  setac(bx, MICRO_SIGN, 100);
  return bx->c;
}

}  // namespace tavu
