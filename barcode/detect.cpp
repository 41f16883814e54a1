#include "barcode/detect.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "barcode/symbologies.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Bars are taller than this (as y1 - y0), so that text never seeds a group.
constexpr int MIN_BAR_HEIGHT = 19;
// A bar is more than this many times taller than the seed bar is wide.
constexpr int BAR_SLENDERNESS = 8;
// Groups of more bars than this are barcodes.
constexpr int MIN_GROUP = 5;
// The farthest a bar may lie from the group, in widths of the seed box plus one.
constexpr int REACH_WIDTHS = 12;
// The leftward black run the bar measuring starts from is capped at this.
constexpr int MAX_START_SHIFT = 8;

constexpr char UNKNOWN_ELEMENT[] = "<barcode type=unknown />";
constexpr std::size_t UNKNOWN_ELEMENT_SIZE = 128;

bool takes_part(const box *b) {
  return b->c == CODE_UNKNOWN || b->c == CODE_PICTURE;
}

bool inside_page(const box *b, const pix *page) {
  return b->y0 >= 0 && b->y1 <= page->y && b->x0 >= 0 && b->x1 <= page->x;
}

// The box lies in the band from y0 to y1. Its top is held more tightly than its bottom, where
// the guard bars of EAN/UPC reach further down.
bool aligned(const box *k, int y0, int y1) {
  const int h = k->y1 - k->y0 + 1;
  return std::abs(k->y0 - y0) < h / 16 + 4 && std::abs(k->y1 - y1) < h / 4;
}

struct group {
  int left, right;  // outer edges of the leftmost and rightmost bars
  int top, bottom;  // the band all bars share
  int ly0, ly1;     // vertical extent of the leftmost bar
  int ry0, ry1;     // and of the rightmost bar
  int reach;
  int count;
};

// Adds k to the group when it lies in line with it, near it and beyond its current ends.
bool join(group &g, const box *k) {
  const int height = k->y1 - k->y0 + 1;
  if (!aligned(k, g.top, g.bottom) && !(aligned(k, g.ly0, g.ly1) && k->x0 <= g.left) &&
      !(aligned(k, g.ry0, g.ry1) && k->x0 >= g.right))
    return false;
  if (!(k->x0 > g.left - g.reach && k->x1 < g.right + g.reach && k->x0 > g.left - height / 2 &&
        k->x1 < g.right + height / 2 && (k->x1 > g.right || k->x0 < g.left)))
    return false;
  if (k->x0 < g.left) g.left = k->x0, g.ly0 = k->y0, g.ly1 = k->y1;
  if (k->x1 > g.right) g.right = k->x1, g.ry0 = k->y0, g.ry1 = k->y1;
  if (3 * (g.bottom - g.top) < 4 * (k->y1 - k->y0)) {
    g.top = std::max(g.top, k->y0);
    g.bottom = std::min(g.bottom, k->y1);
  }
  g.count++;
  return true;
}

// How far from a band's top the top of a box in line with it (aligned) can lie: such a box is
// less than 16 (bottom - top + 5) / 11 pixels high, its top tolerance a sixteenth of that plus
// four.
int top_tolerance(int top, int bottom) {
  return (std::max(bottom - top, 0) + 5) / 11 + 5;
}

// Boxes in square cells of the page by their top-left corner.
struct corner_grid {
  static constexpr int CELL = 64;
  std::unordered_map<std::uint64_t, std::vector<int>> cells;
  std::vector<const box *> boxes;  // by place, for the corners

  static long long cell_of(long long v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); }
  void add(const box *b, int place) {
    if (place >= static_cast<int>(boxes.size())) boxes.resize(place + 1);
    boxes[place] = b;
    cells[key(cell_of(b->x0), cell_of(b->y0))].push_back(place);
  }
  void remove(const box *b, int place) {
    std::erase(cells[key(cell_of(b->x0), cell_of(b->y0))], place);
  }
  static std::uint64_t key(long long cx, long long cy) {
    return static_cast<std::uint64_t>(cx) << 32 ^ static_cast<std::uint32_t>(cy);
  }
  // Calls f with the place of every box whose corner lies in [x0, x1] x [y0, y1], which lies
  // on the page (the corners of the boxes that take part do).
  template <class F>
  void visit(const pix *page, long long x0, long long x1, long long y0, long long y1, F &&f) const {
    x0 = std::max(x0, 0LL), x1 = std::min<long long>(x1, page->x);
    y0 = std::max(y0, 0LL), y1 = std::min<long long>(y1, page->y);
    if (x0 > x1 || y0 > y1) return;
    for (long long cy = cell_of(y0); cy <= cell_of(y1); cy++)
      for (long long cx = cell_of(x0); cx <= cell_of(x1); cx++) {
        const auto found = cells.find(key(cx, cy));
        if (found == cells.end()) continue;
        for (int place : found->second) {
          const box *b = boxes[place];
          if (b->x0 >= x0 && b->x0 <= x1 && b->y0 >= y0 && b->y0 <= y1) f(place);
        }
      }
  }
};

char *unknown_element() {
  char *s = static_cast<char *>(std::malloc(UNKNOWN_ELEMENT_SIZE));
  if (s) std::strcpy(s, UNKNOWN_ELEMENT);
  return s;
}

}  // namespace

char *decode_barcode(box *b) {
  const pix *p = b->p;
  const int cs = JOB->cfg.cs;
  const int ym = (b->y0 + b->y1) / 2, w = b->x1 - b->x0 + 1;
  const int n = num_cross(b->x0, b->x1, ym, ym, p, cs);
  if (JOB->cfg.verbose) std::fprintf(stderr, "# detect bars=%3d w=%4d", n, w);
  if (n < 1) return nullptr;
  std::unique_ptr<int[]> widths(new (std::nothrow) int[2 * n]);
  if (!widths) return nullptr;

  // From the left edge of the black run under x0 (pixels beyond the page edge are white)
  // over white to the first bar.
  int x = b->x0 - loop(p, b->x0, ym, MAX_START_SHIFT, cs, COLOR_BLACK, LEFT);
  if (x < 0) x = 0;
  x += loop(p, x, ym, w, cs, COLOR_WHITE, RIGHT);
  int rest = w;
  for (int i = 0; i < 2 * n; i++) {
    widths[i] = loop(p, x, ym, rest, cs, i % 2 == 0 ? COLOR_BLACK : COLOR_WHITE, RIGHT);
    x += widths[i];
    rest -= widths[i];
  }
  widths[2 * n - 1] = 0;

  const int *v = widths.get();
  char *element = nullptr;
  if ((n - 1) % 3 == 0 && n >= 10 && (n - 1) * 11 / 3 + 2 <= w) element = decode_code128(v, n);
  if (!element && n % 2 == 0 && n >= 8 && (n - 6) * 7 / 2 + 11 <= w && (n - 6) % 4 == 0)
    element = decode_UPC(v, n);
  if (!element && (n == 7 || n == 16)) element = decode_UPC_addon(v, n);
  if (!element && n % 5 == 0 && n >= 15) element = decode_39(v, n);
  return element;
}

int detect_barcode(job_t *job) {
  const pix *page = &job->src.image;
  const int cs = job->cfg.cs, verbose = job->cfg.verbose;
  list_t *boxes = &job->res.boxes;
  if (verbose) std::fprintf(stderr, "# detect barcode ");
  int bars = 0, deleted = 0;

  // The boxes by their place in the list and by their left edge, and the boxes tall enough to
  // join a group in a grid by their top-left corner. Boxes are only deleted here, and a seed
  // only takes the extent of its group, so these serve the whole stage: a search looks at the
  // boxes of the part of the page where a bar can join or be swallowed, and takes them in list
  // order, as a walk over the list would meet them. The deleted boxes leave the list at the end.
  std::vector<box *> all;
  list_for_each<box>(boxes, [&](box *b) { all.push_back(b); });
  const int n = static_cast<int>(all.size());
  std::vector<bool> gone(n, false);
  corner_grid corners, tall;
  for (int i = 0; i < n; i++) {
    corners.add(all[i], i);
    // No box grows taller here.
    if (all[i]->y1 - all[i]->y0 > MIN_BAR_HEIGHT) tall.add(all[i], i);
  }
  std::vector<int> queued(n, -1);  // the pass that took the box into its queue
  int passes = 0;

  for (int bi = 0; bi < n; bi++) {
    box *b = all[bi];
    if (gone[bi] || !takes_part(b) || !inside_page(b, page)) continue;
    const int h = b->y1 - b->y0;
    if (h <= MIN_BAR_HEIGHT) continue;
    // The width of the bar on its middle row, without the white on either side.
    const int ym = (b->y0 + b->y1) / 2, span = b->x1 - b->x0;
    const int s = span + 1 - loop(page, b->x1, ym, span, cs, COLOR_WHITE, LEFT) -
                  loop(page, b->x0, ym, span, cs, COLOR_WHITE, RIGHT);
    if (BAR_SLENDERNESS * s >= h) continue;

    group g{
        b->x0, b->x1, b->y0, b->y1, b->y0, b->y1, b->y0, b->y1, REACH_WIDTHS * (b->x1 - b->x0 + 2),
        1};
    for (bool added = true; added;) {
      added = false;
      const int pass = passes++;
      // The boxes after place `after` that may join the group as it is now: tall ones in reach
      // of its ends, in line with one of its bands.
      std::priority_queue<int, std::vector<int>, std::greater<int>> next;
      auto collect = [&](int after) {
        const long long low = static_cast<long long>(g.left) - g.reach + 1;
        const long long high = static_cast<long long>(g.right) + g.reach - 1;
        for (auto [top, bottom] : {std::pair{g.top, g.bottom}, {g.ly0, g.ly1}, {g.ry0, g.ry1}}) {
          const int near = top_tolerance(top, bottom);
          tall.visit(page, low, high, static_cast<long long>(top) - near,
                     static_cast<long long>(top) + near, [&](int ki) {
                       if (ki > after && queued[ki] != pass) {
                         queued[ki] = pass;
                         next.push(ki);
                       }
                     });
        }
      };
      collect(-1);
      while (!next.empty()) {
        const int ki = next.top();
        next.pop();
        box *k = all[ki];
        if (gone[ki] || k == b || !takes_part(k) || !inside_page(k, page)) continue;
        const int hk = k->y1 - k->y0;
        if (hk <= MIN_BAR_HEIGHT || hk <= BAR_SLENDERNESS * s) continue;
        if (!join(g, k)) continue;
        added = true;
        collect(ki);
      }
    }
    bars = g.count;
    if (g.count <= MIN_GROUP) continue;

    b->c = CODE_PICTURE;
    corners.remove(b, bi);
    tall.remove(b, bi);
    b->x0 = g.left, b->x1 = g.right, b->y0 = g.top, b->y1 = g.bottom;
    corners.add(b, bi);
    tall.add(b, bi);
    if (verbose) {
      const int middle = (g.top + g.bottom) / 2;
      if (num_cross(g.left, g.right, middle, middle, page, cs) != g.count)
        std::fprintf(stderr, "\n# barcode trouble: number of bars was %3d", g.count);
      std::fprintf(stderr, "\n# barcode at %d %d size %d %d", g.left, g.top, g.right - g.left + 1,
                   g.bottom - g.top + 1);
    }
    std::free(b->obj);
    b->obj = decode_barcode(b);
    if (!b->obj) b->obj = unknown_element();

    // The bars of the group, and whatever else lies in its band between its ends (in line with
    // the band, so its top lies near the band's top).
    const int near = top_tolerance(g.top, g.bottom);
    corners.visit(page, g.left, g.right, static_cast<long long>(g.top) - near,
                  static_cast<long long>(g.top) + near, [&](int di) {
                    box *d = all[di];
                    if (gone[di] || d == b || !takes_part(d) || !aligned(d, g.top, g.bottom) ||
                        d->x1 > g.right || d->x0 < g.left)
                      return;
                    gone[di] = true;
                    deleted++;
                  });
  }
  int place = 0;
  list_for_each<box>(boxes, [&](box *b) {
    if (gone[place++]) {
      list_del(boxes, b);
      free_box(b);
    }
  });

  job->res.numC = job->res.sumX = job->res.sumY = 0;
  list_for_each<box>(boxes, [&](box *b) {
    if (b->c == CODE_PICTURE) return;
    job->res.numC++;
    job->res.sumX += b->x1 - b->x0 + 1;
    job->res.sumY += b->y1 - b->y0 + 1;
  });
  if (verbose) std::fprintf(stderr, ", %d bars, boxes-%d=%d\n", bars, deleted, boxes->n);
  return 0;
}

}  // namespace tavu
