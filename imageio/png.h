// PNG files read straight into the page, for speed: a PNG is the most common page image, and
// going through Leptonica would copy every page twice more.
#pragma once

#include "imageio/page_image.h"

namespace tavu {

// Whether the file starts with the PNG signature.
bool is_png(file_bytes file);

// Decodes a PNG page of 8-bit grey samples, neither interlaced nor transparent (what scanners
// and converters write most), without libpng: the image data is inflated by libdeflate in one
// go, at about twice zlib's speed, and its rows are unfiltered straight into p. False, with
// nothing allocated, for any other kind of PNG and for anything unusual about the file (a
// checksum, a chunk, the amount of image data), which read_png then leaves to libpng.
bool decode_grey_png(file_bytes file, pix *p, page_resolution *res);

// Reads the PNG page into p (p->p newly allocated with malloc and owned by the caller) and
// returns the resolution the file states. Colour becomes the mean of red, green and blue,
// laid over white paper by its transparency; 16-bit samples keep their most significant byte.
// The size is checked before the page is decoded. libpng's messages are shown only when
// verbose is nonzero. Throws image_error.
page_resolution read_png(file_bytes file, pix *p, int verbose);

}  // namespace tavu
