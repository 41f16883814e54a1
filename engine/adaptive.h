// Uneven backgrounds: tinted paper, a photo's vignetting and side light, a shadow. One
// threshold for the whole page cannot separate print from paper where the paper is darker
// than the print elsewhere, so the page is evened out first: each pixel is divided by an
// estimate of the paper around it, from tiles of the page, and the ordinary threshold follows.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Side of the tiles whose light grey values estimate the paper.
constexpr int BACKGROUND_TILE = 32;

// Rewrites the page as if its paper were white everywhere.
void flatten_background(pix *img);

}  // namespace tavu
