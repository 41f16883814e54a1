// The capital M: two legs standing apart with a V hanging from the top between them.
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

code_t glyph_M(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 5 || H < 4 || g->holes.num > 1) return bx->c;
  int weight = 100;

  // The V shows as middle strokes at some height.
  if (cell.row(H / 2) < 3 && cell.row(H / 4) < 3 && cell.row(5 * H / 8) < 3 &&
      cell.row(3 * H / 4) < 3)
    return bx->c;
  if (cell.row(H / 4) < 2 && cell.row(H / 8) < 2) return bx->c;
  if (cell.row(3 * H / 4) < 2) return bx->c;

  // The right foot is not wide.
  {
    const int r = cell.L(W - 1, H - 1);
    if (cell.bL(W - r - 1, H - 1) > W / 2) return bx->c;
  }
  if (cell.R(0, 7 * H / 16) + cell.L(W - 1, 7 * H / 16) > W / 2) return bx->c;

  // A closed bottom left with a rounded corner belongs to a round letter.
  if (H > 8 && cell.U(W / 4, H - 1) < H / 4 && cell.U(3 * W / 8, H - 1) < H / 4 &&
      cell.R(0, H - H / 8 - 1) < cell.R(0, H - H / 16 - 1) - W / 32)
    return bx->c;

  if (cell.row(H / 2) == 2 && cell.row(H / 4) > 2 && cell.row(3 * H / 4) > 2) return bx->c;
  // Nothing may hang below the middle when the legs stand alone there.
  if (cell.row(3 * H / 4) == 2 && cell.col(W / 2, 3 * H / 4, H - 1) >= 1) return bx->c;

  // Between the V and the right leg a gap reaches up from above the feet; in an N the
  // diagonal meets the right stem there.
  // Where the legs are thin, the arms of the V stand apart from them in some row above its
  // point: four strokes. The diagonal of an N crosses three at most. (Heavy print runs the
  // arms into the legs.)
  if (H > 16 && 6 * cell.first_stroke(H / 2) < W &&
      !glyph::some_row(H / 8, 3 * H / 4, [&](int y) { return cell.row(y) >= 4; }))
    return bx->c;

  // A valley from the top deeper off the centre and one from the bottom deeper in it: a W.
  if (cell.D(W / 2, 0) < cell.D(3 * W / 4, 0) && cell.U(3 * W / 4, H - 1) < cell.U(W / 2, H - 1))
    return bx->c;
  if (cell.D(W / 2, H / 8) < cell.D(3 * W / 4, H / 8) &&
      cell.U(3 * W / 4, H - H / 8 - 1) < cell.U(W / 2, H - H / 8 - 1))
    return bx->c;

  // The inner gap next to the right leg must be closed above.
  if (cell.row(H / 2) == 3) {
    int y = H / 2;
    while (y + 1 < H && cell.row(y + 1) >= 3) y++;
    if (cell.row(y + 1) == 2) {
      const int yl = y;
      const int r = cell.L(W - 1, yl);
      const int b = cell.bL(W - r - 1, yl);
      const int gap = cell.L(W - r - b - 1, yl);
      if (cell.U(W - r - b - gap, yl) > yl - 1) return bx->c;
    }
  }

  // The middle valley from the top: its deepest column right of the centre.
  int vd = 0, xv = W / 2;
  for (int x = W / 2; x < W - W / 4; x++) {
    const int d = cell.D(x, 0);
    if (d <= vd) break;
    vd = d;
    xv = x;
  }
  if (vd < H / 4) {
    if (!g->ascender) return bx->c;
    weight = 99;
  }

  if (g->holes.num > 0) return bx->c;

  // With a thin left leg the V must stand free of both legs just above its bottom.
  if (7 * (cell.first_stroke(3 * H / 4) + 1) < W) {
    const int y = vd - 1;
    if (cell.row(y, xv, W - 1) != 2 || cell.row(y, 0, xv) != 2) return bx->c;
  }

  if (cell.row(0) != 2 && cell.row(1) != 2 && cell.row(2) != 2) return bx->c;

  // With four strokes at both quarter heights, the strokes of the V converge going down.
  if (cell.row(H / 4) == 4 && cell.row(3 * H / 4) == 4) {
    auto second_run = [&](int y) {
      const int x = cell.past_first_stroke(y);
      return x + cell.R(x, y);
    };
    const int p1 = second_run(H / 4), p2 = p1 + cell.bR(p1, H / 4);
    const int q1 = second_run(3 * H / 4), q2 = q1 + cell.bR(q1, 3 * H / 4);
    if (q1 <= p1 || q2 <= p2) return bx->c;
    if (p2 + cell.R(p2, H / 4) <= q2 + cell.R(q2, 3 * H / 4)) return bx->c;
  }

  if (cell.row(H / 2) == 2 && cell.row(H / 4) == 2 && !g->ascender) return bx->c;

  if (H < 17 && cell.row(0) < 2) mulf(weight, 99);
  if (cell.row(1) < 2) mulf(weight, 96);
  if (cell.col(W / 2) != 1) mulf(weight, 98);

  // No V seen at the quarter heights: above a middle row of one run there must be ink inside.
  if (cell.row(H / 4) < 3 && cell.row(3 * H / 4) < 3 && W > 8 && H > 12) {
    mulf(weight, 98);
    int y = 5 * H / 16;
    while (y < 5 * H / 8 && cell.row(y) != 1) y++;
    if (y < 5 * H / 8) {
      mulf(weight, 95);
      if (cell.row(y - 2, W / 6 + 2, W - W / 6 - 3) == 0 ||
          cell.row(y - 1, W / 6 + 2, W - W / 6 - 3) == 0)
        return bx->c;
    }
  }

  if (cell.D(3 * W / 8, 0) > H / 2 && cell.U(5 * W / 8, H - 1) > H / 2) mulf(weight, 95);

  if (!g->ascender) {
    mulf(weight, 98);
    if (cell.R(0, H / 4) < cell.R(0, H - H / 8 - 1) - W / 16) return bx->c;
  }

  if (g->descender) mulf(weight, 94);
  setac(bx, 'M', weight);
  return weight > 99 ? 'M' : bx->c;
}

}  // namespace tavu
