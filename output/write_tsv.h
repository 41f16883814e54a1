// TSV: one row per page, block, paragraph, line and word, in twelve tab-separated columns
// (level, page_num, block_num, par_num, line_num, word_num, left, top, width, height, conf,
// text), the table layout OCR scripts commonly read.
#pragma once

#include <string>

#include "output/page.h"

namespace tavu {

// A document is tsv_begin (the header row), then tsv_page for each page (numbered from 0).
std::string tsv_begin();
std::string tsv_page(const page_model &page, int number);

}  // namespace tavu
