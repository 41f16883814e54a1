#include "engine/dust.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace tavu {

namespace {

// Boxes of more dark pixels than this are never counted as dust.
constexpr int HISTOGRAM_SIZE = 100;

// Only glyphs at least this large and this thick are smoothed.
constexpr int SMOOTH_MIN_WIDTH = 7;
constexpr int SMOOTH_MIN_HEIGHT = 16;

int dark_pixels(const box *b, int cs) {
  ink_map ink;
  read_ink(ink, b->p, b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, cs);
  int n = 0;
  for (std::uint64_t w : ink.bits) n += bit_count(w);
  return n;
}

// Counts the dark pixels of every box into its dots. Boxes covering the page many times over
// (a fill that ran out of stack splits a large object into many overlapping boxes) are counted
// row by row from the running sums of each row instead, so that no pixel is read more than
// once. Pixels outside the image are light.
void count_dots(job_t *job, int cs) {
  const pix *page = &job->src.image;
  std::vector<box *> on_page;
  long long area = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (b->p != page) {
      b->dots = dark_pixels(b, cs);
      return;
    }
    b->dots = 0;
    on_page.push_back(b);
    area += static_cast<long long>(b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1);
  });
  if (area <= 2LL * page->x * page->y) {
    for (box *b : on_page) b->dots = dark_pixels(b, cs);
    return;
  }
  const int w = page->x, h = page->y;
  std::sort(on_page.begin(), on_page.end(),
            [](const box *a, const box *b) { return a->y0 < b->y0; });
  std::vector<int> sums(w + 1, 0);  // dark pixels of the row left of each column
  std::vector<box *> active;
  std::size_t next = 0;
  for (int y = 0; y < h; y++) {
    for (; next < on_page.size() && on_page[next]->y0 <= y; next++) active.push_back(on_page[next]);
    std::erase_if(active, [y](const box *b) { return b->y1 < y; });
    if (active.empty()) {
      if (next == on_page.size()) break;
      y = on_page[next]->y0 - 1;
      continue;
    }
    for (int x = 0; x < w; x++) sums[x + 1] = sums[x] + (pixel(page, x, y) < cs);
    for (box *b : active) {
      const int x0 = std::max(b->x0, 0), x1 = std::min(b->x1, w - 1);
      if (x0 <= x1) b->dots += sums[x1 + 1] - sums[x0];
    }
  }
}

void delete_box(job_t *job, box *b) {
  list_del(&job->res.boxes, b);
  free_box(b);
}

// The colour runs of a ring of eight neighbours (bit i of ring dark when neighbour i is), read
// from the first pixel of colour v that follows one of the other colour: a pixels of colour v,
// then b of the other.
constexpr void ring_runs(unsigned ring, bool v, int &a, int &b) {
  auto at = [ring](int i) { return static_cast<bool>(ring >> (i % 8) & 1); };
  int l = 8;
  for (int i = 0; i < 8; i++)
    if (at(i) == v && at(i + 7) != v) {
      l = i;
      break;
    }
  a = 0;
  while (a < 8 && at(l + a) == v) a++;
  b = 0;
  while (b < 8 && at(l + a + b) != v) b++;
}

// For a pixel of colour v and each ring of eight: whether the near ring (distance 1) shows a
// lone protrusion or notch, and whether the far ring (distance 2) lets it be one.
struct ring_tables {
  bool near[2][256], far[2][256];
};
constexpr ring_tables make_ring_tables() {
  ring_tables t{};
  for (int v = 0; v < 2; v++)
    for (unsigned ring = 0; ring < 256; ring++) {
      int a = 0, b = 0;
      ring_runs(ring, v, a, b);
      t.near[v][ring] = a <= 3 && b > 4;
      t.far[v][ring] = a > 2 && b > 2;
    }
  return t;
}
constexpr ring_tables RING = make_ring_tables();

// The boxes by the cell of their top-left corner in a grid of square cells over their extent,
// each cell's boxes in list order.
class corner_cells {
 public:
  explicit corner_cells(const std::vector<box *> &all) : boxes(all) {
    for (const box *b : all) {
      x_min = std::min(x_min, b->x0), y_min = std::min(y_min, b->y0);
      x_max = std::max(x_max, b->x0), y_max = std::max(y_max, b->y0);
    }
    if (all.empty()) return;
    columns = (x_max - x_min) / CELL + 1;
    const long long cells = static_cast<long long>(columns) * ((y_max - y_min) / CELL + 1);
    first.assign(cells + 1, 0);
    for (const box *b : all) first[cell(b->x0, b->y0) + 1]++;
    for (long long c = 0; c < cells; c++) first[c + 1] += first[c];
    places.resize(all.size());
    std::vector<int> next(first.begin(), first.end() - 1);
    for (int i = 0; i < static_cast<int>(all.size()); i++)
      places[next[cell(all[i]->x0, all[i]->y0)]++] = i;
  }
  // Calls f with the place of every box whose corner lies in [x0, x1] x [y0, y1].
  template <class F>
  void visit(int x0, int x1, int y0, int y1, F &&f) const {
    x0 = std::max(x0, x_min), y0 = std::max(y0, y_min);
    x1 = std::min(x1, x_max), y1 = std::min(y1, y_max);
    if (x0 > x1 || y0 > y1) return;
    for (int cy = (y0 - y_min) / CELL; cy <= (y1 - y_min) / CELL; cy++)
      for (int cx = (x0 - x_min) / CELL; cx <= (x1 - x_min) / CELL; cx++) {
        const long long c = static_cast<long long>(cy) * columns + cx;
        for (long long k = first[c]; k < first[c + 1]; k++) {
          const box *b = boxes[places[k]];
          if (b->x0 >= x0 && b->x0 <= x1 && b->y0 >= y0 && b->y0 <= y1) f(places[k]);
        }
      }
  }

 private:
  static constexpr int CELL = 64;
  const std::vector<box *> &boxes;
  int x_min = INT_MAX, y_min = INT_MAX, x_max = INT_MIN, y_max = INT_MIN;
  int columns = 0;
  std::vector<long long> first;  // per cell, the first of its places; one more at the end
  std::vector<int> places;

  long long cell(int x, int y) const {
    return static_cast<long long>((y - y_min) / CELL) * columns + (x - x_min) / CELL;
  }
};

}  // namespace

int remove_dust(job_t *job) {
  const int cs = job->cfg.cs, verbose = job->cfg.verbose;
  int histogram[HISTOGRAM_SIZE] = {};
  count_dots(job, cs);
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (b->dots < HISTOGRAM_SIZE) histogram[b->dots]++;
  });

  if (job->cfg.dust_size < 0 && job->res.numC > 0) {
    const int mX = job->res.sumX / job->res.numC, mY = job->res.sumY / job->res.numC;
    const int limit = mX * mY / 100 + 1;
    job->cfg.dust_size = limit;
    // The dust size grows while the number of specks keeps falling below half from one pixel
    // count to the next.
    int size = 1;
    while (size < limit && size + 1 < HISTOGRAM_SIZE && histogram[size + 1] < histogram[size] / 2)
      size++;
    job->cfg.dust_size = size;
    if (verbose) std::fprintf(stderr, "# auto dust size = %d (mX=%d,mY=%d)\n", size, mX, mY);
  }

  if (job->cfg.dust_size != 0) {
    if (verbose) {
      const long long area = static_cast<long long>(job->src.image.x) * job->src.image.y;
      const long long h1 = histogram[1];
      std::fprintf(stderr, "# remove dust of size %2d", job->cfg.dust_size);
      std::fprintf(stderr, " histo=%d,%d(?=%lld),%d(?=%lld),...", histogram[1], histogram[2],
                   area ? h1 * h1 / area : 0, histogram[3], area ? h1 * h1 * h1 / area / area : 0);
    }
    int removed = 0;
    list_for_each<box>(&job->res.boxes, [&](box *b) {
      if (b->dots > job->cfg.dust_size) return;
      job->res.numC--;
      job->res.sumX -= b->x1 - b->x0 + 1;
      job->res.sumY -= b->y1 - b->y0 + 1;
      // White, the rectangle clipped to the image.
      pix *p = b->p;
      for (int y = std::max(b->y0, 0); y <= std::min(b->y1, p->y - 1); y++) {
        unsigned char *row = p->p + static_cast<std::ptrdiff_t>(y) * p->x;
        const int x0 = std::max(b->x0, 0), x1 = std::min(b->x1, p->x - 1);
        if (x0 <= x1) std::memset(row + x0, PIXEL_OUTSIDE, x1 - x0 + 1);
      }
      delete_box(job, b);
      removed++;
    });
    if (verbose) std::fprintf(stderr, " %3d cluster removed\n", removed);
  }

  // A single light pixel inside the stroke of a large glyph is a hole the scanner made. A
  // filled pixel has only dark neighbours, none of which can be filled, so the order of the
  // pixels does not matter, and a pixel inside several boxes is looked at once: the inner rows
  // of the boxes are merged first, and read row by row.
  struct segment {
    pix *p;
    int y, x0, x1;
  };
  std::vector<segment> segments;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    b->dots = 0;
    if (!(b->x1 - b->x0 > 16 && b->y1 - b->y0 > 30)) return;
    for (int y = b->y0 + 1; y < b->y1; y++) segments.push_back({b->p, y, b->x0 + 1, b->x1 - 1});
  });
  std::sort(segments.begin(), segments.end(), [](const segment &a, const segment &b) {
    return std::tie(a.p, a.y, a.x0) < std::tie(b.p, b.y, b.x0);
  });
  int filled = 0;
  for (std::size_t i = 0; i < segments.size();) {
    segment s = segments[i++];
    while (i < segments.size() && segments[i].p == s.p && segments[i].y == s.y &&
           segments[i].x0 <= s.x1 + 1)
      s.x1 = std::max(s.x1, segments[i++].x1);
    pix *p = s.p;
    auto byte = [p](int x, int y) { return p->p[x + y * p->x]; };
    const int y = s.y;
    for (int x = s.x0; x <= s.x1; x++)
      if (byte(x, y) >= cs && byte(x - 1, y) < cs && byte(x + 1, y) < cs && byte(x, y - 1) < cs &&
          byte(x, y + 1) < cs) {
        put(p, x, y, 0, 0);
        filled++;
      }
  }
  if (verbose) std::fprintf(stderr, "# %3d white pixels removed, cs=%d\n", filled, cs);
  return 0;
}

int mean_thickness(const box *b) {
  const int cs = JOB->cfg.cs, w = b->x1 - b->x0 + 1, n = b->y1 - b->y0 - 1;
  if (n <= 0) return 0;
  // Each row: the white margin from the frame's left edge and the dark run after it, each at
  // most the frame's width (the run may go on past the frame), as loop() walks them: from
  // inside the image to its edge. The row is read once, as pixel() reads it.
  const pix *p = b->p;
  std::vector<unsigned char> values(std::max(0, std::min(2 * w, p->x - b->x0)));
  const int k = static_cast<int>(values.size());
  int sum = 0;
  for (int y = b->y0 + 1; y < b->y1; y++) {
    if (!inside(p, b->x0, y)) continue;
    pixel_row(p, b->x0, y, k, values.data());
    int margin = 0, run = 0;
    while (margin < w && margin < k && values[margin] >= cs) margin++;
    while (run < w && margin + run < k && values[margin + run] < cs) run++;
    sum += run;
  }
  return (sum + n / 2) / n;
}

namespace {

// Which pixels of a glyph and of the two rows and columns around it are dark, as pixel() reads
// them, while its border is smoothed: read a row at a time, and read again around a pixel the
// smoothing has flipped (through a filter a flip changes how the neighbours read).
struct dark_window {
  const pix *p;
  int cs;
  int x0, y0, w, h;  // the window: the glyph and a margin of two pixels
  std::vector<unsigned char> dark;
  std::vector<unsigned char> values;

  void load(const pix *page, const box *g, int threshold) {
    p = page;
    cs = threshold;
    x0 = g->x0 - 2, y0 = g->y0 - 2, w = g->x1 - g->x0 + 5, h = g->y1 - g->y0 + 5;
    dark.resize(static_cast<std::size_t>(w) * h);
    values.resize(w);
    for (int r = 0; r < h; r++) {
      pixel_row(p, x0, y0 + r, w, values.data());
      for (int c = 0; c < w; c++) dark[static_cast<std::size_t>(r) * w + c] = values[c] < cs;
    }
  }
  const unsigned char *at(int x, int y) const {
    return &dark[static_cast<std::size_t>(y - y0) * w + (x - x0)];
  }
  void reread_around(int x, int y) {
    for (int yy = std::max(y - 1, y0); yy <= std::min(y + 1, y0 + h - 1); yy++)
      for (int xx = std::max(x - 1, x0); xx <= std::min(x + 1, x0 + w - 1); xx++)
        dark[static_cast<std::size_t>(yy - y0) * w + (xx - x0)] = pixel(p, xx, yy) < cs;
  }
};

// The ring of the eight pixels at distance d around q, in a window of row length w: left,
// upper left, above, upper right, right, lower right, below, lower left.
unsigned ring_at(const unsigned char *q, int w, int d) {
  const int up = -d * w, down = d * w;
  return q[-d] | q[up - d] << 1 | q[up] << 2 | q[up + d] << 3 | q[d] << 4 | q[down + d] << 5 |
         q[down] << 6 | q[down - d] << 7;
}

}  // namespace

int smooth_borders(job_t *job) {
  const int cs = job->cfg.cs;
  if (job->cfg.verbose) std::fprintf(stderr, "# smooth big chars 7x16 cs=%d", cs);
  int changes = 0, processed = 0, all = 0;
  dark_window window;
  list_for_each<box>(&job->res.boxes, [&](box *g) {
    all++;
    if (g->c == CODE_PICTURE || g->x1 - g->x0 + 1 < SMOOTH_MIN_WIDTH ||
        g->y1 - g->y0 + 1 < SMOOTH_MIN_HEIGHT || mean_thickness(g) <= 2)
      return;
    processed++;
    pix *p = g->p;
    window.load(p, g, cs);
    const int w = window.w;
    for (int x = g->x0; x <= g->x1; x++) {
      const unsigned char *q = window.at(x, g->y0);
      for (int y = g->y0; y <= g->y1; y++, q += w) {
        const unsigned char v = *q;
        // With its four direct neighbours of its own colour no run of the other colour on the
        // ring can be longer than one pixel: the pixel stays as it is.
        if (q[-1] == v && q[1] == v && q[-w] == v && q[w] == v) continue;
        // A lone protrusion or notch on the border.
        if (!RING.near[v][ring_at(q, w, 1)] || !RING.far[v][ring_at(q, w, 2)]) continue;
        put(p, x, y, 0, v ? (cs | 0x20) & 0xF8 : (cs / 2) & 0xF8);
        window.reread_around(x, y);
        changes++;
      }
    }
  });
  if (job->cfg.verbose)
    std::fprintf(stderr, " ... %3d changes in %d of %d\n", changes, processed, all);
  return 0;
}

int remove_rest_of_dust() {
  job_t *job = JOB;
  if (job->cfg.verbose) std::fprintf(stderr, "# detect dust2, ... ");
  int margin = 0, nested = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int H = b->p->y;
    if (b->c == CODE_UNKNOWN && 2LL * (b->y1 - b->y0 + 1) * job->res.numC < 3LL * job->res.sumY &&
        (b->y1 < H / 4 || b->y0 > 3 * H / 4) && b->m4 == 0 && job->res.numC > 1) {
      job->res.numC--;
      delete_box(job, b);
      margin++;
    }
  });
  // Boxes nested in another box: their top-left corner lies in it, so they are found in a grid
  // of cells by that corner; they are deleted in list order, as a walk over the whole list for
  // every box would meet them. A deleted box is never looked at again.
  std::vector<box *> boxes;
  list_for_each<box>(&job->res.boxes, [&](box *b) { boxes.push_back(b); });
  const corner_cells corners(boxes);
  std::vector<bool> deleted(boxes.size(), false);
  std::vector<int> inside;
  for (size_t qi = 0; qi < boxes.size(); qi++) {
    const box *q = boxes[qi];
    if (deleted[qi] || q->c == CODE_PICTURE) continue;
    // Boxes large in both directions, frames and tables, keep their contents.
    if (!(static_cast<long long>(q->x1 - q->x0 + 1) * job->res.numC < 4LL * job->res.sumX ||
          static_cast<long long>(q->y1 - q->y0 + 1) * job->res.numC < 4LL * job->res.sumY))
      continue;
    inside.clear();
    corners.visit(q->x0, q->x1, q->y0, q->y1, [&](int oi) {
      if (oi == static_cast<int>(qi) || deleted[oi]) return;
      const box *o = boxes[oi];
      if (o->x0 >= q->x0 && o->x1 <= q->x1 && o->y0 >= q->y0 && o->y1 <= q->y1)
        inside.push_back(oi);
    });
    std::sort(inside.begin(), inside.end());
    for (int oi : inside) {
      if (job->res.numC <= 1) break;
      job->res.numC--;
      deleted[oi] = true;
      nested++;
    }
  }
  // The nested boxes leave the list in one walk, instead of a search for each.
  std::size_t place = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (deleted[place++]) delete_box(job, b);
  });
  if (job->cfg.verbose)
    std::fprintf(stderr, " %3d + %3d boxes deleted, numC= %d\n", margin, nested, job->res.numC);
  return 0;
}

}  // namespace tavu
