#include "engine/serifs.h"

#include <algorithm>
#include <cstdio>

#include "engine/job.h"
#include "output/debug.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Painting a cut ORs this into the pixels, which makes them light.
constexpr int CUT_LIGHT = 0xC0;

// A band of at most this many columns is never cut.
constexpr int SHORT_BAND = 5;

// The top pass needs more than this many columns between the scan position and the right edge.
constexpr int TOP_MIN_REST = 4;

// Where a cut goes through a band, and what the diagnostic reports about it.
struct cut_t {
  int w;   // the cut column, the middle of the gap after the first stem
  int v;   // the measurement row just inside the band
  int j3;  // the middle of the gap after the second stem
};

// One edge of a box: its row, the step into the box, and the direction of that step.
struct edge_t {
  bool top;
  int row;
  int in;
  int inward;
};

struct serif_search {
  job_t *job;
  pix *p;
  int cs;
  int corrected = 0, created = 0;

  int white(int x, int y, int cap, int r) const { return loop(p, x, y, cap, cs, COLOR_WHITE, r); }
  int dark(int x, int y, int cap, int r) const { return loop(p, x, y, cap, cs, COLOR_BLACK, r); }
  bool empty_column(int x, int ya, int yb) const {
    return get_bw(x, x, ya, yb, p, cs, BW_BLACK) == 0;
  }

  // Looks at the band o..end-1 (found with the run r) for two stems under it with a gap
  // between them. R and W are the box's right column and width.
  bool find_cut(const edge_t &e, int o, int end, int r, int h, int R, int W, cut_t &cut) const {
    int sum = 0, count = 0;
    for (int j = o; j < end; j++) {
      int t = white(j, e.row, h, e.inward);
      if (8 * t > h) break;
      t += dark(j, e.row + e.in * t, h, e.inward);
      if (8 * t > h) break;
      if (8 * t < h) sum += t, count++;
    }
    if (!count) return false;
    const int v = e.row + e.in * ((sum + count - 1) / count + (h + 1) / 32);
    if (pixel(p, o, v) < cs || num_cross(o, end, v, v, p, cs) <= 1) return false;

    int a = o + white(o, v, W, RIGHT);
    a += dark(a, v, W, RIGHT);
    const int g = white(a, v, W, RIGHT);
    if (g <= 1) return false;
    const int w = a + g / 2;

    int s = w + std::max(white(w, v, R - w, RIGHT), white(w, v + e.in, R - w, RIGHT));
    s += dark(s, v, R - s, RIGHT);
    const int d = white(s, v, R - s, RIGHT);
    // The second stem must lie under the band and be followed by a gap.
    if (d <= 1 || s >= end) return false;
    if (r <= SHORT_BAND) return false;
    cut = {w, v, s + d / 2};
    return true;
  }

  // Searches box b along one edge and splits it at every cut that leaves a light path between
  // the letters. False when the box could not be split for lack of memory.
  bool pass(box *b, bool top) {
    const int T = b->y0, B = b->y1, h = B - T, mid = (T + B) / 2;
    const edge_t e = top ? edge_t{true, T, 1, DOWN} : edge_t{false, B, -1, UP};
    // A box hanging below its base line is searched for the top pass's light path only down
    // to the base line.
    const int Yb = b->m3 > T && 2 * B > b->m3 + b->m4 ? b->m3 : B;
    const int verbose = job->cfg.verbose;
    int L = b->x0, R = b->x1, W = R - L;
    int o = L;
    while (top ? o + TOP_MIN_REST < R : o < R) {
      o += white(o, e.row, W, RIGHT);
      int r = dark(o, e.row, W, RIGHT);
      if (o + r > R + 1) break;
      r = std::max(r, dark(o, e.row + e.in, W, RIGHT));
      const int end = o + r;
      if (end > R + 1) break;
      cut_t cut;
      if (!find_cut(e, o, end, r, h, R, W, cut)) {
        o = end;
        continue;
      }
      const int w = cut.w;

      corrected++;
      for (int k = 0; k < (h + 5) / 8; k++) put(p, w, e.row + e.in * k, 255, CUT_LIGHT);
      if (verbose & VERBOSE_PATTERNS) {
        std::fprintf(stderr, "\n");
        out_x(b);
        std::fprintf(stderr, "# melted serifs corrected on %d %d j1=%d j3=%d", w - L, cut.v - T,
                     o - L, cut.j3 - L);
      }

      // The light path between the letters may be shifted a little from the cut column.
      auto open = [&](int x) { return top ? white(x, Yb, Yb - T, UP) : white(x, T, h, DOWN); };
      int offset = 0;
      for (int s = 0; s < (W + 4) / 8; s++) {
        if (open(w - s) > (h + 1) / 2 && white(w, mid, s + 1, LEFT) >= s) {
          offset = -s;
          break;
        }
        if (open(w + s) > (h + 1) / 2 && white(w, mid, s + 1, RIGHT) >= s) {
          offset = s;
          break;
        }
      }
      const bool path = top ? empty_column(w, T, mid) && empty_column(w + offset, mid, Yb)
                            : empty_column(w, mid, B) && empty_column(w + offset, T, mid);
      if (!path) {
        o = end;
        continue;
      }

      box *left = malloc_box(b);
      if (!left) return false;
      left->x1 = w - 1;
      left->number = job->res.numC;
      left->obj = nullptr;
      if (list_ins(&job->res.boxes, b, left)) {
        std::fprintf(stderr, "ERROR list_ins\n");
        free_box(left);
        return false;
      }
      // The top cut column belongs to neither letter, the bottom one to the right letter.
      b->x0 = top ? w + 1 : w;
      job->res.numC++;
      created++;
      if (verbose & VERBOSE_PATTERNS) std::fprintf(stderr, " => splitted");
      L = b->x0;
      W = R - L;
      o = L;
    }
    return true;
  }
};

}  // namespace

int remove_melted_serifs(pix *p) {
  job_t *job = JOB;
  if (job->cfg.verbose) std::fprintf(stderr, "# searching melted serifs ...");
  serif_search search{job, p, job->cfg.cs};
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (b->c != CODE_UNKNOWN) return;
    if (search.pass(b, true)) search.pass(b, false);
  });
  if (job->cfg.verbose)
    std::fprintf(stderr, " %3d cluster corrected, %d new boxes\n", search.corrected,
                 search.created);
  return 0;
}

}  // namespace tavu
