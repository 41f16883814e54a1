// The page model: what the line assembly found on the page, in reading order, for the writers
// of the output formats to read. It holds geometry and character codes only; every writer
// decides for itself how to spell them.
#pragma once

#include <string>
#include <vector>

#include "engine/pixel.h"

namespace tavu {

enum class item_kind { character, space, line_break };

// One box of a line: a character (also an unknown cell or a picture), a word space or the
// break before a new line. Bounds are inclusive.
struct page_item {
  item_kind kind;
  int x0, y0, x1, y1;
  // A space: its width in text spaces. A character: the indentation in text spaces it gets
  // when it opens an output line. Either may be zero or negative (then nothing is written).
  int spaces = 0;
  int blank_lines = 0;      // a line break: blank lines before the next line
  code_t code = 0;          // a character: the code the text shows
  bool recognised = false;  // a character: the code is the box's own, not an alternative
  int num_ac = 0;           // the candidates of the box, best first
  code_t tac[NumAlt] = {};
  int wac[NumAlt] = {};
  std::string element;  // a character: the element attached to it (a barcode), or empty
};

// The boxes of the page that belong to one entry of the line table, in reading order, with
// that entry's bounds (as at page column 0).
struct page_line {
  int number;  // the entry; 0 for boxes outside every line
  int x0, x1, m1, m2, m3, m4;
  std::vector<page_item> items;
};

struct page_model {
  int width = 0, height = 0;
  // Word spaces and indentation were measured (the mean character width is known).
  bool spaced = false;
  std::vector<page_line> lines;
};

}  // namespace tavu
