// T and t, measured on the cell: a capital T by its level bar on a thin stem, then a small t by
// its crossbar sticking out right of a stem that is straight from the top.
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

// The weight of a capital T, or -1 when the shape is no T.
int capital_T(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (H < 4 || g->holes.num > 1) return -1;
  const int xe = W - W / 8 - 1;

  // The top bar is level: no column hangs much lower or ends much higher than both bar ends.
  const int h = cell.D(W / 8, 0), r = cell.D(xe, 0);
  if (h > H / 4 || r > H / 4) return -1;
  if (glyph::some_col(W / 8, xe, [&](int x) {
        const int t = cell.D(x, 0);
        return (t > h + H / 8 && t > r + H / 8) || (t < h - H / 8 && t < r - H / 8);
      }))
    return -1;

  if (!cell.Black(0, W - 1, H / 2, H / 2)) return -1;
  if (cell.Black(0, W / 8, H / 2, H - H / 8 - 1)) return -1;
  if (cell.Black(0, 3 * W / 16, H / 2, H - H / 4 - 1)) return -1;
  if (cell.Black(W - W / 4 - 1, W - 1, H / 2, H - H / 4 - 1)) return -1;

  // A thin stem.
  if (glyph::some_row(H / 4, 3 * H / 4, [&](int y) {
        const int x = W / 4 + cell.R(W / 4, y);
        return x == 3 * W / 16 || 2 * cell.bR(x, y) > xe;
      }))
    return -1;

  // A foot wider than three quarters of the bar belongs to an I. The foot is measured like the
  // stem, from the first black pixel right of W/4, so that a foot not touching the left edge of
  // the frame is seen as well.
  if (glyph::some_row(3 * H / 4, H,
                      [&](int y) { return 4 * cell.bR(W / 4 + cell.R(W / 4, y), y) > 3 * xe; }))
    return -1;

  // The stem lies left of 3W/4 at row H/4.
  const int x = W / 2 + cell.R(W / 2, H / 4);
  if (x > 3 * W / 4 || x + cell.bR(x, H / 4) > 3 * W / 4) return -1;

  if (cell.row(H - 1) != 1 && cell.row(H - 2) != 1) return -1;
  if (cell.row(2 * H / 3) != 1) return -1;

  int weight = 100;
  // Hanging below the line with nothing at the top left: the bar may be part of another letter.
  if (m3 != 0 && 2 * y1 > m3 + m4 && cell.D(0, 0, H / 4) == H / 4) weight = 96;
  if (g->descender) mulf(weight, 95);
  if (cell.R(0, H - 1) <= W / 8) mulf(weight, 99);
  if (cell.first_stroke(H / 2) >= cell.R(0, H / 2)) mulf(weight, 95);
  return weight;
}

// The weight of a small t, or -1 when the shape is no t.
int small_t(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < m3 - m2 - 1 || g->holes.num > 1) return -1;
  int weight = H <= m3 - m2 + 1 ? 96 : 100;

  // The crossbar: the longest black run in the upper part, met from the left.
  const int first = std::max(3 * H / 16 + H / 32, 1);
  int bl = 0, yb = first;
  for (int i = first; i < 5 * H / 8; i++) {
    const int bi = cell.first_stroke(i);
    if (bi > bl) bl = bi, yb = i;
    const bool crowded = cell.row(i) >= 3 && cell.row(i + 1) >= 3;
    const bool split = cell.row(i) != 1 && (H <= 12 || cell.row(i + H / 8) != 1);
    if (crowded || split) {
      if (i < H / 2) return -1;
      break;
    }
  }

  // A wide bar at the very top, no thicker on the left than on the right, over a stem at the left
  // edge.
  if (H >= 13 && bl >= 5 && bl > W / 2 && yb <= (H + 4) / 8) {
    const int u = cell.bU(W - 3 * bl / 4 - 1, yb), w = cell.bU(W - bl / 4 - 1, yb);
    if (u <= w + 1 && cell.bU(0, H / 2) > W / 8) return -1;
  }

  if (bl < W / 2) mulf(weight, 95);
  if (bl >= W && 8 * H <= 9 * W) mulf(weight, 99);

  // Straight top right: no fork and no step outwards.
  if (glyph::some_row(0, H / 4, [&](int y) {
        return (cell.row(y) == 2 && cell.row(y + 1) == 2) ||
               cell.L(W - 1, y) >= cell.L(W - 1, y > 0 ? y - 1 : 0) + 2;
      }))
    return -1;

  // The bar sticks out right of the stem above it.
  int k = H / 8;
  while (k < yb && cell.L(W - 1, k) <= cell.L(W - 1, yb)) k++;
  if (k == yb) return -1;

  const int s =
      std::min({cell.first_stroke(H / 2), cell.first_stroke(H / 4), cell.first_stroke(3 * H / 4)});
  if (2 * bl < 3 * s) return -1;

  if (!(cell.L(W - 1, yb) < cell.L(W - 1, H / 2) - W / 8 ||
        cell.L(W - 1, yb / 2) > cell.L(W - 1, yb) - W / 8))
    return -1;

  // No overhang above the bar: a white pair below a black pair.
  if (glyph::some_row(1, yb, [&](int y) {
        return glyph::some_col(0, W - 2, [&](int x) {
          return !cell.black(x, y) && !cell.black(x + 1, y) && cell.black(x, y - 1) &&
                 cell.black(x + 1, y - 1);
        });
      }))
    return -1;

  if (cell.row(H - 2) == 2 && cell.row(H - 1) == 2) return -1;

  // A straight foot under a top reaching out to the right: doubtful when the top bows out to the
  // left or fills the top right corner.
  if (H >= 16 && cell.R(0, H - 2) <= cell.R(0, 3 * H / 4) &&
      cell.L(W - 1, 3 * H / 4) <= cell.L(W - 1, H - 2) &&
      cell.L(W - 1, 1) + W / 16 < cell.L(W - 1, 3 * H / 16)) {
    if (cell.R(0, 3 * H / 16) + W / 16 < cell.R(0, 1) || cell.L(W - 1, 0) == 0 ||
        cell.L(W - 1, 1) == 0)
      mulf(weight, 96);
  }

  // A narrow glyph whose top reaches over the white right of the stem, on a straight foot.
  if (W < 8 && H >= 13) {
    const int l = cell.L(W - 1, 3 * H / 16);
    if (l > 0 && cell.D(W - l, 0) < 3 * H / 16 && cell.R(0, H - 2) <= cell.R(0, 3 * H / 4) + 1 &&
        cell.L(W - 1, 3 * H / 4) <= cell.L(W - 1, H - 2))
      return -1;
  }

  // Two strokes at two thirds of the height around a hole low in the glyph.
  if (W >= 8 && cell.row(2 * H / 3) >= 2 && cell.row(2 * H / 3, 0, W / 2) >= 1 &&
      cell.row(2 * H / 3, W / 2, W - 1) >= 1 && g->holes.num > 0 && g->holes.hole[0].y0 > H / 4)
    return -1;

  if (cell.row(3 * H / 4) >= 2 && cell.row(3 * H / 4 - 1) >= 2) {
    mulf(weight, 99);
    if (cell.U(W / 2, H - 1) > H / 4 || cell.U(W / 2 + 1, H - 1) > H / 4) return -1;
  }

  if (cell.L(W - 1, H / 2) < cell.L(W - 1, H / 8) && cell.D(W - cell.L(W - 1, H / 2), 0) >= H / 2)
    mulf(weight, 90);

  // The left edge is straight from the top.
  if (cell.R(0, H / 4) >= 2 + std::min(cell.R(0, 0), cell.R(0, 1))) return -1;

  if (!g->ascender) mulf(weight, 98);
  if (y0 >= m2 - (m2 - m1) / 4) mulf(weight, 98);
  if (y0 >= m2) mulf(weight, 98);
  if (g->holes.num > 0) mulf(weight, 95);
  if (g->descender) mulf(weight, 98);
  if (bx->dots != 0) mulf(weight, 90);
  return weight;
}

}  // namespace

code_t glyph_Tt(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3) return bx->c;

  const int wT = capital_T(g);
  if (wT >= 0) {
    setac(bx, 'T', wT);
    if (wT > 99) return 'T';
  }

  const int wt = small_t(g);
  if (wt >= 0) setac(bx, 't', wt);
  return bx->c;
}

}  // namespace tavu
