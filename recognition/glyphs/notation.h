// The measuring words the recognizers are written in, so that a recognizer reads like its
// description: the opening of a recognizer (frame_of), white runs R, L, D, U and black runs bR,
// bL, bD, bU (start included), crossings X, row and col, the rectangle tests Black, Empty, Solid,
// White, the line shares G, G2, G2w, the strokes first met from the left and from the right,
// the quantifiers some_row, every_row, count_rows (and their columns), the weight factor mulf
// (written ·f), and the measurements several recognizers share.
#pragma once

#include "recognition/glyphs/glyphs.h"
#include "recognition/primitives.h"

namespace tavu::glyph {

// A pixel map seen through a glyph's frame: its top-left (x0, y0) in that map and the frame's
// size W x H, which is also the default cap of horizontal and vertical runs. Coordinates are
// those of the map: 0..W-1 in the cell, x0..x1 on the page.
struct view {
  const pix *p;
  int cs;
  int x0, y0;
  int W, H;

  bool black(int x, int y) const { return pixel(p, x, y) < cs; }

  // Runs capped at the frame's width (horizontal) or height (vertical).
  int R(int x, int y) const { return R(x, y, W); }
  int L(int x, int y) const { return L(x, y, W); }
  int D(int x, int y) const { return D(x, y, H); }
  int U(int x, int y) const { return U(x, y, H); }
  int bR(int x, int y) const { return bR(x, y, W); }
  int bL(int x, int y) const { return bL(x, y, W); }
  int bD(int x, int y) const { return bD(x, y, H); }
  int bU(int x, int y) const { return bU(x, y, H); }

  int R(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, RIGHT); }
  int L(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, LEFT); }
  int D(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, DOWN); }
  int U(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, UP); }
  int bR(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_BLACK, RIGHT); }
  int bL(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_BLACK, LEFT); }
  int bD(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_BLACK, DOWN); }
  int bU(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_BLACK, UP); }

  // Black runs met from (xa, ya) to (xb, yb).
  int X(int xa, int ya, int xb, int yb) const { return num_cross(xa, xb, ya, yb, p, cs); }
  // Black runs met along row y over the frame's width, or from xa to xb.
  int row(int y) const { return num_cross(x0, x0 + W - 1, y, y, p, cs); }
  int row(int y, int xa, int xb) const { return num_cross(xa, xb, y, y, p, cs); }
  // Black runs met along column x over the frame's height, or from ya to yb.
  int col(int x) const { return num_cross(x, x, y0, y0 + H - 1, p, cs); }
  int col(int x, int ya, int yb) const { return num_cross(x, x, ya, yb, p, cs); }

  // Rectangles are written columns first, then rows, all inclusive.
  bool Black(int xa, int xb, int ya, int yb) const {
    return get_bw(xa, xb, ya, yb, p, cs, BW_BLACK) == BW_BLACK;
  }
  bool Empty(int xa, int xb, int ya, int yb) const { return !Black(xa, xb, ya, yb); }
  // Holds no white pixel.
  bool Solid(int xa, int xb, int ya, int yb) const {
    return get_bw(xa, xb, ya, yb, p, cs, BW_WHITE) == 0;
  }
  // Every pixel is white.
  bool White(int xa, int xb, int ya, int yb) const {
    return get_bw(xa, xb, ya, yb, p, cs, BW_MIXED) == BW_WHITE;
  }

  // Some row y with ya <= y < yb crosses exactly n over the frame's width; some column x with
  // xa <= x < xb crosses exactly n over its height.
  bool some_row_crosses(int ya, int yb, int n) const {
    for (int y = ya; y < yb; y++)
      if (row(y) == n) return true;
    return false;
  }
  bool some_col_crosses(int xa, int xb, int n) const {
    for (int x = xa; x < xb; x++)
      if (col(x) == n) return true;
    return false;
  }

  // Row y holds black somewhere over the frame's width.
  bool inked_row(int y) const { return Black(x0, x0 + W - 1, y, y); }

  // Percentage of the line from (xa, ya) to (xb, yb) that is black, or bridged, or bridged white.
  int G(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, p, cs, 100); }
  int G2(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, p, cs, 100); }
  int G2w(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, p, cs, 101); }

  // The width of the first black run of row y, met from the left edge of the frame, the first
  // column past it, and the width of the last run, met from the right edge.
  int first_stroke(int y) const { return bR(x0 + R(x0, y), y); }
  int past_first_stroke(int y) const {
    const int x = x0 + R(x0, y);
    return x + bR(x, y);
  }
  int last_stroke(int y) const {
    const int xr = x0 + W - 1;
    return bL(xr - L(xr, y), y);
  }

  // Walks with turmite inside the frame (or the given rectangle); the end is left in x, y.
  void walk(int &x, int &y, int rw, int rb) const {
    turmite(p, &x, &y, x0, x0 + W - 1, y0, y0 + H - 1, cs, rw, rb);
  }
  void walk(int &x, int &y, int xa, int xb, int ya, int yb, int rw, int rb) const {
    turmite(p, &x, &y, xa, xb, ya, yb, cs, rw, rb);
  }
};

// What a recognizer opens with: its box; the glyph's cell, addressed from its top-left corner,
// and the page around it at page coordinates (runs there go on beyond the frame), both seen
// through the box's frame; the frame x0..x1, y0..y1 and its size W x H as the box is when the
// recognizer runs (an accent check may have lowered its top since the cell was cut); and the
// bounds m1..m4 of the box's line (0 without a line). A recognizer unpacks it in one line:
//   const auto [bx, cell, page, x0, x1, y0, y1, W, H, m1, m2, m3, m4] = glyph::frame_of(g);
struct frame {
  box *bx;
  view cell, page;
  int x0, x1, y0, y1;
  int W, H;
  int m1, m2, m3, m4;
};

inline frame frame_of(box *b, pix *cell, int cs) {
  const int W = b->x1 - b->x0 + 1, H = b->y1 - b->y0 + 1;
  const view cell_view{cell, cs, 0, 0, W, H}, page_view{b->p, cs, b->x0, b->y0, W, H};
  return {b, cell_view, page_view, b->x0, b->x1, b->y0, b->y1, W, H, b->m1, b->m2, b->m3, b->m4};
}

inline frame frame_of(const glyph_ctx *g) {
  return frame_of(g->box, g->cell, g->cs);
}

// "Some row y from ya while y < yb passes the test", "every row ...", "the number of rows ...",
// and the same over columns: the ranges are half open, as the descriptions write them; an
// inclusive "from a to b" is written (a, b + 1). An empty range has no row, so some_row is false
// and every_row true there.
template <class Test>
bool some_row(int ya, int yb, Test test) {
  for (int y = ya; y < yb; y++)
    if (test(y)) return true;
  return false;
}
template <class Test>
bool every_row(int ya, int yb, Test test) {
  for (int y = ya; y < yb; y++)
    if (!test(y)) return false;
  return true;
}
template <class Test>
int count_rows(int ya, int yb, Test test) {
  int n = 0;
  for (int y = ya; y < yb; y++)
    if (test(y)) n++;
  return n;
}
template <class Test>
bool some_col(int xa, int xb, Test test) {
  return some_row(xa, xb, test);
}
template <class Test>
bool every_col(int xa, int xb, Test test) {
  return every_row(xa, xb, test);
}
template <class Test>
int count_cols(int xa, int xb, Test test) {
  return count_rows(xa, xb, test);
}

// Both ends of the cell, rows H/8 and 7H/8, stand more than W/8 to the same side of its middle
// row, on the left and on the right: a bow, as of ( or ).
inline bool bowed(const view &cell) {
  const int W = cell.W, H = cell.H, e = W / 8;
  const int l = cell.R(0, H / 2), r = cell.L(W - 1, H / 2);
  const int lt = cell.R(0, H / 8), lb = cell.R(0, 7 * H / 8);
  const int rt = cell.L(W - 1, H / 8), rb = cell.L(W - 1, 7 * H / 8);
  return (lb > l + e && lt > l + e && rb < r - e && rt < r - e) ||
         (lb < l - e && lt < l - e && rb > r + e && rt > r + e);
}

// Open at the top and hollow below: some page column from x0 + W/3 to x1 - W/3 is empty from the
// top of the frame down to row ya, and at most W/4 of these columns hold black from ya to yb.
inline bool open_and_hollow(const view &page, int ya, int yb) {
  const int xa = page.x0 + page.W / 3, xb = page.x0 + page.W - 1 - page.W / 3 + 1;
  return some_col(xa, xb, [&](int x) { return page.Empty(x, x, page.y0, ya); }) &&
         count_cols(xa, xb, [&](int x) { return !page.White(x, x, ya, yb); }) <= page.W / 4;
}

// weight := weight * f / 100, truncated (written ·f).
inline void mulf(int &weight, int f) {
  weight = weight * f / 100;
}

// Depth of the white notch rising from row y1 at page column x; it may go on one column left.
inline int bottom_notch(const view &page, int x, int y1, int H) {
  int w = page.U(x, y1, H);
  if (w > 0) {
    const int left = page.U(x - 1, y1 - w - 1, H);
    if (left > 1) w += left - 1;
  }
  return w;
}

// The opening of a cell from the top, walking the columns xa up to xb (exclusive): the deepest
// white run down from row 0 so far, until a column is shallower than it once it is deeper than
// one pixel; xs is left at that column (xb when none is).
inline int top_opening(const view &cell, int xa, int xb, int &xs) {
  int mx = 0;
  for (xs = xa; xs < xb; xs++) {
    const int d = cell.D(xs, 0);
    if (mx > 1 && d < mx) break;
    if (d > mx) mx = d;
  }
  return mx;
}

}  // namespace tavu::glyph
