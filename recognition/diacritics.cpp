#include "recognition/diacritics.h"

#include "engine/components.h"
#include "output/compose.h"
#include "recognition/glyphs/notation.h"

namespace tavu {

namespace {

// Boxes lower than this are never examined.
constexpr int MIN_HEIGHT = 5;

}  // namespace

int testumlaut(box *b, int cs, int mode, int *code) {
  const pix *p = b->p;
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2, m3 = b->m3;
  if (y1 - y0 + 1 < MIN_HEIGHT || 4 * y0 > 3 * m2 + m3) return UMLAUT_NONE;
  const glyph::view page{p, cs, x0, y0, x1 - x0 + 1, y1 - y0 + 1};

  // The separation row: the first empty row in the upper half, for a box reaching below the
  // middle of the ascender zone.
  int ys = y0;
  if (2 * y1 > m1 + m2) {
    int y = y0;
    while (2 * y < y0 + y1 && page.Black(x0, x1, y, y)) y++;
    if (2 * y < y0 + y1) {
      ys = y;
      int f = ys + 1;
      while (2 * f <= y0 + y1 && page.Empty(x0, x1, f, f)) f++;
      if (mode & UMLAUT_CUT_MARK) b->y0 = f;
    }
  }
  if (ys <= y0) {
    if (mode) b->dots = 0;
    return UMLAUT_NONE;
  }
  const int e = ys - 1;
  if (e <= y0) {
    if (code) *code = 0;
    return UMLAUT_NONE;
  }

  // Left limit: what enters the mark's rows from a neighbour on the left is skipped, up to
  // the middle of the frame.
  int g = x0;
  if (page.Black(x0 - 1, x0 - 1, y0, e))
    while (g < (x0 + x1) / 2 && page.Black(g, g, y0, e)) g++;
  const int w = x1 - g;

  int result = UMLAUT_NONE, diacritic = 0;
  const bool touches_neighbour = (page.Black(g, g, y0, e) && page.Black(g - 1, g - 1, y0, e)) ||
                                 (page.Black(x1, x1, y0, e) && page.Black(x1 + 1, x1 + 1, y0, e));
  if (page.Black(g, x1 + 1, y0, e) && !touches_neighbour) {
    result = UMLAUT_ONE_MARK;
    int i = y0;
    while (i < ys && page.Empty(g, x1, i, i)) i++;
    while (i < ys && page.Black(g, x1, i, i)) i++;
    int j = g;
    while (j < x1 && page.Empty(j, j, y0, i)) j++;
    while (j < x1 && page.Black(j, j, y0, i)) j++;
    int k = j;
    while (k < x1 && page.Empty(k, k, y0, i)) k++;
    if (j < x1 && k < x1 && j < k && w > 2 && num_obj(g, x1, y0, e, p, cs) > 1 &&
        page.row(y0 + (ys - y0) / 4, g, x1) == 2 && page.row(ys - (ys - y0) / 2 - 1, g, x1) == 2) {
      while (2 * ys < y0 + y1 && page.Empty(g, x1, ys, ys)) ys++;
      diacritic = MOD_DIAERESIS;
      result = UMLAUT_TWO_DOTS;
    }
    if (mode & UMLAUT_CUT_MARK) b->y0 = ys;
  } else {
    // No accent: only the empty rows above the body are dropped.
    int y = y0;
    while (2 * y < y0 + y1 && page.Empty(x0, x1, y, y)) y++;
    if (mode) b->y0 = y;
  }

  if (result == UMLAUT_ONE_MARK) {
    const int r0 = y0, yb = ys - 1, h = ys - r0;
    auto R = [&](int y) { return page.R(g, y, w); };
    auto L = [&](int y) { return page.L(x1, y, w); };
    auto X = [&](int y) { return page.row(y, g, x1); };
    const int lt = R(r0), rt = L(r0), lb = R(yb), rb = L(yb);
    const bool solid = page.Solid(g, x1, r0, yb);
    // Each later rule that matches replaces the code of an earlier one.
    if (lb - rb + 1 < lt - rt) diacritic = MOD_ACUTE_ACCENT;  // leans up to the right
    if (3 * h < w + 1 && solid) diacritic = MOD_MACRON;
    if (w + 1 < 2 * h && h < 2 * w + 2 && solid) diacritic = MOD_DOT_ABOVE;
    if (lt - rt < lb - rb - 1) diacritic = MOD_GRAVE_ACCENT;  // leans up to the left
    const int w8 = (x1 - x0 + 1) / 8;
    if ((lb - w8 < lt || R(ys - 2) - w8 < lt) && (rb - w8 < rt || L(ys - 2) - w8 < rt) &&
        X(r0) == 1 && (X(yb) == 2 || X(ys - 2) == 2))
      diacritic = MOD_CIRCUMFLEX_ACCENT;
    const int z = (x1 - x0 + 1) / 10;
    const bool caron = (lt < lb - z || R(r0 + 1) < lb - z) && (rt < rb - z || L(r0 + 1) < rb - z) &&
                       (X(r0) == 2 || X(r0 + 1) == 2) && X(yb) == 1;
    if (caron) diacritic = MOD_CARON;
    if ((x1 - x0 + 1) / 16 + 1 < lt + lb - 2 * R((yb + r0) / 2) && w > 10 && caron)
      diacritic = MOD_BREVE;
    if (w > 3 && yb - r0 > 1 && lb < lt && rt < rb && X(r0) == 2 && X(yb) == 2)
      diacritic = MOD_TILDE;
    if (w > 2 && yb - r0 > 2 && X((yb + r0) / 2) > 1 && page.col((g + x1) / 2, r0, yb) > 1 &&
        num_hole(g, x1, r0, yb, p, cs, nullptr) == 1)
      diacritic = MOD_RING_ABOVE;
  }

  if (mode) {
    b->dots = result;
    b->modifier = static_cast<code_t>(diacritic);
  }
  if (code) *code = diacritic;
  return result;
}

}  // namespace tavu
