// The capital N: two stems joined by a diagonal falling from the upper left to the lower right.
#include <algorithm>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_N(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 4 || g->holes.num > 1) return bx->c;
  if (cell.row(0) != 2 && cell.row(1) != 2) return bx->c;
  if (cell.row(H - 1) != 2 && cell.row(H - 2) != 2) return bx->c;
  int weight = 100;
  int gap = 0;  // the widest inner gap so far

  if (cell.R(0, H / 2) + cell.L(W - 1, H / 2) > W / 2) return bx->c;
  // A line rising to the right across the middle meets the diagonal and a stem.
  if (H > 7 && cell.X(0, H / 2 + H / 8, W - 1, H / 2 - H / 8) < 2) return bx->c;

  // A row in the middle where stems and diagonal have run together.
  int yj = 3 * H / 8;
  while (yj < H - 1 - 3 * H / 8 && cell.row(yj) != 1) yj++;

  // E, G: page point right of the left stem where the test row starts; Fc, Y: page column
  // and row at the bottom of the upper right gap.
  int E, Fc, G, Y;
  if (yj < H - 1 - 3 * H / 8) {
    // Thick form: the left stem must be at least 1.5 times the right one.
    int yi = yj;
    while (yi > H / 8 && cell.row(yi) != 2) yi--;
    if (2 * cell.first_stroke(yi) < 3 * cell.last_stroke(yi)) return bx->c;
    // The diagonal falls from the upper left to the lower right.
    const int xa = W / 2 - W / 8 - 1, xb = W / 2 + W / 8 + 1;
    if (cell.bU(xb, yj, W) >= cell.bU(xa, yj, W) || cell.bD(xa, yj, W) >= cell.bD(xb, yj, W))
      return bx->c;
    E = x0 + xa;
    Fc = x0 + xb;
    G = y0 + yj - 1;
    Y = y0 + yj + 1;
  } else {
    // Thin form: the middle rows mostly show stems and diagonal apart.
    int score = 0;
    for (int y = 3 * H / 8; y < H - 1 - 3 * H / 8; y++) score += cell.row(y) == 3 ? 2 : -1;
    if (score <= 0) return bx->c;
    // The row where the diagonal leaves the left stem.
    int y = 1, s = 0;
    for (; y < 5 * H / 8; y++) {
      s = cell.past_first_stroke(y);
      if (s > 3 * W / 4) {
        y = H / 2;
        break;
      }
      if (cell.Empty(s, s, y, H - 1 - H / 4) || cell.Empty(s + 1, s + 1, y, H - 1 - H / 4)) break;
    }
    if (y >= 5 * H / 8) return bx->c;
    // The upper right gap between diagonal and right stem reaches deep.
    int depth = 0;
    Fc = x0 + W / 2;
    for (int x = x0 + W / 2; x < x1 - W / 5; x++) {
      const int d = page.D(x, y0 + H / 8 + 1);
      if (d > depth) {
        depth = d;
        Fc = x;
      }
    }
    Y = y0 + H / 8 + depth;
    if (Y < y0 + H / 4) return bx->c;
    G = y0 + y;
    E = x0 + s;
  }

  // Right of the left stem, row G meets the diagonal and the right stem. A row, not a rising
  // segment: that could slip between the steps of a thin diagonal or leave the glyph at the top,
  // and which one to take must not depend on where the glyph lies on the page.
  if (page.row(G, E, x1) != 2 || page.row(G, x0, E) != 1) return bx->c;

  {
    const int yl = Y - y0;
    if (cell.row(yl, Fc - x0, W - 1) != 1 || cell.row(yl, 0, Fc - x0) != 2) return bx->c;
  }

  // The gap right of the left stem widens going down.
  int f = 0;
  for (int y = std::max(Y, G); y < y1 - H / 4; y++) {
    f = page.R(page.past_first_stroke(y), y);
    if (f + W / 16 + 1 < gap && weight > 98) mulf(weight, 99);
    if (f + W / 8 + 1 < gap) break;
    gap = std::max(gap, f);
  }
  if (f + W / 8 + 1 < gap) return bx->c;

  // Near the foot the diagonal has reached the right stem.
  {
    const int y = 7 * H / 8;
    const int x = cell.past_first_stroke(y);
    if (x + cell.R(x, y) < 5 * (W - cell.L(W - 1, y)) / 8) return bx->c;
  }

  if (!g->ascender) {
    if (std::abs(cell.R(0, H / 4) + cell.L(W - 1, H / 4) - cell.R(0, 3 * H / 4) -
                 cell.L(W - 1, 3 * H / 4)) > W / 32 + 1)
      return bx->c;
    mulf(weight, 99);
  }

  if (g->descender) mulf(weight, 98);
  setac(bx, 'N', weight);
  return weight == 100 ? 'N' : bx->c;
}

}  // namespace tavu
