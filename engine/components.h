// Connected components: the scan-line flood fill, object and hole counting, and box scanning.
#pragma once

#include <cstdint>

#include "engine/pixel.h"

namespace tavu {

// One light region enclosed by dark strokes; coordinates relative to the window's top-left.
struct hole_t {
  std::int32_t size;
  std::int32_t x, y;  // the seed pixel
  std::int32_t x0, y0, x1, y1;
};

// The result of num_hole: the number of holes and the three largest, largest first.
struct holes_t {
  std::int32_t num;
  hole_t hole[3];
};

// Width times height from which a scanned object is taken for a picture.
constexpr int PICTURE_AREA = 20000;

int frame_nn(pix *p, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask, int diag);
int mark_nn(pix *p, int x, int y, int cs, int mask);
void clr_bits(pix *p, int x0, int x1, int y0, int y1);
int num_obj(int x0, int x1, int y0, int y1, const pix *p, int cs);
int num_hole(int x0, int x1, int y0, int y1, const pix *p, int cs, holes_t *holes);
int scan_boxes(pix *p);

}  // namespace tavu
