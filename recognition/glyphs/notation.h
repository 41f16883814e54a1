// The measuring words the recognizers are written in, so that a recognizer reads like its
// description: white runs R, L, D, U and black runs bR, bL, bD, bU (start included), crossings
// X, the rectangle tests Black, Empty, Solid, White, the line shares G, G2, G2w, and the weight
// factor mulf (written ·f).
#pragma once

#include "recognition/ocr0.h"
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

  int R(int x, int y) const { return loop(p, x, y, W, cs, COLOR_WHITE, RIGHT); }
  int L(int x, int y) const { return loop(p, x, y, W, cs, COLOR_WHITE, LEFT); }
  int D(int x, int y) const { return loop(p, x, y, H, cs, COLOR_WHITE, DOWN); }
  int U(int x, int y) const { return loop(p, x, y, H, cs, COLOR_WHITE, UP); }
  int R(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, RIGHT); }
  int L(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, LEFT); }
  int D(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, DOWN); }
  int U(int x, int y, int cap) const { return loop(p, x, y, cap, cs, COLOR_WHITE, UP); }

  int bR(int x, int y) const { return loop(p, x, y, W, cs, COLOR_BLACK, RIGHT); }
  int bL(int x, int y) const { return loop(p, x, y, W, cs, COLOR_BLACK, LEFT); }
  int bD(int x, int y) const { return loop(p, x, y, H, cs, COLOR_BLACK, DOWN); }
  int bU(int x, int y) const { return loop(p, x, y, H, cs, COLOR_BLACK, UP); }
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

  // Percentage of the line from (xa, ya) to (xb, yb) that is black, or bridged, or bridged white.
  int G(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, p, cs, 100); }
  int G2(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, p, cs, 100); }
  int G2w(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, p, cs, 101); }

  // Walks with turmite inside the frame (or the given rectangle); the end is left in x, y.
  void walk(int &x, int &y, int rw, int rb) const {
    turmite(p, &x, &y, x0, x0 + W - 1, y0, y0 + H - 1, cs, rw, rb);
  }
  void walk(int &x, int &y, int xa, int xb, int ya, int yb, int rw, int rb) const {
    turmite(p, &x, &y, xa, xb, ya, yb, cs, rw, rb);
  }
};

// The glyph's cell, addressed from its top-left corner.
inline view cell_view(const glyph_ctx *g) {
  const box *b = g->box;
  return view{g->cell, g->cs, 0, 0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1};
}

// The page around the glyph, at page coordinates; runs go on beyond the frame.
inline view page_view(const glyph_ctx *g) {
  const box *b = g->box;
  return view{b->p, g->cs, b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1};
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
