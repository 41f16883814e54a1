// Image files read through Leptonica: PNG, JPEG, TIFF (every page), GIF, WebP, JPEG 2000 and
// BMP, told apart by their content, whatever the file is called. PNM and PCX stay with the
// engine's own readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/page_image.h"

namespace tavu {

// The format's name ("PNG", "TIFF", ...) when the file is in one of these formats, else null.
const char *leptonica_format(file_bytes file);

// Where a TIFF's page lies, and the size its directory states.
struct tiff_directory {
  std::uint64_t offset;
  long long width, height;
};

// The pages of a file in one of these formats: one, or each directory in the chain of a TIFF.
struct image_pages {
  int count = 1;
  std::vector<tiff_directory> tiff;
  // Why the chain of a TIFF's directories breaks off before its end, or empty; the pages
  // before the break are read.
  std::string damage;
};

// Finds the pages. The chain of a TIFF is followed without decoding anything, each directory
// checked to lie inside the file, to hold a page size and not to come round again.
image_pages leptonica_pages(file_bytes file);

// Reads page index (from 0) of a file in one of these formats into p (p->p newly allocated
// with malloc and owned by the caller) and returns the resolution the file states. Colour
// becomes the mean of red, green and blue, a JPEG its luminance. The size is checked before
// the page is decoded. The libraries' own diagnostics are shown only when verbose is nonzero.
// Throws image_error.
page_resolution read_leptonica_page(file_bytes file, const image_pages &pages, int index, pix *p,
                                    int verbose);

}  // namespace tavu
