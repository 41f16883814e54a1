// The candidate list of a box: weighted proposals of the recognizers, best first.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Proposes code for b with weight (0..100, 100 certain); the list stays sorted and holds each
// code once; the first candidate is b's character. Returns 0.
int setac(box *b, int code, int weight);
// The weight of code among b's candidates, 0 when it is none of them.
int testac(box *b, int code);
// 1 when ch belongs to the character set (plain characters, ranges a-z, \- and \\).
int my_strchr(const char *set, int ch);

}  // namespace tavu
