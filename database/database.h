// The learned-character database: example patterns stored as bitmap files in a directory and
// listed in its "db.lst", matched against unknown boxes by shape distance, and taught on the
// console.
#pragma once

#include "engine/job.h"

namespace tavu {

// Reads every pattern of the database directory (cfg.db_path, or "./db/") into res.patterns.
// 1 when "db.lst" cannot be opened. A pattern file that cannot be read throws fatal_error.
int load_db();
// Adds the window of b as a new pattern file and list line of the database directory: 0 when
// stored, 1 when the list (or a new pattern file) cannot be written, 2 when memory is
// exhausted, -1 when the window cannot be copied. No existing file is ever overwritten.
int store_db(box *b);
// Shape distance of box1 (in p1) from box2 (in p2), from 0 (identical) to 100.
int distance2(const pix *p1, const box *box1, const pix *p2, const box *box2, int cs);
// The character of the pattern closest to b, or CODE_UNKNOWN when none is close enough; the
// closest one is proposed as a candidate in any case. With MODE_TEACH the user is asked what
// a box no pattern fits shows; a pattern to be stored that the database cannot take throws
// fatal_error after store_db's message.
code_t ocr_db(box *b);
// Releases res.patterns: the loaded patterns with their images and texts, and the list
// elements of taught boxes, which belong to res.boxes. Call it before job_free.
void free_patterns(job_t *job);

}  // namespace tavu
