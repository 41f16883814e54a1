// Connected components: the scan-line flood fill, object and hole counting, and box scanning.
#pragma once

#include <cstdint>
#include <vector>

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

// A window as the counting fills see it, in bits, so that they leave the page's marks alone
// and go a run at a time: which of its pixels are dark and which a fill has visited. The fills
// of a copy of the window read the copy through the pixel filter, so under a filter the window
// is read twice through it.
struct window_bits {
  ink_map dark;  // bit c of row r: the pixel (c, r) of the copy
  std::vector<std::uint64_t> visited;
  bool outside_dark;  // what pixel() reads left of the window

  void read(const pix *p, int x0, int x1, int y0, int y1, int cs) {
    outside_dark = PIXEL_OUTSIDE < cs;
    read_ink_of_copy(dark, p, x0, y0, x1 - x0 + 1, y1 - y0 + 1, cs);
    visited.assign(dark.bits.size(), 0);
  }
  // The whole of p itself, as pixel() reads it: its fills visit what frame_nn's would mark.
  void read_image(const pix *p, int cs) {
    outside_dark = PIXEL_OUTSIDE < cs;
    read_ink(dark, p, 0, 0, p->x, p->y, cs);
    visited.assign(dark.bits.size(), 0);
  }
  int width() const { return dark.w; }
  int height() const { return dark.h; }
  bool is_dark(int x, int y) const {
    return x < 0 ? outside_dark : dark.bits[y * dark.words + (x >> 6)] >> (x & 63) & 1;
  }
  bool is_visited(int x, int y) const { return visited[y * dark.words + (x >> 6)] >> (x & 63) & 1; }
  // The pixels of the class `light` in word i of row y (bit 0 the pixel 64 i; the bit of the
  // column left of the window for before(y, i) with i = 0).
  std::uint64_t of_class(int y, int i, bool light) const {
    const std::uint64_t d = dark.bits[y * dark.words + i];
    return light ? ~d : d;
  }
  std::uint64_t visited_word(int y, int i) const { return visited[y * dark.words + i]; }
  // The class bits of the pixels one column to the left of word i of row y.
  std::uint64_t left_of(int y, int i, bool light) const {
    const std::uint64_t carry = i ? of_class(y, i - 1, light) >> 63 : (outside_dark != light);
    return of_class(y, i, light) << 1 | carry;
  }

  int fill(int x, int y, int *x0, int *x1, int *y0, int *y1, int diag);
  int fill(int x, int y, int diag) {
    int x0 = x, x1 = x, y0 = y, y1 = y;
    return fill(x, y, &x0, &x1, &y0, &y1, diag);
  }
  // The light pixels that fills from every light pixel of the border visit without the
  // diagonal steps; false, with none visited, where they might have dropped work.
  bool visit_border_light();
};

int frame_nn(pix *p, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask, int diag);
int mark_nn(pix *p, int x, int y, int cs, int mask);
void clr_bits(pix *p, int x0, int x1, int y0, int y1);
int num_obj(int x0, int x1, int y0, int y1, const pix *p, int cs);
int num_hole(int x0, int x1, int y0, int y1, const pix *p, int cs, holes_t *holes);
int scan_boxes(pix *p);

}  // namespace tavu
