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
int capital_T(const glyph_ctx *g, const glyph::view &v) {
  const box *b = g->box;
  const int W = v.W, H = v.H;
  if (H < 4 || g->holes.num > 1) return -1;
  const int xe = W - W / 8 - 1;

  // The top bar is level: no column hangs much lower or ends much higher than both bar ends.
  const int h = v.D(W / 8, 0), r = v.D(xe, 0);
  if (h > H / 4 || r > H / 4) return -1;
  for (int x = W / 8; x < xe; x++) {
    const int t = v.D(x, 0);
    if (t > h + H / 8 && t > r + H / 8) return -1;
    if (t < h - H / 8 && t < r - H / 8) return -1;
  }

  if (!v.Black(0, W - 1, H / 2, H / 2)) return -1;
  if (v.Black(0, W / 8, H / 2, H - H / 8 - 1)) return -1;
  if (v.Black(0, 3 * W / 16, H / 2, H - H / 4 - 1)) return -1;
  if (v.Black(W - W / 4 - 1, W - 1, H / 2, H - H / 4 - 1)) return -1;

  // A thin stem.
  for (int j = H / 4; j < 3 * H / 4; j++) {
    const int x = W / 4 + v.R(W / 4, j);
    if (x == 3 * W / 16 || 2 * v.bR(x, j) > xe) return -1;
  }

  // A foot wider than three quarters of the bar belongs to an I. The foot is measured like the
  // stem, from the first black pixel right of W/4, so that a foot not touching the left edge of
  // the frame is seen as well.
  for (int j = 3 * H / 4; j < H; j++) {
    const int bf = v.bR(W / 4 + v.R(W / 4, j), j);
    if (4 * bf > 3 * xe) return -1;
  }

  // The stem lies left of 3W/4 at row H/4.
  const int x = W / 2 + v.R(W / 2, H / 4);
  if (x > 3 * W / 4 || x + v.bR(x, H / 4) > 3 * W / 4) return -1;

  if (v.row(H - 1) != 1 && v.row(H - 2) != 1) return -1;
  if (v.row(2 * H / 3) != 1) return -1;

  int weight = 100;
  // Hanging below the line with nothing at the top left: the bar may be part of another letter.
  if (b->m3 != 0 && 2 * b->y1 > b->m3 + b->m4 && v.D(0, 0, H / 4) == H / 4) weight = 96;
  if (g->descender) mulf(weight, 95);
  if (v.R(0, H - 1) <= W / 8) mulf(weight, 99);
  const int left = v.R(0, H / 2);
  if (v.bR(left, H / 2) >= left) mulf(weight, 95);
  return weight;
}

// The weight of a small t, or -1 when the shape is no t.
int small_t(const glyph_ctx *g, const glyph::view &v) {
  const box *b = g->box;
  const int W = v.W, H = v.H;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3;
  if (W < 3 || H < m3 - m2 - 1 || g->holes.num > 1) return -1;
  int weight = H <= m3 - m2 + 1 ? 96 : 100;

  // The crossbar: the longest black run in the upper part, met from the left.
  const int first = std::max(3 * H / 16 + H / 32, 1);
  int bl = 0, yb = first;
  for (int i = first; i < 5 * H / 8; i++) {
    const int bi = v.bR(v.R(0, i), i);
    if (bi > bl) bl = bi, yb = i;
    const bool crowded = v.row(i) >= 3 && v.row(i + 1) >= 3;
    const bool split = v.row(i) != 1 && (H <= 12 || v.row(i + H / 8) != 1);
    if (crowded || split) {
      if (i < H / 2) return -1;
      break;
    }
  }

  // A wide bar at the very top, no thicker on the left than on the right, over a stem at the left
  // edge.
  if (H >= 13 && bl >= 5 && bl > W / 2 && yb <= (H + 4) / 8) {
    const int u = v.bU(W - 3 * bl / 4 - 1, yb), w = v.bU(W - bl / 4 - 1, yb);
    if (u <= w + 1 && v.bU(0, H / 2) > W / 8) return -1;
  }

  if (bl < W / 2) mulf(weight, 95);
  if (bl >= W && 8 * H <= 9 * W) mulf(weight, 99);

  // Straight top right: no fork and no step outwards.
  for (int j = 0; j < H / 4; j++) {
    if (v.row(j) == 2 && v.row(j + 1) == 2) return -1;
    if (v.L(W - 1, j) >= v.L(W - 1, j > 0 ? j - 1 : 0) + 2) return -1;
  }

  // The bar sticks out right of the stem above it.
  int k = H / 8;
  while (k < yb && v.L(W - 1, k) <= v.L(W - 1, yb)) k++;
  if (k == yb) return -1;

  const int s = std::min(
      {v.bR(v.R(0, H / 2), H / 2), v.bR(v.R(0, H / 4), H / 4), v.bR(v.R(0, 3 * H / 4), 3 * H / 4)});
  if (2 * bl < 3 * s) return -1;

  if (!(v.L(W - 1, yb) < v.L(W - 1, H / 2) - W / 8 || v.L(W - 1, yb / 2) > v.L(W - 1, yb) - W / 8))
    return -1;

  // No overhang above the bar: a white pair below a black pair.
  for (int l = 1; l < yb; l++)
    for (int m = 0; m <= W - 3; m++)
      if (!v.black(m, l) && !v.black(m + 1, l) && v.black(m, l - 1) && v.black(m + 1, l - 1))
        return -1;

  if (v.row(H - 2) == 2 && v.row(H - 1) == 2) return -1;

  // A straight foot under a top reaching out to the right: doubtful when the top bows out to the
  // left or fills the top right corner.
  if (H >= 16 && v.R(0, H - 2) <= v.R(0, 3 * H / 4) && v.L(W - 1, 3 * H / 4) <= v.L(W - 1, H - 2) &&
      v.L(W - 1, 1) + W / 16 < v.L(W - 1, 3 * H / 16)) {
    if (v.R(0, 3 * H / 16) + W / 16 < v.R(0, 1) || v.L(W - 1, 0) == 0 || v.L(W - 1, 1) == 0)
      mulf(weight, 96);
  }

  // A narrow glyph whose top reaches over the white right of the stem, on a straight foot.
  if (W < 8 && H >= 13) {
    const int l = v.L(W - 1, 3 * H / 16);
    if (l > 0 && v.D(W - l, 0) < 3 * H / 16 && v.R(0, H - 2) <= v.R(0, 3 * H / 4) + 1 &&
        v.L(W - 1, 3 * H / 4) <= v.L(W - 1, H - 2))
      return -1;
  }

  // Two strokes at two thirds of the height around a hole low in the glyph.
  if (W >= 8 && v.row(2 * H / 3) >= 2 && v.row(2 * H / 3, 0, W / 2) >= 1 &&
      v.row(2 * H / 3, W / 2, W - 1) >= 1 && g->holes.num > 0 && g->holes.hole[0].y0 > H / 4)
    return -1;

  if (v.row(3 * H / 4) >= 2 && v.row(3 * H / 4 - 1) >= 2) {
    mulf(weight, 99);
    if (v.U(W / 2, H - 1) > H / 4 || v.U(W / 2 + 1, H - 1) > H / 4) return -1;
  }

  if (v.L(W - 1, H / 2) < v.L(W - 1, H / 8) && v.D(W - v.L(W - 1, H / 2), 0) >= H / 2)
    mulf(weight, 90);

  // The left edge is straight from the top.
  if (v.R(0, H / 4) >= 2 + std::min(v.R(0, 0), v.R(0, 1))) return -1;

  if (!g->ascender) mulf(weight, 98);
  if (b->y0 >= m2 - (m2 - m1) / 4) mulf(weight, 98);
  if (b->y0 >= m2) mulf(weight, 98);
  if (g->holes.num > 0) mulf(weight, 95);
  if (g->descender) mulf(weight, 98);
  if (b->dots != 0) mulf(weight, 90);
  return weight;
}

}  // namespace

code_t glyph_Tt(const glyph_ctx *g) {
  box *b = g->box;
  const glyph::view v = glyph::cell_view(g);
  if (v.W < 3) return b->c;

  const int wT = capital_T(g, v);
  if (wT >= 0) {
    setac(b, 'T', wT);
    if (wT > 99) return 'T';
  }

  const int wt = small_t(g, v);
  if (wt >= 0) setac(b, 't', wt);
  return b->c;
}

}  // namespace tavu
