// s and S, measured on the cell: three strokes crossed from top to bottom, an upper bow open to
// the right and a lower bow open to the left, joined along the border; S when it reaches up.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_sS(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 1) return bx->c;
  int weight = 100;

  if (cell.col(W / 2) != 3 && cell.X(5 * W / 8, 0, 3 * W / 8, H - 1) != 3) return bx->c;
  if (cell.row(H / 2) != 1 && cell.row(H / 2 - 1) != 1) return bx->c;

  // The upper bow at a quarter of the height starts near the left edge.
  const int y4 = H / 4;
  if (cell.R(0, y4) > 3 * W / 8) return bx->c;
  const int a = cell.past_first_stroke(y4);
  if (a > 5 * W / 8) return bx->c;
  const int o = cell.R(a, y4);

  // The lower bow starts near the right edge.
  const int y11 = 11 * H / 16;
  if (cell.L(W - 1, y11) > W / 4) return bx->c;
  const int t = cell.L(W - 1, y11) + cell.last_stroke(y11);
  if (W >= 6 && H >= 8 && t > W / 2) return bx->c;
  if (t > 3 * W / 4) return bx->c;
  if (t > W / 2) weight = 98;
  const int w = cell.L(W - t - 1, y11);

  if (!glyph::every_row(H / 4, H / 2, [&](int y) { return cell.Black(0, (o + 2 * a) / 2, y, y); }))
    return bx->c;

  // The upper right is open.
  if (!glyph::some_row(H / 4, H / 2, [&](int y) { return cell.L(W - 1, y) > W / 8; })) return bx->c;

  // The white inside the lower bow is open to the left edge.
  if (joined(g->cell, 0, H / 2 + cell.bD(0, H / 2, H / 2), W - 1 - (w + 2 * t) / 2, y11, g->cs) !=
      1)
    return bx->c;

  if (g->holes.num > 0 && g->holes.hole[0].y0 > H / 4) return bx->c;

  // The upper left is a curve, not a straight edge or a corner.
  const int p1 = cell.R(0, H / 16), p2 = cell.R(0, H / 4), p3 = cell.R(0, 7 * H / 16);
  const int e = 2 * p2 + W / 32;
  if (p1 + p3 < e) return bx->c;
  if (p1 + p3 == e) {
    if (W > 9) return bx->c;
    if (cell.past_first_stroke(H / 16) + cell.past_first_stroke(7 * H / 16) <=
        W / 32 + 2 * cell.past_first_stroke(H / 4))
      return bx->c;
  }

  // Below the middle, no stroke at the left edge merging into a single one in the next row.
  if (glyph::some_row(7 * H / 16, 5 * H / 8, [&](int y) {
        return cell.row(y) == 2 && cell.row(y + 1) == 1 && cell.row(y, 0, W / 4) == 1;
      }))
    return bx->c;

  const int F = H / 32;
  if (cell.L(W - 1, H - F - 2) > cell.R(0, F + 1) + W / 4) return bx->c;

  code_t letter = 's';
  if (g->descender) mulf(weight, 98);
  if (g->ascender) {
    letter = 'S';
    // The top bow curls down into the right half.
    const int d = cell.D(W / 2, 0);
    const int i = d + cell.bD(W / 2, d) + F;
    if (cell.Empty(W / 2, W - 1, i, i)) mulf(weight, 90);
    const int di = cell.D(W / 2, i);
    const int i2 = i + di + cell.bD(W / 2, i + di) + F;
    if (cell.Black(0, W / 2, i2, i2)) mulf(weight, 95);
    if (H >= 30 && W >= 16 && cell.black(W / 4, 3 * H / 10) && cell.black(W - 2, 3 * H / 4) &&
        cell.X(W / 4, 3 * H / 10, W - 2, 3 * H / 4) != 1)
      mulf(weight, 90);
  }
  setac(bx, letter, weight);
  return bx->c;
}

}  // namespace tavu
