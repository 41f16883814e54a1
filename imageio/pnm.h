// PNM reading (directly, or through an external converter chosen by the file name's suffix)
// and the PGM, PPM and PBM writers. Every error writes its message and throws fatal_error.
#pragma once

#include <cstdio>

#include "engine/pixel.h"

namespace tavu {

// Reads the picture named name ("-" is standard input) into p; p->p is newly allocated with
// malloc and owned by the caller.
void readpgm(const char *name, pix *p, int verbose);
// Opens a picture file for reading; a file that cannot be opened, a directory, or with
// regular_only anything but a regular file, gives error 201.
std::FILE *open_picture(const char *name, bool regular_only = false);
// Reads a PNM stream that is already open; an image of more than max_pixels pixels gives
// error 246.
void readpgm_file(std::FILE *f, pix *p, int verbose, long long max_pixels = MAX_IMAGE_PIXELS);
// The converter command for name, or null when name is read directly.
const char *testsuffix(const char *name);
// The next character of a PNM header or plain sample stream, comments removed.
int read_char(std::FILE *f);

void writepgm(const char *name, pix *p);
void writeppm(const char *name, pix *p);
void writepbm(const char *name, pix *p);
// Writes p as a raw bitmap to a stream that is already open; the caller closes it.
void writepbm_file(std::FILE *f, pix *p);

}  // namespace tavu
