#include "recognition/ocr1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/notation.h"
#include "recognition/primitives.h"

namespace tavu {

using glyph::mulf;

code_t ocr1(box *b, pix *cell, int cs) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
  const int W = x1 - x0 + 1, H = y1 - y0 + 1;
  const glyph::view c{cell, cs, 0, 0, W, H};
  const glyph::view pg{b->p, cs, x0, y0, W, H};

  // The white margins left and right of a row, the first black run, the strokes of a row and
  // the white run down a column from the top.
  auto lm = [&](int y) { return c.R(0, y); };
  auto rm = [&](int y) { return c.L(W - 1, y); };
  auto run = [&](int y) { return c.bR(lm(y), y); };
  auto cross = [&](int y) { return c.X(0, y, W - 1, y); };
  auto down = [&](int x) { return c.D(x, 0); };

  const int e = W / 8;
  const bool tall = 2 * y0 <= m1 + m2;
  const bool low = 2 * y1 >= m3 + m4;
  int w = 100;

  if (b->dots > 5) std::fprintf(stderr, "# hmm, Something was going wrong.\n");
  if (H <= W || H < 7 || b->dots > 0) return CODE_UNKNOWN;
  if (cross(H / 2) != 1 || cross(H / 4) != 1) return CODE_UNKNOWN;

  // The stem keeps its width over the middle half.
  int bmax = 0, bmin = W;
  for (int y = H / 4; y <= H - H / 4 - 1; y++) {
    bmax = std::max(bmax, run(y));
    bmin = std::min(bmin, run(y));
  }
  if (bmax > 2 * bmin) return CODE_UNKNOWN;

  // No taller than the small letters, or starting at their height.
  if (m3 != 0 && H <= m3 - m2) w = 94;
  if (m2 - m1 > 1 && y0 >= m2) mulf(w, 94);

  // A wide top, or a top run standing far right of the left edge, needs a stem reaching both
  // sides at the bottom.
  int bt = 0, lmax = 0;
  for (int y = 0; y < H / 4; y++) {
    lmax = std::max(lmax, lm(y));
    if (run(y) > bt) {
      bt = run(y);
      lmax = 0;
    }
  }
  if (bt > 4 * bmin || 3 * lmax > 2 * W) {
    if (rm(H - 1) > 3 * W / 8 || lm(H - 1) > 3 * W / 8) return CODE_UNKNOWN;
  }

  // Serifs wide on both ends belong to an I.
  const int top = std::max(run(0), run(1));
  const int bottom = std::max(run(H - 1), run(H - 2));
  if (top > e + bmax + 1 && bottom > e + bmax + 1) return CODE_UNKNOWN;

  // The right edge of the top never steps right; a top split in two needs a split bottom.
  int prev = W;
  bool split_top = false;
  for (int y = 1; y < H / 4; y++) {
    if (rm(y) > prev + 1) return CODE_UNKNOWN;
    prev = rm(y);
    if (cross(y) == 2 && cross(y + H / 32 + 1) == 2) split_top = true;
  }
  if (split_top) {
    int y = 3 * H / 4;
    while (y < H && !(cross(y) == 2 && cross(y - H / 32 - 1) == 2)) y++;
    if (y >= H) return CODE_UNKNOWN;
  }

  // Ink on the right that starts only below the top.
  const int xr = W - e - 1;
  if (W > 3 && c.Empty(xr, W - 1, 0, H / 6) && c.Black(xr, W - 1, 0, H / 2)) return CODE_UNKNOWN;

  // Both sides empty below the top but inked at the top: a T-like bar.
  if (c.Empty(xr, W - 1, H / 4, H / 3) && c.Empty(0, e, H / 4, H / 3)) {
    if (c.Black(xr, W - 1, 0, H / 8) && c.Black(0, e, 0, H / 8)) return CODE_UNKNOWN;
  }

  // A bottom reaching only to the left, with a top on both sides.
  if (c.Empty(xr, W - 1, H / 2, H - 1) && c.Black(0, e, H / 2, H - 1)) {
    if (c.Black(xr, W - 1, 0, H / 3) && c.Black(0, e, 0, H / 3)) return CODE_UNKNOWN;
  }

  // One stroke over the upper three quarters, tolerating single rows of two.
  for (int y = 1; y < 3 * H / 4; y++) {
    if (cross(y) != 1 && cross(y - 1) != 1) return CODE_UNKNOWN;
  }

  // The lower half keeps ink in the middle.
  if (W > 3) {
    for (int y = H / 2; y <= H - 2; y++) {
      if (c.Empty(W / 4, W - W / 4 - 1, y, y)) return CODE_UNKNOWN;
    }
  }

  // Going up, the right edge never steps back right, nor the left edge left.
  int mn = W;
  for (int y = cell->y - 5 * H / 16 - 1; y >= H / 5; y--) {
    const int r = loop(cell, cell->x - 1, y, W - 1, cs, COLOR_WHITE, LEFT);
    if (r >= mn + W / 16 + 2) return CODE_UNKNOWN;
    mn = std::min(mn, r);
  }
  int mx = 0;
  for (int y = cell->y - H / 5 - 1; y >= H / 5; y--) {
    const int l = loop(cell, 0, y, W - 1, cs, COLOR_WHITE, RIGHT);
    if (l + W / 16 + 2 < mx) return CODE_UNKNOWN;
    mx = std::max(mx, l);
  }

  // Something directly below the glyph.
  if (pg.Black(x0, x1, y1 + 1, y1 + H / 3)) return CODE_UNKNOWN;

  // A wide right margin at the top and the middle with ink between them.
  const int a = rm(H / 16), bm = rm(H / 2);
  if (a > 3 && bm > 3 && c.Black(W - a / 2 - 1, W - a / 2 - 1, 0, H / 2)) return CODE_UNKNOWN;

  // Two strokes low down that open from the top: the gap must be closed above.
  {
    int y = 5 * H / 8;
    while (y < H && cross(y) != 2) y++;
    if (y < H) {
      const int g = lm(y) + run(y);
      const int x = g + c.R(g, y) / 2;
      if (c.X(0, 5 * H / 8, x, 5 * H / 8) == 0 && c.X(x, 5 * H / 8, x, y) == 0) return CODE_UNKNOWN;
    }
  }

  // A bottom reaching both sides below a stem standing right: a foot.
  if (W > 8) {
    if (lm(3 * H / 4) >= W / 4 && lm(7 * H / 8) <= e && rm(3 * H / 4) <= e && rm(7 * H / 8) <= e)
      return CODE_UNKNOWN;
  }

  // A wide top hanging to the left of a stem standing right.
  if (2 * top > 5 * bmax) {
    if (lm(H / 4) > W / 2 && c.Black(0, e, 0, H / 4)) return CODE_UNKNOWN;
  }

  // Ink low on the right of a stem standing left: a tail.
  if (rm(H / 2) > W / 2 && c.Black(3 * W / 4, W - 1, 3 * H / 4, H - 1)) {
    if (lm(H - 1) < e) mulf(w, 99);
    if (5 * W > 2 * H) mulf(w, 99);
    if (5 * W > 3 * H) mulf(w, 99);
  }

  // Below the top of the line, ink at the top left that ends above the middle.
  if (!tall) {
    if (c.Black(W / 4, W / 4, 0, H / 4) && c.Empty(W / 4, W / 4, H / 2, H - 1)) return CODE_UNKNOWN;
  }

  // A narrow stem standing right at the bottom with ink low on its left: the hook of a j.
  if (W > 3 && H > 3 * W) {
    if (c.U(W / 4, H - 1) < H / 4 && lm(H - H / 8 - 1) >= W / 2 && rm(H - H / 8 - 1) <= W / 4) {
      mulf(w, 98);
      if (rm(H / 2) == 0) return CODE_UNKNOWN;
    }
  }

  // A flag at the top left, standing apart from the stem: the head of a 1.
  int xf = 0;
  while (xf < W / 2 && c.Empty(xf, xf, 0, H / 4)) xf++;
  const int s = W / 16;
  if (c.Empty(xf, xf + s, 0, H / 16) && c.Empty(xf, xf + s, H / 4, H / 2) &&
      c.Black(xf, xf + s, H / 16, H / 4)) {
    if (lm(H / 4 + 1) <= lm(H / 4 - 1) && down(0) > 1) {
      if (down(0) - down(s + 1) < s + 1) return CODE_UNKNOWN;
    }
    if (c.X(0, H / 4 - 1, W / 2, H / 4 - 1) == 2) return CODE_UNKNOWN;
  }

  // A small stem with ink left of it in the upper half: the flag of a 1.
  if (W <= 7 && H <= 11) {
    if (c.bD(W / 2, 1) >= H - 2) {
      if (lm(H / 2) > 1 && 1 < down(0) && down(0) < H / 2) return CODE_UNKNOWN;
    }
  }

  // A frame whose right column and top and bottom rows are solid needs ink near its left edge.
  if (pg.Solid(x1, x1, y0, y1) && pg.Solid(x0, x1, y0, y0) && pg.Solid(x0, x1, y1, y1)) {
    if (!pg.Black(x0, x0 + W / 4, y0 + H / 16 + 1, y1 - H / 16 - 1)) return CODE_UNKNOWN;
  }

  // The stem stands in the right half.
  if (lm(H / 2) >= W / 2 && (rm(H / 2) < W / 2 || rm(H / 2) == 0)) mulf(w, 98);

  // The same on the left.
  if (pg.Solid(x0, x0, y0, y1) && pg.Solid(x0, x1, y0, y0) && pg.Solid(x0, x1, y1, y1)) {
    if (!pg.Black(x1 - W / 4, x1, y0 + H / 16 + 1, y1 - H / 16 - 1)) return CODE_UNKNOWN;
  }

  // Both ends shifted to the same side of the middle: a bow, as of ( or ).
  const int l2 = lm(H / 2), r2 = rm(H / 2);
  if (lm(7 * H / 8) > l2 + e && lm(H / 8) > l2 + e && rm(7 * H / 8) < r2 - e && rm(H / 8) < r2 - e)
    return CODE_UNKNOWN;
  if (lm(7 * H / 8) < l2 - e && lm(H / 8) < l2 - e && rm(7 * H / 8) > r2 + e && rm(H / 8) > r2 + e)
    return CODE_UNKNOWN;

  // A cross bar at row t, where column 0 first meets ink: a t or an f.
  const int t = down(0);
  if (H > 11 && H / 8 < t && t < H / 2) {
    if ((rm(t) < rm(3 * H / 16) - e || rm(t + 1) < rm(3 * H / 16) - e) &&
        (rm(t) < rm(H / 2) - e || rm(t + 1) < rm(H / 2) - e) &&
        (lm(t) < lm(3 * H / 16) - e || lm(t + 1) < lm(3 * H / 16) - e)) {
      if (lm(t) < lm(H / 2) - e || lm(t + 1) < lm(H / 2) - e) return CODE_UNKNOWN;
    }
    if (lm(t - 1) > 1 && W <= 5) return CODE_UNKNOWN;
    if (lm(H / 2) > e && c.bR(0, t) >= W - 1 && rm(H / 2) > e && rm(t - 1) > e) return CODE_UNKNOWN;
  }

  if (pg.Solid(x0, x1, y0, y1)) mulf(w, 99);

  // Below the top of the line a wide head is the top of a t.
  if (!tall) {
    if (run(H / 16) > 3 * W / 4 || run(H / 16 + 1) > 3 * W / 4 || run(H / 16 + 2) > 3 * W / 4)
      return CODE_UNKNOWN;
    mulf(w, 80);
  }
  if (low) mulf(w, 80);

  // Never certain: I, 1 and | look the same.
  if (w == 100) w = 99;
  setac(b, 'l', w);
  return CODE_UNKNOWN;
}

void ocr2(const pix *p, int cs) {
  struct line {
    int x0, y0, x1, y1, d2;
  };
  constexpr int N = 10;
  line lines[N] = {};
  const int W = p->x, H = p->y;

  for (int x0 = 0; x0 < W; x0++)
    for (int y0 = 0; y0 < H; y0++)
      for (int x1 = 0; x1 < W; x1++)
        for (int y1 = y0 + 1; y1 < H; y1++) {
          if (get_line2(x0, y0, x1, y1, p, cs, 100) <= 99) continue;
          const int d2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
          auto similar = [&](const line &o) {
            return std::abs(x0 + x1 - o.x0 - o.x1) < W / 2 + 1 &&
                   std::abs(y0 + y1 - o.y0 - o.y1) < H / 2 + 1 && std::abs(y0 - o.y0) < H / 4 + 1 &&
                   std::abs(x0 - o.x0) < W / 4 + 1;
          };
          for (int i = 0; i < N; i++) {
            // A longer line in the same place wins; a shorter one gives way.
            if (similar(lines[i])) {
              if (lines[i].d2 >= d2) break;
              for (int j = i; j + 1 < N; j++) lines[j] = lines[j + 1];
            }
            if (d2 > lines[i].d2) {
              for (int j = N - 1; j > i; j--) lines[j] = lines[j - 1];
              lines[i] = line{x0, y0, x1, y1, d2};
              break;
            }
          }
        }
  for (const line &l : lines) std::printf(" %2d %2d %2d %2d %3d\n", l.x0, l.y0, l.x1, l.y1, l.d2);
}

}  // namespace tavu
