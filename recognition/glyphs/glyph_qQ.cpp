// Q and q: a ring with a tail at its lower right, and a bowl with a stem going down on the
// right. Two independent tests.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

// Capital Q. True when it was proposed with certainty.
bool capital_Q(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W < 3 || H < 5 || g->holes.num > 2) return false;

  // A ring open in the middle, rounded at the top right.
  if (!page.Black(x0, x0 + W / 3, y0 + H / 3, y0 + H / 3)) return false;
  if (!page.Black(x1 - W / 3, x1, y0 + H / 3, y0 + H / 3)) return false;
  if (!page.Black(xm, xm, y1 - H / 3, y1) || !page.Black(xm, xm, y0, y0 + H / 4)) return false;
  if (!page.Empty(xm, xm, y0 + H / 3, y1 - H / 2)) return false;
  if (page.black(x1, y0)) return false;
  if (page.col(xm) <= 1) return false;

  if (page.row(y0, x0 + W / 5, x1 - W / 5) != 1 && page.row(y0 + 1, x0 + W / 5, x1 - W / 5) != 1)
    return false;
  if (page.col(x0, y0 + H / 3, y1 - H / 3) != 1 && page.col(x0 + 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;
  if (!page.Black(x1, x1, y1 - H / 8, y1) && page.col(x1, y0 + H / 3, y1 - H / 3) != 1 &&
      page.col(x1 - 1, y0 + H / 3, y1 - H / 3) != 1)
    return false;

  // The ring; a second hole may only lie between the tail and the ring.
  if (g->holes.num != 1 &&
      !(g->holes.num == 2 && num_hole(x0, x1, y0 + H / 2, y1, bx->p, g->cs, nullptr) == 1))
    return false;

  // Along the bottom row from the right: the tail is met in the right half and is short.
  int weight = 100;
  int x = x1, y = y1;
  page.walk(x, y, LEFT, STOP);
  if (x < x1 - W / 2) return false;
  page.walk(x, y, STOP, LEFT);
  if (x < x1 - W / 2) weight = g->descender ? 98 : 90;

  if (cell.R(0, 2) > cell.R(0, 0)) return false;
  const int y8 = H / 8 + 2;
  if (cell.R(0, y8) + cell.L(W - 1, y8) > 5 * W / 8) return false;
  const int r = cell.L(W - 1, 3 * H / 8);
  if (r > W / 4) return false;

  // Open at the top left and at the bottom left: not a ring.
  if (cell.D(W - r - 2, 0) < cell.D(W - r - 1, 0) && cell.L(W - 1, H - 2) <= cell.L(W - 1, H / 2) &&
      cell.U(1, H - 1) <= cell.U(W / 2, H - 1) && cell.R(0, H - 2) > W / 2 && cell.R(0, 0) > W / 2)
    return false;

  if (cell.L(W - 1, H / 3) > W / 4) return false;
  // A gap in the bottom of the ring below the middle, with the ring's stroke left of it.
  const int t = cell.U(W / 2, H - 1);
  if (t > 1 && t > H / 8 && cell.Black(0, W / 2, H - t / 2 - 1, H - t / 2 - 1)) {
    if (t > 4) return false;
    mulf(weight, 95);
  }

  // The upper half is a plain ring.
  const int i = glyph::count_rows(0, H / 2, [&](int y) { return cell.row(y) > 2; });
  if (i > H / 8) return false;
  if (i > 0) mulf(weight, 99);

  // The tail: below the middle the right edge moves out again.
  int widest = 0, drop = 0;
  for (int y = H / 2; y < H && drop <= W / 16; y++) {
    const int m = cell.L(W - 1, y);
    if (m > widest) widest = m;
    if (widest - m > drop) drop = widest - m;
  }
  if (drop == 0) return false;
  if (drop <= W / 16) mulf(weight, 98);
  if (y1 <= m3) mulf(weight, 98);
  if (!g->ascender) mulf(weight, 96);
  setac(bx, 'Q', weight);
  return weight > 99;
}

// Small q.
void small_q(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int xm = x0 + W / 2;
  if (W < 3 || H < 4 || g->holes.num > 2) return;

  // The row below the bowl where only the stem is left.
  int yq = y0 + H / 3, mq = page.R(x0, yq);
  for (int y = yq + 1; y <= y1 - H / 8; y++)
    if (page.R(x0, y) > mq) mq = page.R(x0, y), yq = y;
  if (mq < W / 2 || mq >= W) return;

  int weight = 100;
  // The bowl's left edge right above that row: only a q reaching down below the line.
  if (page.U(x0, yq) <= 1) {
    weight = 97;
    if (g->ascender != 0 || g->descender != 1) return;
  }

  if (!page.Black(x1 - W / 3, x1, y0 + H / 3, y0 + H / 3)) return;
  if (!page.Black(x0, x0 + W / 3, y0 + H / 3, y0 + H / 3)) return;
  if (!page.Empty(x0, x0 + W / 4, y1 - H / 5, y1 - H / 9)) return;
  if (page.col(xm, y0, yq) != 2) return;

  if (g->holes.num != 1) {
    if (W > 15) return;
    mulf(weight, 98);
  }
  if (num_hole(x0, x1, y0, yq, bx->p, g->cs, nullptr) != 1) {
    if (W > 15) return;
    mulf(weight, 98);
  }

  // Open at the lower left with ink under it: the hook of a g.
  if (cell.R(0, H - H / 4 - 1) > 5 * W / 8 && cell.Black(W / 4, W / 4, H - H / 4 - 1, H - 1))
    return;

  if (!g->descender) mulf(weight, 98);
  if (g->ascender) mulf(weight, 98);
  setac(bx, 'q', weight);
}

}  // namespace

code_t glyph_qQ(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (capital_Q(g)) return 'Q';
  small_q(g);
  return bx->c;
}

}  // namespace tavu
