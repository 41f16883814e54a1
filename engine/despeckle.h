// Salt-and-pepper specks: single dark pixels on the paper and single light pixels in the
// print, as a noisy scanner or a fax line leaves them. Dust removal later takes whole small
// objects, and with them the dots of i and j and the points of punctuation, so a speck is
// taken by its own shape instead: a pixel with at most one neighbour of its own class (of the
// eight around it) takes the mean grey of the others. A dot of two by two pixels or more stays.
// On clean print the same shape is the tip of a hairline or a serif, and the few there are
// are left alone: only a speckled page is despeckled.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// A page is speckled when at least one pixel in this many is a speck.
constexpr long SPECKLED_PAGE = 1000;

// Removes the specks of a speckled page; a pixel is dark below threshold. Returns how many
// pixels changed.
long despeckle(pix *img, int threshold);

}  // namespace tavu
