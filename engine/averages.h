// Size averages: the normal character size of the page, and oversized objects marked as
// pictures.
#pragma once

#include "engine/job.h"

namespace tavu {

// Marks every box more than four times the mean width or height that does not stand in a row
// of at least five similar boxes as a picture, then recomputes the averages. -1 when no box
// has been counted yet, else 0.
int detect_pictures(job_t *job);
// Recomputes res.mX and res.mY over the boxes that look like characters. Always 0.
int calc_average();

}  // namespace tavu
