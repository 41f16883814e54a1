// B and b: a straight stem on the left with two bowls (B) or one low bowl under an open top (b).
#include <algorithm>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

using glyph::mulf;

void capital_B(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num < 2) return;
  int weight = 100;

  // The stem: the left half holds black in the upper half, the left third below.
  if (!glyph::every_row(y0, y1 - H / 2, [&](int y) { return page.Black(x0, x0 + W / 2, y, y); }) ||
      !glyph::every_row(y1 - H / 2, y1, [&](int y) { return page.Black(x0, x0 + W / 3, y, y); }))
    return;

  if (page.black(x1, y0)) return;
  if (page.col(x0 + W / 2) != 3 && page.col(x1 - W / 3) != 3) return;

  // From the bottom edge up through the lower stroke into the lower bowl.
  const int xm = x0 + W / 2;
  const int a = page.U(xm, y1);
  if (a > H / 8 + 1) return;
  const int b = page.bU(xm, y1 - a);
  if (a + b > H / 3) return;
  const int yb = y1 - a - b;
  const int ym = yb - page.U(xm, yb) / 2;
  if (ym < y0 + 3 * H / 8) return;
  if (ym < y0 + H / 2) weight = 96;

  const int ymc = ym - y0;
  if (cell.row(ymc) != 2 && cell.row(ymc + 1) != 2) return;
  if (cell.row(H / 4) != 2 && cell.row(H / 4 + 1) != 2 && cell.row(H / 4 - 1) != 2) return;

  // The waist where the two bowls meet the stem.
  int yw = H / 4;
  while (yw < 3 * H / 4 && cell.row(yw) != 1) yw++;
  if (yw >= 3 * H / 4) return;

  // The waist does not cut into the left side, unless a left corner is square.
  if (page.R(x0, y0 + yw) > page.R(x0, y0 + H / 4) + W / 32 && !page.black(x0, y0) &&
      !page.black(x0, y1))
    return;

  // A glyph bulging at the middle on the left with all four corners rounded is an 8.
  if (H > 16 && page.R(x0, y1 - H / 4) < page.R(x0, y0 + H / 2) &&
      page.R(x0, y0 + H / 4) + page.R(x0, y1 - H / 4) < 2 * page.R(x0, y0 + H / 2)) {
    const int s = W / 32;
    if (page.R(x0, y0 + 1) >= page.R(x0, y0 + 3) + s && page.R(x0, y0) > page.R(x0, y0 + 3) + s &&
        page.R(x0, y1) > page.R(x0, y1 - 3) + s && page.R(x0, y1 - 1) > page.R(x0, y1 - 3) + s)
      return;
  }

  // One hole below the waist and one above it.
  if (g->holes.num != 2) return;
  const hole_t &h0 = g->holes.hole[0], &h1 = g->holes.hole[1];
  if (h0.y0 < yw - 1 && h1.y0 < yw - 1) return;
  if (h0.y1 > yw + 1 && h1.y1 > yw + 1) return;

  // A straight left side.
  int mn = W;
  for (int y = y0 + H / 6; y < y1 - H / 8; y++) {
    const int r = page.R(x0, y);
    if (r > mn + W / 9) return;
    mn = std::min(mn, r);
  }

  // The bottom right is rounded: going up, the right margin never grows.
  int prev = W;
  for (int y = 1; y < H / 4; y++) {
    const int l = cell.L(W - 1, H - y);
    if (l > prev) return;
    prev = l;
  }

  const int am = std::max({cell.R(0, H / 2 - 1), cell.R(0, H / 2), cell.R(0, H / 2 + 1)});
  if (cell.R(0, H / 8) + cell.R(0, 7 * H / 8) > 2 * am + 1) return;

  if (!g->ascender) {
    mulf(weight, 99);
    if (cell.R(0, H / 2) > cell.R(0, H / 4) + W / 8) mulf(weight, 97);
    if (W <= 10 || H <= 10) mulf(weight, 96);
  }
  if (g->descender) {
    mulf(weight, 98);
    if (W <= 15) mulf(weight, 98);
  }
  setac(bx, 'B', weight);
}

// Proposes b; true when it is certain.
bool small_b(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 4 || H < 5 || g->holes.num < 1) return false;

  // The stem reaches from the top down to the bottom.
  if (!glyph::every_row(y0, y1 - H / 32 - 1,
                        [&](int y) { return page.Black(x0, x0 + W / 2, y, y); }))
    return false;

  if (!page.Black(x0 + W / 2, x0 + W / 2, y1 - H / 3, y1)) return false;
  if (!page.Black(x1 - W / 2, x1, y1 - H / 3, y1 - H / 3)) return false;

  // Nothing beside the top of the stem.
  const int yt = y0 + H / 5;
  if (page.Black(x1 - W / 3, x1, y0, yt) || page.Black(x1 - 4 * W / 9, x1, yt, yt)) return false;

  // Two strokes already in the upper quarter: the bowl starts too high.
  const int yq = y0 + H / 4;
  if (page.row(yq) >= 2 && page.row(yq - 1) >= 2 && (H <= 15 || page.row(yt) >= 2)) return false;

  // The lower half is mostly the two sides of the bowl.
  const int two = glyph::count_rows(H / 2, H - H / 8, [&](int y) { return cell.row(y) == 2; });
  const int other = glyph::count_rows(H / 2, H - H / 8, [&](int y) { return cell.row(y) != 2; });
  if (two < 2 * other) return false;

  if (g->holes.num != 1 || g->holes.hole[0].y0 < H / 4) return false;

  if (cell.L(W - 1, H - H / 8 - 1) > cell.L(W - 1, H - 1)) return false;

  int weight = g->ascender ? 100 : 98;
  if (g->descender) mulf(weight, 99);
  setac(bx, 'b', weight);
  return weight == 100;
}

}  // namespace

code_t glyph_Bb(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  capital_B(g);
  if (small_b(g)) return 'b';
  return bx->c;
}

}  // namespace tavu
