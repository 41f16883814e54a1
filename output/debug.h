// Debug listings and debug images: boxes as character pictures on standard error, the shape
// listing of a page, and pictures of the page with the boxes drawn in.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Bits of the stage argument of write_img.
constexpr int IMG_MARK_UNKNOWN = 0x01;  // hatch the unknown boxes
constexpr int IMG_SOLID = 0x02;         // solid outlines, unknown boxes filled
constexpr int IMG_RECOPY = 0x08;        // start again from the grey levels of the page

// Lists the dx x dy window of p at (x0, y0) as a character picture. With a box its data is
// printed first, and a null p takes the box's own image and bounds as the window. A cs of 0
// is the job's threshold.
void out_b(box *b, pix *p, int x0, int y0, int dx, int dy, int cs);
// The box's own pattern.
void out_x(box *b);
// Two boxes side by side as the page shows them, with the marks left by the fills; b2 may be
// null.
void out_x2(box *b1, box *b2);
// Lists the boxes whose character is in chars ("_" selects the unknown ones, null all); p null
// is each box's own image.
void output_list(pix *p, const char *chars);
// Draws the boxes into ppo, the debug copy of the page img, and writes it to the file name:
// a PGM when the name contains ".pgm", else a BMP with the marks as colours. Returns 0.
int write_img(const char *name, pix *ppo, pix *img, int stage);

}  // namespace tavu
