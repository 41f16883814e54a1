#include "recognition/ocr0.h"

#include <cstdio>
#include <cstdlib>

#include "engine/job.h"
#include "recognition/candidates.h"
#include "recognition/cascade.h"
#include "recognition/diacritics.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"
#include "recognition/ocr1.h"

namespace tavu {

using glyph::mulf;

bool reaches_ascender_zone(const box *b) {
  const int y0 = b->y0, y1 = b->y1, m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
  // A glyph lying low on a sloping line is judged with its top raised by its overhang.
  return 2 * y0 <= m1 + m2 ||
         (y0 < m2 && y1 > m3 && 2 * y1 < m3 + m4 && 2 * (y0 - (y1 - m3)) <= m1 + m2);
}

bool reaches_descender_zone(const box *b) {
  return 2 * b->y1 >= b->m3 + b->m4;
}

glyph_ctx make_glyph_ctx(box *b, pix *cell, int cs) {
  glyph_ctx g{b, cell, cs, reaches_ascender_zone(b), reaches_descender_zone(b), {}};
  num_hole(b->x0, b->x1, b->y0, b->y1, b->p, cs, &g.holes);
  return g;
}

namespace {

// The dash and the underscore: a solid bar much wider than high. Returns '-' when certain.
code_t dash_or_underscore(box *b, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m2 = b->m2, m3 = b->m3, m4 = b->m4;
  if (!(2 * dy < m3 - m2 && 3 * dx >= 4 * dy && dx > 4)) return CODE_UNKNOWN;
  const int t = dy > 2 ? 1 : 0;
  if (!page.Solid(x0 + dx / 8 + 1, x1 - dx / 8 - 1, y0 + dy / 8 + t, y1 - dy / 8 - t))
    return CODE_UNKNOWN;
  if (b->dots) {
    setac(b, '=', 97);
    return CODE_UNKNOWN;
  }
  int w = dx <= 2 * dy ? 98 : 100;
  if (dx <= 3 * dy) mulf(w, 99);
  if (m4 == 0) {
    mulf(w, 96);
    setac(b, '-', w);
  } else if (y1 < m3) {
    setac(b, '-', w);
    if (w > 99) return '-';
  } else {
    if (dx < 2 * dy) mulf(w, 98);
    if (2 * dx < 3 * dy) mulf(w, 98);
    setac(b, '_', w);
  }
  return CODE_UNKNOWN;
}

// Two solid bars with a gap between them, wider than their stack is tall: the square dots
// of a colon make a narrow, tall stack.
code_t equals_sign(box *b, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  if (!(dy > 2 && dx > 4 && dx > dy)) return CODE_UNKNOWN;
  const int d = dx / 10;
  int y = y0;
  while (y < y1 && !page.Black(x0 + d, x1 - d, y, y)) y++;
  if (page.Solid(x0 + d, x1 - d, y, y) && page.Empty(x0, x1, (y + y1) / 2, (y + y1) / 2) &&
      page.Solid(x0 + d, x1 - d, y1, y1)) {
    setac(b, '=', 100);
    return '=';
  }
  return CODE_UNKNOWN;
}

// The rows holding black from the top (a, up to the first empty row) and from the bottom (b),
// each counted up to half the height. False when the top part reaches half the height.
bool dot_heights(const box *b, const glyph::view &page, int dy, int &a, int &c) {
  a = 0;
  while (a < dy / 2 && page.Black(b->x0, b->x1, b->y0 + a, b->y0 + a)) a++;
  if (a >= dy / 2) return false;
  c = 0;
  while (c < dy / 2 && page.Black(b->x0, b->x1, b->y1 - c, b->y1 - c)) c++;
  return true;
}

code_t colon(box *b, const glyph_ctx &g, const glyph::view &page, int dx, int dy) {
  if (!(2 * b->y0 > b->m1 + b->m2 && b->y1 <= b->m3 + 1 && dy > 5 && dy >= 2 * dx))
    return CODE_UNKNOWN;
  int a, c;
  if (!dot_heights(b, page, dy, a, c)) return CODE_UNKNOWN;
  int w = 100;
  if (c == 3 && b->y1 > b->m3) w = (66 * w + 3300) / 100;
  if (g.descender) mulf(w, 99);
  if (b->dots != 1) mulf(w, 96);
  setac(b, ':', w);
  return w > 99 ? ':' : CODE_UNKNOWN;
}

code_t semicolon(box *b, const glyph::view &page, int dx, int dy) {
  if (!(2 * b->y0 > b->m1 + b->m2 && 4 * b->y1 >= b->m2 + 3 * b->m3 && dy > 5 && dx > 1 &&
        dy > 2 * dx))
    return CODE_UNKNOWN;
  int a, c;
  if (!dot_heights(b, page, dy, a, c) || c < a) return CODE_UNKNOWN;
  int w = 100;
  if (c == a && b->y1 <= b->m3) w = (64 * w + 3300) / 100;
  if (c - a < dy / 8) mulf(w, 99);
  setac(b, ';', w);
  return w > 99 ? ';' : CODE_UNKNOWN;
}

// A pixel outside a disc of 60 % or inside beyond 140 % of the frame's half sizes is a defect.
bool round_dot(const box *b, const glyph::view &page, int dx, int dy) {
  for (int x = b->x0; x <= b->x1; x++)
    for (int y = b->y0; y <= b->y1; y++) {
      const long u = (2 * x - b->x0 - b->x1) * 1000L / dx;
      const long v = (2 * y - b->y0 - b->y1) * 1000L / dy;
      const long r = u * u + v * v;
      const bool black = page.black(x, y);
      if ((!black && r < 600L * 600) || (black && r > 1400L * 1400)) return false;
    }
  return true;
}

void full_stop(box *b, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
  if (!(3 * dy < m4 - m1 && std::abs(dx - dy) < (dx + dy) / 4 + 2 && 3 * y1 >= m2 + 2 * m3 &&
        5 * y0 >= 2 * m2 + 3 * m3))
    return;
  int w = 99;
  if (!round_dot(b, page, dx, dy)) return;
  const int d = x1 - x0;
  const int a = page.R(x0, y0, d), c = page.R(x0, y1, d);
  if (a > c && page.L(x1, y0, d) < page.L(x1, y1, d)) return;
  if (b->dots) {
    setac(b, ':', 99);
    w = (64 * w + 3366) / 100;
  }
  setac(b, '.', w);
}

void comma(box *b, const glyph_ctx &g, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
  if (!(3 * dy < 2 * (m4 - m1) && 2 * y0 > m2 + m3)) return;
  const glyph::view cell = glyph::frame_of(&g).cell;
  if (!(2 * dx < 3 * dy || cell.Empty(0, dx / 2, dy / 2, dy - 1))) return;
  int w = 2 * dy >= m4 - m1 ? 98 : 100;
  const int d = x1 - x0;
  const int a = page.R(x0, y0, d), c = page.R(x0, y1, d);
  const int e = page.L(x1, y0, d), f = page.L(x1, y1, d);
  if (a > c && e < f) {
    mulf(w, 99);
  } else {
    if (page.R(x0, (y0 + y1 + 1) / 2, dx) < dx / 2) mulf(w, 98);
    if (page.L(x1, y1, dx) < dx / 2) mulf(w, 98);
    const int t = dy > 5 ? 1 : 0;
    if (page.L(x0, y1 - t, dx) > (dx + 1) / 2 && page.L(x0, y1, dx) > (dx + 1) / 2) mulf(w, 96);
  }
  if (b->dots == 1) {
    setac(b, ';', w);
    mulf(w, 99);
  }
  setac(b, ',', w);
}

code_t apostrophe_or_quote(box *b, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
  if (!(2 * dy < m4 - m1 && 2 * y0 < m1 + m2 && 3 * y1 < m2 + 2 * m3)) return CODE_UNKNOWN;
  int w = 2 * y1 >= m2 + m3 ? 96 : 100;
  if (3 * y1 >= m3 + 2 * m2) mulf(w, 96);
  if (page.Black(x0, x1, (m2 + m3) / 2, m4)) mulf(w, 98);
  code_t ch;
  if (dx > 4 && page.row(y1) == 2) {
    ch = '"';
    if (page.Black((x0 + x1) / 2, (x0 + x1) / 2, y0, y1)) mulf(w, 96);
  } else {
    ch = '\'';
    if (page.row(y0) != 1) mulf(w, 96);
    if (page.row((y0 + y1) / 2) != 1) mulf(w, 98);
    if (dy < dx) mulf(w, 96);
  }
  setac(b, ch, w);
  return w > 99 ? ch : CODE_UNKNOWN;
}

// The small marks above the x-height: tilde and circumflex.
bool high_small_mark(const box *b, int dx, int dy, int min_dx) {
  return 2 * dy < b->m4 - b->m1 && dx >= dy && dx > min_dx && dy > 1 && 2 * b->y0 < b->m1 + b->m2 &&
         3 * b->y1 < b->m3 + 2 * b->m2;
}

// The tilde of running text stands in the middle of the small letters, where a dash does; the
// one of some fonts stands high, like a circumflex.
void tilde(box *b, const glyph::view &page, int dx, int dy) {
  const bool middle = 2 * dy < b->m3 - b->m2 && 3 * dx >= 2 * dy && dx > 3 && dy > 1 &&
                      b->y0 > b->m2 - (b->m3 - b->m2) / 4 && 2 * b->y1 < b->m2 + b->m3 + dy;
  if (!high_small_mark(b, dx, dy, 3) && !middle) return;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  // Both ends low on the left and high on the right, or one stroke rising to a crest in the
  // left quarter and falling to a trough in the right one (the wave of the serif fonts, whose
  // trough lies below its left end).
  const int xl = x0 + dx / 4, xr = x1 - dx / 4;
  const bool ends = page.R(x0, y0, dx) > page.R(x0, y1, dx) &&
                    page.L(x1, y0, dx) < page.L(x1, y1, dx) && page.row(y0) == 2 &&
                    page.row(y1) == 2;
  const bool wave = page.D(xl, y0, dy) < page.D(xr, y0, dy) &&
                    page.U(xl, y1, dy) > page.U(xr, y1, dy) && page.col((x0 + x1) / 2) == 1 &&
                    page.col(xl) == 1 && page.col(xr) == 1;
  if (ends || (middle && wave)) setac(b, '~', 99);
}

void circumflex(box *b, const glyph::view &page, int dx, int dy) {
  if (!high_small_mark(b, dx, dy, 2)) return;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int e8 = dx / 8;
  const int a = page.R(x0, y0, dx), c = page.L(x1, y0, dx);
  const bool left_falls = a > page.R(x0, y1, dx) - e8 || a > page.R(x0, y1 - 1, dx) - e8;
  const bool right_falls = c > page.L(x1, y1, dx) - e8 || c > page.L(x1, y1 - 1, dx) - e8;
  if (left_falls && right_falls && page.row(y0) == 1 &&
      (page.row(y1) == 2 || page.row(y1 - 1) == 2))
    setac(b, '^', 99);
}

// Looks once more for an accent the driver did not find: ink that starts in the upper quarter
// of the box, ends in an empty row above its middle, and is more than a fifth as high as the
// zone above the small letters.
void late_accent_check(box *b, const glyph::view &page, int dx, int dy) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0;
  const int half = y0 + dy / 2;
  int i1 = b->m1;
  while (i1 < half && page.Empty(x0 + dx / 4, x1, i1, i1)) i1++;
  int y = i1;
  if (i1 < y0 + dy / 4) {
    while (y < half && page.Black(x0, x1, y, y)) y++;
    if (y >= half) return;
  }
  if (y < half && 5 * (y - i1 + 1) > b->m2 - b->m1)
    testumlaut(b, page.cs, UMLAUT_CUT_MARK, nullptr);
}

}  // namespace

code_t ocr0(box *b, pix *cell, int cs) {
  glyph_ctx g = make_glyph_ctx(b, cell, cs);
  const int dx = b->x1 - b->x0 + 1, dy = b->y1 - b->y0 + 1;
  const glyph::view page = glyph::frame_of(&g).page;

  // An appendix in the descender zone that stands apart from the glyph is cut off.
  if (2 * b->y0 < b->m2 + b->m3 && b->m4 > b->m3 && 2 * b->y1 > b->m3 + b->m4) {
    for (int y = (b->m2 + b->m3) / 2; 2 * y < b->m3 + b->m4; y++) {
      if (page.Black(b->x0, b->x1, y, y)) continue;
      const int xm = (b->x0 + b->x1) / 2;
      if (page.Empty(xm, xm, y, b->m4) && y > b->y0) b->y1 = y;
      break;
    }
  }

  code_t r = dash_or_underscore(b, page, dx, dy);
  if (r != CODE_UNKNOWN) return r;
  if ((r = equals_sign(b, page, dx, dy)) != CODE_UNKNOWN) return r;
  if ((r = colon(b, g, page, dx, dy)) != CODE_UNKNOWN) return r;
  if ((r = semicolon(b, page, dx, dy)) != CODE_UNKNOWN) return r;
  full_stop(b, page, dx, dy);
  comma(b, g, page, dx, dy);
  if ((r = apostrophe_or_quote(b, page, dx, dy)) != CODE_UNKNOWN) return r;
  tilde(b, page, dx, dy);
  circumflex(b, page, dx, dy);
  if (b->dots == 0) late_accent_check(b, page, dx, dy);

  if (JOB->cfg.digits_only) return ocr0n(&g);
  r = ocr1(b, cell, cs);
  if (r != CODE_UNKNOWN) return r;
  bool first = true;
  for (const cascade_step &step : cascade) {
    if (!first && r != CODE_UNKNOWN && b->num_ac > 0 && b->wac[0] > 99) break;
    first = false;
    r = step.recognizer(&g);
  }

  if (b->num_ac == 0 && r != CODE_UNKNOWN) std::fprintf(stderr, "<!--ERROR 576-->");
  if (b->num_ac > 0 && b->wac[0] > 95) {
    r = b->tac[0];
    b->c = r;
  }
  for (int k = 0; k < b->num_ac; k++)
    if (b->tac[k] == r) {
      r = b->tac[0];
      break;
    }
  return r;
}

}  // namespace tavu
