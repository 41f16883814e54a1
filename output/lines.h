// Line assembly: turns the boxes of the page, in reading order, into the stored text lines.
#pragma once

#include <string>

#include "engine/job.h"

namespace tavu {

void store_boxtree_lines(int mode);
// Appends text to the line being assembled.
void append_to_line(std::string &line, const char *text);
int calc_median_gap(const lines_t *lines);
int get_least_line_indent(list_t *boxes, int page_width, int dy);
// The n-th stored line, counted from 0, or null.
const char *getTextLine(int n);
void free_textlines();

}  // namespace tavu
