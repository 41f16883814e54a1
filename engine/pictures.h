// Picture removal: frames around content are dropped so that the text inside them becomes
// ordinary text, and overlapping picture pieces are merged into one picture.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// 1 when an edge of a lies within b's extent widened by one pixel, in both directions: a lies
// inside b or a corner of a lies in b; not when a encloses b on both sides.
int box_nested(const box *a, const box *b);
// 1 when a lies inside b with one pixel of tolerance.
int box_covered(const box *a, const box *b);
// Deletes the frames and merges the picture pieces of res.boxes. Barcode boxes (pictures with
// an attached text) are left as they are. Always 0.
int remove_pictures();

}  // namespace tavu
