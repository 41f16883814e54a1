// Skew measurement: the page is not rotated; its slope is kept as the number of rows a text
// line descends over the page width (res.lines.dy).
#pragma once

#include "engine/job.h"

namespace tavu {

// Measures the slope of the page and stores it in res.lines.dy. Always 0.
int detect_rotation_angle(job_t *job);
// The mean offset between neighbouring glyphs, scaled by 1024 (1024, 0 when no pair exists);
// it only warns about a strong rotation. Always 0.
int new_detect_rotation_angle(job_t *job, int *dx, int *dy);
// Draws the measured slope through row y into the debug image. Always 0.
int mark_rotation_angle(pix *p, int y);

// How far a text line has descended at column x of an image width wide, for the slope dy.
inline int slope_shift(int x, int dy, int width) {
  if (width <= 0) return 0;
  return static_cast<int>(static_cast<long long>(x) * dy / width);
}

}  // namespace tavu
