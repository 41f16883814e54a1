/*
 * Boxes are put into a job by hand, store_boxtree_lines() turns them into finished text lines, and
 * getTextLine() reads these back by index. The line table of the job decides on blank lines and
 * indentation, so tests that need either fill it before storing. Both functions work on the job
 * that the fixture sets up, without being handed it. In XML format the same call produces page
 * markup in place of plain text.
 */
#include "output/lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;

struct line_store : job_fixture {
  // The image is declared as 100 by 100 over this single byte. Tests on this fixture must
  // therefore stay with code that does not read the pixels.
  unsigned char pixels[1] = {255};
  line_store() { job.src.image = pix{pixels, 100, 100, 1}; }

  // Boxes are appended, so the order of the calls is the order of the text. Spaces and line breaks
  // are boxes too, added with number -1. The returned pointer lets a test change the box before
  // the lines are stored.
  box *add(int c, int line, int x0, int x1, int number = 1) {
    box *b = malloc_box(nullptr);
    b->c = static_cast<code_t>(c);
    b->ac = CODE_UNKNOWN;
    b->line = line;
    b->x0 = x0;
    b->x1 = x1;
    b->y0 = 0;
    b->y1 = 9;
    b->number = number;
    list_app(&job.res.boxes, b);
    return b;
  }
  // Real lines start at index 1 in these tests, so lines.num is one more than the number of lines
  // set.
  void set_line(int i, int m1, int m2, int m3, int m4) {
    lines_t &l = job.res.lines;
    l.m1[i] = m1, l.m2[i] = m2, l.m3[i] = m3, l.m4[i] = m4, l.x0[i] = 0, l.x1[i] = 99;
  }
  std::vector<std::string> stored() {
    std::vector<std::string> v;
    for (int i = 0; const char *s = getTextLine(i); i++) v.push_back(s);
    return v;
  }
};

TEST(LineStore, BlankLinesForEachMedianGapBeyondSevenQuarters) {
  line_store t;
  // Gaps 8, 20 and 8: the median is 8 and the limit 14.
  t.job.res.lines.num = 4;
  // A gap runs from m3 of one line to m2 of the next: 36 - 16 = 20, then 52 - 44 = 8. The first 8
  // is the distance from the top of the page.
  t.set_line(1, 2, 8, 16, 18);
  t.set_line(2, 30, 36, 44, 46);
  t.set_line(3, 48, 52, 60, 62);
  EXPECT_EQ(calc_median_gap(&t.job.res.lines), 8);
  t.add('a', 1, 0, 5);
  t.add('\n', 2, 0, 5, -1);
  t.add('b', 2, 0, 5);
  t.add('\n', 3, 0, 5, -1);
  t.add('c', 3, 0, 5);
  store_boxtree_lines(0);
  // The gap of 20 exceeds the limit 14 by 6, which gives one blank line, kept as an extra "\n" at
  // the end of the text before it. The gap of 8 gives none.
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"a\n", "b", "c"}));
  EXPECT_EQ(getTextLine(-1), nullptr);
  EXPECT_EQ(getTextLine(3), nullptr);
  // Reading resumes where it stopped, and goes back when asked for an earlier line.
  EXPECT_STREQ(getTextLine(2), "c");
  EXPECT_STREQ(getTextLine(0), "a\n");
  EXPECT_STREQ(getTextLine(1), "b");
  // Releasing the lines must also reset the remembered reading position, or the next read would go
  // on inside the freed list.
  free_textlines();
  list_app(&t.job.res.textlines, strdup("new"));
  EXPECT_STREQ(getTextLine(0), "new");
  EXPECT_EQ(getTextLine(1), nullptr);
}

TEST(LineStore, BlankLinesBetweenMostLinesAreKept) {
  // Five lines, a blank line after three of them (gaps 22) and none after one (gap 8): a page
  // of short paragraphs. The gap within a paragraph is the quarter of the gaps, not their
  // median, and the distance of the first line from the top (3) is no gap between lines.
  line_store t;
  t.job.res.lines.num = 6;
  int top = 0;
  for (int i = 1; i <= 5; i++) {
    t.set_line(i, top, top + 3, top + 9, top + 12);
    top += i == 2 ? 14 : 28;
  }
  for (int i = 1; i <= 5; i++) {
    if (i > 1) t.add('\n', i, 0, 5, -1);
    t.add('a' + i - 1, i, 0, 5);
  }
  store_boxtree_lines(0);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"a\n", "b", "c\n", "d\n", "e"}));
}

TEST(LineStore, TwoMedianGapsBeyondTheLimitGiveTwoBlankLines) {
  line_store t;
  t.job.res.lines.num = 4;
  t.set_line(1, 2, 8, 16, 18);
  t.set_line(2, 40, 46, 54, 56);  // distance 30: e = 16, then 8
  t.set_line(3, 58, 62, 70, 72);
  t.add('a', 1, 0, 5);
  t.add('\n', 2, 0, 5, -1);
  t.add('b', 2, 0, 5);
  store_boxtree_lines(0);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"a\n\n", "b"}));
}

TEST(LineStore, SpacesIndentationAndAlternatives) {
  line_store t;
  t.job.res.mX = 10;
  t.add('a', 0, 30, 35);  // 20 pixels right of the least indent: two spaces
  // A space box gives as many spaces as fit its width: from 36 to 60 there is room for two at mX =
  // 10.
  t.add(' ', 0, 36, 60, -1);
  box *u = t.add(CODE_UNKNOWN, 0, 61, 65);
  u->ac = 'e';
  t.add(CODE_UNKNOWN, 0, 66, 70);
  t.add('z', 0, 10, 12);  // sets the least indent
  store_boxtree_lines(0);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"  a  e_z"}));
}

TEST(LineStore, LinesAreIndentedFromTheLeastIndentedLine) {
  line_store t;
  t.job.res.mX = 10;
  t.job.res.lines.num = 3;
  t.set_line(1, 0, 3, 9, 12);
  t.set_line(2, 20, 23, 29, 32);
  t.job.res.lines.x0[1] = 10;  // each line starts at its own first box
  t.job.res.lines.x0[2] = 40;
  t.add('a', 1, 10, 15);
  t.add('\n', 2, 40, 45, -1);
  t.add('b', 2, 40, 45);  // 30 pixels further in: three spaces
  store_boxtree_lines(0);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"a", "   b"}));
}

TEST(LineStore, UnknownMarkInsteadOfTheAlternativeWhenComparingIsOff) {
  line_store t;
  t.job.res.mX = 0;  // no spaces, no indentation
  box *u = t.add(CODE_UNKNOWN, 0, 40, 45);
  u->ac = 'e';
  t.add(' ', 0, 46, 80, -1);
  t.add('x', 0, 81, 85);
  store_boxtree_lines(MODE_NO_COMPARE);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"_x"}));
}

TEST(LineStore, AttachedElementFollowsItsBoxAndIsReleased) {
  line_store t;
  box *b = t.add(CODE_PICTURE, 0, 0, 40);
  b->obj = strdup("<barcode type=unknown />");
  t.add('a', 0, 41, 45);
  store_boxtree_lines(0);
  EXPECT_EQ(t.stored(), (std::vector<std::string>{"_<barcode type=unknown />\na"}));
  // The element's text now lives in the stored line, and the pointer is cleared so that nobody
  // uses or frees it again.
  EXPECT_EQ(b->obj, nullptr);
}

TEST(LineStore, XmlElementsWithCandidates) {
  line_store t;
  t.job.cfg.output_format = FORMAT_XML;
  t.job.res.lines.num = 2;
  t.set_line(1, 0, 3, 9, 12);
  box *b = t.add('a', 1, 0, 5);
  b->num_ac = 3;
  // The first candidate becomes the value attribute and only the others are listed in achars,
  // while weights has all three. The '<' shows that candidates are escaped.
  const code_t tac[] = {'a', '<', 'c'};
  const int wac[] = {90, 80, 70};
  std::memcpy(b->tac, tac, sizeof tac);
  std::memcpy(b->wac, wac, sizeof wac);
  store_boxtree_lines(0);
  // Sizes include both ends, so a box from 0 to 5 has dx 6 and a line from 0 to 99 has dx 100. All
  // the markup lands in a single stored text.
  EXPECT_EQ(t.stored(), (std::vector<std::string>{
                            "<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
                            "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
                            "<line x=\"0\" y=\"0\" dx=\"100\" dy=\"12\" value=\"1\">\n"
                            " <space x=\"0\" y=\"0\" dx=\"6\" dy=\"10\" />\n"
                            " <box x=\"0\" y=\"0\" dx=\"6\" dy=\"10\" value=\"a\" numac=\"3\" "
                            "weights=\"90,80,70\" achars=\"&lt;,c\" />\n"
                            "</line>\n"
                            "</block>\n</page>\n"}));
}

TEST(LineStore, AppendingNothingIsReported) {
  std::string line = "ab";
  ::testing::internal::CaptureStderr();
  // An empty text is only reported; the "abc" below shows that the line was left as it was.
  append_to_line(line, "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n#BUG: appending 0 to a line makes no sence!");
  append_to_line(line, "c");
  EXPECT_EQ(line, "abc");
}

}  // namespace
}  // namespace tavu
