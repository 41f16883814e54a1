// The page model: what the line assembly found on the page, in reading order, for the writers
// of the output formats to read. It holds geometry and character codes only; every writer
// decides for itself how to spell them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/pixel.h"

namespace tavu {

enum class item_kind { character, space, line_break };

// A barcode read from the element the barcode reader attached to its box.
struct page_barcode {
  std::string symbology;  // its usual name ("EAN-13", "Code 128", ...), or "unknown"
  std::string data;       // as the symbology defines it: no leading 0 of an EAN-8, no asterisks
  std::string check;      // "ok", "failed", or "none" where the code carries no check
  // Where the data value lies in the element, as the reader wrote it.
  std::size_t code_at = 0, code_size = 0;
};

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
  bool is_barcode = false;
  page_barcode barcode;  // when is_barcode: what the element says
};

// Characters of a line between word spaces and line breaks; a barcode is a word of its own.
struct page_word {
  std::size_t first, last;  // its items, both included
  int x0, y0, x1, y1;
  int confidence;  // 0..100, that of its least certain character
};

// The boxes of the page that belong to one entry of the line table, in reading order, with
// that entry's bounds (as at page column 0).
struct page_line {
  int number;  // the entry; 0 for boxes outside every line
  int x0, x1, m1, m2, m3, m4;
  std::vector<page_item> items;
  std::vector<page_word> words;
  int x0_box = 0, y0_box = 0, x1_box = -1, y1_box = -1;  // its characters' bounds
};

// Consecutive lines of the page that form one text block.
struct page_block {
  std::size_t first, end;  // its lines, end excluded; only lines with words
  int x0, y0, x1, y1;
};

struct page_model {
  std::string image;  // the name the page was read from
  int width = 0, height = 0;
  int xres = 0, yres = 0;  // pixels per inch as the file states them, 0 when it does not
  int dy = 0;              // rows a text line descends over the full page width
  // Word spaces and indentation were measured (the mean character width is known).
  bool spaced = false;
  std::vector<page_line> lines;
  std::vector<page_block> blocks;
};

// The confidence of a character, 0..100: the weight of its shown code among the candidates.
int confidence_of(const page_item &it);
// Words, line bounds and blocks of a page whose lines are assembled. In zoned pages a block
// ends where the next line starts above the last one or beside it (a new column or zone).
void find_words_and_blocks(page_model &page, bool zoned);
// The barcode an attached element describes; is_barcode stays false for another element.
void read_barcode(page_item &it);

}  // namespace tavu
