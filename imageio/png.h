// PNG files read by libpng row by row straight into the page: a PNG is the most common page
// image, and going through Leptonica would copy every page twice more.
#pragma once

#include "imageio/page_image.h"

namespace tavu {

// Whether the file starts with the PNG signature.
bool is_png(file_bytes file);

// Reads the PNG page into p (p->p newly allocated with malloc and owned by the caller) and
// returns the resolution the file states. Colour becomes the mean of red, green and blue,
// laid over white paper by its transparency; 16-bit samples keep their most significant byte.
// The size is checked before the page is decoded. libpng's messages are shown only when
// verbose is nonzero. Throws image_error.
page_resolution read_png(file_bytes file, pix *p, int verbose);

}  // namespace tavu
