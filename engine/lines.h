// Text lines: the line table res.lines with four bounds per line (m1 top of capitals, m2 top of
// small letters, m3 baseline, m4 bottom of descenders), and each box's line and bounds.
//
// Bounds are stored as at page column 0; at column x they lie slope_shift(x, dy, W) lower.
#pragma once

#include "engine/job.h"

namespace tavu {

// Finds the text lines of page p, in one pass or (with MODE_ZONING in mode) zone by zone.
// Always 0.
int detect_text_lines(pix *p, int mode);
// Appends the lines among the boxes of the rectangle (x0, y0, dx, dy) to the table. Always 0.
int detect_lines1(pix *p, int x0, int y0, int dx, int dy);
// Cuts the rectangle into zones along wide white gaps and pictures and searches each zone at
// recursion depth r; -1 when r exceeds the depth limit, else 0.
int detect_lines2(pix *p, int x0, int y0, int dx, int dy, int r);
// Gives every box the index and the bounds of its line. Always 0.
int add_line_info();

}  // namespace tavu
