#include "engine/turn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/otsu.h"

namespace tavu {

namespace {

// The page is measured in strips of at least this many pixels, at most MAX_STRIPS across each
// direction: a strip is narrow enough that a slightly tilted line still leaves blank rows in
// it, and wide enough to hold several words, so that the spaces between them do not line up.
constexpr int STRIP = 256;
constexpr int MAX_STRIPS = 8;

// Fewer lines than this in a strip, as on a label or a single line, say too little.
constexpr int MIN_LINES = 3;

int strips_across(int len) {
  return std::clamp(len / STRIP, 1, MAX_STRIPS);
}

// The dark pixels of each row of each vertical strip and of each column of each horizontal
// band, by Otsu's threshold.
struct profiles {
  int w, h;
  int strips, bands;
  std::vector<int> rows;     // strips x h: strip s, row y at s * h + y
  std::vector<int> columns;  // bands x w: band s, column x at s * w + x
};

profiles profiles_of(const pix *img) {
  const int strips = strips_across(img->x), bands = strips_across(img->y);
  profiles p{img->x,
             img->y,
             strips,
             bands,
             std::vector<int>(static_cast<size_t>(strips) * img->y),
             std::vector<int>(static_cast<size_t>(bands) * img->x)};
  const int t = otsu(img->p, img->y, img->x, 0, 0, img->x, img->y, 0);
  // The first column of each strip and the end of the last: column x lies in strip
  // x * strips / width.
  std::vector<int> first(strips + 1, img->x);
  for (int x = img->x - 1; x >= 0; x--) first[static_cast<long>(x) * strips / img->x] = x;
  for (int y = 0; y < img->y; y++) {
    const unsigned char *row = img->p + static_cast<long>(y) * img->x;
    const int band = static_cast<int>(static_cast<long>(y) * bands / img->y);
    int *columns = &p.columns[static_cast<size_t>(band) * img->x];
    for (int s = 0; s < strips; s++) {
      int n = 0;
      for (int x = first[s]; x < first[s + 1]; x++) {
        const int dark = row[x] <= t;
        n += dark;
        columns[x] += dark;
      }
      p.rows[static_cast<size_t>(s) * img->y + y] += n;
    }
  }
  return p;
}

// What the profiles of the strips of one direction say about lines across them.
struct line_evidence {
  long blank = 0, spanned = 0;    // blank rows between the first and last inked row
  long before = 0, after = 0;     // ink before and after the core of each line
  long core = 0;                  // ink in the cores
  long lines = 0, thickness = 0;  // runs of inked rows, and their rows
};

// The strips hold several lines, and enough ink lies outside their cores for ascenders and
// descenders to tell up from down: capitals, figures and bars have little.
bool tells_up_from_down(const line_evidence &e, int strips) {
  const long outside = e.before + e.after;
  return e.lines >= MIN_LINES * strips && 40 * outside >= e.core + outside;
}

// profile holds n strips of len entries; a strip is width pixels wide.
line_evidence lines_across(const std::vector<int> &profile, int n, int len, int width) {
  line_evidence e;
  // A row with no more ink than noise or a stray mark leaves is blank.
  const int blank = width / 64;
  for (int s = 0; s < n; s++) {
    const int *r = &profile[static_cast<size_t>(s) * len];
    int first = 0, last = len - 1;
    while (first < len && r[first] <= blank) first++;
    while (last > first && r[last] <= blank) last--;
    if (first >= last) continue;
    for (int y = first; y <= last; y++) e.blank += r[y] <= blank;
    e.spanned += last - first + 1;
    // Each run of inked rows is a line: its core, the rows with at least half its densest
    // row's ink, holds the small letters.
    for (int y = first; y <= last;) {
      if (r[y] <= blank) {
        y++;
        continue;
      }
      int end = y, most = 0;
      while (end <= last && r[end] > blank) most = std::max(most, r[end++]);
      int c0 = y, c1 = end - 1;
      while (2 * r[c0] < most) c0++;
      while (2 * r[c1] < most) c1--;
      for (int k = y; k < c0; k++) e.before += r[k];
      for (int k = c1 + 1; k < end; k++) e.after += r[k];
      for (int k = c0; k <= c1; k++) e.core += r[k];
      e.lines++;
      e.thickness += end - y;
      y = end;
    }
  }
  return e;
}

}  // namespace

void turn_image(pix *img, int turn) {
  if (turn != 90 && turn != 180 && turn != 270) return;
  const int w = img->x, h = img->y;
  std::vector<unsigned char> from(img->p, img->p + static_cast<long>(w) * h);
  const int nw = turn == 180 ? w : h;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Where the pixel (x, y) of the page as given goes.
      const int nx = turn == 90 ? h - 1 - y : turn == 180 ? w - 1 - x : y;
      const int ny = turn == 90 ? x : turn == 180 ? h - 1 - y : w - 1 - x;
      img->p[static_cast<long>(ny) * nw + nx] = from[static_cast<long>(y) * w + x];
    }
  if (turn != 180) std::swap(img->x, img->y);
}

int find_turn(const pix *img, int verbose) {
  if (img->x <= 0 || img->y <= 0) return 0;
  const profiles p = profiles_of(img);
  const line_evidence across = lines_across(p.rows, p.strips, p.h, p.w / p.strips);
  const line_evidence down = lines_across(p.columns, p.bands, p.w, p.h / p.bands);
  if (verbose)
    std::fprintf(stderr,
                 "# turn: blank rows %ld/%ld, columns %ld/%ld, ink %ld:%ld:%ld, %ld:%ld:%ld\n",
                 across.blank, across.spanned, down.blank, down.spanned, across.before, across.core,
                 across.after, down.before, down.core, down.after);
  if (across.spanned == 0 || down.spanned == 0) return 0;
  // Lines run down the page when clearly more of its columns than of its rows are blank:
  // tables and code leave blank columns too, but fewer than the blank rows between lines. The
  // lines must also be long for their thickness: the letters of a single line across the page
  // leave blank columns between them as well.
  const double rows = static_cast<double>(across.blank) / across.spanned;
  const double columns = static_cast<double>(down.blank) / down.spanned;
  const bool long_lines =
      down.lines > 0 && 4 * down.thickness * p.strips < across.spanned * down.lines;
  if (columns > 1.5 * rows && columns > rows + 0.15 && long_lines)
    return tells_up_from_down(down, p.bands) ? (down.before >= down.after ? 90 : 270) : 0;
  // Upside down only when the print says so clearly.
  if (!tells_up_from_down(across, p.strips)) return 0;
  return 2 * across.after > 3 * across.before ? 180 : 0;
}

void turn_page(job_t *job) {
  pix *img = &job->src.image;
  job->res.frame.width = img->x, job->res.frame.height = img->y;
  int turn = job->cfg.turn;
  if (turn < 0) turn = job->cfg.mode & MODE_NO_TURN_DETECT ? 0 : find_turn(img, job->cfg.verbose);
  if (turn == 0) return;
  turn_image(img, turn);
  job->res.frame.turn = turn;
  if (job->cfg.verbose) std::fprintf(stderr, "# turned the page by %d degrees\n", turn);
}

}  // namespace tavu
