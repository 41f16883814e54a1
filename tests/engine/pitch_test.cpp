#include "engine/pitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;

struct row_of_boxes : job_fixture {
  unsigned char pixel_data[1] = {255};
  pix page{pixel_data, 1000, 1000, 1};

  box *add(int x0, int x1, int line = 1, int y0 = 10, int y1 = 30) {
    box *b = malloc_box(nullptr);
    b->x0 = x0, b->x1 = x1, b->y0 = y0, b->y1 = y1;
    b->c = 'x';
    b->line = line;
    b->number = 1;
    b->p = &page;
    list_app(&job.res.boxes, b);
    return b;
  }
  void set_line(int i, int m1, int m4, int x0) {
    job.res.lines.m1[i] = m1, job.res.lines.m4[i] = m4, job.res.lines.x0[i] = x0;
  }
  // The list as characters, '|' for a line break.
  std::string codes() {
    std::string s;
    list_for_each<box>(&job.res.boxes, [&](box *b) { s += b->c == '\n' ? '|' : char(b->c); });
    return s;
  }
};

TEST(Pitch, MonospacedDigits) {
  row_of_boxes t;
  t.job.res.mX = 10, t.job.res.mY = 20;
  // Glyphs of different widths centred on a grid of 16 pixels.
  const int widths[] = {10, 6, 10, 8, 10, 10, 4, 10, 10, 8};
  for (int i = 0; i < 10; i++) t.add(16 * i + 8 - widths[i] / 2, 16 * i + 7 + widths[i] / 2);
  ::testing::internal::CaptureStderr();
  measure_pitch();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(mono, 1);
  EXPECT_EQ(pitch_m, 16);  // the 40th percentile of the doubled distances, halved
}

TEST(Pitch, WordSpacesTellMonospacedTextFromFigures) {
  // Groups of four glyphs on a grid of 16 pixels, the groups a word space apart: a whole
  // pitch in monospaced text, half a pitch between figures of a proportional font. Three
  // groups are too few to judge the spaces by.
  struct {
    int groups, space;
    int mono;
  } cases[] = {{10, 16, 1}, {10, 32, 1}, {10, 8, 0}, {10, 6, 0}, {3, 8, 1}};
  for (const auto &c : cases) {
    row_of_boxes t;
    t.job.res.mX = 10, t.job.res.mY = 20;
    int x = 0;
    for (int group = 0; group < c.groups; group++) {
      for (int i = 0; i < 4; i++, x += 16) t.add(x + 3, x + 12);
      x += c.space;
    }
    ::testing::internal::CaptureStderr();
    measure_pitch();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(mono, c.mono) << c.space;
    EXPECT_EQ(pitch_m, 16) << c.space;
  }
}

TEST(Pitch, ProportionalTextUsesTheWeightedGap) {
  row_of_boxes t;
  t.job.res.mX = 10, t.job.res.mY = 20;
  int x = 0;
  // Gaps 2, 2, 4 between narrow and wide letters; 20 is a word gap (not a letter gap).
  for (int g : {2, 2, 4, 20, 2}) {
    const int w = g == 4 ? 30 : 5;
    t.add(x, x + w - 1);
    x += w + g;
  }
  t.add(x, x + 9);
  measure_pitch();
  // Letter gaps, counted as x0 - x1 + 1 of the previous box: 4, 4, 6 and 4.
  EXPECT_EQ(pitch_p, (18 / 2 + 84 + 1) / 18 + 1);
  EXPECT_EQ(mono, 0);
}

TEST(Spaces, AGapOfTheWidthLessOneIsASpace) {
  // The space width 10 at a line height of 20: a gap (x0 - previous x1) of 9 is a space.
  for (auto [gap, spaced] : {std::pair{9, true}, {8, false}}) {
    row_of_boxes t;
    t.job.res.lines.num = 2;
    t.set_line(1, 0, 19, 0);
    t.add(0, 9, 1, 0, 19);
    t.add(9 + gap, 19 + gap, 1, 0, 19);
    list_insert_spaces(&t.page, 10);
    EXPECT_EQ(t.codes(), spaced ? "x x" : "xx") << gap;
  }
}

TEST(Spaces, FiguresAreSpacedByTheirCommonAdvance) {
  // Figures on a grid of 20 pixels, 16 wide but the 1s 4 wide, in the middle of their cells:
  // "1121 30 1a" with the word spaces half an advance wide. The white beside a 1 (8 pixels
  // and more) is wider than the space width 6, but a 1 stands in a whole cell.
  row_of_boxes t;
  t.job.res.lines.num = 2;
  t.set_line(1, 0, 19, 0);
  int x = 0;
  for (char c : std::string("1121 30 1a")) {
    if (c == ' ') {
      x += 10;
      continue;
    }
    const int w = c == '1' ? 4 : 16;
    box *b = t.add(x + 10 - w / 2, x + 9 + w / 2, 1, 0, 19);
    b->c = static_cast<code_t>(c);
    x += 20;
  }
  list_insert_spaces(&t.page, 6);
  EXPECT_EQ(t.codes(), "1121 30 1a");
}

TEST(Spaces, ANarrowFigureAmongPointsStandsInACellOfItsHeight) {
  // "1.1. a": no two figures side by side to measure the advance by, so it is three quarters
  // of the figures' height (20): the 1s, 4 wide, stand in cells 15 wide. The white of 6 after
  // a 1 is no space at a space width of 5; the 7 pixels before the a are.
  row_of_boxes t;
  t.job.res.lines.num = 2;
  t.set_line(1, 0, 19, 0);
  auto glyph = [&](char c, int x0, int x1, int y0) {
    box *b = t.add(x0, x1, 1, y0, 19);
    b->c = static_cast<code_t>(c);
  };
  glyph('1', 6, 9, 0);  // cell 0..15
  glyph('.', 16, 18, 16);
  glyph('1', 25, 28, 0);  // cell 19..34
  glyph('.', 35, 37, 16);
  glyph('a', 45, 54, 8);
  list_insert_spaces(&t.page, 5);
  EXPECT_EQ(t.codes(), "1.1. a");
}

TEST(Spaces, TallerLinesGetWiderSpaces) {
  row_of_boxes t;
  t.job.res.lines.num = 5;
  for (int i = 1; i <= 3; i++) t.set_line(i, 0, 19, 5);
  t.set_line(4, 40, 79, 7);  // twice as tall as the others: the space width doubles to 20
  t.add(5, 9, 1);
  t.add(19, 25, 1);  // gap 10
  t.add(7, 10, 4, 45, 75);
  t.add(24, 30, 4, 45, 75);  // gap 14, less than 19
  t.add(60, 70, 4, 45, 75);  // gap 30
  t.add(80, 90, 0);          // no line after a line
  list_insert_spaces(&t.page, 10);
  EXPECT_EQ(t.codes(), "x x|xx x x");
  box *nl = nullptr;
  list_for_each<box>(&t.job.res.boxes, [&](box *b) {
    if (b->c == '\n') nl = b;
  });
  ASSERT_NE(nl, nullptr);
  EXPECT_EQ(nl->x0, 7);   // the left edge of its line
  EXPECT_EQ(nl->y0, 30);  // from the bottom of the box before
  EXPECT_EQ(nl->y1, 45);  // to the top of the box after
  EXPECT_EQ(nl->number, -1);
  EXPECT_EQ(nl->line, 4);
}

}  // namespace
}  // namespace tavu
