// Context correction: settles glyphs that look alike (I, l, 1, |; O, 0) by their neighbours,
// and repairs a few spacing details around capitals, punctuation and quotes.
#pragma once

#include "engine/pixel.h"

namespace tavu {

int context_correction(pix *p);

// Character classes of the default locale, for codes up to 127 only.
int wisupper(int code);
int wislower(int code);
int wisalpha(int code);
int wisdigit(int code);
int wisspace(int code);

}  // namespace tavu
