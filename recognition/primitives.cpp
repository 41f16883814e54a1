#include "recognition/primitives.h"

#include <assert.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/job.h"

namespace tavu {

namespace {

inline bool is_black(const pix *p, int x, int y, int cs) {
  return pixel(p, x, y) < cs;
}

// One step of the Bresenham walk shared by the two line functions.
struct line_walk {
  int x, y;
  bool x_major;
  int major, minor, minor_step, e, left;

  line_walk(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    x_major = dx > dy;
    // The walk always runs towards the increasing major coordinate.
    if (x_major ? x1 < x0 : y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    x = x0;
    y = y0;
    major = x_major ? dx : dy;
    minor = x_major ? dy : dx;
    minor_step = x_major ? (y1 >= y0 ? 1 : -1) : (x1 >= x0 ? 1 : -1);
    e = 2 * minor - major;
    left = major + 1;
  }
  bool done() const { return left <= 0; }
  void next() {
    left--;
    (x_major ? x : y)++;
    if (e > 0) {
      (x_major ? y : x) += minor_step;
      e += 2 * (minor - major);
    } else {
      e += 2 * minor;
    }
  }
};

}  // namespace

int get_bw(int x0, int x1, int y0, int y1, const pix *p, int cs, int mask) {
  if (x0 < 0) x0 = 0;
  if (x1 >= p->x) x1 = p->x - 1;
  if (y0 < 0) y0 = 0;
  if (y1 >= p->y) y1 = p->y - 1;
  int bits = 0;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      bits |= is_black(p, x, y, cs) ? BW_BLACK : BW_WHITE;
      if ((bits & mask) == mask) return mask;
    }
  return bits & mask;
}

int num_cross(int x0, int x1, int y0, int y1, const pix *p, int cs) {
  const int dx = x1 - x0, dy = y1 - y0;
  const int n = std::max(std::abs(dx), std::abs(dy));
  // The i-th point of the n steps along d from start; rows and columns, the usual lines, need
  // no division.
  auto along = [n](int start, int d, int i) {
    if (d == 0) return start;
    if (d == n) return start + i;
    if (d == -n) return start - i;
    return start + i * d / n;
  };
  int count = 0;
  bool previous_black = false;
  for (int i = 0; i <= n; i++) {
    const int x = along(x0, dx, i);
    const int y = along(y0, dy, i);
    const bool black = is_black(p, x, y, cs);
    if (black && !previous_black) count++;
    previous_black = black;
  }
  return count;
}

int loop(const pix *p, int x, int y, int l, int cs, int col, int r) {
  if (!inside(p, x, y)) return 0;
  int sx = 0, sy = 0;
  switch (r) {
    case UP:
      sy = -1;
      break;
    case DOWN:
      sy = 1;
      break;
    case RIGHT:
      sx = 1;
      break;
    case LEFT:
      sx = -1;
      break;
    default:
      return 0;
  }
  const bool want_black = col == COLOR_BLACK;
  int count = 0;
  while (count < l && inside(p, x, y) && is_black(p, x, y, cs) == want_black) {
    count++;
    x += sx;
    y += sy;
  }
  return count;
}

int get_line(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret) {
  const bool want_white = ret & 1;
  int visited = 0, matching = 0;
  for (line_walk w(x0, y0, x1, y1); !w.done(); w.next()) {
    visited++;
    if (is_black(p, w.x, w.y, cs) != want_white) matching++;
  }
  return (ret & ~1) * matching / visited;
}

int get_line2(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret) {
  const bool want_white = ret & 1;
  auto on_target = [&](int x, int y) { return is_black(p, x, y, cs) != want_white; };
  int visited = 0, passed = 0, s = 3;
  for (line_walk w(x0, y0, x1, y1); !w.done(); w.next()) {
    visited++;
    if (on_target(w.x, w.y)) {
      s = 3;
    } else {
      // The first neighbour lies below (beside, to the right, for a steep line), the second
      // above (to the left).
      const bool first = w.x_major ? on_target(w.x, w.y + 1) : on_target(w.x + 1, w.y);
      const bool second = w.x_major ? on_target(w.x, w.y - 1) : on_target(w.x - 1, w.y);
      if (!first) s &= ~1;
      if (!second) s &= ~2;
    }
    if (s) passed++;
  }
  return (ret & ~1) * passed / visited;
}

void turmite(const pix *p, int *x, int *y, int x0, int x1, int y0, int y1, int cs, int rw, int rb) {
  if (!inside(p, x0, y0)) return;
  while (*x >= x0 && *x <= x1 && *y >= y0 && *y <= y1) {
    switch (is_black(p, *x, *y, cs) ? rb : rw) {
      case UP:
        (*y)--;
        break;
      case DOWN:
        (*y)++;
        break;
      case RIGHT:
        (*x)++;
        break;
      case LEFT:
        (*x)--;
        break;
      case STOP:
        return;
      default:
        __assert_fail("0", "pgm2asc", __LINE__, "turmite");
    }
  }
}

int joined(const pix *p, int x0, int y0, int x1, int y1, int cs) {
  if (x0 == x1 && y0 == y1) return 1;
  const bool colour = is_black(p, x0, y0, cs);
  const int xa = std::min(x0, x1), xb = std::max(x0, x1);
  const int ya = std::min(y0, y1), yb = std::max(y0, y1);
  // Headings in clockwise order: up, right, down, left.
  static constexpr int step_x[4] = {0, 1, 0, -1}, step_y[4] = {-1, 0, 1, 0};
  int x = x0, y = y0, heading = 0;
  // The left-hand walk is reversible, so it comes back to its start; the bound only guards
  // against a walk that cannot.
  const long long limit = 4LL * (xb - xa + 1) * (yb - ya + 1) + 4;
  for (long long steps = 0; steps < limit; steps++) {
    const int nx = x + step_x[heading], ny = y + step_y[heading];
    if (nx >= xa && nx <= xb && ny >= ya && ny <= yb && is_black(p, nx, ny, cs) == colour) {
      x = nx;
      y = ny;
      heading = (heading + 3) % 4;  // a quarter turn counter-clockwise
    } else {
      heading = (heading + 1) % 4;  // a quarter turn clockwise
    }
    if (x == x1 && y == y1) return 1;
    if (x == x0 && y == y0 && heading == 0) return 0;
  }
  return 0;
}

int follow_path(int x0, int x1, int y0, int y1, const pix *p, int cs, path_t *path) {
  const int dx = x1 - x0, dy = y1 - y0;
  const int n = std::max(std::abs(dx), std::abs(dy));
  path->start = is_black(p, x0, y0, cs) ? 1 : 0;
  int previous = path->start, num = 0;
  for (int i = 1; i <= n; i++) {
    const int x = x0 + i * dx / n, y = y0 + i * dy / n;
    const int colour = is_black(p, x, y, cs) ? 1 : 0;
    if (colour != previous) {
      if (num >= path->max) {
        const int max = 2 * path->max + 10;
        path->x = static_cast<int *>(xrealloc(path->x, sizeof(int) * max));
        path->y = static_cast<int *>(xrealloc(path->y, sizeof(int) * max));
        path->max = max;
      }
      path->x[num] = x;
      path->y[num] = y;
      num++;
    }
    previous = colour;
  }
  path->num = num;
  return num;
}

void *xrealloc(void *block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void *p = std::realloc(block, size);
  if (!p) {
    std::fprintf(stderr, "insufficient memory");
    throw fatal_error("insufficient memory");
  }
  return p;
}

}  // namespace tavu
