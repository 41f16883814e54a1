// Line assembly: turns the boxes of the page, in reading order, into the stored text lines.
#pragma once

#include <string>

#include "engine/job.h"
#include "output/page.h"

namespace tavu {

// The boxes of the page in reading order as lines of characters, spaces and line breaks; the
// attached elements of the boxes move into the model. mode is cfg.mode (MODE_NO_COMPARE
// shows unknown cells as unknown instead of their best guess).
page_model assemble_page(int mode);
// Assembles the page into res.page and stores its text in the configured encoding in
// res.textlines.
void store_boxtree_lines(int mode);
// Appends text to the line being assembled.
void append_to_line(std::string &line, const char *text);
int calc_median_gap(const lines_t *lines);
int get_least_line_indent(list_t *boxes, int page_width, int dy);
// The n-th stored line, counted from 0, or null.
const char *getTextLine(int n);
void free_textlines();

}  // namespace tavu
