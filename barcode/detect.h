// Barcodes on the page: groups of thin, tall, parallel bars become one box that stands for the
// whole barcode and carries the decoded element text; its bars leave the box list.
#pragma once

#include "engine/job.h"

namespace tavu {

// Merges every group of more than five aligned bars of res.boxes into its first bar. Returns 0.
int detect_barcode(job_t *job);
// Measures the bars across the middle row of the box and offers the widths to the decoders:
// the element of the first that accepts them (malloc'ed, owned by the caller), or null.
char *decode_barcode(box *b);

}  // namespace tavu
