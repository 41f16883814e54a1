// The secondary engines: ocr1, the engine for the single upright stroke of the letter l that the
// cascade asks first, and ocr2, a diagnostic listing of the longest straight lines of a map.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Proposes 'l' (at most 99) or refuses the glyph; answers CODE_UNKNOWN either way, so that the
// recognizers after it may still propose I, 1 or |.
code_t ocr1(box *b, pix *cell, int cs);
// Prints the ten longest, mutually distinct black lines of the map on standard output.
void ocr2(const pix *p, int cs);

}  // namespace tavu
