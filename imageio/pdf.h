// PDF documents read through poppler: each page rendered in grey, in the process, at a chosen
// resolution.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

#include "imageio/page_image.h"

namespace poppler {
class document;
}

namespace tavu {

// Readers accept the header anywhere in the first kilobyte, after junk a mailer or a printer
// put before it.
constexpr std::size_t PDF_HEADER_WINDOW = 1024;

// Whether the file is a PDF document: "%PDF-" within its first kilobyte. The programs tell a
// PDF by it before they load the reader.
inline bool is_pdf(file_bytes file) {
  static const char header[] = "%PDF-";
  const auto window = file.first(std::min(file.size(), PDF_HEADER_WINDOW));
  return std::search(window.begin(), window.end(), header, header + sizeof header - 1) !=
         window.end();
}

// Closes a document with the function of the reader that opened it, which may be a module of
// its own (imageio/modules.h).
struct pdf_close {
  void (*close)(poppler::document *) = nullptr;
  void operator()(poppler::document *doc) const { close(doc); }
};
// A document loaded once for all its pages; it reads the file's bytes, which must outlive it.
using pdf_document = std::unique_ptr<poppler::document, pdf_close>;

// Loads a PDF document. poppler's own diagnostics are shown only when verbose is nonzero.
// Throws image_error for a damaged or encrypted document.
pdf_document open_pdf(file_bytes file, int verbose);
int pdf_page_count(const pdf_document &doc);

// Renders page index (from 0) at dpi pixels per inch into p (p->p newly allocated with malloc
// and owned by the caller). A page larger than the engine's limits at that resolution is
// refused before it is rendered. Throws image_error.
page_resolution render_pdf_page(const pdf_document &doc, int index, int dpi, pix *p);

}  // namespace tavu
