/*
 * Takes one page from grey pixels to stored text lines by calling the stages of the other modules
 * in a fixed order. The image is prepared and split into a dark and a light class, boxes are
 * scanned from it, and the later stages repair, sort, recognise and space out the box list in
 * place. State travels in the job: cfg.cs and cfg.space_width are filled in on the way when they
 * are 0. Stages without a job parameter, such as remove_pictures and measure_pitch, reach it
 * through JOB, so the job passed in has to be that one.
 */
#include "engine/pgm2asc.h"

#include <unistd.h>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "barcode/detect.h"
#include "database/database.h"
#include "engine/adaptive.h"
#include "engine/averages.h"
#include "engine/components.h"
#include "engine/context.h"
#include "engine/despeckle.h"
#include "engine/distance.h"
#include "engine/divide.h"
#include "engine/dust.h"
#include "engine/glue.h"
#include "engine/invert.h"
#include "engine/lines.h"
#include "engine/otsu.h"
#include "engine/pictures.h"
#include "engine/pitch.h"
#include "engine/rotation.h"
#include "engine/serifs.h"
#include "engine/thicken.h"
#include "engine/turn.h"
#include "engine/upscale.h"
#include "imageio/pcx.h"
#include "output/debug.h"
#include "output/lines.h"
#include "recognition/classify.h"

namespace tavu {

namespace {

// The threshold every stage after the binarisation uses: it lies in the gap between the dark
// class (0..149) and the light class (176..255).
constexpr int CS_AFTER_THRESHOLDING = 160;

// The progress channel, closed at start, and the last pair written to it.
std::FILE *fp = nullptr;
// The starting pair differs from (0, 0), so the first progress(0, 0) is written and not dropped as
// a repeat.
int last_overall = 0, last_stage = 100;

int close_progress() {
  int r = 0;
  if (fp) {
    // Flushing first brings a late write error to light; the standard streams are flushed but stay
    // open for their other users.
    if (std::fflush(fp) != 0 || std::ferror(fp)) r = -1;
    if (fp != stdout && fp != stderr && std::fclose(fp) != 0) r = -1;
  }
  fp = nullptr;
  return r;
}

struct box_counts {
  int boxes = 0, unknown = 0, pictures = 0, chars = 0;
};

box_counts count_boxes(job_t *job) {
  box_counts n;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    n.boxes++;
    if (b->c == CODE_UNKNOWN) n.unknown++;
    if (b->c == CODE_PICTURE) n.pictures++;
    // Counts by code range alone, so a recognised letter with a code above 'z' is in boxes but not
    // in chars.
    if (b->c >= '!' && b->c <= 'z') n.chars++;
  });
  return n;
}

// A page that is not dark print on light paper, upright, at about 300 dpi is made one: each
// stage decides from the page itself, or as the mode says.
void prepare_degraded_page(job_t *job) {
  pix *img = &job->src.image;
  const int mode = job->cfg.mode;
  invert_dark_page(job);
  if (!(mode & MODE_NO_ADAPTIVE)) flatten_background(img);
  if (!(mode & MODE_NO_DESPECKLE)) {
    // otsu() returns the last grey value of the dark class, so 1 is added to get the first light
    // one: 120 becomes 121. It is measured here, after the background has been flattened, because
    // flattening moves the grey values.
    const int t =
        job->cfg.cs ? job->cfg.cs : otsu(img->p, img->y, img->x, 0, 0, img->x, img->y, 0) + 1;
    const long n = despeckle(img, t);
    if (job->cfg.verbose) std::fprintf(stderr, "# despeckled %ld pixels\n", n);
  }
  // Enlarging comes last: it would make specks too large to tell from dots.
  turn_page(job);
  upscale_small_text(job);
}

}  // namespace

int ini_progress(const char *path) {
  const int closed = close_progress();
  if (!path || !*path) return closed;
  if (std::strcmp(path, "-") == 0) {
    fp = stdout;
    return 0;
  }
  fp = std::fopen(path, "w");
  if (!fp) fp = std::fopen(path, "a");
  if (!fp) {
    std::fprintf(stderr, "could not open %s for progress output\n", path);
    return -1;
  }
  return 0;
}

void progress(int overall, int stage) {
  if (!fp) return;
  if (overall < 0) overall = last_overall;
  if (stage < 0) stage = last_stage;
  // Negative arguments are already replaced here, so progress(-1, -1) equals the last pair and
  // writes nothing.
  if (overall == last_overall && stage == last_stage) return;
  // On a terminal the line is overwritten in place.
  std::fprintf(fp, fileno(fp) <= 2 ? " %3d %3d\r" : " %3d %3d\n", overall, stage);
  std::fflush(fp);
  last_overall = overall;
  last_stage = stage;
}

void progress_note(const std::string &text) {
  if (!fp) return;
  std::fprintf(fp, "# %s\n", text.c_str());
  std::fflush(fp);
}

int pgm2asc(job_t *job) {
  assert(job);
  pix *img = &job->src.image;
  const int verbose = job->cfg.verbose;

  if (verbose) std::fprintf(stderr, "# db_path= %s\n", job->cfg.db_path);
  progress(0, 0);

  prepare_degraded_page(job);
  // The threshold used for despeckling is not reused, since the page may have been turned and
  // enlarged since; size and pixels are read from img again.
  if (job->cfg.cs == 0)
    job->cfg.cs = otsu(img->p, img->y, img->x, 0, 0, img->x, img->y, verbose & OTSU_REPORT);
  thresholding(img->p, img->y, img->x, 0, 0, img->x, img->y, job->cfg.cs);
  // The rewritten page no longer fits the old threshold. With threshold 100 and greys 20..220,
  // grey 100 became 148 and 101 became 177, and 160 parts the two. A job used for another page
  // keeps this value unless cs is set back to 0.
  job->cfg.cs = CS_AFTER_THRESHOLDING;
  progress(5, 0);

  if (verbose & VERBOSE_DEBUG_IMAGES) {
    const int size = img->x * img->y;
    // malloc(0) may return null, which the assert would take for a failure, so an empty image
    // still asks for one byte.
    job->tmp.ppo.p = static_cast<unsigned char *>(std::malloc(size > 0 ? size : 1));
    assert(job->tmp.ppo.p);
    copybox(img, 0, 0, img->x, img->y, &job->tmp.ppo, size);
  }
  if (job->cfg.mode & MODE_USE_DB) load_db();
  progress(8, 0);

  scan_boxes(img);
  if (job->res.numC == 0) {
    std::fprintf(stderr, "# no boxes found - stopped\n");
    if (verbose & VERBOSE_DEBUG_IMAGES)
      writebmp(DEBUG_IMAGE_NAMES[1], job->tmp.ppo.p, job->tmp.ppo.x, job->tmp.ppo.y, 1, verbose);
    return 1;
  }
  const bool thickened = mend_broken_strokes(job, img);
  progress(10, 0);

  remove_dust(job);
  smooth_borders(job);
  progress(12, 0);

  // Must run before remove_pictures, which spares a picture box only when it has an obj attached;
  // a barcode not yet marked so could be dropped as a frame or merged into a picture.
  detect_barcode(job);
  detect_pictures(job);
  remove_pictures();
  detect_rotation_angle(job);
  detect_text_lines(img, job->cfg.mode);
  progress(20, 0);

  add_line_info();
  if (verbose & VERBOSE_DEBUG_IMAGES) write_img(DEBUG_IMAGE_NAMES[0], &job->tmp.ppo, img, 0);

  divide_vert_glued_boxes();
  remove_melted_serifs(img);
  // measure_pitch and list_insert_spaces compare a box with its predecessor in the list, so they
  // depend on this order.
  list_sort(&job->res.boxes, sort_box_func);
  if (thickened) join_broken_pieces(job);
  glue_broken_chars(img);
  remove_rest_of_dust();
  // Runs after gluing and dust removal, because fragments still in the list would count as
  // neighbours and distort the distances. It sets mono, pitch_m and pitch_p, which the space width
  // below is chosen from.
  measure_pitch();
  if (job->cfg.mode & MODE_CLUSTER) find_same_chars(img);
  progress(30, 0);

  char_recognition(img, job->cfg.mode);
  progress(60, 0);

  box_counts n = count_boxes(job);
  if (verbose)
    std::fprintf(stderr, "# debug: unknown= %d picts= %d boxes= %d\n", n.unknown, n.pictures,
                 n.boxes);
  if (verbose & VERBOSE_DEBUG_IMAGES)
    write_img(DEBUG_IMAGE_NAMES[1], &job->tmp.ppo, img, IMG_MARK_UNKNOWN);
  compare_unknown_with_known_chars(img, job->cfg.mode);
  progress(70, 0);

  try_to_divide_boxes(img, job->cfg.mode);
  progress(80, 0);

  if (verbose & (VERBOSE_SHAPES | VERBOSE_PATTERNS)) output_list(img, job->cfg.list_chars);

  // A width given in the configuration wins. Otherwise, in monospaced text, a doubled centre
  // distance of 40 gives pitch_m 20, and in a line of mean height a gap of 19 between two letters
  // then becomes a space.
  if (job->cfg.space_width == 0) {
    job->cfg.space_width = mono ? pitch_m : pitch_p;
    if (verbose) std::fprintf(stderr, "# set space width to %d\n", job->cfg.space_width);
  }
  list_insert_spaces(img, job->cfg.space_width);
  if (!(job->cfg.mode & MODE_NO_CONTEXT)) context_correction(img);
  store_boxtree_lines(job->cfg.mode);
  progress(90, 0);

  // Counted afresh, as comparing, dividing, inserting spaces and context correction may have
  // changed the list since the first count.
  n = count_boxes(job);
  if (verbose) {
    std::fprintf(stderr, "# debug: (_)= %d picts= %d chars= %d", n.unknown, n.pictures, n.chars);
    for (const char *c = "0123456789ABCDEFGHIJ"; *c; c++) {
      int k = 0;
      list_for_each<box>(&job->res.boxes, [&](box *b) { k += b->c == *c; });
      if (k > 0) std::fprintf(stderr, " (%c)=%d", *c, k);
    }
    std::fprintf(stderr, "\n");
  }
  if (verbose & VERBOSE_DEBUG_IMAGES)
    write_img(DEBUG_IMAGE_NAMES[2], &job->tmp.ppo, img, IMG_SOLID);
  progress(100, 0);
  return 0;
}

}  // namespace tavu
