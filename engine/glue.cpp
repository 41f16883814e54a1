#include "engine/glue.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/job.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Darkening clears the two top bits: white becomes 63, well below any threshold.
constexpr int DARKEN_MASK = 0x3F;

// The partners a box may be glued to: the other boxes of its text line that are not pictures,
// by their doubled centre column and by their right edge, each with its place in the list, so
// that a search meets them in list order as a walk over the list would.
struct line_partners {
  std::set<std::pair<int, int>> by_centre;  // x0 + x1, place
  std::map<int, std::set<int>> by_right;    // x1: places
};

struct gluer {
  job_t *job;
  pix *p;
  int cs;
  int glued = 0;
  std::vector<box *> boxes{};  // the list, by place
  std::vector<bool> merged{};  // glued into another box, deleted from the list at the end
  std::unordered_map<int, line_partners> lines{};

  bool dark(int x, int y) const { return pixel(p, x, y) < cs; }

  void index(int i) {
    const box *b = boxes[i];
    line_partners &l = lines[b->line];
    l.by_centre.insert({b->x0 + b->x1, i});
    l.by_right[b->x1].insert(i);
  }
  void unindex(int i) {
    const box *b = boxes[i];
    line_partners &l = lines[b->line];
    l.by_centre.erase({b->x0 + b->x1, i});
    auto r = l.by_right.find(b->x1);
    r->second.erase(i);
    if (r->second.empty()) l.by_right.erase(r);
  }

  void merge(box *b, int j) {
    box *n = boxes[j];
    unindex(j);
    merged[j] = true;
    if (n->x0 < b->x0) b->x0 = n->x0;
    if (n->y0 < b->y0) b->y0 = n->y0;
    if (n->x1 > b->x1) b->x1 = n->x1;
    if (n->y1 > b->y1) b->y1 = n->y1;
    job->res.numC--;
    glued++;
  }

  // The first partner after place after whose right edge lies in [low, high], or -1.
  int next_by_right(const line_partners &l, int low, int high, int after) const {
    int first = -1;
    for (auto r = l.by_right.lower_bound(low); r != l.by_right.end() && r->first <= high; ++r) {
      auto q = r->second.upper_bound(after);
      if (q != r->second.end() && (first < 0 || *q < first)) first = *q;
    }
    return first;
  }

  // The partner whose doubled centre column lies closest to target, the first in the list of
  // equally close ones; -1 when there is none.
  static int closest_by_centre(const line_partners &l, int target) {
    auto up = l.by_centre.lower_bound({target, -1});
    int best = -1;
    long long best_d = 0;
    if (up != l.by_centre.end()) best = up->second, best_d = up->first - target;
    if (up != l.by_centre.begin()) {
      const int key = std::prev(up)->first;
      const int first = l.by_centre.lower_bound({key, -1})->second;
      const long long d = static_cast<long long>(target) - key;
      if (best < 0 || d < best_d || (d == best_d && first < best)) best = first;
    }
    return best;
  }

  // The box lies between the x-height line and the base line, an eighth of the band of slack.
  static bool inside_band(const box *b) {
    const int t = (b->m3 - b->m2) / 8;
    return b->m2 > 0 && b->y0 >= b->m2 - t && b->y1 <= b->m3 + t;
  }

  // Whether the fragment b and the piece n are parts of one glyph, stacked or side by side.
  bool fragment_fits(const box *b, const box *n) const {
    const int w = b->x1 - b->x0, h = b->y1 - b->y0;
    const int m1 = b->m1, m2 = b->m2, m4 = b->m4;
    const int nw = n->x1 - n->x0;
    const bool over = b->y1 <= m2 && n->x1 >= 3 * b->x0 - 2 * b->x1 &&
                      2 * n->x0 <= b->x0 + b->x1 + 2 && w - w / 4 <= nw + 2 &&
                      (b->y0 + 2 >= m1 || 4 * h < m4 - m1);
    const bool centred =
        3 * w > 2 * job->res.mX && 4 * n->x0 > 3 * b->x0 + b->x1 && 4 * n->x1 < 3 * b->x1 + b->x0;
    const bool beside = 2 * n->x1 >= b->x0 + b->x1 && n->x0 <= b->x1 && w <= nw + 4 &&
                        b->x0 <= (3 * n->x1 + n->x0) / 4 &&
                        (b->m2 == 0 || n->m2 == 0 ||
                         (b->y1 < b->m3 && 2 * n->y1 > n->m2 + n->m3 &&
                          4 * n->y0 >= 3 * n->m2 + n->m3 && 2 * b->y0 < b->m2 + b->m3));
    if (!(over || centred || beside)) return false;
    // Pieces that overlap vertically are not glued by this rule. Two pieces stacked inside the
    // band of the small letters (the dots of a colon, the bars of an equals sign) may stand
    // as far apart as the band allows.
    return (n->y1 < b->y0 && b->y0 - n->y1 <= 2 * (b->y1 - b->y0) + 4) ||
           (b->y1 < n->y0 && n->y0 - b->y1 <= 2 * (n->y1 - n->y0) + 4) ||
           (beside && b->y1 < n->y0 && inside_band(b) && inside_band(n));
  }

  // An upper fragment joins the box below or beside it: dots, accents, broken tops. The piece
  // is looked for under the fragment's left edge, where the stem of an i stands below its dot,
  // and then under its centre, where the lower bar of an equals sign lies: from the left edge
  // of a wide bar the letter before it is nearer.
  void upper_fragment(box *b, const line_partners &l) {
    int j = closest_by_centre(l, 2 * b->x0);
    if (j < 0) return;
    if (!fragment_fits(b, boxes[j])) {
      j = closest_by_centre(l, b->x0 + b->x1);
      if (!fragment_fits(b, boxes[j])) return;
    }
    merge(b, j);
  }

  // A piece ending in the column left of the box, joined at the box's lower left corner.
  void lower_left_piece(box *b, const line_partners &l) {
    if (!(2 * b->y1 < b->m2 + b->m3 && 2 * (b->y1 - b->y0) < b->m2 + b->m3)) return;
    for (int j = -1; (j = next_by_right(l, b->x0 - 1, b->x0 - 1, j)) >= 0;) {
      if (!dark(b->x0, b->y1)) continue;
      if (get_bw(b->x0 - 2, b->x0 - 1, b->y1, b->y1 + 2, p, cs, BW_BLACK) != BW_BLACK) continue;
      put(p, b->x0, b->y1 + 1, DARKEN_MASK, 0);
      merge(b, j);
    }
  }

  // A dot on the base line joins the stroke standing over it, the stem of an exclamation mark
  // or the hook of a question mark: a stroke that starts above the small letters, ends in
  // their lower half and stands over the dot's centre, a gap of at most twice the dot's
  // height plus four rows above it.
  void dot_under_stroke(box *b, const line_partners &l) {
    const int c = b->x0 + b->x1;
    const int j = closest_by_centre(l, c);
    if (j < 0) return;
    const box *n = boxes[j];
    if (2 * n->x0 > c || 2 * n->x1 < c) return;
    if (!(n->y0 < b->m2 && 2 * n->y1 > b->m2 + b->m3 && n->y1 < b->y0)) return;
    if (b->y0 - n->y1 > 2 * (b->y1 - b->y0) + 4) return;
    merge(b, j);
  }

  // A small letter whose left stem came apart from its body.
  void detached_stem(box *b, const line_partners &l) {
    const int h = b->y1 - b->y0, t = h / 8;
    if (!(std::abs(b->m2 - b->y0) <= t && std::abs(b->m3 - b->y1) <= t)) return;
    const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
    const int xq = (3 * x0 + x1) / 4, yq = (3 * y0 + y1) / 4, y3 = (3 * y1 + y0) / 4;
    const int ym = (y0 + y1) / 2;
    if (num_cross(x0, x1, ym, ym, p, cs) != 1 || num_cross(x0, x1, y3, y3, p, cs) != 1) return;
    if (get_bw(xq, xq, yq, y1, p, cs, BW_BLACK) || get_bw(x0, xq, yq, y3, p, cs, BW_BLACK) ||
        !get_bw(x0, x0, y0, yq, p, cs, BW_BLACK))
      return;
    for (int j = -1; (j = next_by_right(l, b->x0 - 2, b->x0 + 1, j)) >= 0;) {
      const box *n = boxes[j];
      if (std::abs(n->y1 - b->m3) > 1) continue;
      const int bh = b->y1 - b->y0;
      const int k = loop(p, b->x0, b->y0, bh, cs, COLOR_WHITE, DOWN);
      if (2 * k > bh) continue;
      put(p, b->x0 - 1, b->y0 + k, DARKEN_MASK, 0);
      put(p, b->x0 - 1, b->y0 + k + 1, DARKEN_MASK, 0);
      merge(b, j);
    }
  }

  void examine(int i) {
    box *b = boxes[i];
    if ((b->m4 > 0 && b->y0 > b->m4) || (b->m1 > 0 && b->y0 < b->m1 - (b->m3 - b->m2))) return;
    // The box is never its own partner; it is indexed again with the bounds it has grown to.
    const bool partner = b->c != CODE_PICTURE;
    if (partner) unindex(i);
    const line_partners &l = lines[b->line];
    const int h = b->y1 - b->y0;
    if (2 * h < b->m4 - b->m1 && 2 * b->y1 < b->m2 + b->m3) {
      upper_fragment(b, l);
      lower_left_piece(b, l);
      detached_stem(b, l);
    } else if (2 * h >= b->m4 - b->m1) {
      lower_left_piece(b, l);
      detached_stem(b, l);
    } else {
      const int before = glued;
      detached_stem(b, l);
      if (glued == before && b->m2 > 0) dot_under_stroke(b, l);
    }
    if (partner) index(i);
  }
};

}  // namespace

int glue_broken_chars(pix *p) {
  job_t *job = JOB;
  if (job->cfg.verbose) std::fprintf(stderr, "# glue broken chars ...");
  gluer g{job, p, job->cfg.cs};
  list_for_each<box>(&job->res.boxes, [&](box *b) { g.boxes.push_back(b); });
  g.merged.assign(g.boxes.size(), false);
  for (int i = 0; i < static_cast<int>(g.boxes.size()); i++)
    if (g.boxes[i]->c != CODE_PICTURE) g.index(i);
  for (int i = 0; i < static_cast<int>(g.boxes.size()); i++)
    if (!g.merged[i]) g.examine(i);
  // The glued pieces leave the list in one walk, instead of a search for each.
  int i = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (g.merged[i++]) {
      list_del(&job->res.boxes, b);
      free_box(b);
    }
  });
  if (job->cfg.verbose)
    std::fprintf(stderr, " %3d times glued, remaining boxes %d\n", g.glued, job->res.numC);
  return 0;
}

}  // namespace tavu
