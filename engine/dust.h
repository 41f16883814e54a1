// Cleaning: dust specks, single light pixels inside strokes, ragged borders of large glyphs,
// and the late removal of specks in the margins and of boxes nested in other boxes.
#pragma once

#include "engine/job.h"

namespace tavu {

int remove_dust(job_t *job);
int smooth_borders(job_t *job);
// The mean width of the first dark run of the box's inner rows, rounded.
int mean_thickness(const box *b);
int remove_rest_of_dust();

}  // namespace tavu
