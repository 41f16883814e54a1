// Melted serifs: two letters joined only by a thin band along the top or bottom of their box
// (touching foot or head serifs) are cut apart in the page image and split into two boxes.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Searches every unknown box of res.boxes along its top, then its bottom edge. Always 0.
int remove_melted_serifs(pix *p);

}  // namespace tavu
