#include "recognition/ocr1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "recognition/candidates.h"
#include "recognition/glyphs/notation.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

using glyph::mulf;

// The first strokes of the stem: the narrowest and the widest over its middle half, and the
// wider of the two on the top rows.
struct stem {
  int bmin, bmax, top;
};

// One upright stem with a plain head and no serifs on both ends. False refuses the glyph; the
// zone factors of a stem no taller than the small letters are taken on the way.
bool upright_stem(box *b, pix *map, int cs, int &w, stem &st) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(b, map, cs);
  const int e = W / 8;
  if (cell.row(H / 2) != 1 || cell.row(H / 4) != 1) return false;

  // The stem keeps its width over the middle half.
  st.bmax = 0, st.bmin = W;
  for (int y = H / 4; y <= H - H / 4 - 1; y++) {
    st.bmax = std::max(st.bmax, cell.first_stroke(y));
    st.bmin = std::min(st.bmin, cell.first_stroke(y));
  }
  if (st.bmax > 2 * st.bmin) return false;

  // No taller than the small letters, or starting at their height.
  if (m3 != 0 && H <= m3 - m2) w = 94;
  if (m2 - m1 > 1 && y0 >= m2) mulf(w, 94);

  // A wide top, or a top stroke standing far right of the left edge, needs a stem reaching both
  // sides at the bottom.
  int bt = 0, lmax = 0;
  for (int y = 0; y < H / 4; y++) {
    lmax = std::max(lmax, cell.R(0, y));
    if (cell.first_stroke(y) > bt) {
      bt = cell.first_stroke(y);
      lmax = 0;
    }
  }
  if ((bt > 4 * st.bmin || 3 * lmax > 2 * W) &&
      (cell.L(W - 1, H - 1) > 3 * W / 8 || cell.R(0, H - 1) > 3 * W / 8))
    return false;

  // Serifs wide on both ends belong to an I, and a flag over a foot to a 1. The head serif of
  // an l is wide too, but it reaches out to one side only and joins the stem on every row,
  // where the flag of a 1 slants down apart from it.
  const int yt = cell.first_stroke(0) >= cell.first_stroke(1) ? 0 : 1;
  st.top = cell.first_stroke(yt);
  const int bottom = std::max(cell.first_stroke(H - 1), cell.first_stroke(H - 2));
  if (st.top > e + st.bmax + 1 && bottom > e + st.bmax + 1) {
    const int top_left = cell.R(0, yt), stem_left = cell.R(0, H / 2);
    const bool both_sides =
        top_left < stem_left && top_left + st.top > stem_left + cell.first_stroke(H / 2);
    const bool flag = cell.some_row_crosses(yt + 1, H / 4, 2);
    if (both_sides || flag) return false;
  }

  // The right edge of the top never steps right.
  int prev = W;
  for (int y = 1; y < H / 4; y++) {
    if (cell.L(W - 1, y) > prev + 1) return false;
    prev = cell.L(W - 1, y);
  }
  // A top split in two needs a split bottom.
  auto split = [&](int y, int z) { return cell.row(y) == 2 && cell.row(z) == 2; };
  return !glyph::some_row(1, H / 4, [&](int y) { return split(y, y + H / 32 + 1); }) ||
         glyph::some_row(3 * H / 4, H, [&](int y) { return split(y, y - H / 32 - 1); });
}

// The outline bears a mark of another sign: an arm, a bar, a bend, a gap or a foot.
bool another_sign(box *b, pix *map, int cs, const stem &st) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(b, map, cs);
  const int e = W / 8, xr = W - e - 1;

  // Ink on the right that starts only below the top.
  if (W > 3 && cell.Empty(xr, W - 1, 0, H / 6) && cell.Black(xr, W - 1, 0, H / 2)) return true;
  // Both sides empty below the top but inked at the top: a T-like bar.
  if (cell.Empty(xr, W - 1, H / 4, H / 3) && cell.Empty(0, e, H / 4, H / 3) &&
      cell.Black(xr, W - 1, 0, H / 8) && cell.Black(0, e, 0, H / 8))
    return true;
  // A bottom reaching only to the left, with a top on both sides.
  if (cell.Empty(xr, W - 1, H / 2, H - 1) && cell.Black(0, e, H / 2, H - 1) &&
      cell.Black(xr, W - 1, 0, H / 3) && cell.Black(0, e, 0, H / 3))
    return true;

  // One stroke over the upper three quarters, tolerating single rows of two.
  if (!glyph::every_row(1, 3 * H / 4,
                        [&](int y) { return cell.row(y) == 1 || cell.row(y - 1) == 1; }))
    return true;
  // The lower half keeps ink in the middle.
  if (W > 3 &&
      glyph::some_row(H / 2, H - 1, [&](int y) { return cell.Empty(W / 4, W - W / 4 - 1, y, y); }))
    return true;

  // Going up, the right edge never steps back right, nor the left edge left. The walks start
  // from the cell's own size, which the frame may have outgrown.
  const int Wc = cell.p->x, Hc = cell.p->y;
  int mn = W;
  for (int y = Hc - 5 * H / 16 - 1; y >= H / 5; y--) {
    const int r = cell.L(Wc - 1, y, W - 1);
    if (r >= mn + W / 16 + 2) return true;
    mn = std::min(mn, r);
  }
  int mx = 0;
  for (int y = Hc - H / 5 - 1; y >= H / 5; y--) {
    const int l = cell.R(0, y, W - 1);
    if (l + W / 16 + 2 < mx) return true;
    mx = std::max(mx, l);
  }

  // Something directly below the glyph.
  if (page.Black(x0, x1, y1 + 1, y1 + H / 3)) return true;

  // A wide right margin at the top and the middle with ink between them.
  const int a = cell.L(W - 1, H / 16);
  if (a > 3 && cell.L(W - 1, H / 2) > 3 && cell.Black(W - a / 2 - 1, W - a / 2 - 1, 0, H / 2))
    return true;

  // Two strokes low down that open from the top: the gap must be closed above.
  int y = 5 * H / 8;
  while (y < H && cell.row(y) != 2) y++;
  if (y < H) {
    const int g = cell.past_first_stroke(y);
    const int x = g + cell.R(g, y) / 2;
    if (cell.X(0, 5 * H / 8, x, 5 * H / 8) == 0 && cell.X(x, 5 * H / 8, x, y) == 0) return true;
  }

  // A bottom reaching both sides below a stem standing right: a foot.
  if (W > 8 && cell.R(0, 3 * H / 4) >= W / 4 && cell.R(0, 7 * H / 8) <= e &&
      cell.L(W - 1, 3 * H / 4) <= e && cell.L(W - 1, 7 * H / 8) <= e)
    return true;

  // A wide top hanging to the left of a stem standing right.
  return 2 * st.top > 5 * st.bmax && cell.R(0, H / 4) > W / 2 && cell.Black(0, e, 0, H / 4);
}

// The evidence against an l, in order: each factor lowers the weight, each refusal (false)
// ends the engine.
bool weigh(box *b, pix *map, int cs, int &w) {
  const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(b, map, cs);
  const int e = W / 8;
  const bool tall = 2 * y0 <= m1 + m2, low = 2 * y1 >= m3 + m4;
  const int top_left = cell.D(0, 0);  // the white down column 0 from the top

  // Ink low on the right of a stem standing left: a tail.
  if (cell.L(W - 1, H / 2) > W / 2 && cell.Black(3 * W / 4, W - 1, 3 * H / 4, H - 1)) {
    if (cell.R(0, H - 1) < e) mulf(w, 99);
    if (5 * W > 2 * H) mulf(w, 99);
    if (5 * W > 3 * H) mulf(w, 99);
  }

  // Below the top of the line, ink at the top left that ends above the middle.
  if (!tall && cell.Black(W / 4, W / 4, 0, H / 4) && cell.Empty(W / 4, W / 4, H / 2, H - 1))
    return false;

  // A narrow stem standing right at the bottom with ink low on its left: the hook of a j.
  if (W > 3 && H > 3 * W && cell.U(W / 4, H - 1) < H / 4 && cell.R(0, H - H / 8 - 1) >= W / 2 &&
      cell.L(W - 1, H - H / 8 - 1) <= W / 4) {
    mulf(w, 98);
    if (cell.L(W - 1, H / 2) == 0) return false;
  }

  // A flag at the top left, standing apart from the stem: the head of a 1.
  int xf = 0;
  while (xf < W / 2 && cell.Empty(xf, xf, 0, H / 4)) xf++;
  const int s = W / 16;
  if (cell.Empty(xf, xf + s, 0, H / 16) && cell.Empty(xf, xf + s, H / 4, H / 2) &&
      cell.Black(xf, xf + s, H / 16, H / 4)) {
    if (cell.R(0, H / 4 + 1) <= cell.R(0, H / 4 - 1) && top_left > 1 &&
        top_left - cell.D(s + 1, 0) < s + 1)
      return false;
    if (cell.X(0, H / 4 - 1, W / 2, H / 4 - 1) == 2) return false;
  }

  // A small stem with ink left of it in the upper half: the flag of a 1.
  if (W <= 7 && H <= 11 && cell.bD(W / 2, 1) >= H - 2 && cell.R(0, H / 2) > 1 && 1 < top_left &&
      top_left < H / 2)
    return false;

  // A frame whose right column and top and bottom rows are solid needs ink near its left edge.
  if (page.Solid(x1, x1, y0, y1) && page.Solid(x0, x1, y0, y0) && page.Solid(x0, x1, y1, y1) &&
      !page.Black(x0, x0 + W / 4, y0 + H / 16 + 1, y1 - H / 16 - 1))
    return false;

  // The stem stands in the right half.
  if (cell.R(0, H / 2) >= W / 2 && (cell.L(W - 1, H / 2) < W / 2 || cell.L(W - 1, H / 2) == 0))
    mulf(w, 98);

  // The same on the left.
  if (page.Solid(x0, x0, y0, y1) && page.Solid(x0, x1, y0, y0) && page.Solid(x0, x1, y1, y1) &&
      !page.Black(x1 - W / 4, x1, y0 + H / 16 + 1, y1 - H / 16 - 1))
    return false;

  if (glyph::bowed(cell)) return false;

  // A cross bar at row t, where column 0 first meets ink: a t or an f. On one of its two rows
  // it sticks out on both sides beyond the margins above it and at mid-height.
  const int t = top_left;
  if (H > 11 && H / 8 < t && t < H / 2) {
    const int lt = std::min(cell.R(0, t), cell.R(0, t + 1));
    const int rt = std::min(cell.L(W - 1, t), cell.L(W - 1, t + 1));
    if (rt < cell.L(W - 1, 3 * H / 16) - e && rt < cell.L(W - 1, H / 2) - e &&
        lt < cell.R(0, 3 * H / 16) - e && lt < cell.R(0, H / 2) - e)
      return false;
    if (cell.R(0, t - 1) > 1 && W <= 5) return false;
    if (cell.R(0, H / 2) > e && cell.bR(0, t) >= W - 1 && cell.L(W - 1, H / 2) > e &&
        cell.L(W - 1, t - 1) > e)
      return false;
  }

  if (page.Solid(x0, x1, y0, y1)) mulf(w, 99);

  // Below the top of the line a wide head is the top of a t.
  if (!tall) {
    if (cell.first_stroke(H / 16) > 3 * W / 4 || cell.first_stroke(H / 16 + 1) > 3 * W / 4 ||
        cell.first_stroke(H / 16 + 2) > 3 * W / 4)
      return false;
    mulf(w, 80);
  }
  if (low) mulf(w, 80);
  return true;
}

}  // namespace

code_t ocr1(box *b, pix *cell, int cs) {
  if (b->dots > 5) std::fprintf(stderr, "# hmm, Something was going wrong.\n");
  const int W = b->x1 - b->x0 + 1, H = b->y1 - b->y0 + 1;
  if (H <= W || H < 7 || b->dots > 0) return CODE_UNKNOWN;

  int w = 100;
  stem st;
  if (!upright_stem(b, cell, cs, w, st) || another_sign(b, cell, cs, st) || !weigh(b, cell, cs, w))
    return CODE_UNKNOWN;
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
