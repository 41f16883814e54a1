#include "engine/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/job.h"

namespace tavu {

namespace {

// A frame holding more boxes than this is dropped.
constexpr int FRAME_CONTENT = 8;

bool within(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

bool barcode(const box *b) {
  return b->c == CODE_PICTURE && b->obj;
}

// A picture that may be a frame: on the border of its page, or larger than half the page in
// both directions.
bool frame_candidate(const box *b) {
  const pix *p = b->p;
  return b->x0 == 0 || b->y0 == 0 || b->x1 == p->x - 1 || b->y1 == p->y - 1 ||
         (b->x1 - b->x0 + 1 > p->x / 2 && b->y1 - b->y0 + 1 > p->y / 2);
}

bool character_sized(const box *b, int mX, int mY) {
  return within(b->x1 - b->x0 + 1, mX / 2, 2 * mX) && within(b->y1 - b->y0 + 1, mY / 2, 2 * mY);
}

void print_counts(job_t *job) {
  int pictures = 0, rest = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) { (b->c == CODE_PICTURE ? pictures : rest)++; });
  std::fprintf(stderr, " pictures= %d  rest= %d  boxes?= %d\n", pictures, rest, job->res.numC);
}

// A character-sized piece that only touches the other one, without lying inside it, is likely
// a letter beside a picture.
bool letter_beside(const box *a, const box *b, const job_t *job) {
  return character_sized(a, job->res.mX, job->res.mY) && !box_covered(a, b);
}

// The corners of boxes in square cells of the page, so that the boxes nested in a frame (a
// corner of theirs lies in it) are found without a walk over the whole list.
struct corner_grid {
  static constexpr int CELL = 64;
  std::unordered_map<std::uint64_t, std::vector<int>> cells;

  static long long cell_of(long long v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); }
  static std::uint64_t key(long long cx, long long cy) {
    return static_cast<std::uint64_t>(cx) << 32 ^ static_cast<std::uint32_t>(cy);
  }
  explicit corner_grid(const std::vector<box *> &boxes) {
    for (int i = 0; i < static_cast<int>(boxes.size()); i++) {
      const box *b = boxes[i];
      for (long long cx : {cell_of(b->x0), cell_of(b->x1)})
        for (long long cy : {cell_of(b->y0), cell_of(b->y1)}) {
          std::vector<int> &c = cells[key(cx, cy)];
          if (c.empty() || c.back() != i) c.push_back(i);
        }
    }
  }
  // Calls f with every box with a corner in a cell that meets [x0, x1] x [y0, y1] (a box
  // may come more than once); f returns false to stop.
  template <class F>
  void visit(long long x0, long long x1, long long y0, long long y1, F &&f) const {
    for (long long cy = cell_of(y0); cy <= cell_of(y1); cy++)
      for (long long cx = cell_of(x0); cx <= cell_of(x1); cx++) {
        const auto found = cells.find(key(cx, cy));
        if (found == cells.end()) continue;
        for (int i : found->second)
          if (!f(i)) return;
      }
  }
};

// Deletes the boxes marked gone from the list, in one walk.
void delete_gone(job_t *job, const std::vector<bool> &gone) {
  std::size_t place = 0;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    if (!gone[place++]) return;
    list_del(&job->res.boxes, b);
    free_box(b);
  });
}

std::vector<box *> boxes_in_order(job_t *job) {
  std::vector<box *> all;
  list_for_each<box>(&job->res.boxes, [&](box *b) { all.push_back(b); });
  return all;
}

}  // namespace

int box_nested(const box *a, const box *b) {
  return (within(a->x0, b->x0 - 1, b->x1 + 1) || within(a->x1, b->x0 - 1, b->x1 + 1)) &&
         (within(a->y0, b->y0 - 1, b->y1 + 1) || within(a->y1, b->y0 - 1, b->y1 + 1));
}

int box_covered(const box *a, const box *b) {
  return a->x0 >= b->x0 - 1 && a->x1 <= b->x1 + 1 && a->y0 >= b->y0 - 1 && a->y1 <= b->y1 + 1;
}

int remove_pictures() {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  if (verbose) {
    std::fprintf(stderr, "# remove boxes on border");
    print_counts(job);
  }

  // Frames: the first frame in list order holding more than FRAME_CONTENT boxes goes, and the
  // search starts again. A deletion only lowers what the other frames hold, so the frames
  // before it stay, and the search goes on from it instead.
  int frames = 0;
  {
    const std::vector<box *> all = boxes_in_order(job);
    const int n = static_cast<int>(all.size());
    std::vector<bool> gone(n, false);
    std::unique_ptr<corner_grid> corners;
    std::vector<int> counted(n, -1);
    for (int fi = 0; fi < n; fi++) {
      const box *f = all[fi];
      if (f->c != CODE_PICTURE || barcode(f) || !frame_candidate(f)) continue;
      if (!corners) corners = std::make_unique<corner_grid>(all);
      int content = 0;
      corners->visit(f->x0 - 1, f->x1 + 1, f->y0 - 1, f->y1 + 1, [&](int oi) {
        if (oi == fi || gone[oi] || counted[oi] == fi || !box_nested(all[oi], f)) return true;
        counted[oi] = fi;
        return ++content <= FRAME_CONTENT;
      });
      if (content <= FRAME_CONTENT) continue;
      gone[fi] = true;
      frames++;
    }
    delete_gone(job, gone);
  }
  if (verbose) {
    std::fprintf(stderr, " deleted= %d, within pictures ", frames);
    print_counts(job);
  }

  // Pieces: each picture swallows the first other picture piece (in list order) it overlaps and
  // may swallow, and searches again. The letter test works both ways, so that a letter-sized
  // piece does not swallow the picture it touches when its own turn comes.
  int merged = 0;
  {
    const std::vector<box *> all = boxes_in_order(job);
    const int n = static_cast<int>(all.size());
    std::vector<bool> gone(n, false);
    std::vector<int> pieces;  // the pictures that may merge, in list order
    for (int i = 0; i < n; i++)
      if (all[i]->c == CODE_PICTURE && !barcode(all[i])) pieces.push_back(i);
    for (int pi : pieces) {
      if (gone[pi]) continue;
      box *p = all[pi];
      for (;;) {
        if (verbose) std::fputc('.', stderr);
        const auto o = std::find_if(pieces.begin(), pieces.end(), [&](int oi) {
          const box *b = all[oi];
          return oi != pi && !gone[oi] && (box_nested(b, p) || box_nested(p, b)) &&
                 !letter_beside(b, p, job) && !letter_beside(p, b, job);
        });
        if (o == pieces.end()) break;
        const box *b = all[*o];
        p->x0 = std::min(p->x0, b->x0), p->x1 = std::max(p->x1, b->x1);
        p->y0 = std::min(p->y0, b->y0), p->y1 = std::max(p->y1, b->y1);
        gone[*o] = true;
        merged++;
      }
    }
    delete_gone(job, gone);
  }
  if (verbose) {
    std::fprintf(stderr, " deleted= %d,", merged);
    list_for_each<box>(&job->res.boxes, [&](box *b) {
      if (b->c == CODE_PICTURE)
        std::fprintf(stderr, "\n# ... found picture at %4d %4d size %4d %4d", b->x0, b->y0,
                     b->x1 - b->x0 + 1, b->y1 - b->y0 + 1);
    });
    print_counts(job);
  }
  return 0;
}

}  // namespace tavu
