// Inverted pages: white print on a dark ground (a negative, a screen shot of a dark theme).
// Every stage reads dark print on light paper, so such a page is inverted before anything
// else reads its grey values.
#pragma once

#include "engine/job.h"

namespace tavu {

// Most of the page lies in the dark class of Otsu's threshold: print never covers that much.
bool page_is_inverted(const pix *img);
// Inverts the page when MODE_INVERT says so, or unless MODE_NO_INVERT_DETECT when the page is
// inverted; true when it was inverted.
bool invert_dark_page(job_t *job);

}  // namespace tavu
