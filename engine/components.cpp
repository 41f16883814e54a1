#include "engine/components.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/job.h"

namespace tavu {

namespace {

// Pending work a fill holds at most.
constexpr int FILL_STACK_SIZE = 1023;

// Set once a fill has dropped work; the warning is written once per process.
bool fill_stack_overflow = false;

void warn_fill_overflow() {
  if (fill_stack_overflow) return;
  fill_stack_overflow = true;
  // The warning keeps its spelling: logs and the scripts that watch them match it.
  std::fprintf(stderr, "# Warning: frame_nn stack oerflow\n");
}

struct position {
  int x, y;
};

// Pending work of one fill, in the fill's frame: a fill is too small a job to ask the heap for
// room. A push that does not fit is dropped, and the warning written at the end.
struct fill_stack {
  position at[FILL_STACK_SIZE];
  int top = 0;
  bool overflow = false;
  void push(int x, int y) {
    if (top >= FILL_STACK_SIZE) {
      overflow = true;
      return;
    }
    at[top++] = {x, y};
  }
  bool empty() const { return top == 0; }
  position pop() { return at[--top]; }
  ~fill_stack() {
    if (overflow) warn_fill_overflow();
  }
};

// The corners a fill across diagonals passes, above and below a run of row y: before its first
// pixel x, the pixel left of x where x itself is of the other class; after its end x, the pixel
// at x where the two pixels between them are of the other class.
template <class OfClass, class Done, class Push>
void corner_before(int x, int y, int height, OfClass of_class, Done done, Push push) {
  for (int k = -1; k <= 1; k += 2) {
    if (y + k < 0 || y + k >= height) continue;
    if (!of_class(x, y + k) && of_class(x - 1, y + k) && !done(x - 1, y + k)) push(x - 1, y + k);
  }
}
template <class OfClass, class Done, class Push>
void corner_after(int x, int y, int height, OfClass of_class, Done done, Push push) {
  for (int k = -1; k <= 1; k += 2) {
    if (y + k < 0 || y + k >= height) continue;
    if (of_class(x - 1, y) && !of_class(x, y) && !of_class(x - 1, y + k) && of_class(x, y + k) &&
        !done(x, y + k))
      push(x, y + k);
  }
}

// How a fill reads the class of a pixel: through pixel(), or, in an image that needs no filter,
// straight from its bytes. Positions left of the image (x = -1) read as outside.
struct filtered_values {
  const pix *p;
  int operator()(int x, int y) const { return pixel(p, x, y); }
};
struct plain_values {
  const pix *p;
  int operator()(int x, int y) const {
    return x >= 0 ? p->p[x + static_cast<std::ptrdiff_t>(y) * p->x] & ~MARK_BITS : PIXEL_OUTSIDE;
  }
};

// The scan-line fill.
template <class Values>
int fill(pix *p, Values value, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask,
         int diag) {
  const int width = p->x, height = p->y;
  unsigned char *const data = p->p;
  auto byte = [&](int bx, int by) -> unsigned char & {
    return data[bx + static_cast<std::ptrdiff_t>(by) * width];
  };
  const bool light = value(x, y) >= cs;  // the class of the start pixel
  auto of_class = [&](int cx, int cy) { return (value(cx, cy) >= cs) == light; };
  auto filled = [&](int fx, int fy) { return (byte(fx, fy) & mask) == mask; };
  fill_stack stack;
  auto push = [&](int px, int py) { stack.push(px, py); };
  const unsigned char marks = static_cast<unsigned char>(mask & MARK_BITS);
  int count = 0;
  push(x, y);
  while (!stack.empty()) {
    position at = stack.pop();
    x = at.x;
    y = at.y;
    if (y < *y0) *y0 = y;
    if (y > *y1) *y1 = y;
    while (x > 0 && of_class(x - 1, y)) x--;
    if (filled(x, y)) continue;
    if (diag && x >= 2) corner_before(x, y, height, of_class, filled, push);
    if (x < *x0) *x0 = x;
    while (x < width && of_class(x, y)) {
      byte(x, y) |= marks;
      count++;
      if (x > *x1) *x1 = x;
      for (int k = -1; k <= 1; k += 2) {
        if (y + k < 0 || y + k >= height) continue;
        if (of_class(x, y + k) && !filled(x, y + k) &&
            (!of_class(x - 1, y) || !of_class(x - 1, y + k)))
          push(x, y + k);
      }
      x++;
    }
    if (diag && x >= 2 && x < width) corner_after(x, y, height, of_class, filled, push);
  }
  return count;
}

// A fill of an image whose values need no filter: a window copy whose pixels are already what
// pixel() reads, or any image while no filter is on.
int fill_plain(pix *p, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask,
               int diag) {
  if (!inside(p, x, y) || (marked(p, x, y) & mask) == mask) return 0;
  return fill(p, plain_values{p}, x, y, x0, x1, y0, y1, cs, mask, diag);
}

}  // namespace

int frame_nn(pix *p, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask, int diag) {
  if (current_pixel_filter() == 0) return fill_plain(p, x, y, x0, x1, y0, y1, cs, mask, diag);
  if (!inside(p, x, y) || (marked(p, x, y) & mask) == mask) return 0;
  return fill(p, filtered_values{p}, x, y, x0, x1, y0, y1, cs, mask, diag);
}

int mark_nn(pix *p, int x, int y, int cs, int mask) {
  int x0 = x, x1 = x, y0 = y, y1 = y;
  return frame_nn(p, x, y, &x0, &x1, &y0, &y1, cs, mask, JOB->tmp.filter & FILTER_FAX);
}

void clr_bits(pix *p, int x0, int x1, int y0, int y1) {
  // Pixels outside the image are left alone, so the rectangle is clipped once; the rows are
  // then cleared byte by byte, which the compiler can do many bytes at a time.
  x0 = std::max(x0, 0), x1 = std::min(x1, p->x - 1);
  y0 = std::max(y0, 0), y1 = std::min(y1, p->y - 1);
  unsigned char *const data = p->p;
  const int w = p->x;
  for (int y = y0; y <= y1; y++) {
    unsigned char *row = data + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = x0; x <= x1; x++) row[x] &= ~MARK_BITS;
  }
}

namespace {

// The bits below bit n: none for n <= 0, all for n >= 64.
std::uint64_t low_bits(int n) {
  return n <= 0 ? 0 : n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Each light run that a fill without the diagonal steps visits pushes at most one pixel for
// each run it touches in the rows above and below: a fill pushes at most four times the
// number of light runs, and once more at its start. Below this many runs no fill of the window
// can drop work.
constexpr int MOST_RUNS_FOR_FLOOD = (FILL_STACK_SIZE - 1) / 4;

// The light bits of row y reachable along the row from those of v (words of the row).
void close_along_row(const std::uint64_t *light, std::uint64_t *v, int words) {
  // Upwards an addition carries each run's lowest reached bit through the rest of the run.
  std::uint64_t carry = 0;
  for (int i = 0; i < words; i++) {
    const std::uint64_t l = light[i], g = v[i] | (carry & l);
    v[i] = (((l + g) ^ l) & l) | g;
    carry = v[i] >> 63;
  }
  carry = 0;
  for (int i = words - 1; i >= 0; i--) {
    std::uint64_t g = v[i] | ((carry << 63) & light[i]), p = light[i];
    for (int s = 1; s < 64; s *= 2) g |= p & (g >> s), p &= p >> s;
    v[i] = g;
    carry = g & 1;
  }
}

}  // namespace

// Marks visited what the fills from every light pixel of the window's border visit, without
// the diagonal steps: the light pixels joined to the border by steps along rows and columns.
// The rows are closed word by word, and swept down and up until nothing changes. False, with
// nothing visited, when the window has too many light runs to be sure that the fills would
// not have dropped work.
bool window_bits::visit_border_light() {
  const int w = dark.w, h = dark.h, words = dark.words;
  std::vector<std::uint64_t> light(dark.bits.size(), 0);
  int runs = 0;
  for (int y = 0; y < h; y++) {
    std::uint64_t before = 0;  // the pixel before the word, as a bit 0
    for (int i = 0; 64 * i < w; i++) {
      const std::uint64_t l = ~dark.bits[y * words + i] & low_bits(w - 64 * i);
      light[y * words + i] = l;
      runs += bit_count(l & ~(l << 1 | before));
      before = l >> 63;
    }
  }
  if (runs > MOST_RUNS_FOR_FLOOD) return false;
  const std::uint64_t first = 1, last = std::uint64_t{1} << ((w - 1) & 63);
  const int last_word = (w - 1) >> 6;
  for (int y = 0; y < h; y++) {
    std::uint64_t *v = &visited[y * words];
    const std::uint64_t *l = &light[y * words];
    if (y == 0 || y == h - 1) {
      for (int i = 0; i < words; i++) v[i] = l[i];
    } else {
      v[0] |= l[0] & first;
      v[last_word] |= l[last_word] & last;
    }
    close_along_row(l, v, words);
  }
  for (bool changed = true; changed;) {
    changed = false;
    auto sweep = [&](int y, int from) {
      std::uint64_t *v = &visited[y * words];
      const std::uint64_t *l = &light[y * words], *n = &visited[from * words];
      bool grows = false;
      for (int i = 0; i < words; i++) grows |= (l[i] & n[i] & ~v[i]) != 0;
      if (!grows) return;
      for (int i = 0; i < words; i++) v[i] |= l[i] & n[i];
      close_along_row(l, v, words);
      changed = true;
    };
    for (int y = 1; y < h; y++) sweep(y, y - 1);
    for (int y = h - 2; y >= 0; y--) sweep(y, y + 1);
  }
  return true;
}

// The scan-line fill of frame_nn, a run at a time: the same pushes in the same order, so the
// stack overflows where a fill reading pixel by pixel would.
int window_bits::fill(int x, int y, int *x0, int *x1, int *y0, int *y1, int diag) {
  const int width = dark.w, height = dark.h;
  if (x < 0 || y < 0 || x >= width || y >= height || is_visited(x, y)) return 0;
  const bool light = !is_dark(x, y);
  auto of_fill_class = [&](int cx, int cy) { return is_dark(cx, cy) != light; };
  auto is_visited_at = [&](int vx, int vy) { return is_visited(vx, vy); };
  fill_stack stack;
  auto push = [&](int px, int py) { stack.push(px, py); };
  int count = 0;
  push(x, y);
  while (!stack.empty()) {
    position at = stack.pop();
    x = at.x;
    y = at.y;
    if (y < *y0) *y0 = y;
    if (y > *y1) *y1 = y;
    // Left to the start of the run: past the nearest pixel of the other class.
    for (int i = (x - 1) >> 6; x > 0; i--) {
      const std::uint64_t other = ~of_class(y, i, light) & low_bits(x - 64 * i);
      if (other) {
        x = 64 * i + 64 - std::countl_zero(other);
        break;
      }
      x = 64 * i;
    }
    if (is_visited(x, y)) continue;
    if (diag && x >= 2) corner_before(x, y, height, of_fill_class, is_visited_at, push);
    if (x < *x0) *x0 = x;
    // The run ends before the next pixel of the other class, or at the edge.
    int end = width;
    for (int i = x >> 6; 64 * i < width; i++) {
      const std::uint64_t other = ~of_class(y, i, light) & ~low_bits(x - 64 * i);
      if (other) {
        end = std::min(width, 64 * i + std::countr_zero(other));
        break;
      }
    }
    // Along the run, pixel by pixel, each neighbour above and then below that starts a
    // stretch of the class not yet visited is pushed.
    for (int i = x >> 6; 64 * i < end; i++) {
      const std::uint64_t run = ~low_bits(x - 64 * i) & low_bits(end - 64 * i);
      std::uint64_t starts[2] = {0, 0};
      for (int k = 0; k < 2; k++) {
        const int r = y + 2 * k - 1;
        if (r < 0 || r >= height) continue;
        starts[k] = run & of_class(r, i, light) & ~visited_word(r, i) &
                    (~left_of(y, i, light) | ~left_of(r, i, light));
      }
      for (std::uint64_t any = starts[0] | starts[1]; any; any &= any - 1) {
        const int b = std::countr_zero(any);
        if (starts[0] >> b & 1) push(64 * i + b, y - 1);
        if (starts[1] >> b & 1) push(64 * i + b, y + 1);
      }
      visited[y * dark.words + i] |= run;
    }
    count += end - x;
    if (end - 1 > *x1) *x1 = end - 1;
    x = end;
    if (diag && x >= 2 && x < width) corner_after(x, y, height, of_fill_class, is_visited_at, push);
  }
  return count;
}

namespace {

// The pixels of one class (dark or light) that no fill has visited yet, taken in the order of
// a walk column by column, each column from the top: the lowest column of every row is kept,
// and looked for again in the rows a fill has passed over.
struct unvisited_in_columns {
  window_bits &c;
  bool light;               // the class
  std::vector<int> lowest;  // per row; the width when none is left

  unvisited_in_columns(window_bits &window, bool of_light) : c(window), light(of_light) {
    lowest.assign(c.height(), 0);
    after_fill(0, c.height() - 1);
  }
  // Rows y0 .. y1 may have lost some.
  void after_fill(int y0, int y1) {
    const int w = c.width();
    for (int y = y0; y <= y1; y++) {
      int &x = lowest[y];
      for (int i = x >> 6; 64 * i < w; i++) {
        const std::uint64_t left = c.of_class(y, i, light) & ~c.visited_word(y, i) &
                                   ~low_bits(x - 64 * i) & low_bits(w - 64 * i);
        if (left) {
          x = 64 * i + std::countr_zero(left);
          break;
        }
        x = std::min(w, 64 * (i + 1));
      }
    }
  }
  // The first in the walk, false when none is left.
  bool next(int &x, int &y) const {
    x = c.width(), y = -1;
    for (int r = 0; r < c.height(); r++)
      if (lowest[r] < x) x = lowest[r], y = r;
    return y >= 0;
  }
};

}  // namespace

int num_obj(int x0, int x1, int y0, int y1, const pix *p, int cs) {
  if (x1 < x0 || y1 < y0) return 0;
  window_bits c;
  c.read(p, x0, x1, y0, y1, cs);
  const int diag = JOB->tmp.filter & FILTER_FAX;
  int count = 0;
  unvisited_in_columns objects(c, false);
  for (int x, y; objects.next(x, y);) {
    count++;
    int bx0 = x, bx1 = x, by0 = y, by1 = y;
    c.fill(x, y, &bx0, &bx1, &by0, &by1, diag);
    objects.after_fill(by0, by1);
  }
  return count;
}

int num_hole(int x0, int x1, int y0, int y1, const pix *p, int cs, holes_t *holes) {
  if (holes) *holes = holes_t{};
  if (x1 - x0 + 1 <= 2 || y1 - y0 + 1 <= 2) return 0;
  window_bits c;
  c.read(p, x0, x1, y0, y1, cs);
  const int dx = c.width(), dy = c.height();
  const int diag = JOB->tmp.filter & FILTER_FAX;
  auto fill_light = [&](int x, int y) {
    if (!c.is_dark(x, y) && !c.is_visited(x, y)) c.fill(x, y, diag);
  };
  if (diag || !c.visit_border_light()) {
    for (int x = 0; x < dx; x++) {
      fill_light(x, 0);
      fill_light(x, dy - 1);
    }
    for (int y = 0; y < dy; y++) {
      fill_light(0, y);
      fill_light(dx - 1, y);
    }
  }
  // In a tiny window even a single light pixel is a hole (the eye of a small e).
  const bool tiny = dx * dy <= 40;
  int num = 0;
  unvisited_in_columns light(c, true);
  for (int x, y; light.next(x, y);) {
    int hx0 = x, hx1 = x, hy0 = y, hy1 = y;
    const int size = c.fill(x, y, &hx0, &hx1, &hy0, &hy1, diag);
    light.after_fill(hy0, hy1);
    if (size <= 1 && !tiny) continue;
    if (holes) {
      int i = 0;
      while (i < 3 && holes->hole[i].size >= size) i++;
      for (int k = 2; k > i; k--) holes->hole[k] = holes->hole[k - 1];
      if (i <= 2) holes->hole[i] = hole_t{size, x, y, hx0, hy0, hx1, hy1};
      holes->num++;
    }
    num++;
  }
  return num;
}

int scan_boxes(pix *p) {
  job_t *job = JOB;
  if (job->cfg.verbose) std::fprintf(stderr, "# scanning boxes");
  const int cs = job->cfg.cs;
  job->res.numC = job->res.sumX = job->res.sumY = 0;
  clr_bits(p, 0, p->x - 1, 0, p->y - 1);
  // The values of a row do not change while it is scanned (the fills only mark), so a filter
  // is applied to a whole row at once; without one they are read from the row itself.
  const bool filtered = current_pixel_filter() != 0;
  std::vector<unsigned char> filtered_row(filtered ? p->x : 0);
  // Eight pixels at a time: the dark ones that carry no mark.
  const int t = std::min(filtered ? cs : raw_threshold(cs), 256);
  auto unmarked_dark_of_8 = [t](const unsigned char *row, const unsigned char *values) {
    const std::uint64_t marks = load_8(row) & 0x0707070707070707;
    return bytes_below(values, t) & ~high_bits_of_8(marks + 0x7F7F7F7F7F7F7F7F);
  };
  for (int y = 0; y < p->y && t > 0; y++) {
    const unsigned char *row = p->p + static_cast<std::ptrdiff_t>(y) * p->x;
    const unsigned char *values = row;
    if (filtered) {
      pixel_row(p, 0, y, p->x, filtered_row.data());
      values = filtered_row.data();
    }
    for (int x = 0; x < p->x; x++) {
      if (x % 8 == 0 && x + 8 <= p->x && !unmarked_dark_of_8(row + x, values + x)) {
        x += 7;
        continue;
      }
      if ((row[x] & MARK_BITS) || (values[x] & ~MARK_BITS) >= cs) continue;
      int x0 = x, x1 = x, y0 = y, y1 = y;
      frame_nn(p, x, y, &x0, &x1, &y0, &y1, cs, MARK_BITS, 1);
      put(p, x, y, 255, 1);
      box *b = malloc_box(nullptr);
      if (!b) return job->res.numC;
      const int w = x1 - x0 + 1, h = y1 - y0 + 1;
      job->res.numC++;
      job->res.sumX += w;
      job->res.sumY += h;
      b->x0 = x0;
      b->x1 = x1;
      b->y0 = y0;
      b->y1 = y1;
      b->x = x;
      b->y = y;
      b->dots = 0;
      b->c = static_cast<long long>(w) * h >= PICTURE_AREA ? CODE_PICTURE : CODE_UNKNOWN;
      b->ac = CODE_UNKNOWN;
      b->modifier = 0;
      b->number = job->res.numC;
      b->line = 0;
      b->m1 = b->m2 = b->m3 = b->m4 = 0;
      b->p = p;
      b->num_ac = 0;
      b->obj = nullptr;
      if (list_app(&job->res.boxes, b)) {
        free_box(b);
        return job->res.numC;
      }
    }
  }
  if (job->res.numC && job->cfg.verbose) std::fprintf(stderr, " %d\n", job->res.numC);
  return job->res.numC;
}

}  // namespace tavu
