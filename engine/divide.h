// Dividing glued characters: a box reaching into the next text line is cut at its descender
// line; an unknown box is cut into two or three pieces when every piece is then recognised
// with confidence.
#pragma once

#include "engine/pixel.h"

namespace tavu {

int divide_vert_glued_boxes();
int try_to_divide_boxes(pix *p, int mode);

}  // namespace tavu
