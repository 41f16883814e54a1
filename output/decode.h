// Character codes in the seven output encodings.
#pragma once

namespace tavu {

// The byte string representing code in the output encoding format (FORMAT_* of job.h; any
// other value is taken as UTF-8). A built result lives in a ring of eight slots and stays
// valid until eight further calls.
const char *decode(int code, int format);

}  // namespace tavu
