#include "engine/divide.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/job.h"
#include "output/debug.h"
#include "output/decode.h"
#include "recognition/candidates.h"
#include "recognition/classify.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Piece results that never make a division: a cut through a glyph easily leaves a dot or a
// bar.
constexpr code_t EXCLUDED[] = {CODE_UNKNOWN, '_', '.', ',', '\'', '!', ';',
                               '?',          ':', '-', '=', '(',  ')'};

// A piece counts when its weight, lowered by the confidence factor, reaches this.
constexpr int ACCEPTED_WEIGHT = 95;

bool excluded(code_t c) {
  return std::find(std::begin(EXCLUDED), std::end(EXCLUDED), c) != std::end(EXCLUDED);
}

box *new_piece(job_t *job, const box *from) {
  box *b = malloc_box(from);
  if (!b) return nullptr;
  b->obj = nullptr;
  b->number = job->res.numC++;
  return b;
}

// False, after the message, when the piece could not be inserted (it is then released).
bool insert_before(job_t *job, box *b, box *piece) {
  if (list_ins(&job->res.boxes, b, piece)) {
    std::fprintf(stderr, "ERROR list_ins\n");
    free_box(piece);
    return false;
  }
  return true;
}

// A working copy of b cut to the columns x0..x1, its reference pixel on its top row.
box working_copy(const box *b, int x0, int x1) {
  box w = *b;
  w.obj = nullptr;
  w.x0 = x0;
  w.x1 = x1;
  w.x = x0;
  w.y = b->y0;
  return w;
}

struct slot {
  int score = 0, offset = 0;
};

// Searches the three best vertical cuts through b; with spread, cuts far apart.
void best_cuts(const box *b, int cs, bool spread, int X[3], int S[3]) {
  const pix *p = b->p;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int w = x1 - x0, h = y1 - y0, mid = (y0 + y1) / 2, xm = (x0 + x1) / 2;
  auto D = [&](int x, int y) { return loop(p, x, y, h + 1, cs, COLOR_WHITE, DOWN); };
  auto U = [&](int x, int y) { return loop(p, x, y, h + 1, cs, COLOR_WHITE, UP); };
  auto light = [&](int x, int y) { return pixel(p, x, y) >= cs; };
  slot slots[3];
  const int t = w / 32 + 2;
  for (int i = 0; i < w / 2 - 2; i++) {
    for (int sign : {-1, 1}) {
      if (i == 0 && sign > 0) break;
      const int offset = sign * i, xc = xm + offset;
      int dark = 0;
      for (int y = y0; y <= y1; y++) dark += !light(xc, y);
      if (4 * dark > 3 * (h + 1)) continue;
      if (offset <= 0 && num_cross(x0, xc - 1, mid, mid, p, cs) == 0) continue;
      if (offset > 0 && num_cross(xc + 1, x1, mid, mid, p, cs) == 0) continue;
      // A cut may step by one column between top and bottom.
      int s = D(xc, y0) + U(xc, y1);
      const int b2 = U(xc, y1) > h / 2 && U(xc + 1, y1) < h / 2 ? D(xc + 1, y0) + U(xc, y1)
                                                                : D(xc, y0) + U(xc - 1, y1);
      s = std::max(s, b2);
      if (2 * U(xc - 2, y1) > h) s = std::max(s, D(xc, y0) + U(xc - 1, y1 - h / 2) + h / 2);
      s *= 8;
      bool previous_light = false;
      for (int y = y0; y <= y1; y++) {
        const bool l = light(xc, y);
        if (l) {
          s += 4;
        } else {
          s += 2 * (light(xc - 1, y) + light(xc + 1, y)) + light(xc - 2, y) + light(xc + 2, y);
        }
        if (l != previous_light) s -= (h + 1) / 4;
        previous_light = l;
      }
      int k = 0;
      while (k < 3 && std::abs(slots[k].offset - offset) >= t) k++;
      // A cut far from those kept so far competes with the first slot alone, so that the
      // other two hold only cuts near the first one tried; spread, with the weakest slot.
      if (k == 3 && !spread) k = 0;
      if (k == 3)
        k = static_cast<int>(
            std::min_element(slots, slots + 3,
                             [](const slot &a, const slot &b) { return a.score < b.score; }) -
            slots);
      if (s > slots[k].score) slots[k] = {s, offset};
    }
  }
  auto order = [&](int a, int c) {
    if (slots[a].score > slots[c].score) std::swap(slots[a], slots[c]);
  };
  order(0, 1);
  order(1, 2);
  order(0, 1);
  for (int k = 0; k < 3; k++) {
    X[k] = xm + slots[2 - k].offset;
    S[k] = slots[2 - k].score;
  }
}

// The smallest number of strokes a row of b crosses: a single stroke cannot be two glyphs.
// Rows below the base line do not count: there only the letter with the descender has ink
// ("ry", "rp").
int min_crossings(const box *b, int cs) {
  const pix *p = b->p;
  const int x0 = b->x0, x1 = b->x1, w = x1 - x0;
  const int ym = (b->y0 + b->y1) / 2, yq = (3 * b->y1 + b->y0) / 4;
  int mc = num_cross(x0, x1, ym, ym, p, cs);
  if (b->m3 == 0 || yq < b->m3) mc = std::min(mc, num_cross(x0, x1, yq, yq, p, cs));
  if (b->m2 != 0)
    for (int r = b->m2 + 1; r < b->m3; r++)
      if (loop(p, x0 + 1, r, w, cs, COLOR_BLACK, RIGHT) <= w - 2)
        mc = std::min(mc, num_cross(x0, x1, r, r, p, cs));
  return mc;
}

// Glyphs whose strokes converge into a narrow foot, such as v or y, are not cut.
bool narrow_foot(const box *b, int cs) {
  const pix *p = b->p;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1, w = x1 - x0, h = y1 - y0;
  const int yf = y1 - h / 32;
  return 2 * y1 < b->m3 + b->m4 && num_cross(x0, x1, y1 - 1, y1 - 1, p, cs) == 1 &&
         num_cross((x0 + 2 * x1) / 3, (3 * x1 + x0) / 4, y0, y1, p, cs) <= 2 &&
         num_cross((3 * x0 + x1) / 4, (2 * x0 + x1) / 3, y0, y1, p, cs) <= 2 &&
         loop(p, x0, yf, w, cs, COLOR_WHITE, RIGHT) + loop(p, x1, yf, w, cs, COLOR_WHITE, LEFT) <=
             (w + 1) / 2;
}

// A piece counts when it is read surely enough, lowered by the confidence factor of the cut,
// and more surely than the whole box was read. A capital must reach up to the capitals: the
// stem and foot of an r cut from the letter it touches read as an L.
bool accepted(box *piece, code_t c, int f, int whole) {
  const int weight = testac(piece, c) * f / 100;
  if (c >= 'A' && c <= 'Z' && piece->m2 > 0 && 2 * piece->y0 > piece->m1 + piece->m2) return false;
  return weight >= ACCEPTED_WEIGHT && testac(piece, c) > whole && !excluded(c);
}

// Letters whose own halves read as two letters more surely than the letter itself: a W is
// cut into two Vs only when it was two Vs.
bool own_halves(code_t whole, code_t left, code_t right) {
  return (whole == 'W' && left == 'V' && right == 'V') ||
         (whole == 'w' && left == 'v' && right == 'v');
}

// Touching letters are often read as one letter they are not ("th" as an m with an ascender),
// but never surely: below this weight a reading is cut like an unknown cell, and the cut is
// kept only when every piece is read more surely than the whole.
constexpr int DOUBTFUL_WEIGHT = 97;

// The weight of the box's reading: 0 for an unknown cell, -1 for one too sure to cut.
int whole_weight(const box *b) {
  if (b->c == CODE_UNKNOWN) return 0;
  if (b->num_ac < 1 || b->c >= 256 || b->obj) return -1;
  return b->wac[0] <= DOUBTFUL_WEIGHT && b->tac[0] == b->c ? b->wac[0] : -1;
}

// The part of b right of the last cut becomes b itself, recognised as c.
void keep_as(box *b, int x0, code_t c, int f) {
  b->x0 = x0;
  b->c = c;
  b->num_ac = 0;
  setac(b, c, ACCEPTED_WEIGHT * f / 100);
}

void divide(job_t *job, box *b, int cs, int whole) {
  const int verbose = job->cfg.verbose;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1, w = x1 - x0, h = y1 - y0;
  const int mc = min_crossings(b, cs);
  if (mc <= 1) return;
  int f = 100;
  if (mc <= 3) f = 98;
  if (mc <= 2) f = 96;
  if (narrow_foot(b, cs)) return;
  const int mid = (y0 + y1) / 2;
  if (num_cross(x0, x1, mid, mid, b->p, cs) <= 1) return;
  if (verbose & VERBOSE_SHAPES) {
    std::fprintf(stderr, "\n# divide box: %4d %4d %3d %3d\n", x0, y0, w + 1, h + 1);
    if (verbose & VERBOSE_PATTERNS) out_x(b);
  }

  int X[3], S[3];
  best_cuts(b, cs, false, X, S);
  if (verbose & VERBOSE_SHAPES)
    std::fprintf(stderr, " x123= %d %d %d  m123= %d %d %d\n", X[0] - x0, X[1] - x0, X[2] - x0, S[0],
                 S[1], S[2]);

  // Recognises the two pieces of a cut at column xc: the surer of the two weights, lowered
  // by the confidence factor, when both are accepted, else -1.
  struct cut {
    box left, right;
    code_t cl, cr;
  };
  // The pieces of each column tried so far: the later tries of a cell meet the same columns.
  std::map<int, cut> tried;
  auto read_cut = [&](int xc, cut &c) {
    auto known = tried.find(xc);
    if (known == tried.end()) {
      cut fresh;
      fresh.left = working_copy(b, x0, xc);
      fresh.right = working_copy(b, xc + 1, x1);
      fresh.cl = whatletter(&fresh.left, cs, 0);
      fresh.cr = whatletter(&fresh.right, cs, 0);
      known = tried.emplace(xc, fresh).first;
    }
    c = known->second;
    if (verbose & VERBOSE_SHAPES)
      std::fprintf(stderr, " x c12 =%2d %s %s. (%3d) (%3d)\n", xc - x0, decode(c.cl, FORMAT_ASCII),
                   decode(c.cr, FORMAT_ASCII), testac(&c.left, c.cl), testac(&c.right, c.cr));
    if (!accepted(&c.left, c.cl, f, whole) || !accepted(&c.right, c.cr, f, whole) ||
        own_halves(b->c, c.cl, c.cr))
      return -1;
    return std::min(testac(&c.left, c.cl), testac(&c.right, c.cr));
  };
  auto apply_cut = [&](int xc, cut &c) {
    b->y0 = c.right.y0;
    b->y1 = c.right.y1;
    if (box *l = new_piece(job, &c.left)) {
      l->x1 = xc;
      l->c = c.cl;
      insert_before(job, b, l);
    }
    keep_as(b, xc + 1, c.cr, f);
  };
  // Cuts in two, the pieces doubted by the factor f: false when no cut is taken.
  auto cut_in_two = [&]() {
    // The best cuts first; the first whose pieces are read is taken.
    for (int k = 0; k < 3; k++) {
      cut c;
      if (2 * S[k] > h && read_cut(X[k], c) >= 0) {
        apply_cut(X[k], c);
        return true;
      }
    }
    // Then the columns beside them: the best cut often passes through the stroke where two
    // letters touch and leaves one of them without its edge (an r without the tip of its arm
    // reads as nothing, or as an L). Of these the cut whose less sure piece is read most
    // surely is taken.
    int best_xc = -1, best_weight = -1;
    cut best{};
    for (int k = 0; k < 3; k++) {
      if (2 * S[k] <= h) continue;
      for (int step : {1, -1, 2, -2}) {
        const int xc = X[k] + step;
        if (xc - x0 < 2 || x1 - xc < 2 || std::find(X, X + 3, xc) != X + 3) continue;
        cut c;
        const int weight = read_cut(xc, c);
        if (weight > best_weight) best_xc = xc, best_weight = weight, best = c;
      }
    }
    if (best_weight < 0) return false;
    apply_cut(best_xc, best);
    return true;
  };
  if (cut_in_two()) return;
  // An unknown cell loses nothing by a cut. Where two strokes doubted twice leave it unknown,
  // they are doubted once: a serif r cut from the y or t it touches reads 97 or 98.
  if (whole == 0 && f == 96) {
    f = 98;
    if (cut_in_two()) return;
  }

  // Last, for an unknown cell that nothing above divides: the search keeps its other two cuts
  // near the first one it tried, so a pair's one good cut far from that is tried now, with
  // cuts kept far apart.
  auto far_cuts = [&]() {
    if (whole != 0) return;
    int spread_x[3], spread_s[3];
    best_cuts(b, cs, true, spread_x, spread_s);
    if (std::equal(X, X + 3, spread_x)) return;
    std::copy(spread_x, spread_x + 3, X);
    std::copy(spread_s, spread_s + 3, S);
    cut_in_two();
  };
  if (mc <= 2) return far_cuts();
  static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto &pair : pairs) {
    const int k = pair[0], j = pair[1];
    if (2 * S[j] <= h) continue;
    const int a = std::min(X[k], X[j]), c = std::max(X[k], X[j]);
    if (a - x0 < 2 || c - a < 2 || x1 - c < 2) continue;
    box left = working_copy(b, x0, a), middle = working_copy(b, a + 1, c),
        right = working_copy(b, c + 1, x1);
    const code_t cl = whatletter(&left, cs, 0), cm = whatletter(&middle, cs, 0),
                 cr = whatletter(&right, cs, 0);
    if (verbose & VERBOSE_SHAPES)
      std::fprintf(stderr, " x c123=%2d %2d %s %s %s.\n", a - x0, c - x0, decode(cl, FORMAT_ASCII),
                   decode(cm, FORMAT_ASCII), decode(cr, FORMAT_ASCII));
    if (!accepted(&left, cl, f, whole) || !accepted(&middle, cm, f, whole) ||
        !accepted(&right, cr, f, whole))
      continue;
    b->y0 = middle.y0;
    b->y1 = middle.y1;
    if (box *l = new_piece(job, &left)) {
      l->x1 = a;
      l->c = cl;
      insert_before(job, b, l);
    }
    keep_as(b, a + 1, cm, f);
    if (box *m = new_piece(job, &middle)) {
      m->x1 = c;
      m->c = cm;
      insert_before(job, b, m);
    }
    keep_as(b, c + 1, cr, f);
    return;
  }
  far_cuts();
}

}  // namespace

int divide_vert_glued_boxes() {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose, mX = job->res.mX, mY = job->res.mY;
  if (verbose) std::fprintf(stderr, "# divide vertical glued boxes");
  list_t *boxes = &job->res.boxes;
  // The unknown boxes of each line in list order (the n-th box of the list at place 2 n, a
  // piece cut off before it at 2 n - 1), so that a box finds the first unknown box near it on
  // its own line and on the next one without a walk over the whole list. Only the divided box
  // changes its line here.
  std::unordered_map<int, std::vector<std::pair<int, box *>>> unknown_by_line;
  int place = 0;
  list_for_each<box>(boxes, [&](box *b) {
    if (b->c == CODE_UNKNOWN) unknown_by_line[b->line].push_back({place, b});
    place += 2;
  });
  auto add = [&](int line, int at, box *b) {
    std::vector<std::pair<int, box *>> &v = unknown_by_line[line];
    v.insert(std::lower_bound(v.begin(), v.end(), std::pair<int, box *>{at, nullptr}), {at, b});
  };
  // The place of the first unknown box of the line within d columns of b, or -1.
  auto first_near = [&](int line, const box *b, int d) {
    const auto found = unknown_by_line.find(line);
    if (found == unknown_by_line.end()) return std::pair<int, box *>{-1, nullptr};
    for (auto [at, n] : found->second)
      if (!(n->x1 < b->x0 - d || n->x0 > b->x1 + d)) return std::pair<int, box *>{at, n};
    return std::pair<int, box *>{-1, nullptr};
  };
  place = -2;
  list_for_each<box>(boxes, [&](box *b) {
    place += 2;
    if (b->c != CODE_UNKNOWN) return;
    const int ph = b->y1 - b->y0 + 1;
    // Two to six glyphs tall, from the top of its line to at least a glyph below its
    // descenders: a descender touching the glyph below.
    if (!(2 * mY < ph && ph < 6 * mY && b->m1 != 0 && b->m1 - 2 <= b->y0 && b->y0 <= b->m2 + 2 &&
          b->y1 >= b->m4 + mY - 2))
      return;
    const int d = 4 * (b->x1 - b->x0 + mX) + 4;
    // A walk over the list would stop at the later of the first unknown boxes near b on its
    // line (there is one: b) and on the next line.
    const auto next = first_near(b->line + 1, b, d);
    if (!next.second) return;
    const auto own = first_near(b->line, b, d);
    box *stop = own.first > next.first ? own.second : next.second;
    if (verbose & VERBOSE_SHAPES) std::fprintf(stderr, "\n# divide box at y=%4d", b->m4 - b->y0);
    if (verbose & (VERBOSE_SHAPES | VERBOSE_PATTERNS)) out_x(b);
    if (box *t = new_piece(job, b)) {
      t->y1 = b->m4;
      if (insert_before(job, b, t)) add(t->line, place - 1, t);
    }
    std::erase(unknown_by_line[b->line], std::pair<int, box *>{place, b});
    b->y0 = b->m4 + 1;
    b->line++;
    add(b->line, place, b);
    if (stop->line == b->line) {
      b->m1 = stop->m1, b->m2 = stop->m2, b->m3 = stop->m3, b->m4 = stop->m4;
    }
  });
  if (verbose) std::fprintf(stderr, ", numC %d\n", job->res.numC);
  return 0;
}

int try_to_divide_boxes(pix *p, int mode) {
  (void)p;
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  if (verbose) std::fprintf(stderr, "# step 3: try to divide unknown chars");
  if (!(mode & MODE_NO_DIVIDE)) {
    const int cs = job->cfg.cs;
    list_for_each<box>(&job->res.boxes, [&](box *b) {
      const int whole = whole_weight(b);
      if (whole >= 0 && b->x1 - b->x0 > 5 && b->y1 - b->y0 > 4) divide(job, b, cs, whole);
    });
  }
  if (verbose) std::fprintf(stderr, ", numC %d\n", job->res.numC);
  return 0;
}

}  // namespace tavu
