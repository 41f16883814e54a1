// Reading a page image file for the programs: PNM directly, PCX by its sign, everything else
// through the converter of its suffix. Every input is read once, front to back, so that pipes
// and FIFOs are read like files, and no more of it is read than its header declares.
#pragma once

#include <cstdio>

#include "engine/pixel.h"

namespace tavu {

// Reads name ("-" is standard input) into p; throws fatal_error after the reader's message.
void read_image(const char *name, pix *p, int verbose);
// Reads an open stream, PNM or PCX by its first byte, the same way.
void read_image_stream(std::FILE *f, pix *p, int verbose);

}  // namespace tavu
