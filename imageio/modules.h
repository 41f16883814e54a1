// The readers that bring large libraries with them live in modules of their own, loaded the
// first time a file needs them: Leptonica with the image libraries below it, poppler with its
// font, colour and security libraries. Linked into the program, they would cost every run,
// PNM pages too, some 6 MiB and a few milliseconds of loading.
#pragma once

#include <string>

#include "imageio/leptonica.h"
#include "imageio/pdf.h"

namespace tavu {

// What the image module exports as tavu_image_reader: the functions of imageio/leptonica.h.
struct image_reader {
  decltype(&leptonica_format) format;
  decltype(&leptonica_pages) pages;
  decltype(&read_leptonica_page) read;
};

// What the PDF module exports as tavu_pdf_reader: the functions of imageio/pdf.h.
struct pdf_reader {
  decltype(&open_pdf) open;
  decltype(&pdf_page_count) page_count;
  decltype(&render_pdf_page) render;
};

// Where a module or add-on installed with the programs lies: beside the running program, as
// in the build tree, or else in the library directory's "tavu" directory relative to it.
std::string installed_module(const char *file);

// The readers, their module loaded on the first call. Throw image_error when it cannot be.
const image_reader &image_module();
const pdf_reader &pdf_module();

}  // namespace tavu

// The tables the modules export, found by these names.
extern "C" {
__attribute__((visibility("default"))) extern const tavu::image_reader tavu_image_reader;
__attribute__((visibility("default"))) extern const tavu::pdf_reader tavu_pdf_reader;
}
