// PCX reading and the 8-bit palette BMP writer used for the debug images. Every error writes
// its message and throws fatal_error.
#pragma once

#include <cstdio>

#include "engine/pixel.h"

namespace tavu {

// Set by read_b at the end of the file or on a read error.
extern int err;

// The first byte of every PCX file.
constexpr int PCX_ZSOFT_SIGN = 10;

void readpcx(const char *name, pix *p, int verbose);
// Reads a PCX file that is already open; the palette at its end needs a seekable stream.
void readpcx_file(std::FILE *f, pix *p, int verbose);
// Reads a PCX stream from its current position, one that cannot seek (a pipe) included.
void readpcx_stream(std::FILE *f, pix *p, int verbose);
int read_b(std::FILE *f);

void writebmp(const char *name, const unsigned char *pixels, int x, int y, int bpp, int verbose);

}  // namespace tavu
