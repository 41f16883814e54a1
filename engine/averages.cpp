#include "engine/averages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "recognition/primitives.h"

namespace tavu {

namespace {

// Similar boxes an oversized box needs in its row (itself included) to stay text.
constexpr int MIN_ROW_OF_SIMILAR = 5;

// The boxes that are not pictures and stand on the same level as b with a similar height,
// looked up among the boxes sorted by their top.
int count_similar_on_level(const box *b, const std::vector<box *> &by_top) {
  const int h = b->y1 - b->y0;
  const int l = (h + 1) / 2;
  int n = 0;
  auto from = std::lower_bound(by_top.begin(), by_top.end(), b->y0 - l,
                               [](const box *o, int y) { return o->y0 < y; });
  for (auto it = from; it != by_top.end() && (*it)->y0 <= b->y0 + l; ++it) {
    const box *o = *it;
    if (o->c == CODE_PICTURE) continue;
    const int ho = o->y1 - o->y0;
    if (ho > 2 * h || h > 2 * ho) continue;
    if (o->y1 < b->y1 - l || o->y1 > b->y1 + l) continue;
    n++;
  }
  return n;
}

}  // namespace

// A box only too wide, of the height of letters, whose middle row crosses a stroke for every
// mean width or so, is a word whose letters touch (a bold heading), not a picture; a rule or
// a dark block crosses once.
bool touching_letters(const box *b, int mX, int mY) {
  const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
  if (4 * mY < h || 2 * h < mY || mX <= 0) return false;
  const int mid = (b->y0 + b->y1) / 2;
  return num_cross(b->x0, b->x1, mid, mid, b->p, JOB->cfg.cs) >= w / mX;
}

int detect_pictures(job_t * /*job*/) {
  auto &res = JOB->res;
  if (res.numC == 0) return -1;
  res.mY = res.sumY / res.numC;
  res.mX = res.sumX / res.numC;
  if (JOB->cfg.verbose)
    std::fprintf(stderr, "# detect pictures, frames, noAlphas, mXmY= %d %d ... ", res.mX, res.mY);
  int marked = 0;
  // Boxes only change their code here, so they can be sorted by their top once.
  std::vector<box *> by_top;
  list_for_each<box>(&res.boxes, [&](box *b) { by_top.push_back(b); });
  std::stable_sort(by_top.begin(), by_top.end(),
                   [](const box *a, const box *b) { return a->y0 < b->y0; });
  list_for_each<box>(&res.boxes, [&](box *b) {
    if (b->c == CODE_PICTURE) return;
    const bool oversized = 4 * res.mX < b->x1 - b->x0 + 1 || 4 * res.mY < b->y1 - b->y0 + 1;
    if (oversized && !touching_letters(b, res.mX, res.mY) &&
        count_similar_on_level(b, by_top) < MIN_ROW_OF_SIMILAR) {
      b->c = CODE_PICTURE;
      marked++;
    }
  });
  if (JOB->cfg.verbose) std::fprintf(stderr, " %d - boxes %d\n", marked, res.numC - marked);
  calc_average();
  return 0;
}

int calc_average() {
  auto &res = JOB->res;
  const int mX = res.mX, mY = res.mY;
  res.numC = res.sumX = res.sumY = 0;
  int visited = 0;
  list_for_each<box>(&res.boxes, [&](box *b) {
    if (b->c == CODE_PICTURE) return;
    visited++;
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    const bool speck = w <= 3 && h <= 5;
    const bool character_sized =
        mX * mY <= 0 || ((4 * mX >= w || 4 * mY >= h) && 4 * h >= mY && h >= 3);
    if (speck || !character_sized) return;
    res.sumX += w;
    res.sumY += h;
    res.numC++;
  });
  if (res.numC) {
    res.mY = res.sumY / res.numC;
    res.mX = res.sumX / res.numC;
  }
  if (JOB->cfg.verbose)
    std::fprintf(stderr, "# averages: mXmY= %d %d nC= %d n= %d\n", res.mX, res.mY, res.numC,
                 visited);
  return 0;
}

}  // namespace tavu
