// The frame of the page the stages read within the page as given: a page turned or enlarged
// before the threshold is recognised as the stages see it, and the boxes of the structured
// output are mapped back into the page as given.
#pragma once

#include "engine/job.h"

namespace tavu {

struct page_model;

// The point (x, y) of the working page, in the page as given.
void map_point_to_given(const page_frame &f, int &x, int &y);
// The boxes of the page in the page as given. On a page turned by 90 or 270 degrees the text
// lines run down the page as given: their records keep only the rectangle (x0, m1, x1, m4),
// and the page has no slope and its lines no base line (m2, m3 are 0).
void map_page_to_given(page_model &page, const page_frame &f);

}  // namespace tavu
