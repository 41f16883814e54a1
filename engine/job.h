// The job record: everything about the page being recognised, and the configuration that
// steers the stages. Exactly one job runs at a time; JOB points to it.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/list.h"
#include "engine/pixel.h"

namespace tavu {

constexpr int MAXlines = 1024;

// Bits of cfg.mode.
constexpr int MODE_USE_DB = 0x02;
constexpr int MODE_ZONING = 0x04;
constexpr int MODE_NO_COMPARE = 0x08;
constexpr int MODE_NO_DIVIDE = 0x10;
constexpr int MODE_NO_CONTEXT = 0x20;
constexpr int MODE_CLUSTER = 0x40;
constexpr int MODE_TEACH = 0x80;
constexpr int MODE_DB_ONLY = 0x100;
// The stages that prepare a degraded page before the threshold (each in its own file).
constexpr int MODE_INVERT = 0x200;            // the page is white on dark: invert it
constexpr int MODE_NO_INVERT_DETECT = 0x400;  // never find an inverted page by itself
constexpr int MODE_NO_TURN_DETECT = 0x800;    // never find a turned page by itself
constexpr int MODE_NO_ADAPTIVE = 0x1000;      // keep the background as it is
constexpr int MODE_UPSCALE = 0x2000;          // enlarge a page of small text
constexpr int MODE_NO_DESPECKLE = 0x4000;     // keep isolated specks
constexpr int MODE_NO_THICKEN = 0x8000;       // keep thin broken print as it is

// Bits of cfg.verbose.
constexpr int VERBOSE_DETAIL = 0x01;  // threshold, line info, spaces, line assembly
constexpr int VERBOSE_SHAPES = 0x02;
constexpr int VERBOSE_PATTERNS = 0x04;
constexpr int VERBOSE_RECOGNITION = 0x08;
constexpr int VERBOSE_LINES = 0x10;
constexpr int VERBOSE_DEBUG_IMAGES = 0x20;

// Output encodings of cfg.output_format.
constexpr int FORMAT_ISO8859_1 = 0;
constexpr int FORMAT_TEX = 1;
constexpr int FORMAT_HTML = 2;
constexpr int FORMAT_XML = 3;
constexpr int FORMAT_NCR = 4;
constexpr int FORMAT_UTF8 = 5;
constexpr int FORMAT_ASCII = 6;

// The text line table. Entry 0 holds no line; bounds are stored as at page column 0.
struct lines_t {
  int num;
  int dy;  // rows a text line descends over the full page width
  int m1[MAXlines];
  int m2[MAXlines];
  int m3[MAXlines];
  int m4[MAXlines];
  int x0[MAXlines];
  int x1[MAXlines];
};

struct page_model;

// How the page the stages read was made from the page as given: turned clockwise by turn
// degrees, then enlarged scale times. The structured output maps its boxes back through it.
struct page_frame {
  int turn;           // 0, 90, 180 or 270
  int scale;          // 1 or more
  int width, height;  // of the page as given
};

// Where the last read of the stored text lines stopped: line n is element e (null: none yet).
struct textline_cursor {
  int n;
  list_element *e;
};

struct job_t {
  struct {
    const char *name;
    pix image;
    // The page's resolution in pixels per inch across and down, as its file states it (or as
    // a PDF page was rendered); 0 when unknown.
    int xres, yres;
  } src;
  struct {
    pix ppo;
    int filter;
    // Maps of the glyph being classified (its cell, the page around it), which the shape
    // primitives read instead of the pixels they cover; null when none.
    const ink_map *ink[2];
    // Runs of the glyph cascade on this page, for its work budget.
    long long cascade_runs;
  } tmp;
  struct {
    list_t patterns;
    list_t boxes;
    list_t textlines;
    lines_t lines;
    int mX, mY;
    int sumX, sumY;
    int numC;
    textline_cursor textline_read;
    page_model *page;  // what the line assembly found, owned by the job; null before
    page_frame frame;
  } res;
  struct {
    int cs;
    int space_width;
    int mode;
    int dust_size;
    int digits_only;
    int verbose;
    int output_format;
    const char *list_chars;
    const char *db_path;
    const char *char_filter;
    int turn;  // degrees 0, 90, 180 or 270 to turn the page clockwise first; -1: find out
  } cfg;
};

extern job_t *JOB;

void job_init(job_t *job);
void job_free(job_t *job);

// Thrown by the image-file readers and writers after they have written their message: such an
// error ends the program with status 1, or the translation with an error status inside a host.
struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline int current_pixel_filter() {
  return JOB->tmp.filter;
}

inline const ink_map *job_ink_map(const pix *p, int cs) {
  const job_t *job = JOB;
  const ink_map *const *ink = job->tmp.ink;
  const ink_map *m = ink[0] && ink[0]->p == p   ? ink[0]
                     : ink[1] && ink[1]->p == p ? ink[1]
                                                : nullptr;
  return m && m->cs == cs && m->filter == job->tmp.filter ? m : nullptr;
}

}  // namespace tavu
