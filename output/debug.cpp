#include "output/debug.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/components.h"
#include "engine/job.h"
#include "imageio/pcx.h"
#include "imageio/pnm.h"
#include "output/decode.h"

namespace tavu {

namespace {

// About this many columns and rows of a window are printed; larger windows are sampled.
constexpr int LIST_COLUMNS = 80;
constexpr int LIST_ROWS = 40;
// out_x2 samples each box down to about this many columns and rows.
constexpr int PAIR_SIDE = 40;

// out_x2's character of a pixel: dark pixels from the first half, light ones from the second,
// indexed by the marking bits.
constexpr char PAIR_CHARS[] = "OXXXXxx@.,,,,,,,";
constexpr int PAIR_LIGHT = 8;

// Colour marks of the debug copy: the writers' palette shows 0x20 blue and 0x10 red.
constexpr int IMG_MARK_OUTLINE = 0x20;
constexpr int IMG_MARK_UNKNOWN_CELL = 0x10;
// The grey bits that survive a fresh copy.
constexpr int IMG_GREY_BITS = 0xC0;
// put() with this and-mask only sets bits.
constexpr int KEEP_ALL = 255;

// The character of one cell of out_b's picture. The cell is scanned up to its first dark
// pixel; with a box, the box's own image at the same offset shows where the two disagree.
char cell_char(const box *b, const pix *p, int x, int y, int x_end, int y_end, int bx, int by,
               int cs) {
  char c = '.';
  for (int y2 = y; y2 < y_end; y2++)
    for (int x2 = x; x2 < x_end; x2++) {
      const bool dark = pixel(p, x2, y2) < cs;
      if (dark) c = '@';
      if (b && b->p) {
        if (pixel(b->p, x2 + bx, y2 + by) < cs) {
          if (c != '@') c = 'o';
        } else if (c != '.') {
          c = 'O';
        }
      }
      if (dark) return c;
    }
  return c;
}

// One row of out_x2's picture for box b: its row i, every tx-th column.
void append_pair_row(std::string &row, const box *b, int i, int tx) {
  const pix *p = &JOB->src.image;
  const int y = b->y0 + i;
  for (int x = b->x0; x <= b->x1; x += tx) {
    const int light = pixel(p, x, y) < JOB->cfg.cs ? 0 : PAIR_LIGHT;
    row += PAIR_CHARS[marked(p, x, y) + light];
  }
}

bool listed(code_t c, const char *chars) {
  if (!chars) return true;
  if (c != 0 && c < 256 && std::strchr(chars, c)) return true;
  return c == CODE_UNKNOWN && std::strchr(chars, '_');
}

void draw_box(pix *ppo, const box *b, int stage, int s) {
  for (int y = b->y0; y <= b->y1; y += s) {
    put(ppo, b->x0, y, KEEP_ALL, IMG_MARK_OUTLINE);
    put(ppo, b->x1, y, KEEP_ALL, IMG_MARK_OUTLINE);
  }
  for (int x = b->x0; x <= b->x1; x += s) {
    put(ppo, x, b->y0, KEEP_ALL, IMG_MARK_OUTLINE);
    put(ppo, x, b->y1, KEEP_ALL, IMG_MARK_OUTLINE);
  }
  if (b->c == CODE_UNKNOWN && (stage & (IMG_MARK_UNKNOWN | IMG_SOLID)))
    for (int y = b->y0 + 1; y < b->y1; y++)
      for (int x = b->x0 + 1; x < b->x1; x++)
        if (s == 1 || (x + y) % 2) put(ppo, x, y, KEEP_ALL, IMG_MARK_UNKNOWN_CELL);
  if (b->c == CODE_PICTURE) {
    const long long w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    for (int j = 0; j < w; j++) {
      const int y = b->y0 + static_cast<int>(h * j / w);
      put(ppo, b->x0 + j, y, KEEP_ALL, IMG_MARK_OUTLINE);
      put(ppo, b->x1 - j, y, KEEP_ALL, IMG_MARK_OUTLINE);
    }
  }
}

}  // namespace

void out_b(box *b, pix *p, int x0, int y0, int dx, int dy, int cs) {
  if (cs == 0) cs = JOB->cfg.cs;
  if (b && !p) {
    p = b->p;
    x0 = b->x0;
    y0 = b->y0;
    dx = b->x1 - b->x0 + 1;
    dy = b->y1 - b->y0 + 1;
  }
  const int top = y0;
  if (b) {
    std::fprintf(stderr, "\n# list box dots=%d c=%s ac=%s mod=%s line=%d m= %d %d %d %d r= %d %d",
                 b->dots, decode(b->c, FORMAT_ASCII), decode(b->ac, FORMAT_ASCII),
                 decode(b->modifier, FORMAT_ASCII), b->line, b->m1 - y0, b->m2 - y0, b->m3 - y0,
                 b->m4 - y0, b->x - x0, b->y - y0);
    if (b->obj) std::fprintf(stderr, "\n# list box object=%s", b->obj);
    if (b->num_ac > 0) {
      std::fprintf(stderr, "\n# list box char: ");
      for (int i = 0; i < b->num_ac && i < NumAlt; i++)
        std::fprintf(stderr, " %s(%d)", decode(b->tac[i], FORMAT_ASCII), b->wac[i]);
    }
    std::fprintf(stderr, "\n");
    // Show the accents and i-dots above the box.
    if (b->dots > 0 && b->m2 && b->m1 < y0) {
      dy += y0 - b->m1;
      y0 = b->m1;
    }
  }
  if (!p) return;
  const int tx = dx / LIST_COLUMNS + 1, ty = dy / LIST_ROWS + 1;
  std::fprintf(stderr, "# list pattern   x=%4d %4d d=%3d %3d t=%d %d\n", x0, top, dx, dy, tx, ty);
  // A window pixel meets the box's own pixel at the same offset from the box's top-left corner
  // as from the window's, taken before the extension.
  const int bx = b ? b->x0 - x0 : 0, by = b ? b->y0 - top : 0;
  std::string row;
  for (int y = y0; y < y0 + dy; y += ty) {
    row.clear();
    for (int x = x0; x < x0 + dx; x += tx)
      row +=
          cell_char(b, p, x, y, std::min(x + tx, x0 + dx), std::min(y + ty, y0 + dy), bx, by, cs);
    if (b && (y == b->m1 || y == b->m2 || y == b->m3 || y == b->m4)) row += '<';
    if (y == y0 || y == y0 + dy - 1) row += '-';
    row += '\n';
    std::fputs(row.c_str(), stderr);
  }
}

void out_x(box *b) {
  out_b(b, nullptr, 0, 0, 0, 0, JOB->cfg.cs);
}

void out_x2(box *b1, box *b2) {
  if (b2) std::fprintf(stderr, "\n# list 2 patterns");
  int h = b1->y1 - b1->y0 + 1;
  if (b2 && b2->y1 - b2->y0 + 1 > h) h = b2->y1 - b2->y0 + 1;
  const int ty = (b1->y1 - b1->y0) / PAIR_SIDE + 1, tx = (b1->x1 - b1->x0) / PAIR_SIDE + 1;
  std::string row;
  for (int i = 0; i < h; i += ty) {
    row.assign(1, '\n');
    append_pair_row(row, b1, i, tx);
    if (b2) {
      row += "  ";
      append_pair_row(row, b2, i, tx);
    }
    std::fputs(row.c_str(), stderr);
  }
}

void output_list(pix *p, const char *chars) {
  const int cs = JOB->cfg.cs;
  int n = 0;
  list_for_each<box>(&JOB->res.boxes, [&](box *b) {
    const int i = n++;
    if (!listed(b->c, chars)) return;
    pix *img = p ? p : b->p;
    const int holes = num_hole(b->x0, b->x1, b->y0, b->y1, img, cs, nullptr);
    const int objects = num_obj(b->x0, b->x1, b->y0, b->y1, img, cs);
    std::fprintf(stderr, "\n# list shape %3d x=%4d %4d d=%3d %3d h=%d o=%d dots=%d %04x %s", i,
                 b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, holes, objects, b->dots, b->c,
                 decode(b->c, FORMAT_ASCII));
    if (JOB->cfg.verbose & VERBOSE_PATTERNS) out_x(b);
  });
}

int write_img(const char *name, pix *ppo, pix *img, int stage) {
  if (!ppo->p) return 0;  // no debug copy was made
  if ((stage & IMG_RECOPY) && img->p && img->x == ppo->x && img->y == ppo->y) {
    const std::size_t n = static_cast<std::size_t>(img->x) * img->y;
    for (std::size_t i = 0; i < n; i++) ppo->p[i] = img->p[i] & IMG_GREY_BITS;
  }
  // Dotted outlines leave the glyphs readable in the earlier pictures.
  const int s = (stage & IMG_SOLID) ? 1 : 2;
  list_for_each<box>(&JOB->res.boxes, [&](box *b) {
    if (b->c != CODE_SPACE && b->c != CODE_NEWLINE) draw_box(ppo, b, stage, s);
  });
  if (std::strstr(name, ".pgm"))
    writepgm(name, ppo);
  else
    writebmp(name, ppo->p, ppo->x, ppo->y, ppo->bpp, JOB->cfg.verbose);
  return 0;
}

}  // namespace tavu
