#include "engine/lines.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/rotation.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Boxes this high or lower (y1 - y0) are no letters of a line.
constexpr int MIN_LETTER_EXTENT = 4;
// Rectangles this low, and letters this low on average, hold no lines.
constexpr int MIN_SEARCH_HEIGHT = 4;
constexpr int MIN_MEAN_HEIGHT = 2;
// A line whose bounds span no more rows than this is not kept.
constexpr int MIN_LINE_EXTENT = 4;
// Zoning stops cutting below this depth, and gives up beyond the second one.
constexpr int MAX_CUT_DEPTH = 7;
constexpr int MAX_ZONING_DEPTH = 1000;
// Strips at the top or bottom edge thinner than a 128th of the page hold no zone.
constexpr int EDGE_STRIP_DIVISOR = 128;
// Zones this narrow (columns) or this low (rows) or smaller hold no lines.
constexpr int MIN_ZONE_WIDTH = 4;
constexpr int MIN_ZONE_HEIGHT = 6;
// A picture that comes this close to both sides of a zone spans it.
constexpr int PICTURE_SPAN_MARGIN = 4;

// Trouble flags of a line: its upper or its lower pair of bounds are not separated.
constexpr int TROUBLE_UPPER = 1;
constexpr int TROUBLE_LOWER = 2;
constexpr int TROUBLE_BOTH = TROUBLE_UPPER | TROUBLE_LOWER;

// Marks OR-ed into the debug image.
constexpr int LINE_MARK = 32;
constexpr int ZONE_MARK = 16;

bool is_picture(const box *b) {
  return b->c == CODE_PICTURE;
}

bool debug_image_exists() {
  return (JOB->cfg.verbose & VERBOSE_DEBUG_IMAGES) && JOB->tmp.ppo.p;
}

// A page with more lines than the table holds is refused: the lines beyond it would be merged
// into one line of garbage.
[[noreturn]] void refuse_full_table() {
  std::fprintf(stderr, "ERROR lines: more than %d text lines on the page\n", MAXlines - 1);
  throw fatal_error("more than " + std::to_string(MAXlines - 1) + " text lines");
}

// Widens the horizontal extent of entry l to cover b.
void widen(lines_t &t, int l, const box *b) {
  t.x0[l] = std::min(t.x0[l], b->x0);
  t.x1[l] = std::max(t.x1[l], b->x1);
}

// The bounds of the line being searched, as at column 0.
struct bounds {
  int m1, m2, m3, m4;
};

// A box of the rectangle being searched: its top as at column 0 (the key), and its place in
// the list.
struct member {
  box *b;
  int key;
  int order;
};

// The search of one rectangle. The boxes lying in it are indexed by their top, as at column 0
// and as it is, so that each line looks only at the boxes near it; where the order of the boxes
// matters they are taken in list order.
struct line_search {
  pix *p;
  lines_t &t;
  int x0, y0, xend, yend;
  int my = 0;
  int cs = JOB->cfg.cs;
  int verbose = JOB->cfg.verbose;
  list_t *boxes = &JOB->res.boxes;
  std::vector<member> members{};  // in list order
  std::vector<int> by_key{};      // members by key
  std::vector<int> by_top{};      // members by y0
  std::vector<int> letter_keys{};

  void index_members() {
    list_for_each<box>(boxes, [&](box *b) {
      if (inside(b)) members.push_back({b, b->y0 - shift(b), static_cast<int>(members.size())});
    });
    for (const member &e : members) {
      by_key.push_back(e.order);
      by_top.push_back(e.order);
      if (letter_height(e.b)) letter_keys.push_back(e.key);
    }
    std::stable_sort(by_key.begin(), by_key.end(),
                     [&](int a, int b) { return members[a].key < members[b].key; });
    std::stable_sort(by_top.begin(), by_top.end(),
                     [&](int a, int b) { return members[a].b->y0 < members[b].b->y0; });
    std::sort(letter_keys.begin(), letter_keys.end());
  }

  // The members whose key (or top) lies in [low, high], through the index given.
  template <class Value>
  std::pair<std::vector<int>::const_iterator, std::vector<int>::const_iterator> range(
      const std::vector<int> &index, Value value, long long low, long long high) const {
    auto from = std::lower_bound(index.begin(), index.end(), low,
                                 [&](int i, long long v) { return value(members[i]) < v; });
    auto to = std::upper_bound(from, index.end(), high,
                               [&](long long v, int i) { return v < value(members[i]); });
    return {from, to};
  }
  static int key_of(const member &e) { return e.key; }
  static int top_of(const member &e) { return e.b->y0; }

  int shift(const box *b) const { return slope_shift(b->x0, t.dy, p->x); }
  bool inside(const box *b) const {
    return !is_picture(b) && b->y1 < yend && b->x0 >= x0 && b->x1 < xend;
  }
  // Tall enough for a letter of the line, and not so tall that it spans several lines.
  bool letter_height(const box *b) const {
    const int h = b->y1 - b->y0;
    return 3 * h > 2 * my && h < 3 * my && h > MIN_LETTER_EXTENT;
  }

  // The mean pixel height of the boxes of useful height lying wholly in the rectangle; 0 when
  // there is none.
  int mean_height() const {
    long long sum = 0;
    int n = 0;
    list_for_each<box>(boxes, [&](box *b) {
      const int h = b->y1 - b->y0;
      if (is_picture(b) || h <= MIN_LETTER_EXTENT) return;
      if (b->y0 < y0 || b->y1 > yend || b->x0 < x0 || b->x1 > xend) return;
      sum += h + 1;
      n++;
    });
    return n ? static_cast<int>(sum / n) : 0;
  }

  // The top of the highest letter at or below row y; yend when there is none.
  int next_top(int y) const {
    auto it = std::lower_bound(letter_keys.begin(), letter_keys.end(), y);
    return it != letter_keys.end() && *it < yend ? *it : yend;
  }

  // A member's bottom may be the baseline when its columns are empty just below it, or dark
  // again half a letter further down, or when its middle row crosses more than two strokes.
  bool ends_on_baseline(const box *b) const {
    const pix *bp = b->p ? b->p : p;
    const int below = b->y1 + my / 2;
    return get_bw(b->x0, b->x1, b->y1 + 1, below, bp, cs, BW_BLACK) == 0 ||
           get_bw(b->x0, b->x1, below, below, bp, cs, BW_BLACK) != 0 ||
           num_cross(b->x0, b->x1, (b->y0 + b->y1) / 2, (b->y0 + b->y1) / 2, bp, cs) > 2;
  }

  // The members of the line starting at m.m1 set m2, m3 and m4; small marks above it give the
  // alternative top m1alt.
  void collect(int y, int l, bounds &m, int &m1alt) const {
    // A member starting further down than 7/8 of a letter below m1 changes nothing.
    auto [from, to] = range(by_key, key_of, y, m.m1 + 7LL * my / 8);
    std::vector<int> near(from, to);
    std::sort(near.begin(), near.end());
    for (int i : near) {
      box *b = members[i].b;
      const int s = shift(b);
      if (!inside(b) || b->y0 < y + s) continue;
      const int h = b->y1 - b->y0;
      if (h < my && b->y0 >= y && b->y1 < m.m1 + s + my / 4 && b->y0 < m1alt + s) m1alt = b->y0 - s;
      // The top of the line at the box's column: on a rising page the letters right of the
      // first one stand higher than the line's top at column 0.
      const int top = m.m1 + s;
      if (!letter_height(b) || b->y0 < top) continue;
      if (b->y0 > top + 7 * my / 8 || b->y1 > top + 5 * my / 2 || b->y1 < top + my / 2) continue;
      if (b->y0 > m.m2 + s) m.m2 = b->y0 - s;
      if (b->y1 > m.m4 + s) m.m4 = b->y1 - s;
      if (b->y1 < m.m3 + s && 2 * b->y1 > m.m2 + m.m4 + s && ends_on_baseline(b)) m.m3 = b->y1 - s;
      if (b->y0 + b->y1 > 2 * (m.m3 + s) && b->y1 < m.m4 + s - my / 4 - 1 &&
          b->y1 >= (m.m2 + m.m4) / 2)
        m.m3 = b->y1 - s;
      widen(t, l, b);
    }
  }

  // Every top votes for the nearer of m1 and m2, every bottom for the nearer of m3 and m4;
  // each bound with votes becomes their mean.
  void refine(int y, int l, bounds &m, int votes[4]) const {
    long long sums[4] = {};
    // Only sums and extremes are taken, so the order of the members does not matter.
    auto [from, to] = range(by_key, key_of, std::max<long long>(y, m.m1 - my / 4), m.m2 + my / 4);
    for (auto it = from; it != to; ++it) {
      box *b = members[*it].b;
      const int s = shift(b);
      const int h = b->y1 - b->y0;
      if (!inside(b) || b->y0 < y + s || 2 * h <= my || h >= 4 * my) continue;
      const int top = b->y0 - s, bottom = b->y1 - s;
      if (top < m.m1 - my / 4 || top > m.m2 + my / 4) continue;
      if (bottom < m.m3 - my / 4 || bottom > m.m4 + my / 4) continue;
      const int upper = std::abs(top - m.m1) <= std::abs(top - m.m2) ? 0 : 1;
      votes[upper]++;
      sums[upper] += top;
      const int lower = std::abs(bottom - m.m3) >= std::abs(bottom - m.m4) ? 3 : 2;
      votes[lower]++;
      sums[lower] += bottom;
      widen(t, l, b);
    }
    int *bound[4] = {&m.m1, &m.m2, &m.m3, &m.m4};
    for (int i = 0; i < 4; i++)
      if (votes[i]) *bound[i] = static_cast<int>(sums[i] / votes[i]);
  }

  // Every box of the rectangle within the bounds (not slope-corrected) widens the extent.
  void extend(int l, const bounds &m) const {
    auto [from, to] = range(by_top, top_of, std::max(y0, m.m1 - 1), m.m4);
    for (auto it = from; it != to; ++it) {
      const box *b = members[*it].b;
      if (!inside(b) || b->y0 < y0) continue;
      if (b->y0 >= m.m1 - 1 && b->y0 <= m.m4 && b->y1 >= m.m1 && b->y1 <= m.m4 + 1) widen(t, l, b);
    }
  }

  // A comma or full stop ending a line without descenders reaches below the line's bounds
  // and out of its extent; left there, it would go to a longer line below. Boxes starting
  // within the line and ending less than half a line below its base line, both at their own
  // column (the end of a sloping line lies lower or higher than its start), widen the extent.
  void extend_by_marks(int l, const bounds &m) const {
    auto [from, to] = range(by_key, key_of, m.m1 - 1, m.m3);
    for (auto it = from; it != to; ++it) {
      const box *b = members[*it].b;
      const int s = shift(b);
      if (!inside(b) || b->y0 < y0) continue;
      if (b->y1 - s <= m.m3 + (m.m3 - m.m1) / 2) widen(t, l, b);
    }
  }

  void print_bounds(const char *label, const bounds &m) const {
    std::fprintf(stderr, "#  %s m1=%4d m2=%4d m3=%4d m4=%4d  my=%4d\n", label, m.m1, m.m2 - m.m1,
                 m.m3 - m.m1, m.m4 - m.m1, my);
  }

  // The upper bounds lie too close together, the lower ones, or both.
  static int trouble(const bounds &m) {
    int f = 0;
    if (5 * (m.m2 - m.m1) + 5 < m.m3 - m.m2 || m.m2 - m.m1 <= 1) f |= TROUBLE_UPPER;
    if (5 * (m.m4 - m.m3) + 5 < m.m3 - m.m2 || m.m4 - m.m3 <= 1) f |= TROUBLE_LOWER;
    return f;
  }

  // Bounds that collapsed because every letter has the same top or the same bottom are put
  // back at typical distances.
  // good_band is the height of the small letters on the lines found so far without trouble,
  // 0 while there is none.
  void repair(bounds &m, int m1alt, int lastm3, int lastm4, int l, const int votes[4],
              int good_band) const {
    int f = trouble(m);
    if (f && verbose) {
      std::fprintf(stderr, "# trouble on line %d:\n", l);
      print_bounds("bounds:", m);
      std::fprintf(stderr, "#  counts: i1=%4d i2=%4d i3=%4d i4=%4d\n", votes[0], votes[1], votes[2],
                   votes[3]);
      if (f == TROUBLE_BOTH) std::fprintf(stderr, "#  all boxes of same high!\n");
      if (f == TROUBLE_UPPER) std::fprintf(stderr, "#  all boxes of same upper bound!\n");
      if (f == TROUBLE_LOWER) std::fprintf(stderr, "#  all boxes of same lower bound!\n");
    }
    if (f == TROUBLE_BOTH) {
      if (m.m4 - m.m1 > my) {
        f = 0;
        m.m2 = m.m1 + my / 8 + 1;
        m.m4 = m.m3 + my / 8 + 1;
      }
      // A high small mark (the dot of an i) tells where tall letters would begin.
      if (f == TROUBLE_BOTH && 0 < m1alt && m1alt < m.m1 && m1alt > lastm4) {
        m.m1 = m1alt;
        f = TROUBLE_LOWER;
      }
    }
    if (f == TROUBLE_UPPER) {
      // Letters of one top are small letters without ascenders, or capitals. Capitals stand
      // a fifth taller than the small letters of the lines around (or, with none found yet,
      // nearly as tall as the mean letter); their top stays, the small letters' line goes
      // down to where the small letters of the page would reach.
      const int band = m.m3 - m.m2;
      const bool capitals = good_band > 0 ? 5 * band >= 6 * good_band : 10 * band >= 9 * my;
      if (capitals) {
        m.m2 = good_band > 0 ? m.m3 - good_band : m.m1 + (m.m3 - m.m1) / 4 + 1;
      } else {
        const int j = m.m2 - (m.m3 - m.m2) / 4;
        if (j > lastm3) m.m1 = m.m1 - lastm4 < m.m4 - m.m1 ? (m.m2 + lastm4) / 2 : j;
      }
    }
    if (f == TROUBLE_BOTH) m.m2 = m.m1 + (m.m3 - m.m1) / 4 + 1;
    if (m.m2 - m.m1 <= 1) m.m2 = m.m1 + 2;
    if (f == TROUBLE_LOWER || f == TROUBLE_BOTH) m.m4 = m.m3 + (m.m4 - m.m1) / 4 + 1;
    if (f && verbose) print_bounds("   new:", m);
  }

  void run() {
    if (t.num == 0) {
      t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
      t.x0[0] = p->x;
      t.x1[0] = 0;
      t.num = 1;
    }
    int l = t.num;
    if (yend - y0 <= MIN_SEARCH_HEIGHT) return;
    my = mean_height();
    if (my <= MIN_MEAN_HEIGHT) return;
    index_members();

    int y = y0, lastm3 = y0, lastm4 = y0;
    std::vector<int> good_bands;
    while (y < yend) {
      bounds m{};
      m.m1 = next_top(y);
      if (m.m1 >= yend) break;
      if (l >= MAXlines) refuse_full_table();
      t.x0[l] = xend - 1;
      t.x1[l] = x0;
      m.m2 = m.m4 = m.m1;
      m.m3 = m.m1 + 2 * my;
      int m1alt = m.m1 + my;
      collect(y, l, m, m1alt);
      int votes[4] = {};
      refine(y, l, m, votes);
      extend(l, m);
      if (m.m4 == m.m1) {
        if (2 * y < m.m3 + m.m4) y = (m.m3 + m.m4) / 2;
        y++;
        continue;
      }
      std::vector<int> sorted = good_bands;
      std::sort(sorted.begin(), sorted.end());
      const int good_band = sorted.empty() ? 0 : sorted[sorted.size() / 2];
      if (!trouble(m)) good_bands.push_back(m.m3 - m.m2);
      repair(m, m1alt, lastm3, lastm4, l, votes, good_band);
      extend_by_marks(l, m);
      t.m1[l] = m.m1;
      t.m2[l] = m.m2;
      t.m3[l] = m.m3;
      t.m4[l] = m.m4;
      if (verbose & VERBOSE_LINES)
        std::fprintf(stderr, "\n# line= %3d m= %4d %2d %2d %2d", l, m.m1, m.m2 - m.m1, m.m3 - m.m1,
                     m.m4 - m.m1);
      if (m.m4 - m.m1 > MIN_LINE_EXTENT) l++;
      if (2 * y < m.m3 + m.m4) y = (m.m3 + m.m4) / 2;
      lastm3 = std::max(lastm3, m.m3);
      lastm4 = std::max(lastm4, m.m4);
      y++;
    }
    add_mark_lines(t.num, l);
    t.num = l;
    if (verbose) std::fprintf(stderr, " - lines= %d", l - 1);
  }

  // A row of marks standing alone between two lines (the quotes of a docstring in code, a row
  // of asterisks) starts no line, for no letter stands in it; it is given a line of its own
  // with the bounds of the line above, where it would otherwise join a line as commas. Two
  // marks at least, so that a speck left between lines makes no line.
  void add_mark_lines(int first, int &l) {
    for (int k = l - 1; k >= first; k--) {
      if (t.m4[k] == t.m1[k]) continue;
      const bool last = k + 1 == l;
      int top = 0, bottom = 0, n = 0, left = 0, right = 0;
      auto [from, to] = range(by_key, key_of, t.m4[k] + 1, last ? yend : t.m1[k + 1] - 1);
      for (auto it = from; it != to; ++it) {
        const box *b = members[*it].b;
        const int s = shift(b);
        if (!inside(b) || b->y0 - s <= t.m4[k] || (!last && b->y1 - s >= t.m1[k + 1])) continue;
        if (b->x0 < t.x0[k] || b->x1 > t.x1[k] || letter_height(b)) continue;
        // The marks of one row overlap the first one's rows.
        if (n > 0 && (b->y0 - s > bottom || b->y1 - s < top)) continue;
        if (n == 0) top = b->y0 - s, bottom = b->y1 - s, left = b->x0, right = b->x1;
        top = std::min(top, b->y0 - s), bottom = std::max(bottom, b->y1 - s);
        left = std::min(left, b->x0), right = std::max(right, b->x1);
        n++;
      }
      // Half the small letters' height of white above and below: accents and the pieces of
      // broken letters stand closer to their lines.
      const int clear = (t.m3[k] - t.m2[k]) / 2;
      if (n < 2 || l >= MAXlines || top - t.m4[k] < clear ||
          (!last && t.m1[k + 1] - bottom < clear))
        continue;
      for (int j = l; j > k + 1; j--) {
        t.m1[j] = t.m1[j - 1], t.m2[j] = t.m2[j - 1], t.m3[j] = t.m3[j - 1];
        t.m4[j] = t.m4[j - 1], t.x0[j] = t.x0[j - 1], t.x1[j] = t.x1[j - 1];
      }
      const int j = k + 1;
      t.m1[j] = top;
      t.m2[j] = top + t.m2[k] - t.m1[k];
      t.m3[j] = top + t.m3[k] - t.m1[k];
      t.m4[j] = top + t.m4[k] - t.m1[k];
      t.x0[j] = left, t.x1[j] = right;
      l++;
      if (verbose & VERBOSE_LINES) std::fprintf(stderr, "\n# line= %3d m= %4d marks only", j, top);
    }
  }
};

// Draws the frame of a zone into the debug image.
void mark_zone(int x0, int y0, int dx, int dy) {
  pix *ppo = &JOB->tmp.ppo;
  for (int x = x0; x < x0 + dx; x++) {
    put(ppo, x, y0, 255, ZONE_MARK);
    put(ppo, x, y0 + dy - 1, 255, ZONE_MARK);
  }
  for (int y = y0; y < y0 + dy; y++) {
    put(ppo, x0, y, 255, ZONE_MARK);
    put(ppo, x0 + dx - 1, y, 255, ZONE_MARK);
  }
}

// Draws every bound of every line into the debug image: m1 and m4 dotted, m2 dashed, m3 dense.
void mark_lines() {
  pix *ppo = &JOB->tmp.ppo;
  const lines_t &t = JOB->res.lines;
  for (int i = 0; i < t.num; i++)
    for (int x = t.x0[i]; x < t.x1[i]; x++) {
      const int s = slope_shift(x, t.dy, ppo->x);
      if (x % 8 == 4) {
        put(ppo, x, t.m1[i] + s, 255, LINE_MARK);
        put(ppo, x, t.m4[i] + s, 255, LINE_MARK);
      }
      if (x % 4 == 2) put(ppo, x, t.m2[i] + s, 255, LINE_MARK);
      if (x % 2 == 1) put(ppo, x, t.m3[i] + s, 255, LINE_MARK);
    }
}

// Minima over the places of a sequence, for finding the next place after a given one whose
// value lies below a bound.
class min_tree {
 public:
  explicit min_tree(int n) : size_(1) {
    while (size_ < n) size_ *= 2;
    tree_.assign(2 * static_cast<std::size_t>(size_), INT_MAX);
  }
  void set(int place, int value) {
    std::size_t i = size_ + place;
    tree_[i] = value;
    for (i /= 2; i >= 1; i /= 2) tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
  }
  // The first place after `after` whose value is below bound, or -1.
  int first_below(int after, int bound) const { return first_below(1, 0, size_, after, bound); }

 private:
  int first_below(std::size_t node, int from, int to, int after, int bound) const {
    if (to - 1 <= after || tree_[node] >= bound) return -1;
    if (to - from == 1) return from;
    const int middle = (from + to) / 2;
    const int left = first_below(2 * node, from, middle, after, bound);
    return left >= 0 ? left : first_below(2 * node + 1, middle, to, after, bound);
  }
  int size_;
  std::vector<int> tree_;
};

// For every box b of boxes, the result of the walk
//   n = start; for each other box o in order: if (key(o) > key(b) && value(o) < n) n = value(o) - 1
// which gives the free rows below b (or the free columns right of it). The boxes are taken by
// falling key, so that the tree holds exactly the boxes of larger key, and each step of a walk
// jumps to the next box that lowers n.
std::vector<int> free_after(const std::vector<const box *> &boxes, int start,
                            int (*key)(const box *), int (*value)(const box *)) {
  const int n = static_cast<int>(boxes.size());
  std::vector<int> by_key(n);
  for (int i = 0; i < n; i++) by_key[i] = i;
  std::sort(by_key.begin(), by_key.end(),
            [&](int a, int b) { return key(boxes[a]) > key(boxes[b]); });
  min_tree larger(n);
  std::vector<int> result(n);
  for (int k = 0, added = 0; k < n; k++) {
    const int b = by_key[k];
    for (; added < n && key(boxes[by_key[added]]) > key(boxes[b]); added++)
      larger.set(by_key[added], value(boxes[by_key[added]]));
    int free = start;
    for (int at = -1; (at = larger.first_below(at, free)) >= 0;) free = value(boxes[at]) - 1;
    result[b] = free;
  }
  return result;
}

int bottom_of(const box *b) {
  return b->y1;
}
int top_of(const box *b) {
  return b->y0;
}
int right_of(const box *b) {
  return b->x1;
}
int left_of(const box *b) {
  return b->x0;
}

}  // namespace

int detect_lines1(pix *p, int x0, int y0, int dx, int dy) {
  line_search{p, JOB->res.lines, x0, y0, x0 + dx, y0 + dy}.run();
  return 0;
}

int detect_lines2(pix *p, int x0, int y0, int dx, int dy, int r) {
  const int h = p->y;
  const int verbose = JOB->cfg.verbose;
  for (;; r++) {
    if (dx <= 0 || dy <= 0) return 0;
    if (y0 == 0 && y0 + dy < h / EDGE_STRIP_DIVISOR) return 0;
    if (y0 > h - h / EDGE_STRIP_DIVISOR && y0 + dy == h) return 0;
    if (r > MAX_ZONING_DEPTH) return -1;
    if (verbose) std::fprintf(stderr, "\n# r=%2d ", r);

    // Shrink the rectangle to its content.
    std::vector<box *> members;
    int bx0 = INT_MAX, bx1 = INT_MIN, by0 = INT_MAX, by1 = INT_MIN;
    int n = 0;
    long long widths = 0, heights = 0;
    list_for_each<box>(&JOB->res.boxes, [&](box *b) {
      if (b->y0 < y0 || b->y1 >= y0 + dy || b->x0 < x0 || b->x1 >= x0 + dx) return;
      members.push_back(b);
      bx0 = std::min(bx0, b->x0);
      bx1 = std::max(bx1, b->x1);
      by0 = std::min(by0, b->y0);
      by1 = std::max(by1, b->y1);
      if (is_picture(b) || b->y1 - b->y0 <= MIN_LETTER_EXTENT) return;
      n++;
      widths += b->x1 - b->x0 + 1;
      heights += b->y1 - b->y0 + 1;
    });
    if (n == 0) return 0;
    x0 = bx0;
    dx = bx1 - bx0 + 1;
    y0 = by0;
    dy = by1 - by0 + 1;
    const int av_w = static_cast<int>(widths / n), av_h = static_cast<int>(heights / n);

    int m = 0, xg = 0, yg = 0, dxg = 0, dyg = 0;
    if (r <= MAX_CUT_DEPTH) {
      // The widest white gap below and right of any significant box.
      auto significant = [&](const box *b) { return !is_picture(b) && b->y1 - b->y0 > av_h / 2; };
      std::vector<const box *> large;
      for (const box *b : members)
        if (significant(b)) large.push_back(b);
      const std::vector<int> below = free_after(large, y0 + dy - 1, bottom_of, top_of);
      const std::vector<int> beside = free_after(large, x0 + dx - 1, right_of, left_of);
      for (std::size_t i = 0; i < large.size(); i++) {
        const box *b = large[i];
        const int ny = below[i], nx = beside[i];
        if (ny - b->y1 > dyg) {
          dyg = ny - b->y1;
          yg = (b->y1 + ny) / 2;
        }
        if (nx - b->x1 > dxg) {
          dxg = nx - b->x1;
          xg = (b->x1 + nx) / 2;
        }
      }
      if (dxg > 0 || dyg > 0) {
        if (dxg > av_w && dxg > 2 * dyg && (dy > 5 * dxg || (dxg > 10 * dyg && dyg > 0)))
          m = 1;
        else if (dx > 5 * dyg && dyg > av_h)
          m = 2;
      }
      // A picture spanning the rectangle separates what lies beside it.
      for (const box *b : members) {
        if (!is_picture(b)) continue;
        if (b->x1 - b->x0 + PICTURE_SPAN_MARGIN > dx) {
          if (b->y1 + PICTURE_SPAN_MARGIN < y0 + dy) {
            m = 2, yg = b->y1 + 1, dyg = 1;
            break;
          }
          if (b->y0 - PICTURE_SPAN_MARGIN > y0) {
            m = 2, yg = b->y0 - 1, dyg = 1;
            break;
          }
        }
        if (b->y1 - b->y0 + PICTURE_SPAN_MARGIN > dy) {
          if (b->x1 + PICTURE_SPAN_MARGIN < x0 + dx) {
            m = 1, xg = b->x1 + 1, dxg = 1;
            break;
          }
          if (b->x0 - PICTURE_SPAN_MARGIN > x0) {
            m = 1, xg = b->x0 - 1, dxg = 1;
            break;
          }
        }
      }
      if (verbose) {
        std::fprintf(stderr, " i=%d", m);
        if (m)
          std::fprintf(stderr, " divide at %s x=%4d y=%4d dx=%4d dy=%4d", m == 1 ? "x" : "y", xg,
                       yg, dxg, dyg);
      }
    }
    if (m == 1) {
      detect_lines2(p, x0, y0, xg - x0 + 1, dy, r + 1);
      dx = x0 + dx - xg + 1;
      x0 = xg;
      continue;
    }
    if (m == 2) {
      detect_lines2(p, x0, y0, dx, yg - y0 + 1, r + 1);
      dy = y0 + dy - yg + 1;
      y0 = yg;
      continue;
    }

    if (dx <= MIN_ZONE_WIDTH || dy <= MIN_ZONE_HEIGHT) {
      if (verbose) std::fprintf(stderr, " empty box");
      return 0;
    }
    if (verbose) std::fprintf(stderr, " box detected at %4d %4d %4d %4d", x0, y0, dx, dy);
    if (debug_image_exists()) mark_zone(x0, y0, dx, dy);
    return detect_lines1(p, x0, y0, dx, dy);
  }
}

int detect_text_lines(pix *p, int mode) {
  const int verbose = JOB->cfg.verbose;
  if (verbose) {
    std::fprintf(stderr, "# scanning lines ");
    if (mode & MODE_ZONING) std::fprintf(stderr, "(zoning) ");
  }
  if (mode & MODE_ZONING)
    detect_lines2(p, 0, 0, p->x, p->y, 0);
  else
    detect_lines1(p, 0, 0, p->x, p->y);
  if (debug_image_exists()) mark_lines();
  if (verbose) std::fprintf(stderr, "\n");
  return 0;
}

int add_line_info() {
  const lines_t &t = JOB->res.lines;
  const int w = JOB->src.image.x, mY = JOB->res.mY;
  const int verbose = JOB->cfg.verbose;
  if (verbose & VERBOSE_DETAIL) std::fprintf(stderr, "# add line infos to boxes ...");
  const int num = t.num;
  list_for_each<box>(&JOB->res.boxes, [&](box *b) {
    const int s = slope_shift((b->x0 + b->x1) / 2, t.dy, w);
    for (int j = 0; j < num; j++) {
      if (t.m1[j] == t.m4[j] || b->x0 < t.x0[j] || b->x1 > t.x1[j]) continue;
      // A later line takes the box over only when its x-height line is strictly closer.
      if (b->m2 != 0 && std::abs(b->y0 - b->m2) <= std::abs(b->y0 - (t.m2[j] + s))) continue;
      b->m1 = t.m1[j] + s;
      b->m2 = t.m2[j] + s;
      b->m3 = t.m3[j] + s;
      b->m4 = t.m4[j] + s;
      b->line = j;
    }
    // A box far above or below its line does not belong to it.
    if (b->y1 + 2 * mY < b->m1 || b->y0 - 2 * mY > b->m4)
      b->line = b->m1 = b->m2 = b->m3 = b->m4 = 0;
  });
  if (verbose & VERBOSE_DETAIL) std::fprintf(stderr, " done\n");
  return 0;
}

}  // namespace tavu
