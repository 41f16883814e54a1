// ALTO 4: the page layout in pixels, with text blocks, lines, strings with their confidences
// and the spaces between them.
#pragma once

#include <string>

#include "output/page.h"

namespace tavu {

// ALTO names its barcodes in a tag list that stands before the layout of all pages, so the
// pages are held until the end.
struct alto_document {
  std::string tags, layout;
  int barcodes = 0;
};

// A document is alto_page for each page (numbered from 0), then alto_end.
void alto_page(alto_document &doc, const page_model &page, int number);
std::string alto_end(const alto_document &doc);

}  // namespace tavu
