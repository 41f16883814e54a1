// PDF documents read through poppler: each page rendered in grey, in the process, at a chosen
// resolution.
#pragma once

#include <memory>

#include "imageio/page_image.h"

namespace poppler {
class document;
}

namespace tavu {

// Whether the file is a PDF document: "%PDF-" within its first kilobyte.
bool is_pdf(file_bytes file);

struct pdf_close {
  void operator()(poppler::document *doc) const;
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
