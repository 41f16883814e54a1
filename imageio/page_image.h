// What the readers of image and document files deliver to the programs: a page's grey image,
// the resolution the file states for it, or the reason the page cannot be read.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>

#include "engine/pixel.h"

namespace tavu {

// A whole file, as read into memory.
using file_bytes = std::span<const unsigned char>;

// Pixels per inch across and down; 0 where the file states none.
struct page_resolution {
  int x = 0;
  int y = 0;
};

// Thrown by these readers with the reason (without the file's name, which the caller knows);
// nothing has been written yet.
struct image_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether a page of width x height pixels fits the engine's limits.
inline bool page_size_fits(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
         width * height <= MAX_IMAGE_PIXELS;
}

}  // namespace tavu
