// The classification driver: cuts each unknown box into its own cell, runs the cascade on it and
// retries with other filters and thresholds while the result is weak.
#pragma once

#include "engine/pixel.h"

namespace tavu {

int char_recognition(pix *p, int mode);
// Recognises one box at threshold cs; add is 1 for the second attempt with an accent cut off.
code_t whatletter(box *b, int cs, int add);

}  // namespace tavu
