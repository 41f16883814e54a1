#include "engine/components.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/job.h"

namespace tavu {

namespace {

// Pending work of one fill; a push that does not fit is dropped.
constexpr int FILL_STACK_SIZE = 1023;

// Set once a fill has dropped work; the warning is written once per process.
bool fill_stack_overflow = false;

struct position {
  int x, y;
};

struct fill {
  pix *p;
  int cs, mask;
  bool light;  // class of the start pixel
  position *stack;
  int top = 0;
  bool overflow = false;

  bool of_class(int x, int y) const { return (pixel(p, x, y) >= cs) == light; }
  bool filled(int x, int y) const { return (marked(p, x, y) & mask) == mask; }
  void push(int x, int y) {
    if (top >= FILL_STACK_SIZE) {
      overflow = true;
      return;
    }
    stack[top++] = {x, y};
  }
};

}  // namespace

int frame_nn(pix *p, int x, int y, int *x0, int *x1, int *y0, int *y1, int cs, int mask, int diag) {
  if (!inside(p, x, y) || (marked(p, x, y) & mask) == mask) return 0;
  std::unique_ptr<position, decltype(&std::free)> stack(
      static_cast<position *>(std::malloc(sizeof(position) * FILL_STACK_SIZE)), &std::free);
  if (!stack) {
    std::fprintf(stderr, "malloc failed (frame_nn)\n");
    return 0;
  }
  fill f{p, cs, mask, pixel(p, x, y) >= cs, stack.get()};
  const int width = p->x, height = p->y;
  int count = 0;
  f.push(x, y);
  while (f.top > 0) {
    position at = f.stack[--f.top];
    x = at.x;
    y = at.y;
    if (y < *y0) *y0 = y;
    if (y > *y1) *y1 = y;
    while (x > 0 && f.of_class(x - 1, y)) x--;
    if (f.filled(x, y)) continue;
    if (diag && x >= 2) {
      for (int k = -1; k <= 1; k += 2) {
        if (y + k < 0 || y + k >= height) continue;
        if (!f.of_class(x, y + k) && f.of_class(x - 1, y + k) && !f.filled(x - 1, y + k))
          f.push(x - 1, y + k);
      }
    }
    if (x < *x0) *x0 = x;
    while (x < width && f.of_class(x, y)) {
      put(p, x, y, 255, mask & MARK_BITS);
      count++;
      if (x > *x1) *x1 = x;
      for (int k = -1; k <= 1; k += 2) {
        if (!inside(p, x, y + k)) continue;
        if (f.of_class(x, y + k) && !f.filled(x, y + k) &&
            (!f.of_class(x - 1, y) || !f.of_class(x - 1, y + k)))
          f.push(x, y + k);
      }
      x++;
    }
    if (diag && x >= 2 && x < width) {
      for (int k = -1; k <= 1; k += 2) {
        if (y + k < 0 || y + k >= height) continue;
        if (f.of_class(x - 1, y) && !f.of_class(x, y) && !f.of_class(x - 1, y + k) &&
            f.of_class(x, y + k) && !f.filled(x, y + k))
          f.push(x, y + k);
      }
    }
  }
  if (f.overflow && !fill_stack_overflow) {
    fill_stack_overflow = true;
    std::fprintf(stderr, "# Warning: frame_nn stack oerflow\n");
  }
  return count;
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

// A private copy of a window, so that counting fills leave the page's marks alone.
struct window_copy {
  pix w{nullptr, 0, 0, 1};
  ~window_copy() { std::free(w.p); }

  // 0 copied, 1 out of memory (after the message), -1 copy refused.
  int make(const pix *p, int x0, int x1, int y0, int y1, const char *who) {
    const int dx = x1 - x0 + 1, dy = y1 - y0 + 1;
    const long long size = static_cast<long long>(dx) * dy;
    w.p = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(size)));
    if (!w.p) {
      std::fprintf(stderr, "\nFATAL: malloc(%d) failed, skip %s", static_cast<int>(size), who);
      return 1;
    }
    return copybox(p, x0, y0, dx, dy, &w, static_cast<int>(size)) ? -1 : 0;
  }
};

}  // namespace

int num_obj(int x0, int x1, int y0, int y1, const pix *p, int cs) {
  if (x1 < x0 || y1 < y0) return 0;
  window_copy c;
  if (int r = c.make(p, x0, x1, y0, y1, "num_obj")) return r > 0 ? 0 : -1;
  int count = 0;
  for (int x = 0; x < c.w.x; x++)
    for (int y = 0; y < c.w.y; y++)
      if (pixel(&c.w, x, y) < cs && marked(&c.w, x, y) != MARK_BITS) {
        count++;
        mark_nn(&c.w, x, y, cs, MARK_BITS);
      }
  return count;
}

int num_hole(int x0, int x1, int y0, int y1, const pix *p, int cs, holes_t *holes) {
  if (holes) *holes = holes_t{};
  if (x1 - x0 + 1 <= 2 || y1 - y0 + 1 <= 2) return 0;
  window_copy c;
  if (int r = c.make(p, x0, x1, y0, y1, "num_hole")) return r > 0 ? 0 : -1;
  pix *w = &c.w;
  const int dx = w->x, dy = w->y;
  for (int x = 0; x < dx; x++) {
    if (pixel(w, x, 0) >= cs) mark_nn(w, x, 0, cs, MARK_BITS);
    if (pixel(w, x, dy - 1) >= cs) mark_nn(w, x, dy - 1, cs, MARK_BITS);
  }
  for (int y = 0; y < dy; y++) {
    if (pixel(w, 0, y) >= cs) mark_nn(w, 0, y, cs, MARK_BITS);
    if (pixel(w, dx - 1, y) >= cs) mark_nn(w, dx - 1, y, cs, MARK_BITS);
  }
  // In a tiny window even a single light pixel is a hole (the eye of a small e).
  const bool tiny = dx * dy <= 40;
  int num = 0;
  for (int x = 0; x < dx; x++)
    for (int y = 0; y < dy; y++) {
      if (pixel(w, x, y) < cs || marked(w, x, y) == MARK_BITS) continue;
      int hx0 = x, hx1 = x, hy0 = y, hy1 = y;
      int size =
          frame_nn(w, x, y, &hx0, &hx1, &hy0, &hy1, cs, MARK_BITS, JOB->tmp.filter & FILTER_FAX);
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
  for (int y = 0; y < p->y; y++)
    for (int x = 0; x < p->x; x++) {
      if (marked(p, x, y) || pixel(p, x, y) >= cs) continue;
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
  if (job->res.numC && job->cfg.verbose) std::fprintf(stderr, " %d\n", job->res.numC);
  return job->res.numC;
}

}  // namespace tavu
