// hOCR 1.2: the page as XHTML with ocr_page, ocr_carea, ocr_par, ocr_line and ocrx_word
// elements carrying their boxes, base lines and word confidences.
#pragma once

#include <string>

#include "output/page.h"

namespace tavu {

// A document is hocr_begin, one hocr_page per page (numbered from 0), hocr_end.
std::string hocr_begin();
std::string hocr_page(const page_model &page, int number);
std::string hocr_end();

}  // namespace tavu
