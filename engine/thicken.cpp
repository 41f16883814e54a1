#include "engine/thicken.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/components.h"

namespace tavu {

namespace {

// Objects smaller than this in both directions are dust; they say nothing about the print.
constexpr int MIN_OBJECT_EXTENT = 4;
// Too few objects to judge the print by.
constexpr int MIN_OBJECTS = 200;
// Broken print: the median width of the letter-high objects, in hundredths of their height,
// is below this. Whole letters of the fonts tried keep it at 60 or more (columns of figures
// of a narrow font the lowest), their broken pieces at 47 or less.
constexpr int BROKEN_WIDTH_PERCENT = 53;

}  // namespace

// The median width of the objects in hundredths of their height, and their median height;
// false when there are too few to tell.
// Only objects of the height of letters count: quotes, points and dashes are narrow or flat
// whatever the print.
static bool object_medians(job_t *job, int &width_percent, int &height) {
  std::vector<int> heights;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (b->c != CODE_PICTURE && (w >= MIN_OBJECT_EXTENT || h >= MIN_OBJECT_EXTENT))
      heights.push_back(h);
  });
  if (static_cast<int>(heights.size()) < MIN_OBJECTS) return false;
  std::vector<int> sorted = heights;
  std::nth_element(sorted.begin(), sorted.begin() + 9 * sorted.size() / 10, sorted.end());
  const int tall = sorted[9 * sorted.size() / 10];
  std::vector<int> ratios, letter_heights;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (b->c == CODE_PICTURE || 2 * h < tall || (w < MIN_OBJECT_EXTENT && h < MIN_OBJECT_EXTENT))
      return;
    ratios.push_back(100 * w / h);
    letter_heights.push_back(h);
  });
  if (static_cast<int>(ratios.size()) < MIN_OBJECTS) return false;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  std::nth_element(letter_heights.begin(), letter_heights.begin() + letter_heights.size() / 2,
                   letter_heights.end());
  width_percent = ratios[ratios.size() / 2];
  height = letter_heights[letter_heights.size() / 2];
  return true;
}

bool strokes_broken(job_t *job) {
  int width_percent, height;
  return object_medians(job, width_percent, height) && width_percent < BROKEN_WIDTH_PERCENT;
}

void thicken_strokes(pix *p, int cs, int rx, int ry) {
  const int w = p->x, h = p->y;
  if (w <= 0 || h <= 0) return;
  // Rows first: a pixel is dark when a dark pixel lies within rx of it; then the columns of
  // that result within ry. Each pass keeps the distance to the last dark pixel seen from both
  // sides, so the page is read a fixed number of times whatever the radius.
  std::vector<unsigned char> rows(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; y++) {
    const unsigned char *src = p->p + static_cast<size_t>(y) * w;
    unsigned char *dst = rows.data() + static_cast<size_t>(y) * w;
    for (int x = 0, last = -w - rx - 1; x < w; x++) {
      if (src[x] < cs) last = x;
      if (x - last <= rx) dst[x] = 1;
    }
    for (int x = w - 1, last = 2 * w + rx + 1; x >= 0; x--) {
      if (src[x] < cs) last = x;
      if (last - x <= rx) dst[x] = 1;
    }
  }
  // The columns are walked side by side, a row at a time, each with its own last dark row, so
  // that the page is read in the order it lies in memory.
  std::vector<int> last(w);
  for (int pass = 0; pass < 2; pass++) {
    const bool down = pass == 0;
    std::fill(last.begin(), last.end(), down ? -h - ry - 1 : 2 * h + ry + 1);
    for (int i = 0; i < h; i++) {
      const int y = down ? i : h - 1 - i;
      const unsigned char *src = rows.data() + static_cast<size_t>(y) * w;
      unsigned char *dst = p->p + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; x++) {
        if (src[x]) last[x] = y;
        if (std::abs(y - last[x]) <= ry) dst[x] = 0;
      }
    }
  }
}

bool mend_broken_strokes(job_t *job, pix *img) {
  int width_percent, height;
  if ((job->cfg.mode & MODE_NO_THICKEN) || !object_medians(job, width_percent, height) ||
      width_percent >= BROKEN_WIDTH_PERCENT)
    return false;
  // The pieces are as tall as the letters: the spread is taken from their height, an eighth
  // of it sideways and a sixteenth up and down, at least one pixel.
  const int rx = std::max(1, height / 8), ry = std::max(1, height / 16);
  if (job->cfg.verbose) std::fprintf(stderr, "# thin broken print: thickened by %d x %d\n", rx, ry);
  list_and_data_free(&job->res.boxes, free_box);
  list_init(&job->res.boxes);
  thicken_strokes(img, job->cfg.cs, rx, ry);
  scan_boxes(img);
  return true;
}

int join_broken_pieces(job_t *job) {
  int joined = 0;
  box *last = nullptr;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (b->c == CODE_PICTURE) return;
    if (last && last->line == b->line) {
      const int shared = std::min(last->x1, b->x1) - std::max(last->x0, b->x0) + 1;
      const int narrower = std::min(last->x1 - last->x0, b->x1 - b->x0) + 1;
      if (2 * shared >= narrower) {
        last->x0 = std::min(last->x0, b->x0);
        last->x1 = std::max(last->x1, b->x1);
        last->y0 = std::min(last->y0, b->y0);
        last->y1 = std::max(last->y1, b->y1);
        list_del(&job->res.boxes, b);
        free_box(b);
        job->res.numC--;
        joined++;
        return;
      }
    }
    last = b;
  });
  if (job->cfg.verbose) std::fprintf(stderr, "# thin broken print: %d pieces joined\n", joined);
  return joined;
}

}  // namespace tavu
