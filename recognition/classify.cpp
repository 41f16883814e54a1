#include "recognition/classify.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "database/database.h"
#include "engine/components.h"
#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "output/compose.h"
#include "output/debug.h"
#include "recognition/diacritics.h"
#include "recognition/ocr0.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// The grey that cuts a bottom bar: white at the usual threshold, black above 176.
constexpr int BAR_CUT_GREY = 176;

// Lower retry bounds: a weaker first candidate asks for another attempt.
constexpr int RETRY_FAX_BELOW = 95;
constexpr int RETRY_OTHERS_BELOW = 90;
constexpr int CONFIDENT = 96;

// Another threshold tried for weak or unknown results.
constexpr int CS_STEP = 32;

// Runs of the cascade a page may take. Real pages take a few thousand to some tens of
// thousands, while a page of random noise at the size limit would keep recognition busy for
// minutes; the cells not reached stay unknown.
constexpr long long MAX_CASCADE_RUNS = 1LL << 20;

bool row_empty(const pix *p, int x0, int x1, int y, int cs) {
  return get_bw(x0, x1, y, y, p, cs, BW_BLACK) == 0;
}

bool column_empty(const pix *p, int x, int y0, int y1, int cs) {
  return get_bw(x, x, y0, y1, p, cs, BW_BLACK) == 0;
}

bool weak(const box *b, int bound) {
  return b->num_ac == 0 || b->wac[0] < bound;
}

// A black pixel of the frame with a black right or lower neighbour, searched from the bottom
// row upward and from the middle column outward.
void find_reference(const box *b, const pix *p, int cs, int &rx, int &ry) {
  const int m = (b->x0 + b->x1) / 2;
  for (int y = b->y1; y >= b->y0; y--)
    for (int k = 0;; k++) {
      const int x = k % 2 ? m + (k + 1) / 2 : m - k / 2;
      if (x < b->x0 || x > b->x1) break;
      if (pixel(p, x, y) < cs && (pixel(p, x + 1, y) < cs || pixel(p, x, y + 1) < cs)) {
        rx = x;
        ry = y;
        return;
      }
    }
}

// Removes from the cell what enters it from touching neighbours on the left or right, unless
// it is connected to the glyph's own reference component. The fills run on the cell's bits;
// what they visit is what frame_nn's fills of the cell would mark.
void erase_neighbours(const box *b, pix *cell, int cs, int rx, int ry) {
  const pix *page = b->p;
  const int dx = cell->x;
  const int diag = JOB->tmp.filter & FILTER_FAX;
  window_bits neighbour;
  bool touched = false;
  // The cell's bits are read when the first neighbour is met.
  auto from_side = [&](int x, int y) {
    if (!touched) neighbour.read_image(cell, cs);
    touched = true;
    if (!neighbour.is_visited(x, y)) neighbour.fill(x, y, diag);
  };
  for (int y = b->y0; y <= b->y1; y++) {
    const int cy = y - b->y0;
    if (b->x0 > 0 && pixel(page, b->x0 - 1, y) < cs && pixel(page, b->x0, y) < cs) from_side(0, cy);
    if (b->x1 < page->x - 1 && pixel(page, b->x1 + 1, y) < cs && pixel(page, b->x1, y) < cs)
      from_side(dx - 1, cy);
  }
  // Nothing enters from the sides, so nothing is removed.
  if (!touched) return;
  window_bits own = neighbour;
  std::fill(own.visited.begin(), own.visited.end(), 0);
  own.fill(rx - b->x0, ry - b->y0, diag);
  // Row by row, left to right: under a filter an erased pixel changes how the next ones read.
  const int words = neighbour.dark.words;
  for (int y = 0; y < cell->y; y++)
    for (int i = 0; i < words; i++)
      for (std::uint64_t left = neighbour.visited_word(y, i) & ~own.visited_word(y, i); left;
           left &= left - 1) {
        const int x = 64 * i + std::countr_zero(left);
        if (pixel(cell, x, y) < cs) put(cell, x, y, 0, PIXEL_OUTSIDE);
      }
}

// A bottom bar that joins two legs (a broken 'n' read as a closed shape) is cut in its middle.
bool cut_bottom_bar(box *b, pix *cell, int cs) {
  const int dx = cell->x, dy = cell->y;
  const int a = loop(cell, 0, dy - 1, dx, cs, COLOR_WHITE, RIGHT);
  const int w = loop(cell, a, dy - 1, dx, cs, COLOR_BLACK, RIGHT);
  if (!(pixel(cell, a, dy - 2) > cs && pixel(cell, a + w - 1, dy - 2) > cs &&
        pixel(cell, a + w / 2, dy - 2) > cs))
    return false;
  if (!(num_cross(a + 1, a + w - 2, dy - 3, dy - 3, cell, cs) > 1 &&
        num_cross(a + 1, a + w / 2, dy - 3, dy - 3, cell, cs) == 1))
    return false;
  put(cell, a + w / 2, dy - 1, 0, BAR_CUT_GREY);
  put(b->p, b->x0 + a + w / 2, b->y0 + dy - 1, 0, BAR_CUT_GREY);
  return true;
}

// One run of the cascade on the prepared cell, with the cell and the page around the glyph
// read into ink maps first: the cascade measures the same pixels hundreds of times, and
// neither the cell nor the page changes while it runs.
code_t classify_cell(box *b, pix *cell, int cs) {
  job_t *job = JOB;
  job->tmp.cascade_runs++;
  ink_map cell_ink, page_ink;
  read_ink(cell_ink, cell, 0, 0, cell->x, cell->y, cs);
  // The recognizers look at the page a little beyond the frame, and up and down to the bounds
  // of the line; whatever else they look at is read from the page.
  const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
  const int top = std::max(std::min(b->y0, b->m1), b->y0 - 2 * h) - 2;
  const int bottom = std::min(std::max(b->y1, b->m4), b->y1 + 2 * h) + 2;
  read_ink(page_ink, b->p, b->x0 - w / 2 - 2, top, 2 * w + 4, bottom - top + 1, cs);
  struct in_use {
    job_t *job;
    ~in_use() { job->tmp.ink[0] = job->tmp.ink[1] = nullptr; }
  } maps{job};
  job->tmp.ink[0] = &cell_ink;
  job->tmp.ink[1] = &page_ink;
  return ocr0(b, cell, cs);
}

}  // namespace

code_t whatletter(box *b, int cs, int add) {
  if (JOB->tmp.cascade_runs >= MAX_CASCADE_RUNS) return CODE_UNKNOWN;
  code_t result = CODE_UNKNOWN;
  int modifier = CODE_SPACE;
  const box original = *b;
  const pix *page = b->p;

  int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  while (row_empty(page, x0, x1, y0, cs) && y0 + 1 < y1) y0++;
  while (row_empty(page, x0, x1, y1, cs) && y0 + 1 < y1) y1--;

  testumlaut(b, cs, add + 1, &modifier);

  y0 = b->y0;
  while (row_empty(page, x0, x1, y0, cs) && y0 + 1 < y1) y0++;
  while (row_empty(page, x0, x1, y1, cs) && y0 + 1 < y1) y1--;
  while (column_empty(page, x0, y0, y1, cs) && x0 + 1 < x1) x0++;
  while (column_empty(page, x1, y0, y1, cs) && x0 + 1 < x1) x1--;
  b->x0 = x0, b->x1 = x1, b->y0 = y0, b->y1 = y1;
  const int dx = x1 - x0 + 1, dy = y1 - y0 + 1;

  int rx = b->x, ry = b->y;
  if (!(rx >= x0 && rx <= x1 && ry >= y0 && ry <= y1 && pixel(page, rx, ry) < cs && b->dots <= 0))
    find_reference(b, page, cs, rx, ry);

  if (dx <= 0 || dy <= 0) return CODE_UNKNOWN;
  std::unique_ptr<unsigned char, decltype(&std::free)> buffer(
      static_cast<unsigned char *>(std::malloc(static_cast<size_t>(dx) * dy)), &std::free);
  if (!buffer) std::fprintf(stderr, "Warning: malloc failed L%d\n", 897);
  pix cell{buffer.get(), 0, 0, 1};
  if (copybox(page, x0, y0, dx, dy, &cell, dx * dy)) return CODE_UNKNOWN;

  erase_neighbours(b, &cell, cs, rx, ry);

  result = classify_cell(b, &cell, cs);
  if (result == CODE_UNKNOWN && cut_bottom_bar(b, &cell, cs)) result = classify_cell(b, &cell, cs);

  job_t *job = JOB;
  if (weak(b, RETRY_FAX_BELOW)) {
    job->tmp.filter += FILTER_FAX;
    result = classify_cell(b, &cell, cs);
    job->tmp.filter -= FILTER_FAX;
  }
  if (weak(b, RETRY_OTHERS_BELOW)) {
    job->tmp.filter += FILTER_TREE;
    result = classify_cell(b, &cell, cs);
    job->tmp.filter -= FILTER_TREE;
  }
  if (weak(b, RETRY_OTHERS_BELOW)) result = classify_cell(b, &cell, cs + CS_STEP);
  if (weak(b, RETRY_OTHERS_BELOW)) result = classify_cell(b, &cell, cs - CS_STEP);

  if (b->num_ac > 0 && b->wac[0] >= CONFIDENT && result == CODE_UNKNOWN) result = b->tac[0];
  if (result == CODE_UNKNOWN) {
    if (modifier == 0) return CODE_UNKNOWN;
    if (add == 0) result = whatletter(b, cs, 1);
  }
  if (modifier != 0) {
    result = static_cast<code_t>(compose(result, modifier));
    b->ac = static_cast<code_t>(compose(b->ac, modifier));
    if (add > 0) {
      b->x0 = original.x0, b->x1 = original.x1, b->y0 = original.y0, b->y1 = original.y1;
    }
  }
  return result;
}

int char_recognition(pix *p, int mode) {
  (void)p;
  job_t *job = JOB;
  const int cs = job->cfg.cs;
  const int verbose = job->cfg.verbose;
  if (verbose) std::fprintf(stderr, "# step 1: char recognition");
  int boxes = 0, unknown = 0, pictures = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    boxes++;
    if (b->c == CODE_UNKNOWN) unknown++;
    if (b->c == CODE_PICTURE) pictures++;
  });
  if (verbose) std::fprintf(stderr, " unknown= %d picts= %d boxes= %d", unknown, pictures, boxes);
  if (!boxes) return 0;
  int i = 0, unidentified = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    i++;
    const box frame = *b;
    code_t code = b->c;
    if (!(mode & MODE_DB_ONLY) && code == CODE_UNKNOWN) {
      code = whatletter(b, cs, 0);
      if (code == CODE_UNKNOWN && cs + CS_STEP <= 255) code = whatletter(b, cs + CS_STEP, 0);
    }
    if ((mode & MODE_USE_DB) && code == CODE_UNKNOWN) code = ocr_db(b);
    if (code == CODE_UNKNOWN) unidentified++;
    if (verbose & VERBOSE_RECOGNITION) {
      std::fprintf(stderr, "\n# code= %04lx %c", static_cast<unsigned long>(code),
                   code < 255 ? code : '_');
      out_b(b, b->p, frame.x0, frame.y0, frame.x1 - frame.x0 + 1, frame.y1 - frame.y0 + 1, cs);
    }
    progress(-1, 100 * i / boxes);
  });
  if (verbose && job->tmp.cascade_runs >= MAX_CASCADE_RUNS)
    std::fprintf(stderr, " - work limit reached");
  if (verbose) std::fprintf(stderr, ", %d of %d chars unidentified\n", unidentified, i);
  return 0;
}

}  // namespace tavu
