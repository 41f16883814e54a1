// Slashes, angle brackets, parentheses, square brackets and braces. Thin strokes are told apart
// by their side margins, square brackets by their bars, braces by the point on one side.
#include <algorithm>
#include <cstdlib>

#include "engine/job.h"
#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

using glyph::mulf;

namespace {

// < and > by the margins at the tip row tr. True when one of them was proposed.
bool angle_brackets(const glyph_ctx *g, int tr) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int u = cell.L(W - 1, H / 16), v = cell.L(W - 1, tr), c = cell.L(W - 1, H - H / 16 - 1);
  const int d = cell.R(0, H / 16), e = cell.R(0, tr), w = cell.R(0, H - H / 16 - 1);
  const int F = W / 8;
  bool proposed = false;

  // Short and wide: the tip must touch the side opposite the open ends.
  if (H < W) {
    if (v == 0 && 3 * e > W && d <= F && w <= F) {
      setac(bx, '>', 98);
      proposed = true;
    } else if (e == 0 && 3 * v > W && u <= F && c <= F) {
      setac(bx, '<', 98);
      proposed = true;
    }
  }

  if (W > 4 && 2 * W >= H) {
    int k = W > 7 ? 98 : 97;
    if (W <= 5) mulf(k, 96);
    if (JOB->res.mX < 2 * W && H < 4 * W) k = 98;
    // Both arms end at the open side; an arm bending outwards halfway lowers the weight.
    if (e == 0 && u <= F + 1 && c <= F + 1 && u + c <= F + 1 && v >= W / 2 && d >= 3 * W / 4 &&
        w >= 3 * W / 4) {
      int weight = k;
      if (2 * cell.R(0, tr / 2) + W / 16 + 1 < d) mulf(weight, 95);
      if (W / 16 + 1 + 2 * cell.R(0, H - tr / 2 - 1) < w) mulf(weight, 95);
      setac(bx, '<', weight);
      proposed = true;
    }
    if (v == 0 && d <= F + 1 && w <= F + 1 && d + w <= F + 1 && e >= W / 2 && u >= 3 * W / 4 &&
        c >= 3 * W / 4) {
      int weight = k;
      if (2 * cell.L(W - 1, tr / 2) + W / 16 + 1 < u) mulf(weight, 95);
      if (W / 16 + 1 + 2 * cell.L(W - 1, H - tr / 2 - 1) < c) mulf(weight, 95);
      setac(bx, '>', weight);
      proposed = true;
    }
  }
  return proposed;
}

// ( and ) by their bulge, then / and \ as straight strokes. True when one was proposed.
bool parentheses_and_slashes(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int a = cell.L(W - 1, H / 16), b = cell.L(W - 1, H / 2), c = cell.L(W - 1, H - 1);
  const int p = cell.R(0, 0), q = cell.R(0, H / 2), s = cell.R(0, H - 1);
  const bool short_glyph = H < (m3 + m4) / 2 - m2;

  if (2 * b < a + c && p + s < 2 * q && 2 * W < H && !short_glyph) {
    setac(bx, ')', 98);
    return true;
  }
  if (a + c < 2 * b && 2 * q < p + s && 2 * W < H && !short_glyph) {
    // The upper end bends back towards the right.
    int O = 0;
    for (int y = 0; y < H / 4; y++) O = std::max(O, cell.R(0, y));
    if (glyph::some_row(H / 8, H / 8 + H / 4, [&](int y) { return cell.R(0, y) < O; })) {
      setac(bx, '(', 98);
      return true;
    }
  }

  // Straight strokes: no margin jumps from one row to the next.
  if (glyph::some_row(1, H, [&](int y) {
        return std::abs(cell.R(0, y) - cell.R(0, y - 1)) > W / 6 + 1 ||
               std::abs(cell.L(W - 1, y) - cell.L(W - 1, y - 1)) > W / 6 + 1;
      }))
    return false;
  const int F = W / 8, Q = W / 4;
  bool proposed = false;
  if (a <= F && b >= Q && q >= Q && s <= F && p + c > W + Q) {
    setac(bx, '/', 96);
    proposed = true;
  }
  if (p <= F && b >= Q && q >= Q && c <= F && s + a > W + Q) {
    setac(bx, '\\', 96);
    proposed = true;
  }
  // Ends reaching the very corners.
  if (a <= W / 10 && s <= W / 10 && b > W / 4 && q > W / 4 && p + c > W + Q) {
    setac(bx, '/', 99);
    proposed = true;
  } else if (p <= W / 10 && c <= W / 10 && b > W / 4 && q > W / 4 && s + a > W + Q) {
    setac(bx, '\\', 99);
    proposed = true;
  }
  return proposed;
}

// Glyphs whose every row is one thin stroke. True when something was proposed.
bool thin_strokes(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (W < 3 || H < 5 || g->holes.num > 1) return false;

  if (glyph::some_row(0, H, [&](int y) { return cell.R(0, y) + cell.L(W - 1, y) < 3 * W / 8; }))
    return false;
  const int odd = glyph::count_rows(0, H, [&](int y) { return cell.row(y) != 1; });
  // A tall glyph may have a few rows where its stroke breaks or doubles.
  if (odd != 0 && !(H > 15 && odd <= 2)) return false;

  // The tip row: the middle of the rows around the half height where a margin is smallest.
  int least = W, reached = H / 2 - H / 8, fell = H / 2 - H / 8;
  for (int y = H / 2 - H / 8; y <= H / 2 + H / 8; y++)
    for (const int m : {cell.R(0, y), cell.L(W - 1, y)}) {
      if (m < least) least = m, fell = y;
      if (m <= least) reached = y;
    }
  const int tr = (reached + fell) / 2;

  if (angle_brackets(g, tr)) return true;
  return parentheses_and_slashes(g);
}

// Every row is crossed once, as by the single curved stroke of a brace.
bool one_stroke(const glyph::view &cell) {
  return glyph::every_row(0, cell.H, [&](int y) { return cell.row(y) == 1; });
}

// [ and ], solid or drawn as an outline.
void square_brackets(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  const int weight = g->ascender ? 98 : 95;

  // Full bars along the top and the bottom, on the outer row or the one inside it.
  if (W > 3 && H > 4 && 2 * W < H && g->holes.num <= 1 && one_stroke(cell) &&
      (page.Solid(x0, x1, y0, y0) || page.Solid(x0, x1, y0 + 1, y0 + 1)) &&
      (page.Solid(x0, x1, y1, y1) || page.Solid(x0, x1, y1 - 1, y1 - 1))) {
    // The bar on the open side's opposite edge, and nothing in the middle of the open half.
    if ((page.Solid(x0, x0, y0, y1) || page.Solid(x0 + 1, x0 + 1, y0, y1)) &&
        !page.Black(x0 + W / 2, x1, y0 + H / 4, y1 - H / 4)) {
      setac(bx, '[', weight);
      return;
    }
    if ((page.Solid(x1, x1, y0, y1) || page.Solid(x1 - 1, x1 - 1, y0, y1)) &&
        !page.Black(x0, x1 - W / 2, y0 + H / 4, y1 - H / 4)) {
      setac(bx, ']', weight);
      return;
    }
  }

  if (W > 5 && H > 7 && 3 * W < 2 * H && g->holes.num <= 2 && cell.row(0) == 1 &&
      cell.row(H - 1) == 1 && cell.L(W - 1, H / 2) + cell.R(0, H / 2) > W / 4) {
    if (!glyph::every_row(H / 8, H - H / 8, [&](int y) { return cell.row(y) == 2; })) return;
    if (page.Black((x0 + x1 + 1) / 2, x1, y0 + H / 8, y1 - H / 8))
      setac(bx, '[', weight);
    else if (page.Black(x0, (x0 + x1) / 2, y0 + H / 8, y1 - H / 8))
      setac(bx, ']', weight);
  }
}

// { : the two arms on the right with nothing between them, the point on the left.
void left_brace(const glyph_ctx *g, int weight) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (g->holes.num > 1 || !one_stroke(cell)) return;
  if (!glyph::every_col(W - W / 2, W, [&](int x) { return cell.col(x) == 2; })) return;
  if (cell.Black(W - 2, W - 2, H / 4, H - H / 4 - 1) || cell.col(0, H / 4, H - H / 4 - 1) != 1)
    return;
  if (cell.R(0, H - 1) > 3 * W / 4) mulf(weight, 99);
  if (cell.R(0, 0) > 3 * W / 4) mulf(weight, 99);
  if (cell.D(1, 0) < H / 2 - 1) mulf(weight, 98);
  // The arms reach the corners on the right, and the left edge stays clear of them.
  if (cell.U(W - 2, H - 1) > H / 4 || page.Black(x0, x0, y0, y0 + H / 4) ||
      page.Black(x0, x0, y1 - H / 4, y1))
    return;
  if (cell.U(1, H - 1) < H / 2 - 2) mulf(weight, 98);
  setac(bx, '{', weight);
}

// } : the mirror image of {.
void right_brace(const glyph_ctx *g, int weight) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!one_stroke(cell)) return;
  if (!glyph::every_col(0, W / 2, [&](int x) { return cell.col(x) == 2; })) return;
  if (cell.Black(1, 1, H / 4, H - H / 4 - 1) || cell.col(W - 1, H / 4, H - H / 4 - 1) != 1) return;
  if (cell.L(W - 1, H - 1) > 3 * W / 4) mulf(weight, 99);
  if (cell.L(W - 1, 0) > 3 * W / 4) mulf(weight, 99);
  if (cell.D(W - 2, 0) < H / 2 - 1) mulf(weight, 98);
  if (cell.U(1, H - 1) > H / 4 || page.Black(x1, x1, y0, y0 + H / 4) ||
      page.Black(x1, x1, y1 - H / 4, y1))
    return;
  if (cell.U(W - 2, H - 1) < H / 2 - 2) mulf(weight, 98);
  setac(bx, '}', weight);
}

}  // namespace

code_t glyph_brackets(const glyph_ctx *g) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
  if (!thin_strokes(g)) square_brackets(g);
  if (W > 4 && H > 5 && 3 * W < 2 * H) {
    const int weight = g->ascender ? 99 : 96;
    left_brace(g, weight);
    right_brace(g, weight);
  }
  return bx->c;
}

}  // namespace tavu
