#include "engine/pictures.h"

#include <algorithm>
#include <cstdio>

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

// The first frame in list order with more than FRAME_CONTENT boxes in it, or null.
box *find_frame(job_t *job) {
  box *frame = nullptr;
  list_for_each<box>(&job->res.boxes, [&](box *f) {
    if (f->c != CODE_PICTURE || barcode(f) || !frame_candidate(f)) return true;
    int content = 0;
    list_for_each<box>(&job->res.boxes, [&](box *o) { content += o != f && box_nested(o, f); });
    if (content <= FRAME_CONTENT) return true;
    frame = f;
    return false;
  });
  return frame;
}

// A character-sized piece that only touches the other one, without lying inside it, is likely
// a letter beside a picture.
bool letter_beside(const box *a, const box *b, const job_t *job) {
  return character_sized(a, job->res.mX, job->res.mY) && !box_covered(a, b);
}

// The first other picture piece overlapping picture p that p may swallow. The letter test
// works both ways, so that a letter-sized piece does not swallow the picture it touches when
// its own turn comes.
box *find_piece(job_t *job, const box *p) {
  box *piece = nullptr;
  list_for_each<box>(&job->res.boxes, [&](box *o) {
    if (o == p || o->c != CODE_PICTURE || barcode(o)) return true;
    if (!box_nested(o, p) && !box_nested(p, o)) return true;
    if (letter_beside(o, p, job) || letter_beside(p, o, job)) return true;
    piece = o;
    return false;
  });
  return piece;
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

  // Frames: every deletion starts the search again from the beginning of the list.
  int frames = 0;
  while (box *f = find_frame(job)) {
    list_del(&job->res.boxes, f);
    free_box(f);
    frames++;
  }
  if (verbose) {
    std::fprintf(stderr, " deleted= %d, within pictures ", frames);
    print_counts(job);
  }

  // Pieces: each picture swallows the pieces it overlaps, searching again after each one.
  int merged = 0;
  list_for_each<box>(&job->res.boxes, [&](box *p) {
    if (p->c != CODE_PICTURE || barcode(p)) return;
    for (;;) {
      if (verbose) std::fputc('.', stderr);
      box *o = find_piece(job, p);
      if (!o) break;
      p->x0 = std::min(p->x0, o->x0), p->x1 = std::max(p->x1, o->x1);
      p->y0 = std::min(p->y0, o->y0), p->y1 = std::max(p->y1, o->y1);
      list_del(&job->res.boxes, o);
      free_box(o);
      merged++;
    }
  });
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
