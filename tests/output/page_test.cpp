/*
 * These tests build page items and lines by hand and check the steps that prepare them for output.
 * read_barcode() takes an attached element apart, find_words_and_blocks() groups the items of each
 * line into words and the lines into blocks, and small helpers give text and confidence. Words and
 * blocks refer to items and lines by index, so the items have to be complete, barcodes included,
 * before they are grouped. The last test checks the page properties written by hocr_page().
 */
#include "output/page.h"

#include <gtest/gtest.h>

#include <string>

#include "output/markup.h"
#include "output/write_hocr.h"

namespace tavu {
namespace {

struct barcode_case {
  const char *element, *symbology, *data, *check;
};

// UPC elements are told apart by their digits: nine with a leading 0 are EAN-8, thirteen with a
// leading 0 are UPC-A, and both drop that 0; other thirteen-digit codes are EAN-13. A crc of 0
// means the check passed. For Code 39, where a check character is optional, crc must equal the
// last data character: Q matches in TAVU39Q, but X does not match B, which counts as no check
// rather than a failed one.
TEST(PageModel, BarcodesByTheirUsualNamesAndData) {
  // The second row has data that itself looks like a crc attribute, so the data must end at the
  // last match and not at the first.
  const barcode_case cases[] = {
      {"<barcode type=\"128\" chars=\"2\" code=\"Hi\" crc=\"0\" error=\"0.000\" />", "Code 128",
       "Hi", "ok"},
      {"<barcode type=\"128\" chars=\"5\" code=\"a\" crc=\"b\" crc=\"7\" error=\"0.1\" />",
       "Code 128", "a\" crc=\"b", "failed"},
      {"<barcode type=\"UPC\" chars=\"9\" code=\"096385074\" crc=\"0\" error=\"0.000\" />", "EAN-8",
       "96385074", "ok"},
      {"<barcode type=\"UPC\" chars=\"13\" code=\"0036000291452\" crc=\"0\" error=\"0.000\" />",
       "UPC-A", "036000291452", "ok"},
      {"<barcode type=\"UPC\" chars=\"13\" code=\"5901234123457\" crc=\"3\" error=\"0.000\" />",
       "EAN-13", "5901234123457", "failed"},
      {"<barcode type=\"UPC_addon\" chars=\"2\" code=\"12\" error=\"0.000\" />", "EAN-2", "12",
       "none"},
      {"<barcode type=\"UPC_addon\" chars=\"5\" code=\"52495\" error=\"0.000\" />", "EAN-5",
       "52495", "none"},
      {"<barcode type=\"39\" chars=\"9\" code=\"*TAVU39Q*\" crc=\"Q\" error=\"0.058\" />",
       "Code 39", "TAVU39Q", "ok"},
      {"<barcode type=\"39\" chars=\"5\" code=\"*AB*\" crc=\"X\" error=\"0.058\" />", "Code 39",
       "AB", "none"},
      {"<barcode type=unknown />", "unknown", "", "none"},
  };
  for (const barcode_case &c : cases) {
    page_item it{};
    it.element = c.element;
    read_barcode(it);
    // Stops here on failure, since the barcode fields mean nothing for an element that was not
    // read as a barcode.
    ASSERT_TRUE(it.is_barcode) << c.element;
    EXPECT_EQ(it.barcode.symbology, c.symbology) << c.element;
    EXPECT_EQ(it.barcode.data, c.data) << c.element;
    EXPECT_EQ(it.barcode.check, c.check) << c.element;
  }
  page_item other{};
  other.element = "<!-- a comment -->";
  read_barcode(other);
  EXPECT_FALSE(other.is_barcode);
}

TEST(PageModel, OnlyTheDataOfAnElementIsEscaped) {
  page_item it{};
  // The data holds a raw quote, so it cannot be cut at the next quote; the quotes around the
  // attributes must come through unescaped.
  it.element = "<barcode type=\"128\" chars=\"5\" code=\"a&<\"'\" crc=\"0\" error=\"0.000\" />";
  read_barcode(it);
  EXPECT_EQ(escaped_element(it),
            "<barcode type=\"128\" chars=\"5\" code=\"a&amp;&lt;&quot;&apos;\" crc=\"0\" "
            "error=\"0.000\" />");
}

TEST(PageModel, CharacterConfidenceIsTheWeightOfTheShownCode) {
  page_item it{};
  it.kind = item_kind::character;
  it.code = 'l';
  it.recognised = true;
  EXPECT_EQ(confidence_of(it), 100);  // no proposal at all
  it.num_ac = 2;
  it.tac[0] = 'I', it.wac[0] = 90;
  it.tac[1] = 'l', it.wac[1] = 80;
  EXPECT_EQ(confidence_of(it), 80);
  it.code = '1';  // set by a later stage without a proposal: the best weight stands for it
  EXPECT_EQ(confidence_of(it), 90);
  it.recognised = false;
  // An unrecognised character has no confidence, even though its proposals still carry weights.
  EXPECT_EQ(confidence_of(it), 0);
}

// Makes an item with one proposal, whose weight is therefore its confidence. The height is fixed
// at 10 to 20, so items belong to the same line unless a test moves them.
page_item item(item_kind kind, int x0, int x1, int spaces = 1, int weight = 100) {
  page_item it{};
  it.kind = kind;
  it.x0 = x0, it.x1 = x1, it.y0 = 10, it.y1 = 20;
  it.spaces = spaces;
  it.code = 'a';
  it.recognised = true;
  it.num_ac = 1;
  it.tac[0] = 'a', it.wac[0] = weight;
  return it;
}

TEST(PageModel, WordsEndAtShownSpacesAndLineBreaksAndBarcodesStandAlone) {
  page_model page;
  page_line l{};
  l.number = 1;
  // The space at index 2 shows no spaces, so items 0 to 3 form one word, and its confidence is the
  // lowest weight in it, 70. The space at index 4 ends that word. Item 6 follows item 5 without a
  // space but becomes a word of its own because it is a barcode.
  l.items = {item(item_kind::character, 0, 5, 0, 90), item(item_kind::character, 6, 9, 0, 70),
             item(item_kind::space, 10, 11, 0),  // too narrow for the text: no word space
             item(item_kind::character, 12, 15),      item(item_kind::space, 16, 30),
             item(item_kind::character, 31, 35),      item(item_kind::character, 36, 80)};
  l.items[6].element = "<barcode type=\"128\" chars=\"1\" code=\"x\" crc=\"0\" error=\"0\" />";
  read_barcode(l.items[6]);
  page.lines.push_back(l);
  page_line second{};
  second.number = 2;
  second.items = {item(item_kind::line_break, 0, 0), item(item_kind::character, 0, 4)};
  // Moves the second line to 50 to 60, below the first, so the common block ends at y1 = 60.
  for (page_item &it : second.items) it.y0 += 40, it.y1 += 40;
  page.lines.push_back(second);
  find_words_and_blocks(page, false);

  const std::vector<page_word> &w = page.lines[0].words;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].first, 0u);
  EXPECT_EQ(w[0].last, 3u);
  EXPECT_EQ(w[0].x1, 15);
  EXPECT_EQ(w[0].confidence, 70);
  EXPECT_EQ(w[1].first, 5u);
  EXPECT_EQ(w[1].last, 5u);
  EXPECT_EQ(word_text(page.lines[0], w[2]), "x");
  EXPECT_EQ(page.lines[0].x1_box, 80);
  ASSERT_EQ(page.blocks.size(), 1u);
  EXPECT_EQ(page.blocks[0].end, 2u);
  EXPECT_EQ(page.blocks[0].y1, 60);

  // Zoned, a line beside the last one opens a block.
  page.blocks.clear();
  // Takes back the results of the first run, with x1_box below x0_box as the empty box, so that
  // the second run starts from the items alone.
  for (page_line &line : page.lines) line.words.clear(), line.x0_box = 0, line.x1_box = -1;
  // The second line now starts at x = 200, clear of the first, which ends at 80.
  for (page_item &it : page.lines[1].items) it.x0 += 200, it.x1 += 200;
  find_words_and_blocks(page, true);
  EXPECT_EQ(page.blocks.size(), 2u);
}

TEST(PageModel, TextThatXmlCannotCarryIsReplaced) {
  EXPECT_EQ(text_of('a'), "a");
  EXPECT_EQ(text_of(0x00E9), "\xC3\xA9");
  // The replacement is U+FFFD, the bytes EF BF BD in UTF-8. 0xD800 is half of a surrogate pair and
  // 0xFFFF is no XML character, so neither may reach the file.
  EXPECT_EQ(text_of('\t'), "\xEF\xBF\xBD");
  EXPECT_EQ(text_of(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(text_of(0xFFFF), "\xEF\xBF\xBD");
  EXPECT_EQ(text_of(CODE_UNKNOWN), "_");
}

TEST(HocrPage, TheResolutionOfTheFileIsTheScanResolution) {
  page_model page;
  page.width = 100, page.height = 50, page.image = "scan.png";
  // Without a known resolution the property is left out rather than written with zeros.
  EXPECT_EQ(hocr_page(page, 0).find("scan_res"), std::string::npos);
  page.xres = 300, page.yres = 600;
  EXPECT_NE(hocr_page(page, 0).find("bbox 0 0 100 50; ppageno 0; scan_res 300 600\">"),
            std::string::npos);
}

}  // namespace
}  // namespace tavu
