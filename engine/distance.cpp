#include "engine/distance.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "output/debug.h"
#include "recognition/candidates.h"

namespace tavu {

namespace {

constexpr int DISTANCE_DIFFERENT = 100;
constexpr int DISTANCE_NOTHING_COMPARED = 99;
// Added to bad when b1 reaches into the descender zone and b2 does not, and again when b2
// rises above the small letters and b1 does not.
constexpr int EXTENT_PENALTY = 128;
// What one pixel pair adds to good, and one differing neighbour to bad.
constexpr int PAIR_WEIGHT = 16;

// Boxes at least this sure of their character serve as models; boxes up to it are examined.
constexpr int CONFIDENT = 96;
// The confidence of a box with a character but no candidates.
constexpr int NO_CANDIDATES_CONFIDENCE = 100;
// The weight a model without candidates lends.
constexpr int NO_CANDIDATES_WEIGHT = 97;
// Distances up to this make the model's character a candidate.
constexpr int GOOD_FIT = 9;
// Distances below this are reported.
constexpr int REPORTED_FIT = 50;
constexpr int NO_FIT = 1000;
// Boxes up to this distance apart join one cluster.
constexpr int SAME_SHAPE = 4;
// Narrower boxes do not gather clusters.
constexpr int MIN_CLUSTER_WIDTH = 4;

int distance_below(pix *p1, box *b1, pix *p2, box *b2, int cs, int limit);

int width(const box *b) {
  return b->x1 - b->x0 + 1;
}
int height(const box *b) {
  return b->y1 - b->y0 + 1;
}

int confidence(const box *b) {
  return b->num_ac > 0 ? b->wac[0] : NO_CANDIDATES_CONFIDENCE;
}

bool examined(const box *b) {
  return (b->c == CODE_UNKNOWN || confidence(b) <= CONFIDENT) && b->y1 - b->y0 > 4 &&
         b->x1 - b->x0 > 1;
}

bool model(const box *b) {
  return b->c != CODE_UNKNOWN && confidence(b) >= CONFIDENT;
}

bool same_size(const box *a, const box *b) {
  const int dx = std::max(width(a), width(b)), dy = std::max(height(a), height(b));
  return std::abs(width(a) - width(b)) <= dx / 16 + 1 &&
         std::abs(height(a) - height(b)) <= dy / 16 + 1;
}

// The closest model for b among the boxes of the page (the first in list order among equals),
// when it is closer than REPORTED_FIT; null otherwise, for a farther one changes nothing.
// Models of nearly b's size are tried first, so that a close fit found early lets the others
// be given up after a few rows.
box *best_model(job_t *job, const std::vector<box *> &boxes, pix *p, box *b, int *best) {
  std::vector<std::pair<int, int>> order;  // size difference, place in the list
  for (int i = 0; i < static_cast<int>(boxes.size()); i++) {
    const box *k = boxes[i];
    if (k == b || !model(k) || !same_size(b, k)) continue;
    order.push_back({std::abs(width(k) - width(b)) + std::abs(height(k) - height(b)), i});
  }
  std::sort(order.begin(), order.end());
  int best_d = REPORTED_FIT, best_i = INT_MAX;
  for (auto [difference, i] : order) {
    const int limit = i < best_i ? best_d + 1 : best_d;
    const int d = distance_below(p, b, p, boxes[i], job->cfg.cs, limit);
    if (d < best_d || (d == best_d && i < best_i)) best_d = d, best_i = i;
  }
  if (best_i == INT_MAX) {
    *best = NO_FIT;
    return nullptr;
  }
  *best = best_d;
  return boxes[best_i];
}

// Reports the cluster whose first box is o, with the member farthest from it; sum counts the
// boxes reported so far.
void report_cluster(job_t *job, pix *p, box *o, int no, int *sum) {
  int size = 0, maxdist = 0;
  box *farthest = nullptr;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (b->number != o->number) return;
    size++;
    if (b == o) return;
    const int d = distance(p, o, p, b, job->cfg.cs);
    if (!farthest || d > maxdist) farthest = b, maxdist = d;
  });
  *sum += size;
  out_x2(o, farthest);
  std::fprintf(stderr, " no %d char %4d %5d times maxdist=%d\n", no, o->number, size, maxdist);
  std::fprintf(stderr, " no %d char %4d %5d times sum=%d\n", no, o->number, size, *sum);
}

// Whether o is the first box of its cluster in list order.
bool first_of_cluster(list_t *boxes, box *o) {
  bool first = true;
  list_for_each<box>(boxes, [&](box *b) {
    if (b == o) return false;
    if (b->number == o->number) first = false;
    return first;
  });
  return first;
}

// The distance of b2 from b1 when it is below limit; otherwise some value of at least limit.
// Comparing stops as soon as the pixels left cannot bring the distance below the limit.
int distance_below(pix *p1, box *b1, pix *p2, box *b2, int cs, int limit) {
  const int w1 = width(b1), h1 = height(b1), w2 = width(b2), h2 = height(b2);
  const int dx = w1 > w2 ? w1 : w2, dy = h1 > h2 ? h1 : h2;
  // Most pairs differ in size; they are rejected before any pixel is read.
  if (std::abs(w1 - w2) > dx / 16 + 1 || std::abs(h1 - h2) > dy / 16 + 1) return DISTANCE_DIFFERENT;

  // Huge boxes would overflow int sums.
  long long bad = 0, good = 0;
  if (2 * b1->y1 > b1->m3 + b1->m4 && 2 * b2->y1 < b2->m3 + b2->m4) bad += EXTENT_PENALTY;
  if (2 * b1->y0 > b1->m1 + b1->m2 && 2 * b2->y0 < b2->m1 + b2->m2) bad += EXTENT_PENALTY;

  auto differ = [&](int j, int i) {
    return (pixel(p1, b1->x0 + j, b1->y0 + i) < cs) != (pixel(p2, b2->x0 + j, b2->y0 + i) < cs);
  };
  const int rx = dx / 32 + 1, ry = dy / 32 + 1;
  for (int i = 0; i < dy; i++) {
    for (int j = 0; j < dx; j++) {
      if (!differ(j, i)) {
        good += PAIR_WEIGHT;
        continue;
      }
      // A mismatch costs only where its surroundings disagree too, not on a shifted edge.
      int e = -1;
      for (int l = -1; l <= 1; l++)
        for (int k = -1; k <= 1; k++)
          if ((k || l) && differ(j + k * rx, i + l * ry)) e++;
      if (e > 0) bad += PAIR_WEIGHT * e;
    }
    // Even if every pixel left matched, the distance would not fall below the limit.
    const long long most_good = good + PAIR_WEIGHT * static_cast<long long>(dy - 1 - i) * dx;
    if (bad && bad * 100 / (bad + most_good) >= limit) return limit;
  }
  if (bad + good == 0) return DISTANCE_NOTHING_COMPARED;
  return static_cast<int>(bad * 100 / (bad + good));
}

}  // namespace

int distance(pix *p1, box *b1, pix *p2, box *b2, int cs) {
  return distance_below(p1, b1, p2, b2, cs, NO_FIT);
}

int compare_unknown_with_known_chars(pix *p, int mode) {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  int found = 0;
  if (verbose) std::fprintf(stderr, "# step 2: try to compare unknown with known chars");
  if (!(mode & MODE_NO_COMPARE)) {
    // The stage only adds candidates: the boxes stay where they are.
    std::vector<box *> boxes;
    list_for_each<box>(&job->res.boxes, [&](box *b) { boxes.push_back(b); });
    const int n = static_cast<int>(boxes.size());
    int walked = 0;
    for (box *b : boxes) {
      walked++;
      if (examined(b)) {
        int d;
        box *k = best_model(job, boxes, p, b, &d);
        if (d <= GOOD_FIT) {
          const int w = (k->num_ac > 0 ? k->wac[0] : NO_CANDIDATES_WEIGHT) - d;
          setac(b, k->c, w < 1 ? 1 : w);
          found++;
        }
        if (d < REPORTED_FIT && (verbose & (VERBOSE_DETAIL | VERBOSE_SHAPES | VERBOSE_PATTERNS))) {
          std::fprintf(stderr, "\n# L%02d best fit was %04x %c dist=%3d%% i=%d", b->line, k->c,
                       k->c > 254 ? '_' : k->c, d, found);
          if (k->num_ac > 0) std::fprintf(stderr, " w= %3d%%", k->wac[0]);
          if ((verbose & VERBOSE_PATTERNS) && d <= GOOD_FIT) out_x2(b, k);
        }
      }
      progress(-1, 100 * walked / n);
    }
  }
  if (verbose) std::fprintf(stderr, " - found %d\n", found);
  return 0;
}

int find_same_chars(pix *p) {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  list_t *boxes = &job->res.boxes;
  int counter = boxes->n;
  if (verbose) std::fprintf(stderr, "# packing");
  list_for_each<box>(boxes, [&](box *b) {
    if (verbose) std::fprintf(stderr, "\r# packing %5d", counter);
    if (width(b) < MIN_CLUSTER_WIDTH) return;
    bool after = false;
    list_for_each<box>(boxes, [&](box *l) {
      if (l == b) after = true;
      if (!after || l->number == b->number || distance(p, b, p, l, job->cfg.cs) > SAME_SHAPE)
        return;
      counter--;
      const int joining = l->number;
      list_for_each<box>(boxes, [&](box *o) {
        if (o != b && o->number == joining) o->number = b->number;
      });
    });
  });
  if (verbose) std::fprintf(stderr, " %d different chars", counter);
  // The report only prints; without it there is nothing to do.
  if (verbose & VERBOSE_RECOGNITION) {
    int sum = 0;
    list_for_each<box>(boxes, [&](box *o) {
      if (!first_of_cluster(boxes, o)) return;
      counter++;
      report_cluster(job, p, o, counter, &sum);
    });
  }
  if (verbose) std::fprintf(stderr, " ok\n");
  return 0;
}

}  // namespace tavu
