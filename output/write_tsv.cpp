/*
 * Writes the page as table rows, going down from page to block, paragraph, line and word. One
 * row_place carries the current numbers down the levels, and row turns it and a box into the
 * leading columns. The caller ends each row itself, after adding the text if it is a word.
 */
#include "output/write_tsv.h"

#include "output/markup.h"

namespace tavu {

namespace {

// Levels of the rows.
constexpr int LEVEL_PAGE = 1;
constexpr int LEVEL_BLOCK = 2;
constexpr int LEVEL_PARAGRAPH = 3;
constexpr int LEVEL_LINE = 4;
constexpr int LEVEL_WORD = 5;
// The confidence of rows that are no words.
constexpr int NO_CONFIDENCE = -1;

// The numbers that locate a row; those of levels below the row's own are 0.
struct row_place {
  int page, block, par, line, word;
};

// Gives the first eleven columns and the tab after them, so that a row without text still has its
// empty twelfth column. The order must match the header in tsv_begin.
std::string row(int level, const row_place &at, int x0, int y0, int x1, int y1, int conf) {
  return format("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t", level, at.page, at.block, at.par,
                at.line, at.word, x0, y0, x1 - x0 + 1, y1 - y0 + 1, conf);
}

}  // namespace

std::string tsv_begin() {
  return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\t"
         "conf\ttext\n";
}

std::string tsv_page(const page_model &page, int number) {
  row_place at{number + 1, 0, 0, 0, 0};
  std::string out =
      row(LEVEL_PAGE, at, 0, 0, page.width - 1, page.height - 1, NO_CONFIDENCE) + "\n";
  for (const page_block &b : page.blocks) {
    // The old block number is read before the assignment, so it goes up by one while paragraph,
    // line and word return to 0.
    at = row_place{number + 1, at.block + 1, 0, 0, 0};
    out += row(LEVEL_BLOCK, at, b.x0, b.y0, b.x1, b.y1, NO_CONFIDENCE) + "\n";
    at.par = 1;
    out += row(LEVEL_PARAGRAPH, at, b.x0, b.y0, b.x1, b.y1, NO_CONFIDENCE) + "\n";
    for (std::size_t i = b.first; i < b.end; i++) {
      const page_line &l = page.lines[i];
      if (l.words.empty()) continue;
      // Lines are numbered within their block and words within their line; lines without words
      // take no number.
      at.line++;
      at.word = 0;
      out += row(LEVEL_LINE, at, l.x0_box, l.y0_box, l.x1_box, l.y1_box, NO_CONFIDENCE) + "\n";
      for (const page_word &w : l.words) {
        at.word++;
        out += row(LEVEL_WORD, at, w.x0, w.y0, w.x1, w.y1, w.confidence);
        const page_item &first = l.items[w.first];
        // A barcode row names its symbology before its data; its confidence is 0 when its
        // check failed.
        if (first.is_barcode) out += first.barcode.symbology + ":";
        out += word_text(l, w) + "\n";
      }
    }
  }
  return out;
}

}  // namespace tavu
