#include "engine/frame.h"

#include <algorithm>

#include "output/page.h"

namespace tavu {

namespace {

// A rectangle with inclusive bounds, mapped corner by corner.
void map_rect(const page_frame &f, int &x0, int &y0, int &x1, int &y1) {
  int ax = x0, ay = y0, bx = x1, by = y1;
  map_point_to_given(f, ax, ay);
  map_point_to_given(f, bx, by);
  x0 = std::min(ax, bx), x1 = std::max(ax, bx);
  y0 = std::min(ay, by), y1 = std::max(ay, by);
}

}  // namespace

void map_point_to_given(const page_frame &f, int &x, int &y) {
  x /= f.scale, y /= f.scale;
  const int gx = x, gy = y;
  if (f.turn == 90) x = gy, y = f.height - 1 - gx;
  if (f.turn == 180) x = f.width - 1 - gx, y = f.height - 1 - gy;
  if (f.turn == 270) x = f.width - 1 - gy, y = gx;
}

void map_page_to_given(page_model &page, const page_frame &f) {
  if (f.turn == 0 && f.scale == 1) return;
  page.width = f.width, page.height = f.height;
  const bool across = f.turn == 90 || f.turn == 270;
  page.dy = across ? 0 : page.dy / f.scale;
  for (page_line &l : page.lines) {
    for (page_item &it : l.items) map_rect(f, it.x0, it.y0, it.x1, it.y1);
    for (page_word &w : l.words) map_rect(f, w.x0, w.y0, w.x1, w.y1);
    if (l.x1_box >= l.x0_box) map_rect(f, l.x0_box, l.y0_box, l.x1_box, l.y1_box);
    if (across) {
      map_rect(f, l.x0, l.m1, l.x1, l.m4);
      l.m2 = l.m3 = 0;
      continue;
    }
    int m[4] = {l.m1, l.m2, l.m3, l.m4};
    for (int &v : m) v /= f.scale;
    l.x0 /= f.scale, l.x1 /= f.scale;
    // Line bounds are ordinates as at page column 0, which a half turn moves to the last
    // column; it also reverses their order. Entry 0 holds no line and keeps its zeros.
    if (f.turn == 180) {
      const int x0 = l.x0;
      l.x0 = f.width - 1 - l.x1, l.x1 = f.width - 1 - x0;
      if (l.number > 0) {
        for (int &v : m) v = f.height - 1 - v - page.dy;
        std::swap(m[0], m[3]), std::swap(m[1], m[2]);
      }
    }
    l.m1 = m[0], l.m2 = m[1], l.m3 = m[2], l.m4 = m[3];
  }
  for (page_block &b : page.blocks) map_rect(f, b.x0, b.y0, b.x1, b.y1);
}

}  // namespace tavu
