#include "engine/pitch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/context.h"

namespace tavu {

int pitch_p = 0, pitch_m = 0, mono = 0;

int intcompare(const int *a, const int *b) {
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}

namespace {

// Doubled centre distances taken for the pitch.
constexpr int MIN_CENTRE_DISTANCE = 5, MAX_CENTRE_DISTANCE = 149;
// Monospaced text: the 20th and the 70th percentile of the centre distances differ by less.
constexpr double MONO_SPREAD = 0.22;

// In monospaced text a word space is one more pitch, so the steps across spaces are whole
// pitches. Figures in a proportional font share one advance too, but their word spaces are
// narrower: the steps across them lie near one and a half pitches. The steps wider than a
// quarter pitch above the pitch must lie at seven quarters of it or more (in the middle). A
// few wide steps (a line or two) say too little, and the spread alone decides.
constexpr int MIN_WIDE_STEPS = 8;

bool spaces_are_whole_pitches(const std::vector<int> &sorted, int pitch) {
  const auto wide = std::upper_bound(sorted.begin(), sorted.end(), 5 * pitch / 4);
  if (sorted.end() - wide < MIN_WIDE_STEPS) return true;
  return 4 * wide[(sorted.end() - wide) / 2] >= 7 * pitch;
}

// Figures share one advance in nearly every font, so a narrow figure (a 1) stands in a wide
// cell of white. The advance is the 30th percentile of the centre distances of neighbouring
// figures of a line, in pixels, with measured set; on a page with too few of them (figures
// parted by points: "1.0.1.") it is taken as three quarters of the figures' median height,
// as figures of the common fonts are cut, without measured; 0 on a page without figures.
constexpr int MIN_FIGURE_PAIRS = 4;

int figure_advance(list_t *boxes, bool &measured) {
  std::vector<int> d, heights;
  const box *q = nullptr;
  list_for_each<box>(boxes, [&](box *b) {
    if (wisdigit(b->c)) heights.push_back(b->y1 - b->y0 + 1);
    if (q && q->line == b->line && wisdigit(q->c) && wisdigit(b->c) && b->x0 > q->x1 &&
        b->x0 - q->x1 < b->y1 - b->y0)
      d.push_back(b->x0 + b->x1 - q->x0 - q->x1);
    q = b;
  });
  measured = static_cast<int>(d.size()) >= MIN_FIGURE_PAIRS;
  if (measured) {
    std::nth_element(d.begin(), d.begin() + 3 * d.size() / 10, d.end());
    return d[3 * d.size() / 10] / 2;
  }
  if (heights.empty()) return 0;
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  return 3 * heights[heights.size() / 2] / 4;
}

// The white between two neighbours of a line, with a figure taken as its whole cell of the
// advance where that is wider than its ink. An advance only estimated from the figures'
// height is trusted for the narrow figures alone, whose cell is far wider than their ink.
int gap_between(const box *q, const box *b, int advance, bool measured) {
  auto cell_of = [&](const box *x) {
    return advance && wisdigit(x->c) && (measured || 2 * (x->x1 - x->x0 + 1) < advance);
  };
  int left = q->x1, right = b->x0;
  if (cell_of(q)) left = std::max(left, (q->x0 + q->x1 + advance) / 2);
  if (cell_of(b)) right = std::min(right, (b->x0 + b->x1 - advance) / 2);
  return std::max(0, right - left);
}

}  // namespace

void measure_pitch() {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  if (verbose) std::fprintf(stderr, "# check for word pitch ...");
  std::vector<int> distances;
  const box *prev = nullptr;
  int c_prev = -1000, sum = 0, sumsq = 0, min = 9999, max = -1000;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int c = b->x0 + b->x1;
    if (c - c_prev >= MIN_CENTRE_DISTANCE && c - c_prev <= MAX_CENTRE_DISTANCE)
      distances.push_back(c - c_prev);
    if (prev) {
      const int g = std::max(0, b->x0 - prev->x1 + 1);
      // A letter gap: narrower than one and a half mean widths, on the same level.
      if (2 * g < 3 * job->res.mX && prev->y1 - b->y1 < job->res.mY / 2) {
        sum += g;
        sumsq += g * g;
        min = std::min(min, g);
        max = std::max(max, g);
      }
    }
    prev = b;
    c_prev = c;
  });
  if (sum != 0) {
    pitch_p = (sum / 2 + sumsq + 1) / sum + 1;
    if (verbose) std::fprintf(stderr, " min=%d max=%d pitch_p=%d\n#  ... ", min, max, pitch_p);
  }
  if (distances.empty()) {
    std::fprintf(stderr, " no spaces found\n");
    return;
  }
  std::qsort(distances.data(), distances.size(), sizeof(int), [](const void *a, const void *b) {
    return intcompare(static_cast<const int *>(a), static_cast<const int *>(b));
  });
  const int n = static_cast<int>(distances.size());
  const int a = distances[n / 5], b = distances[7 * n / 10];
  const double v = static_cast<double>(b - a) / a;
  mono = v < MONO_SPREAD && spaces_are_whole_pitches(distances, distances[2 * n / 5]) ? 1 : 0;
  pitch_m = distances[2 * n / 5] / 2;
  if (verbose)
    std::fprintf(stderr, " min=%d max=%d v=%f mono=%d pitch_m=%d\n", distances[0] / 2,
                 distances[n - 1] / 2, v, mono, pitch_m);
}

int list_insert_spaces(pix *p, int spc) {
  job_t *job = JOB;
  const lines_t &lines = job->res.lines;
  // The mean line height, then the mean of the lines near it.
  int my = 0, count = 0;
  for (int i = 1; i < lines.num; i++) my += lines.m4[i] - lines.m1[i] + 1, count++;
  if (count) my /= count;
  int near = 0, near_count = 0;
  for (int i = 1; i < lines.num; i++) {
    const int h = lines.m4[i] - lines.m1[i] + 1;
    if (h >= my * 80 / 100 && h <= my * 120 / 100) near += h, near_count++;
  }
  if (near_count && near / near_count > 7) my = near / near_count;
  if (job->cfg.verbose & VERBOSE_DETAIL)
    std::fprintf(stderr, "# insert space between words (dy=%d) ...", my);
  if (my == 0) my = job->res.mY * 110 / 100 + 1;

  bool measured = false;
  const int advance = figure_advance(&job->res.boxes, measured);
  int L = -1, s = spc, inserted = 0;
  box *q = nullptr;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    code_t ch = 0;
    if (b->line > L) {
      if (L >= 0) ch = CODE_NEWLINE;
      L = b->line;
      // The space width scales with the height of the line.
      s = spc * (lines.m4[L] - lines.m1[L] + 1) / my;
    }
    if (q) {
      if (L != 0 && b->line == 0 && !ch) ch = CODE_SPACE;
      if (!ch) {
        // Two figures: a word space lies between them when their centres stand at least a
        // quarter advance further apart than within a number.
        if (measured && wisdigit(q->c) && wisdigit(b->c)) {
          if (4 * (b->x0 + b->x1 - q->x0 - q->x1) >= 5 * 2 * advance) ch = CODE_SPACE;
        } else if (gap_between(q, b, advance, measured) >= s - 1) {
          ch = CODE_SPACE;
        }
      }
    }
    if (ch) {
      box *n = malloc_inserted_box(p, ch, b->line);
      if (n) {
        n->x1 = b->x0 - 2;
        n->y0 = b->y0;
        n->y1 = b->y1;
        if (ch == CODE_SPACE && q) {
          n->x0 = q->x1 + 2;
        } else {
          n->x0 = lines.x0[b->line];
          if (q) {
            n->y0 = q->y1;
            n->y1 = b->y0;
          }
        }
        n->x = b->x0 - 1;
        n->y = b->y0;
        n->m1 = b->m1, n->m2 = b->m2, n->m3 = b->m3, n->m4 = b->m4;
        if (list_ins(&job->res.boxes, b, n)) {
          std::fprintf(stderr, "ERROR list_ins\n");
          free_box(n);
        } else {
          inserted++;
        }
      }
    }
    q = b;
  });
  if (job->cfg.verbose & VERBOSE_DETAIL) std::fprintf(stderr, " found %d\n", inserted);
  return 0;
}

}  // namespace tavu
