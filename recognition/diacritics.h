// Diacritic detection: a separate mark above the letter body (an accent, the two dots of a
// diaeresis, a ring) is found by the empty row under it and classified by its shape.
#pragma once

#include "engine/pixel.h"

namespace tavu {

// Bits of the mode of testumlaut. Any non-zero mode records the result in the box and lets
// its top edge move down over empty rows; UMLAUT_CUT_MARK also moves it below the mark.
constexpr int UMLAUT_RECORD = 0x01;
constexpr int UMLAUT_CUT_MARK = 0x02;

// Results of testumlaut, also kept in the box's dots.
constexpr int UMLAUT_NONE = 0;      // no separate mark, or one that is no accent
constexpr int UMLAUT_ONE_MARK = 1;  // one mark above the body
constexpr int UMLAUT_TWO_DOTS = 2;  // two dots side by side

// Looks for a mark above the body of box b at threshold cs. When a separation row is found,
// the diacritic code (0 when the mark is no accent) is stored in *code, if code is not null;
// otherwise *code is left alone.
int testumlaut(box *b, int cs, int mode, int *code);

}  // namespace tavu
