// The recognition driver: runs every stage of the recognition of one page in its fixed order,
// and the progress channel through which it reports how far it got.
#pragma once

#include "engine/job.h"

namespace tavu {

// 0 after a complete run; 1 when the page holds no dark object.
int pgm2asc(job_t *job);

// Opens the progress channel: "-" is standard output, null or "" only closes it.
int ini_progress(const char *path);
// Reports the overall position and the position inside the current stage, in per cent; a
// negative number keeps the last value.
void progress(int overall, int stage);

}  // namespace tavu
