// The recognition driver: runs every stage of the recognition of one page in its fixed order,
// and the progress channel through which it reports how far it got.
#pragma once

#include <string>

#include "engine/job.h"

namespace tavu {

// The debug images that VERBOSE_DEBUG_IMAGES writes into the working directory, in the order
// the stages write them.
constexpr const char *DEBUG_IMAGE_NAMES[] = {"out10.bmp", "out20.bmp", "out30.bmp"};

// 0 after a complete run; 1 when the page holds no dark object.
int pgm2asc(job_t *job);

// Opens the progress channel: "-" is standard output, null or "" only closes it. -1 when the
// file cannot be opened or, when closing, when the lines written to it did not all arrive.
int ini_progress(const char *path);
// Reports the overall position and the position inside the current stage, in per cent; a
// negative number keeps the last value.
void progress(int overall, int stage);
// Writes a line "# TEXT" to the progress channel, when it is open: where a run of many pages is.
void progress_note(const std::string &text);

}  // namespace tavu
