// The glyph classifier cascade: settles punctuation by geometry, then asks the secondary
// engine and the recognizers in their fixed order.
#pragma once

#include "engine/pixel.h"
#include "recognition/glyphs/glyphs.h"

namespace tavu {

// Step 1 of the cascade: the context of a box and its cell.
glyph_ctx make_glyph_ctx(tavu::box *b, pix *cell, int cs);

// Classifies one prepared glyph; the recognised code or CODE_UNKNOWN.
code_t ocr0(tavu::box *b, pix *cell, int cs);

}  // namespace tavu
