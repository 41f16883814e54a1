// Shape measurement primitives: what every shape test of the engine is built from. They only
// read the pixel map; outside the map everything is white.
//
// Mind the two argument orders: get_bw, num_cross and follow_path take x0, x1, y0, y1; the line
// functions get_line and get_line2 take x0, y0, x1, y1. All bounds are inclusive.
#pragma once

#include <cstddef>

#include "engine/pixel.h"

namespace tavu {

// Directions of loop and turmite.
enum direction : int { UP = 1, DOWN = 2, RIGHT = 3, LEFT = 4, STOP = 7 };

// Colour bits of get_bw.
constexpr int BW_BLACK = 1;
constexpr int BW_WHITE = 2;
constexpr int BW_MIXED = BW_BLACK | BW_WHITE;

// Colour arguments of loop.
constexpr int COLOR_WHITE = 0;
constexpr int COLOR_BLACK = 1;

// The colour bits found in the rectangle, masked (1 black, 2 white, 3 both).
int get_bw(int x0, int x1, int y0, int y1, const pix *p, int cs, int mask);
// The number of black runs met along the segment.
int num_cross(int x0, int x1, int y0, int y1, const pix *p, int cs);
// The length (at most l) of the run of colour col starting at (x, y) in direction r.
int loop(const pix *p, int x, int y, int l, int cs, int col, int r);
// (ret without bit 0) times the share of the line's pixels that are black (white with bit 0).
int get_line(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret);
// Like get_line, counting a pixel off the target colour as passed while one side stays on it.
int get_line2(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret);
// Walks from (x, y) inside the rectangle, stepping rw on white and rb on black pixels.
void turmite(const pix *p, int *x, int *y, int x0, int x1, int y0, int y1, int cs, int rw, int rb);
// 1 when (x1, y1) is reached from (x0, y0) along the border of the region of one colour.
int joined(const pix *p, int x0, int y0, int x1, int y1, int cs);

// Colour transitions along a segment; the arrays are grown with xrealloc and owned by the
// caller.
struct path_t {
  int start;  // colour of the first point, 1 black
  int *x;
  int *y;
  int num;
  int max;
};
int follow_path(int x0, int x1, int y0, int y1, const pix *p, int cs, path_t *path);

// realloc that never answers null for a non-zero size: exhausted memory is fatal.
void *xrealloc(void *block, std::size_t size);

}  // namespace tavu
