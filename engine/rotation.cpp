#include "engine/rotation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavu {

namespace {

// Offsets between glyph centres are summed in fixed point with 10 fractional bits.
constexpr int FIXED_ONE = 1024;
// A slope above this many rows per hundred columns defeats the line finder.
constexpr int STRONG_ROTATION_PERCENT = 50;
// Second-pass pairs needed before a strong rotation is believed.
constexpr int MIN_PAIRS_FOR_WARNING = 4;
// The pairs of neighbours a slope is taken from where no row gives one.
constexpr int MIN_PAIRS_FOR_SLOPE = 50;
// A slope of the neighbours below this many rows per thousand columns (a quarter of a degree)
// is taken for a level page.
constexpr int MIN_SLOPE_PERMILLE = 4;
// Glyphs of this size or smaller (width or height minus one) do not look for a neighbour.
constexpr int MIN_GLYPH_EXTENT = 5;
// Partners closer than this (squared distance of the centres) are parts of the same glyph.
constexpr long long MIN_PAIR_DISTANCE_SQUARED = 16;
// Rows of the crossing scan are this far apart.
constexpr int ROW_SCAN_STEP = 4;
// A row needs more than this many boxes in each outer quarter of the page.
constexpr int MIN_BOXES_PER_QUARTER = 3;
// A row crossed by no more than this many boxes says nothing about the slope.
constexpr int MIN_CROSSES = 10;
// A page narrower than this never takes the flat-line shortcut.
constexpr int MIN_FLAT_LINE_PAGE_WIDTH = 100;

// Debug image: the grey bits kept from the page, and the mark of the slope.
constexpr int DEBUG_GREY_BITS = 0xC0;
constexpr int ROTATION_MARK = 32;
// Columns (i & DASH_MASK) > DASH_GAP form the dashes of the slope mark.
constexpr int DASH_MASK = 0x23;
constexpr int DASH_GAP = 0x20;

struct centre {
  int x, y;
};

centre centre_of(const box *b) {
  return {(b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2};
}

// The mean offset of one pass, scaled by FIXED_ONE, and the number of pairs it averages.
struct mean_offset {
  long long x = 0, y = 0;
  int n = 0;
};

// A box that may take part in the neighbour search, with its place in the list.
struct candidate {
  const box *b;
  centre c;
  int w, h;
  int order;
};

// One pass of the neighbour search. Pass 1 pairs each glyph with its nearest neighbour on its
// right; pass 2 (given the pass-1 mean) looks for the partner about three pitches along the line.
// The partners are looked up among the boxes sorted by the row of their centre, going outwards
// from the row where the best partner would lie, until the rows alone put every further box
// beyond the best score; of equal scores the one first in the list wins, as in a plain walk
// over the list.
mean_offset neighbour_pass(int pass, const mean_offset &first, const std::vector<candidate> &all,
                           const std::vector<const candidate *> &by_row) {
  const long long w = JOB->src.image.x, h = JOB->src.image.y;
  const long long score_limit = w * w + h * h;
  const bool along_mean = pass == 2 && first.n > 0;
  const long long ex0 = 3 * first.x / FIXED_ONE, ey0 = 3 * first.y / FIXED_ONE;
  const long long tolerance =
      (first.x * first.x + first.y * first.y) / (static_cast<long long>(FIXED_ONE) * FIXED_ONE);
  const long long reach = static_cast<long long>(std::sqrt(static_cast<double>(tolerance))) + 2;
  auto row_before = [](const candidate *d, long long y) { return d->c.y < y; };
  mean_offset sum;
  for (const candidate &cb : all) {
    const box *b = cb.b;
    const int wb = cb.w, hb = cb.h;
    if (wb <= MIN_GLYPH_EXTENT || hb <= MIN_GLYPH_EXTENT) continue;
    long long low = LLONG_MIN, high = LLONG_MAX;
    if (pass == 1) {
      low = b->y0 - hb - hb / 4 - 2;
      high = b->y1 + hb + hb / 4 + 2;
    } else if (along_mean) {
      low = cb.c.y + ey0 - reach;
      high = cb.c.y + ey0 + reach;
    }
    // Every score is at least the square of the distance between a partner's row and this
    // one: the offset itself, or its deviation from the mean offset.
    const long long target = cb.c.y + (along_mean ? ey0 : 0);
    long long best_score = score_limit;
    int best_order = -1;
    long long best_vx = 0, best_vy = 0;
    auto consider = [&](const candidate &cd) {
      const box *d = cd.b;
      if (d == b || cd.c.x < cb.c.x) return;
      const int wd = cd.w, hd = cd.h;
      if (2 * hd < hb || hd > 2 * hb || wd > 2 * wb || 2 * wd < wb) return;
      if (pass == 1) {
        if (2 * (d->x0 - b->x1) > 3 * wb) return;
        if (4 * (d->y0 - b->y1) > hb || 4 * (b->y0 - d->y1) > hb) return;
      }
      const long long vx = cd.c.x - cb.c.x, vy = cd.c.y - cb.c.y;
      long long score = vx * vx + vy * vy;
      if (score < MIN_PAIR_DISTANCE_SQUARED) return;
      if (along_mean) {
        score = (vx - ex0) * (vx - ex0) + (vy - ey0) * (vy - ey0);
        if (score > tolerance) return;
      }
      if (score < best_score || (score == best_score && best_order >= 0 && cd.order < best_order)) {
        best_score = score;
        best_order = cd.order;
        best_vx = vx;
        best_vy = vy;
      }
    };
    const auto middle = std::lower_bound(by_row.begin(), by_row.end(), target, row_before);
    auto below = middle, above = middle;  // the next rows to look at, downwards and upwards
    for (;;) {
      const bool down = below != by_row.end() && (*below)->c.y <= high;
      const bool up = above != by_row.begin() && (*(above - 1))->c.y >= low;
      if (!down && !up) break;
      const long long down_gap = down ? (*below)->c.y - target : LLONG_MAX;
      const long long up_gap = up ? target - (*(above - 1))->c.y : LLONG_MAX;
      const long long gap = std::min(down_gap, up_gap);
      if (gap * gap > best_score) break;
      if (down_gap <= up_gap)
        consider(**below++);
      else
        consider(**--above);
    }
    if (best_order >= 0) {
      sum.x += FIXED_ONE * best_vx;
      sum.y += FIXED_ONE * best_vy;
      sum.n++;
    }
  }
  if (sum.n) {
    sum.x /= sum.n;
    sum.y /= sum.n;
  }
  return sum;
}

}  // namespace

namespace {

// The neighbour estimate: the mean offset of the second pass, with its count of pairs.
mean_offset neighbour_estimate() {
  mean_offset first, second;
  auto report = [&](int pass) {
    if (JOB->cfg.verbose)
      std::fprintf(stderr, "# rotation angle (x,y,num) (%d,%d,%d) (%d,%d,%d), pass %d\n",
                   static_cast<int>(first.x), static_cast<int>(first.y), first.n,
                   static_cast<int>(second.x), static_cast<int>(second.y), second.n, pass);
  };
  std::vector<candidate> all;
  list_for_each<box>(&JOB->res.boxes, [&](box *b) {
    if (b->c != CODE_PICTURE)
      all.push_back({b, centre_of(b), b->x1 - b->x0, b->y1 - b->y0, static_cast<int>(all.size())});
  });
  std::vector<const candidate *> by_row;
  for (const candidate &c : all) by_row.push_back(&c);
  std::stable_sort(by_row.begin(), by_row.end(),
                   [](const candidate *a, const candidate *b) { return a->c.y < b->c.y; });
  first = neighbour_pass(1, first, all, by_row);
  report(1);
  second = neighbour_pass(2, first, all, by_row);
  report(2);
  if (second.n > MIN_PAIRS_FOR_WARNING && second.x != 0) {
    const long long g = second.y * 100 / second.x;
    if (std::llabs(g) > STRONG_ROTATION_PERCENT)
      std::fprintf(stderr, "<!-- tavu will fail, strong rotation angle detected -->\n");
  }
  return second.n ? second : first;
}

}  // namespace

int new_detect_rotation_angle(job_t * /*job*/, int *dx, int *dy) {
  const mean_offset m = neighbour_estimate();
  if (m.n) {
    *dx = static_cast<int>(m.x);
    *dy = static_cast<int>(m.y);
  } else {
    *dx = FIXED_ONE;
    *dy = 0;
  }
  return 0;
}

int detect_rotation_angle(job_t * /*job*/) {
  // The neighbour estimate warns about pages rotated too far, and gives the slope where the
  // row estimate finds none.
  const mean_offset neighbours = neighbour_estimate();

  pix *page = &JOB->src.image;
  const int w = page->x, h = page->y;
  const int verbose = JOB->cfg.verbose;
  list_t *boxes = &JOB->res.boxes;

  // A perfectly level rule longer than half the page proves the page level.
  int best = 0, yf = 0;
  list_for_each<box>(boxes, [&](box *b) {
    if (b->y1 == b->y0 && b->x1 - b->x0 + 1 > best) {
      best = b->x1 - b->x0 + 1 - 2;
      yf = b->y0;
    }
  });
  if (2 * best > w && w > MIN_FLAT_LINE_PAGE_WIDTH) {
    if (verbose) std::fprintf(stderr, "# perfect flat line found, dy=0\n");
    mark_rotation_angle(page, yf);
    return 0;
  }

  // The row crossed by most boxes, with enough of them near both page edges, among the rows
  // 0, 4, 8, ...; each box adds itself to the rows it spans through the differences between
  // neighbouring rows, so that the page is not walked once for every row.
  if (verbose) std::fprintf(stderr, "# detect longest line");
  struct row_counts {
    int n = 0, left = 0, right = 0;
    long long heights = 0;
  };
  const int rows = (h + ROW_SCAN_STEP - 1) / ROW_SCAN_STEP;
  std::vector<row_counts> change(rows + 1);
  list_for_each<box>(boxes, [&](box *b) {
    if (b->y1 < 0) return;
    const int from = b->y0 <= 0 ? 0 : (b->y0 + ROW_SCAN_STEP - 1) / ROW_SCAN_STEP;
    const int to = std::min(b->y1 / ROW_SCAN_STEP, rows - 1);
    if (from > to) return;
    const int height = b->y1 - b->y0 + 1;
    const bool left = (b->x1 < w / 4), right = (b->x0 > 3 * w / 4);
    change[from].n++, change[to + 1].n--;
    change[from].heights += height, change[to + 1].heights -= height;
    change[from].left += left, change[to + 1].left -= left;
    change[from].right += right, change[to + 1].right -= right;
  });
  int y = 0, crosses = 0, my = 0;
  row_counts row;
  for (int i = 0; i < rows; i++) {
    row.n += change[i].n;
    row.heights += change[i].heights;
    row.left += change[i].left;
    row.right += change[i].right;
    if (row.n > crosses && row.left > MIN_BOXES_PER_QUARTER && row.right > MIN_BOXES_PER_QUARTER) {
      y = i * ROW_SCAN_STEP;
      crosses = row.n;
      my = static_cast<int>(row.heights / row.n);
    }
  }
  if (verbose) std::fprintf(stderr, " - at y=%d crosses=%3d my=%d", y, crosses, my);

  // The highest-standing letter near each edge of that row gives the slope.
  int dy = 0;
  bool measured = false;
  if (crosses > MIN_CROSSES) {
    crosses = 0;
    int n_left = 0, n_right = 0;
    long long bottoms_left = 0, bottoms_right = 0;
    const box *l = nullptr, *r = nullptr;
    list_for_each<box>(boxes, [&](box *b) {
      if (b->y0 > y || b->y1 < y || b->y1 - b->y0 <= (2 * my) / 3) return;
      crosses++;
      if (b->x1 < w / 4) {
        n_left++;
        bottoms_left += b->y1;
        if (!l || b->y1 < l->y1) l = b;
      }
      if (b->x0 > 3 * w / 4) {
        n_right++;
        bottoms_right += b->y1;
        if (!r || b->y1 < r->y1) r = b;
      }
    });
    if (l && r) {
      measured = true;
      const int span = r->x1 - l->x0;
      if (l->y1 > bottoms_left / n_left - my / 4 && r->y1 > bottoms_right / n_right - my / 4)
        dy = slope_shift(w, r->y1 - l->y1, span);
      const int e = slope_shift(w, r->y0 - l->y0, span);
      if (std::abs(e) < std::abs(dy)) dy = e;
    }
  }
  // A text block that keeps away from one outer quarter of the page (a wide margin, short
  // lines) has no such row; its glyphs still line up with their neighbours. Many pairs of
  // them give the slope, unless it is so steep that the lines are not found anyway. On a
  // level page the pairs lean by a few thousandths (letters of different heights), which the
  // line search bears better than a slope that is not there.
  const long long lean = neighbours.x > 0 ? std::llabs(neighbours.y * 1000 / neighbours.x) : 0;
  // A row crosses one text line in both outer quarters only while the lines drift across the
  // page by less than the height of their letters; beyond that the letters it finds near the
  // two edges stand in different lines, and the pairs of neighbours tell the slope.
  const long long drift = lean * w / 1000;
  if (measured && drift > my) measured = false;
  if (!measured && neighbours.n >= MIN_PAIRS_FOR_SLOPE && lean >= MIN_SLOPE_PERMILLE &&
      lean <= 10 * STRONG_ROTATION_PERCENT)
    dy = static_cast<int>(static_cast<long long>(w) * neighbours.y / neighbours.x);
  JOB->res.lines.dy = dy;
  if (verbose) std::fprintf(stderr, " - at crosses=%3d dy=%d\n", crosses, dy);
  mark_rotation_angle(page, y);
  return 0;
}

int mark_rotation_angle(pix *p, int y) {
  pix *ppo = &JOB->tmp.ppo;
  if (!(JOB->cfg.verbose & VERBOSE_DEBUG_IMAGES) || !ppo->p) return 0;
  for (int yy = 0; yy < ppo->y; yy++)
    for (int x = 0; x < ppo->x; x++)
      ppo->p[x + yy * ppo->x] = static_cast<unsigned char>(pixel(p, x, yy) & DEBUG_GREY_BITS);
  const int dy = JOB->res.lines.dy;
  for (int i = 0; i < ppo->x; i++)
    if ((i & DASH_MASK) > DASH_GAP) put(ppo, i, y + slope_shift(i, dy, ppo->x), 255, ROTATION_MARK);
  return 0;
}

}  // namespace tavu
