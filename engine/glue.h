// Gluing broken characters: a box and a neighbour on its text line become one box when one of
// three shape rules says they are parts of one glyph (an i's dot, a broken top, a detached
// stem).
#pragma once

#include "engine/pixel.h"

namespace tavu {

int glue_broken_chars(pix *p);

}  // namespace tavu
