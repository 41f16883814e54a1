// The glyph classifier cascade: settles punctuation by geometry, then asks the secondary
// engine and the recognizers in their fixed order.
#pragma once

#include "engine/components.h"
#include "engine/pixel.h"

namespace tavu {

// What every recognizer gets: the glyph's box and its prepared cell.
struct glyph_ctx {
  tavu::box *box;
  pix *cell;      // the glyph alone, x 0..W-1, y 0..H-1 from the frame's top-left
  int cs;         // threshold of this attempt: black is below it
  int ascender;   // reaches into the ascender and capital zone
  int descender;  // reaches into the descender zone
  holes_t holes;  // over the frame on the page
};

// Step 1 of the cascade: the context of a box and its cell.
glyph_ctx make_glyph_ctx(tavu::box *b, pix *cell, int cs);
// Whether the box, as its bounds are now, reaches into the ascender and capital zone and into
// the descender zone of its line.
bool reaches_ascender_zone(const tavu::box *b);
bool reaches_descender_zone(const tavu::box *b);

// Classifies one prepared glyph; the recognised code or CODE_UNKNOWN.
code_t ocr0(tavu::box *b, pix *cell, int cs);

}  // namespace tavu
