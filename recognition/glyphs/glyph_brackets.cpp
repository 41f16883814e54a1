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
bool angle_brackets(const glyph_ctx *g, const glyph::view &cv, int tr) {
  box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int u = cv.L(W - 1, H / 16), v = cv.L(W - 1, tr), c = cv.L(W - 1, H - H / 16 - 1);
  const int d = cv.R(0, H / 16), e = cv.R(0, tr), w = cv.R(0, H - H / 16 - 1);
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
      if (2 * cv.R(0, tr / 2) + W / 16 + 1 < d) mulf(weight, 95);
      if (W / 16 + 1 + 2 * cv.R(0, H - tr / 2 - 1) < w) mulf(weight, 95);
      setac(bx, '<', weight);
      proposed = true;
    }
    if (v == 0 && d <= F + 1 && w <= F + 1 && d + w <= F + 1 && e >= W / 2 && u >= 3 * W / 4 &&
        c >= 3 * W / 4) {
      int weight = k;
      if (2 * cv.L(W - 1, tr / 2) + W / 16 + 1 < u) mulf(weight, 95);
      if (W / 16 + 1 + 2 * cv.L(W - 1, H - tr / 2 - 1) < c) mulf(weight, 95);
      setac(bx, '>', weight);
      proposed = true;
    }
  }
  return proposed;
}

// ( and ) by their bulge, then / and \ as straight strokes. True when one was proposed.
bool parentheses_and_slashes(const glyph_ctx *g, const glyph::view &cv) {
  box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int a = cv.L(W - 1, H / 16), b = cv.L(W - 1, H / 2), c = cv.L(W - 1, H - 1);
  const int p = cv.R(0, 0), q = cv.R(0, H / 2), s = cv.R(0, H - 1);
  const bool short_glyph = H < (bx->m3 + bx->m4) / 2 - bx->m2;

  if (2 * b < a + c && p + s < 2 * q && 2 * W < H && !short_glyph) {
    setac(bx, ')', 98);
    return true;
  }
  if (a + c < 2 * b && 2 * q < p + s && 2 * W < H && !short_glyph) {
    // The upper end bends back towards the right.
    int O = 0;
    for (int y = 0; y < H / 4; y++) O = std::max(O, cv.R(0, y));
    for (int k = 0; k < H / 4; k++)
      if (cv.R(0, k + H / 8) < O) {
        setac(bx, '(', 98);
        return true;
      }
  }

  // Straight strokes: no margin jumps from one row to the next.
  for (int y = 1; y < H; y++)
    if (std::abs(cv.R(0, y) - cv.R(0, y - 1)) > W / 6 + 1 ||
        std::abs(cv.L(W - 1, y) - cv.L(W - 1, y - 1)) > W / 6 + 1)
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
bool thin_strokes(const glyph_ctx *g, const glyph::view &cv) {
  const int W = cv.W, H = cv.H;
  if (W < 3 || H < 5 || g->holes.num > 1) return false;

  int odd = 0;
  for (int y = 0; y < H; y++) {
    if (cv.R(0, y) + cv.L(W - 1, y) < 3 * W / 8) return false;
    if (cv.row(y) != 1) odd++;
  }
  // A tall glyph may have a few rows where its stroke breaks or doubles.
  if (odd != 0 && !(H > 15 && odd <= 2)) return false;

  // The tip row: the middle of the rows around the half height where a margin is smallest.
  int least = W, reached = H / 2 - H / 8, fell = H / 2 - H / 8;
  for (int y = H / 2 - H / 8; y <= H / 2 + H / 8; y++)
    for (const int m : {cv.R(0, y), cv.L(W - 1, y)}) {
      if (m < least) least = m, fell = y;
      if (m <= least) reached = y;
    }
  const int tr = (reached + fell) / 2;

  if (angle_brackets(g, cv, tr)) return true;
  return parentheses_and_slashes(g, cv);
}

// Every row is crossed once, as by the single curved stroke of a brace.
bool one_stroke(const glyph::view &cv) {
  for (int y = 0; y < cv.H; y++)
    if (cv.row(y) != 1) return false;
  return true;
}

// [ and ], solid or drawn as an outline.
void square_brackets(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg) {
  box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = bx->x0, x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  const int weight = g->ascender ? 98 : 95;
  // Not a full bar: some pixel of the page rectangle is white.
  const auto holds_white = [&](int xa, int xb, int ya, int yb) {
    return !pg.Solid(xa, xb, ya, yb);
  };

  if (W > 3 && H > 4 && 2 * W < H && g->holes.num <= 1 && one_stroke(cv) &&
      !(holds_white(x0, x1, y0, y0) && holds_white(x0, x1, y0 + 1, y0 + 1)) &&
      !(holds_white(x0, x1, y1, y1) && holds_white(x0, x1, y1 - 1, y1 - 1))) {
    // The bar on the open side's opposite edge, and nothing in the middle of the open half.
    if (!(holds_white(x0, x0, y0, y1) && holds_white(x0 + 1, x0 + 1, y0, y1)) &&
        !pg.Black(x0 + W / 2, x1, y0 + H / 4, y1 - H / 4)) {
      setac(bx, '[', weight);
      return;
    }
    if (!(holds_white(x1, x1, y0, y1) && holds_white(x1 - 1, x1 - 1, y0, y1)) &&
        !pg.Black(x0, x1 - W / 2, y0 + H / 4, y1 - H / 4)) {
      setac(bx, ']', weight);
      return;
    }
  }

  if (W > 5 && H > 7 && 3 * W < 2 * H && g->holes.num <= 2 && cv.row(0) == 1 &&
      cv.row(H - 1) == 1 && cv.L(W - 1, H / 2) + cv.R(0, H / 2) > W / 4) {
    for (int y = H / 8; y < H - H / 8; y++)
      if (cv.row(y) != 2) return;
    if (pg.Black((x0 + x1 + 1) / 2, x1, y0 + H / 8, y1 - H / 8))
      setac(bx, '[', weight);
    else if (pg.Black(x0, (x0 + x1) / 2, y0 + H / 8, y1 - H / 8))
      setac(bx, ']', weight);
  }
}

// { : the two arms on the right with nothing between them, the point on the left.
void left_brace(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, int weight) {
  const box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int x0 = bx->x0, y0 = bx->y0, y1 = bx->y1;
  if (g->holes.num > 1 || !one_stroke(cv)) return;
  for (int x = W - W / 2; x < W; x++)
    if (cv.col(x) != 2) return;
  if (cv.Black(W - 2, W - 2, H / 4, H - H / 4 - 1) || cv.col(0, H / 4, H - H / 4 - 1) != 1) return;
  if (cv.R(0, H - 1) > 3 * W / 4) mulf(weight, 99);
  if (cv.R(0, 0) > 3 * W / 4) mulf(weight, 99);
  if (cv.D(1, 0) < H / 2 - 1) mulf(weight, 98);
  // The arms reach the corners on the right, and the left edge stays clear of them.
  if (cv.U(W - 2, H - 1) > H / 4 || pg.Black(x0, x0, y0, y0 + H / 4) ||
      pg.Black(x0, x0, y1 - H / 4, y1))
    return;
  if (cv.U(1, H - 1) < H / 2 - 2) mulf(weight, 98);
  setac(g->box, '{', weight);
}

// } : the mirror image of {.
void right_brace(const glyph_ctx *g, const glyph::view &cv, const glyph::view &pg, int weight) {
  const box *bx = g->box;
  const int W = cv.W, H = cv.H;
  const int x1 = bx->x1, y0 = bx->y0, y1 = bx->y1;
  if (!one_stroke(cv)) return;
  for (int x = 0; x < W / 2; x++)
    if (cv.col(x) != 2) return;
  if (cv.Black(1, 1, H / 4, H - H / 4 - 1) || cv.col(W - 1, H / 4, H - H / 4 - 1) != 1) return;
  if (cv.L(W - 1, H - 1) > 3 * W / 4) mulf(weight, 99);
  if (cv.L(W - 1, 0) > 3 * W / 4) mulf(weight, 99);
  if (cv.D(W - 2, 0) < H / 2 - 1) mulf(weight, 98);
  if (cv.U(1, H - 1) > H / 4 || pg.Black(x1, x1, y0, y0 + H / 4) ||
      pg.Black(x1, x1, y1 - H / 4, y1))
    return;
  if (cv.U(W - 2, H - 1) < H / 2 - 2) mulf(weight, 98);
  setac(g->box, '}', weight);
}

}  // namespace

code_t glyph_brackets(const glyph_ctx *g) {
  const glyph::view cv = glyph::cell_view(g), pg = glyph::page_view(g);
  if (!thin_strokes(g, cv)) square_brackets(g, cv, pg);
  const int W = cv.W, H = cv.H;
  if (W > 4 && H > 5 && 3 * W < 2 * H) {
    const int weight = g->ascender ? 99 : 96;
    left_brace(g, cv, pg, weight);
    right_brace(g, cv, pg, weight);
  }
  return g->box->c;
}

}  // namespace tavu
