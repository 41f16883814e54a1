// s and S, measured on the cell: three strokes crossed from top to bottom, an upper bow open to
// the right and a lower bow open to the left, joined along the border; S when it reaches up.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_sS(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view v = glyph::cell_view(g);
  const int W = v.W, H = v.H;
  if (W < 3 || H < 5 || g->holes.num > 1) return b->c;
  int weight = 100;

  if (v.col(W / 2) != 3 && v.X(5 * W / 8, 0, 3 * W / 8, H - 1) != 3) return b->c;
  if (v.row(H / 2) != 1 && v.row(H / 2 - 1) != 1) return b->c;

  // The upper bow at a quarter of the height starts near the left edge.
  const int y4 = H / 4;
  int a = v.R(0, y4);
  if (a > 3 * W / 8) return b->c;
  a += v.bR(a, y4);
  if (a > 5 * W / 8) return b->c;
  const int o = v.R(a, y4);

  // The lower bow starts near the right edge.
  const int y11 = 11 * H / 16;
  int t = v.L(W - 1, y11);
  if (t > W / 4) return b->c;
  t += v.bL(W - t - 1, y11);
  if (W >= 6 && H >= 8 && t > W / 2) return b->c;
  if (t > 3 * W / 4) return b->c;
  if (t > W / 2) weight = 98;
  const int w = v.L(W - t - 1, y11);

  for (int y = H / 4; y < H / 2; y++)
    if (!v.Black(0, (o + 2 * a) / 2, y, y)) return b->c;

  // The upper right is open.
  bool open = false;
  for (int y = H / 4; y < H / 2 && !open; y++) open = v.L(W - 1, y) > W / 8;
  if (!open) return b->c;

  // The white inside the lower bow is open to the left edge.
  if (joined(g->cell, 0, H / 2 + v.bD(0, H / 2, H / 2), W - 1 - (w + 2 * t) / 2, y11, g->cs) != 1)
    return b->c;

  if (g->holes.num > 0 && g->holes.hole[0].y0 > H / 4) return b->c;

  // The upper left is a curve, not a straight edge or a corner.
  const int p1 = v.R(0, H / 16), p2 = v.R(0, H / 4), p3 = v.R(0, 7 * H / 16);
  const int e = 2 * p2 + W / 32;
  if (p1 + p3 < e) return b->c;
  if (p1 + p3 == e) {
    if (W > 9) return b->c;
    if (p1 + v.bR(p1, H / 16) + p3 + v.bR(p3, 7 * H / 16) <= W / 32 + 2 * (p2 + v.bR(p2, H / 4)))
      return b->c;
  }

  // Below the middle, no stroke at the left edge merging into a single one in the next row.
  for (int y = 7 * H / 16; y < 5 * H / 8; y++)
    if (v.row(y) == 2 && v.row(y + 1) == 1 && v.X(0, y, W / 4, y) == 1) return b->c;

  const int F = H / 32;
  if (v.L(W - 1, H - F - 2) > v.R(0, F + 1) + W / 4) return b->c;

  code_t letter = 's';
  if (g->descender) mulf(weight, 98);
  if (g->ascender) {
    letter = 'S';
    // The top bow curls down into the right half.
    const int d = v.D(W / 2, 0);
    const int i = d + v.bD(W / 2, d) + F;
    if (v.Empty(W / 2, W - 1, i, i)) mulf(weight, 90);
    const int di = v.D(W / 2, i);
    const int i2 = i + di + v.bD(W / 2, i + di) + F;
    if (v.Black(0, W / 2, i2, i2)) mulf(weight, 95);
    if (H >= 30 && W >= 16 && v.black(W / 4, 3 * H / 10) && v.black(W - 2, 3 * H / 4) &&
        v.X(W / 4, 3 * H / 10, W - 2, 3 * H / 4) != 1)
      mulf(weight, 90);
  }
  setac(b, letter, weight);
  return b->c;
}

}  // namespace tavu
