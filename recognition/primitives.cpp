#include "recognition/primitives.h"

#include <assert.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/job.h"

namespace tavu {

namespace {

// Reads black and white from the ink map of the image where it has one, else through pixel().
struct ink_reader {
  const pix *p;
  int cs;
  const ink_map *m;

  ink_reader(const pix *image, int threshold)
      : p(image), cs(threshold), m(job_ink_map(image, cs)) {}
  bool black(int x, int y) const {
    if (m && m->covers(x, y)) return m->dark(x, y);
    return pixel(p, x, y) < cs;
  }
  // Whether the map covers the columns xa .. xb of row y.
  bool covers(int xa, int xb, int y) const { return m && m->covers(xa, y) && m->covers(xb, y); }
};

std::uint64_t low_bits(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The 64 pixels of a map row from column x on (bit 0 the pixel x); a row's spare word keeps
// this inside the row for every pixel of it.
std::uint64_t ink_at(const ink_map &m, int x, int y) {
  const int c = x - m.x0, w = c >> 6, s = c & 63;
  const std::uint64_t *row = m.row(y);
  return s ? (row[w] >> s) | (row[w + 1] << (64 - s)) : row[w];
}

// The colour bits of the columns xa .. xb of row y, which the map covers.
int colours(const ink_map &m, int xa, int xb, int y) {
  int bits = 0;
  for (int x = xa; x <= xb; x += 64) {
    const std::uint64_t in = low_bits(xb - x + 1), v = ink_at(m, x, y) & in;
    if (v) bits |= BW_BLACK;
    if (v != in) bits |= BW_WHITE;
    if (bits == BW_MIXED) break;
  }
  return bits;
}

// The black runs among the columns xa .. xb of row y, which the map covers.
int black_runs(const ink_map &m, int xa, int xb, int y) {
  int runs = 0;
  std::uint64_t before = 0;  // the pixel before the chunk, white before the first
  for (int x = xa; x <= xb; x += 64) {
    const int n = std::min(64, xb - x + 1);
    const std::uint64_t v = ink_at(m, x, y) & low_bits(n);
    runs += bit_count(v & ~(v << 1 | before));
    before = v >> (n - 1) & 1;
  }
  return runs;
}

// The run of colour col (1 black) from column x of row y to the right, at most n pixels, as far
// as the map covers the row.
int run_right(const ink_map &m, int x, int y, int n, int col) {
  n = std::min(n, m.x0 + m.w - x);
  int count = 0;
  while (count < n) {
    const int k = std::min(64, n - count);
    std::uint64_t v = ink_at(m, x + count, y);
    if (!col) v = ~v;
    const int same = std::countr_one(v);
    if (same < k) return count + same;
    count += k;
  }
  return count;
}

// The run of colour col from (x, y) down (step 1) or up (step -1), at most n pixels, as far as
// the map covers the column.
int run_vertical(const ink_map &m, int x, int y, int n, int col, int step) {
  n = std::min(n, step > 0 ? m.y0 + m.h - y : y - m.y0 + 1);
  const int c = x - m.x0, bit = c & 63;
  const std::uint64_t *bits = m.bits.data();
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y - m.y0) * m.words + (c >> 6);
  const std::ptrdiff_t stride = step * static_cast<std::ptrdiff_t>(m.words);
  int count = 0;
  while (count < n && static_cast<int>(bits[at] >> bit & 1) == col) {
    count++;
    at += stride;
  }
  return count;
}

// The black runs among the rows ya .. yb of column x, which the map covers.
int black_runs_down(const ink_map &m, int x, int ya, int yb) {
  const int c = x - m.x0, bit = c & 63;
  const std::uint64_t *bits = m.bits.data();
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(ya - m.y0) * m.words + (c >> 6);
  int runs = 0;
  std::uint64_t previous = 0;
  for (int y = ya; y <= yb; y++, at += m.words) {
    const std::uint64_t black = bits[at] >> bit & 1;
    runs += static_cast<int>(black & ~previous);
    previous = black;
  }
  return runs;
}

// The same to the left: the pixels x, x - 1, ...
int run_left(const ink_map &m, int x, int y, int n, int col) {
  n = std::min(n, x - m.x0 + 1);
  int count = 0;
  while (count < n) {
    const int k = std::min(64, n - count);
    // The k pixels ending at the one reached, the nearest in bit k - 1.
    std::uint64_t v = ink_at(m, x - count - k + 1, y);
    if (!col) v = ~v;
    const int same = std::countl_one(v << (64 - k));
    if (same < k) return count + same;
    count += k;
  }
  return count;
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
  const ink_reader r(p, cs);
  int bits = 0;
  if (x0 <= x1 && r.covers(x0, x1, y0) && r.covers(x0, x1, y1)) {
    // The bits found only grow: stopping once they hold the mask answers the same.
    for (int y = y0; y <= y1 && (bits & mask) != mask; y++) bits |= colours(*r.m, x0, x1, y);
    return bits & mask;
  }
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      bits |= r.black(x, y) ? BW_BLACK : BW_WHITE;
      if ((bits & mask) == mask) return mask;
    }
  return bits & mask;
}

int num_cross(int x0, int x1, int y0, int y1, const pix *p, int cs) {
  const int dx = x1 - x0, dy = y1 - y0;
  const int n = std::max(std::abs(dx), std::abs(dy));
  const ink_reader r(p, cs);
  // Along a row or a column the runs are the same in both directions.
  if (dy == 0 && r.covers(std::min(x0, x1), std::max(x0, x1), y0))
    return black_runs(*r.m, std::min(x0, x1), std::max(x0, x1), y0);
  if (dx == 0 && r.covers(x0, x0, std::min(y0, y1)) && r.covers(x0, x0, std::max(y0, y1)))
    return black_runs_down(*r.m, x0, std::min(y0, y1), std::max(y0, y1));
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
    const bool black = r.black(along(x0, dx, i), along(y0, dy, i));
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
  const ink_reader ink(p, cs);
  const bool want_black = col == COLOR_BLACK;
  int count = 0;
  // The map answers many pixels at once; the walk goes on where it ends.
  if (ink.covers(x, x, y)) {
    const int most = std::min(l, sx > 0 ? p->x - x : sx < 0 ? x + 1 : sy > 0 ? p->y - y : y + 1);
    if (sx > 0)
      count = run_right(*ink.m, x, y, most, want_black);
    else if (sx < 0)
      count = run_left(*ink.m, x, y, most, want_black);
    else
      count = run_vertical(*ink.m, x, y, most, want_black, sy);
    x += sx * count;
    y += sy * count;
    if (count < most && ink.covers(x, x, y)) return count;
  }
  while (count < l && inside(p, x, y) && ink.black(x, y) == want_black) {
    count++;
    x += sx;
    y += sy;
  }
  return count;
}

int get_line(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret) {
  const ink_reader r(p, cs);
  const bool want_white = ret & 1;
  int visited = 0, matching = 0;
  for (line_walk w(x0, y0, x1, y1); !w.done(); w.next()) {
    visited++;
    if (r.black(w.x, w.y) != want_white) matching++;
  }
  return (ret & ~1) * matching / visited;
}

int get_line2(int x0, int y0, int x1, int y1, const pix *p, int cs, int ret) {
  const ink_reader r(p, cs);
  const bool want_white = ret & 1;
  auto on_target = [&](int x, int y) { return r.black(x, y) != want_white; };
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
  const ink_reader r(p, cs);
  while (*x >= x0 && *x <= x1 && *y >= y0 && *y <= y1) {
    switch (r.black(*x, *y) ? rb : rw) {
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
        // Written out rather than through assert: the message names the stage and the walk as
        // the logs of earlier versions show it, whatever the compiler calls this function.
        __assert_fail("0", "pgm2asc", __LINE__, "turmite");
    }
  }
}

int joined(const pix *p, int x0, int y0, int x1, int y1, int cs) {
  if (x0 == x1 && y0 == y1) return 1;
  const ink_reader r(p, cs);
  const bool colour = r.black(x0, y0);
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
    if (nx >= xa && nx <= xb && ny >= ya && ny <= yb && r.black(nx, ny) == colour) {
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
  const ink_reader r(p, cs);
  const int dx = x1 - x0, dy = y1 - y0;
  const int n = std::max(std::abs(dx), std::abs(dy));
  path->start = r.black(x0, y0) ? 1 : 0;
  int previous = path->start, num = 0;
  for (int i = 1; i <= n; i++) {
    const int x = x0 + i * dx / n, y = y0 + i * dy / n;
    const int colour = r.black(x, y) ? 1 : 0;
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
