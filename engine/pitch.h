// Word pitch: the rhythm of the glyphs, measured before recognition, and the insertion of space
// and line-break boxes after it.
#pragma once

#include "engine/job.h"

namespace tavu {

// The pitch of the last page measured: from the letter gaps (pitch_p) and from the distances
// of the glyph centres (pitch_m), and whether the text looked monospaced. They keep the values
// of an earlier page when a page gives nothing to measure.
extern int pitch_p, pitch_m, mono;

void measure_pitch();
int list_insert_spaces(pix *p, int spc);
// -1, 0 or 1 as *a is less than, equal to or greater than *b (for qsort).
int intcompare(const int *a, const int *b);

}  // namespace tavu
