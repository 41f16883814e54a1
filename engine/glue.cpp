#include "engine/glue.h"

#include <cstdio>
#include <cstdlib>

#include "engine/job.h"
#include "recognition/primitives.h"

namespace tavu {

namespace {

// Darkening clears the two top bits: white becomes 63, well below any threshold.
constexpr int DARKEN_MASK = 0x3F;

struct gluer {
  job_t *job;
  pix *p;
  int cs;
  int glued = 0;

  bool partner(const box *b, const box *n) const {
    return n != b && n->c != CODE_PICTURE && n->line == b->line;
  }
  bool dark(int x, int y) const { return pixel(p, x, y) < cs; }

  void merge(box *b, box *n) {
    if (n->x0 < b->x0) b->x0 = n->x0;
    if (n->y0 < b->y0) b->y0 = n->y0;
    if (n->x1 > b->x1) b->x1 = n->x1;
    if (n->y1 > b->y1) b->y1 = n->y1;
    list_del(&job->res.boxes, n);
    free_box(n);
    job->res.numC--;
    glued++;
  }

  // An upper fragment joins the box below or beside it: dots, accents, broken tops.
  void upper_fragment(box *b) {
    box *n = nullptr;
    int best = 0;
    list_for_each<box>(&job->res.boxes, [&](box *o) {
      if (!partner(b, o)) return;
      const int d = std::abs(o->x0 + o->x1 - 2 * b->x0);
      if (!n || d < best) n = o, best = d;
    });
    if (!n) return;
    const int w = b->x1 - b->x0, h = b->y1 - b->y0;
    const int m1 = b->m1, m2 = b->m2, m4 = b->m4;
    const int nw = n->x1 - n->x0;
    const bool over = b->y1 <= m2 && n->x1 >= 3 * b->x0 - 2 * b->x1 &&
                      2 * n->x0 <= b->x0 + b->x1 + 2 && w - w / 4 <= nw + 2 &&
                      (b->y0 + 2 >= m1 || 4 * h < m4 - m1);
    const bool centred =
        3 * w > 2 * job->res.mX && 4 * n->x0 > 3 * b->x0 + b->x1 && 4 * n->x1 < 3 * b->x1 + b->x0;
    const bool beside =
        2 * n->x1 >= b->x0 + b->x1 && n->x0 <= b->x1 && w <= nw + 4 &&
        b->x0 <= (3 * n->x1 + n->x0) / 4 &&
        (b->m2 == 0 || n->m2 == 0 ||
         (b->y1 < b->m3 && 2 * n->y1 > n->m2 + n->m3 && 4 * n->y0 >= 3 * n->m2 + n->m3 &&
          2 * b->y0 < b->m2 + b->m3 && (4 * n->y1 < 3 * n->m3 + n->m2 || n->y1 > n->m3)));
    if (!(over || centred || beside)) return;
    // Pieces that overlap vertically are not glued by this rule.
    const bool close = (n->y1 < b->y0 && b->y0 - n->y1 <= 2 * (b->y1 - b->y0) + 4) ||
                       (b->y1 < n->y0 && n->y0 - b->y1 <= 2 * (n->y1 - n->y0) + 4);
    if (close) merge(b, n);
  }

  // A piece ending in the column left of the box, joined at the box's lower left corner.
  void lower_left_piece(box *b) {
    if (!(2 * b->y1 < b->m2 + b->m3 && 2 * (b->y1 - b->y0) < b->m2 + b->m3)) return;
    list_for_each<box>(&job->res.boxes, [&](box *n) {
      if (!partner(b, n) || n->x1 != b->x0 - 1 || !dark(b->x0, b->y1)) return;
      if (get_bw(b->x0 - 2, b->x0 - 1, b->y1, b->y1 + 2, p, cs, BW_BLACK) != BW_BLACK) return;
      put(p, b->x0, b->y1 + 1, DARKEN_MASK, 0);
      merge(b, n);
    });
  }

  // A small letter whose left stem came apart from its body.
  void detached_stem(box *b) {
    const int h = b->y1 - b->y0, t = h / 8;
    if (!(std::abs(b->m2 - b->y0) <= t && std::abs(b->m3 - b->y1) <= t)) return;
    const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
    const int xq = (3 * x0 + x1) / 4, yq = (3 * y0 + y1) / 4, y3 = (3 * y1 + y0) / 4;
    const int ym = (y0 + y1) / 2;
    if (num_cross(x0, x1, ym, ym, p, cs) != 1 || num_cross(x0, x1, y3, y3, p, cs) != 1) return;
    if (get_bw(xq, xq, yq, y1, p, cs, BW_BLACK) || get_bw(x0, xq, yq, y3, p, cs, BW_BLACK) ||
        !get_bw(x0, x0, y0, yq, p, cs, BW_BLACK))
      return;
    list_for_each<box>(&job->res.boxes, [&](box *n) {
      if (!partner(b, n) || !(b->x0 - 3 < n->x1 && n->x1 < b->x0 + 2) ||
          std::abs(n->y1 - b->m3) > 1)
        return;
      const int bh = b->y1 - b->y0;
      const int k = loop(p, b->x0, b->y0, bh, cs, COLOR_WHITE, DOWN);
      if (2 * k > bh) return;
      put(p, b->x0 - 1, b->y0 + k, DARKEN_MASK, 0);
      put(p, b->x0 - 1, b->y0 + k + 1, DARKEN_MASK, 0);
      merge(b, n);
    });
  }

  void examine(box *b) {
    if ((b->m4 > 0 && b->y0 > b->m4) || (b->m1 > 0 && b->y0 < b->m1 - (b->m3 - b->m2))) return;
    const int h = b->y1 - b->y0;
    if (2 * h < b->m4 - b->m1 && 2 * b->y1 < b->m2 + b->m3) {
      upper_fragment(b);
      lower_left_piece(b);
      detached_stem(b);
    } else if (2 * h >= b->m4 - b->m1) {
      lower_left_piece(b);
      detached_stem(b);
    } else {
      detached_stem(b);
    }
  }
};

}  // namespace

int glue_broken_chars(pix *p) {
  job_t *job = JOB;
  if (job->cfg.verbose) std::fprintf(stderr, "# glue broken chars ...");
  gluer g{job, p, job->cfg.cs};
  list_for_each<box>(&job->res.boxes, [&](box *b) { g.examine(b); });
  if (job->cfg.verbose)
    std::fprintf(stderr, " %3d times glued, remaining boxes %d\n", g.glued, job->res.numC);
  return 0;
}

}  // namespace tavu
