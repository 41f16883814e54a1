// Shape distance between two boxes, and the two stages built on it: unknown or doubtful boxes
// take the character of the most similar confidently recognised box of the page, and boxes of
// nearly identical shape can be clustered under one label.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// How different b2 (in p2) looks from b1 (in p1), in per cent: 0 identical, 100 different;
// 99 when there was nothing to compare.
int distance(pix *p1, box *b1, pix *p2, box *b2, int cs);
// Gives every unknown or doubtful box of the page p the character of its closest confident
// box as a candidate, unless mode has MODE_NO_COMPARE. Returns 0.
int compare_unknown_with_known_chars(pix *p, int mode);
// Gives boxes of nearly identical shape a common number and reports the clusters. Returns 0.
int find_same_chars(pix *p);

}  // namespace tavu
