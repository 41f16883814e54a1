#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::glyph;
using testing::rendered;

// Runs the recognizer on a fresh box and expects the candidate list, best first, as
// "5:100 9:88", and the best candidate (or the unknown code when it proposed nothing) returned.
void expect_list(glyph &g, const std::string &list) {
  testing::expect_reading(ocr0n, g, testing::listed(list));
}

struct font_case {
  const char *font;
  std::vector<std::string> expected;  // one candidate list per digit 0..9
};

// Every digit of every fixture font is read as itself, and no other digit test answers for it
// except the 1 test on the serif 7. Two weights by hand: the mono 5 at 8 pt loses ·90 because
// its top bar stops short of the bowl's right edge (the column W - W/8 - 1 is white down to row
// 11 > H/8); the sans 7 at 8 pt becomes 98 because at mid-height its stem is not left of the
// middle (R = 6 <= L + 2 = 8). The serif 3 at 8 pt is rendered with a gap in its bottom stroke:
// the middle column is white over the bottom rows, which the 3 test needs black.
TEST(Ocr0n, ReadsTheDigitsOfTheFixtureFonts) {
  const std::vector<font_case> cases = {
      {"NimbusRoman-Regular-8",
       {"0:99", "1:98", "2:98", "", "4:100", "5:100", "6:100", "7:100", "8:98", "9:100"}},
      {"NimbusRoman-Regular-14",
       {"0:99", "1:100", "2:98", "3:100", "4:100", "5:100", "6:100", "7:100 1:97", "8:100",
        "9:100"}},
      {"NimbusSans-Regular-8",
       {"0:99", "1:98", "2:100", "3:100", "4:100", "5:100", "6:100", "7:98", "8:100", "9:100"}},
      {"NimbusSans-Regular-14",
       {"0:99", "1:98", "2:100", "3:100", "4:100", "5:100", "6:100", "7:98", "8:100", "9:100"}},
      {"NimbusMonoPS-Regular-8",
       {"0:99", "1:97", "2:100", "3:100", "4:100", "5:90", "6:100", "7:100", "8:100", "9:100"}},
      {"NimbusMonoPS-Regular-14",
       {"0:99", "1:100", "2:98", "3:100", "4:100", "5:100", "6:100", "7:100", "8:100", "9:100"}},
  };
  for (const font_case &c : cases)
    for (int d = 0; d <= 9; d++)
      testing::expect_reading(ocr0n, c.font, '0' + d, testing::listed(c.expected[d]));
}

struct letter_case {
  int letter;
  std::vector<std::string> expected;  // per font, in the order of testing::fonts()
};

// No other printable character of the fixtures is taken for a digit, except these letters. A
// plain ring is a zero at most 99, so a certain O still wins; the descender and the missing
// ascender keep g and q far below a certain letter. The nearest look-alikes I, S, Z, B and b
// get no digit at all.
TEST(Ocr0n, OtherCharactersAreNoDigits) {
  const std::vector<letter_case> cases = {
      {'O', {"0:99", "0:99", "0:99", "0:99", "0:99", "0:99"}},
      {'o', {"0:94", "0:94", "0:94", "0:94", "0:94", "0:94"}},
      {'l', {"", "1:95", "", "", "", ""}},
      {'g', {"", "", "9:87", "9:87", "9:87", "9:87"}},
      {'q', {"", "", "9:85", "9:85", "", ""}},
  };
  for (size_t f = 0; f < testing::fonts().size(); f++)
    for (int code = 33; code <= 126; code++) {
      if (code >= '0' && code <= '9') continue;
      std::string expected;
      for (const letter_case &c : cases)
        if (c.letter == code) expected = c.expected[f];
      testing::expect_reading(ocr0n, testing::fonts()[f], code, testing::listed(expected));
    }
}

// Only the 1 test has no minimum width: a two-pixel stick with a flag is still a 1, a plain
// two-pixel bar is refused because its stem is wider than the margin left of it.
TEST(Ocr0n, TwoPixelsWideOnlyAOne) {
  auto bar = art(
      {
          "....",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "..##",
          "....",
          "....",
          "....",
      },
      1, 1, 12, 15);
  expect_list(*bar, "");
  auto flagged = art(
      {
          "....",
          "..#.",
          ".##.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          "..#.",
          ".##.",
          "....",
          "....",
          "....",
      },
      1, 1, 12, 15);
  expect_list(*flagged, "1:98");
}

// The other tests need five rows, except the 3 test, which cannot pass on four: its lower bay
// would lie on the bottom row, which it needs black at the middle. The plain zero is never
// certain, even when no factor lowered it.
TEST(Ocr0n, FourPixelsHighOnlyAPlainZero) {
  auto ring = art(
      {
          ".......",
          "..##...",
          ".#..#..",
          ".#..#..",
          "..##...",
          ".......",
          ".......",
      },
      1, 1, 4, 6);
  expect_list(*ring, "0:99");
}

// A 5 with specks that the 9 test also accepts (a narrow cell without a hole). At 100 the 5
// ends the recognizer before the 9 test runs; below the ascender zone it is 98 and the 9 test
// answers too.
TEST(Ocr0n, CertainFiveEndsTheRecognizer) {
  const std::initializer_list<const char *> rows = {
      "...........", "...........", "...######..", "...#....#..", "...#.......", "...#....#..",
      "...#####...", "........#..", "........#..", "........#..", "........#..", "..#.....#..",
      "...#####...", "......#....", "...........", "...........",
  };
  auto certain = art(rows, 2, 2, 12, 15);
  expect_list(*certain, "5:100");
  auto low = art(rows, 0, 3, 13, 16);
  ASSERT_EQ(low->ctx.ascender, 0);
  expect_list(*low, "5:98 9:88");
}

// The 7 test only runs on cells taller than the line's small letters.
TEST(Ocr0n, SevenNotTriedAtSmallLetterHeight) {
  auto g = rendered("NimbusSans-Regular-8", '7');
  ASSERT_NE(g, nullptr);
  const int H = g->b.y1 - g->b.y0 + 1;
  g->b.m2 = g->b.m3 - H + 1;
  g->prepare();
  ocr0n(&g->ctx);
  EXPECT_GT(g->weight('7'), 0);
  auto flat = rendered("NimbusSans-Regular-8", '7');
  ASSERT_NE(flat, nullptr);
  flat->b.m2 = flat->b.m3 - H;
  flat->prepare();
  ocr0n(&flat->ctx);
  EXPECT_EQ(flat->weight('7'), 0);
}

// An 8 with its upper bowl opened (one hole) or with a small third hole in its waist.
TEST(Ocr0n, EightNeedsExactlyTwoHoles) {
  struct edit {
    std::vector<std::pair<int, int>> cleared;
    int holes;
    int weight;
  };
  const std::vector<edit> edits = {
      {{}, 2, 100},
      {{{24, 11}, {25, 11}, {26, 11}, {27, 11}, {28, 11}, {29, 11}}, 1, 0},
      {{{17, 23}, {18, 23}}, 3, 0},
  };
  for (const edit &e : edits) {
    auto g = rendered("NimbusSans-Regular-14", '8');
    ASSERT_NE(g, nullptr);
    for (auto [x, y] : e.cleared) g->page_pixels[y * g->page.x + x] = testing::PAPER;
    g->prepare();
    ASSERT_EQ(g->ctx.holes.num, e.holes);
    ocr0n(&g->ctx);
    EXPECT_EQ(g->weight('8'), e.weight) << e.holes << " holes";
  }
}

// Under eight rows the plain 1 has no budget for rows that are not one stroke: only a 1 with a
// full foot and a wide flag (the wide route) is read.
TEST(Ocr0n, ShortOneOnlyThroughTheWideRoute) {
  struct one_case {
    const char *name;
    std::vector<std::string> rows;
    std::string expected;
  };
  const std::vector<one_case> cases = {
      {"7 rows with a foot",
       {
           "........",
           "..###...",
           ".####...",
           "...##...",
           "...##...",
           "...##...",
           "...##.#.",
           ".######.",
           "........",
           "........",
       },
       "1:100"},
      {"7 rows without a foot",
       {
           "........",
           "..###...",
           ".####...",
           "...##...",
           "...##...",
           "...##...",
           "...##...",
           "...##...",
           "........",
           "........",
       },
       ""},
      {"7 rows plain",
       {
           ".......",
           "...##..",
           "..###..",
           ".####..",
           "...##..",
           "...##..",
           "...##..",
           "...##..",
           ".......",
           ".......",
       },
       ""},
      {"8 rows plain",
       {
           ".......",
           "...##..",
           "..###..",
           ".####..",
           "...##..",
           "...##..",
           "...##..",
           "...##..",
           "...##..",
           ".......",
           ".......",
       },
       "1:98"},
  };
  for (const one_case &c : cases) {
    SCOPED_TRACE(c.name);
    const int rows = static_cast<int>(c.rows.size());
    glyph g(c.rows, 1, 1, rows - 3, rows - 1);
    expect_list(g, c.expected);
  }
}

// The plain zero asks of the right side what it asks of the left: the middle of the side may
// not lie further in than its two ends.
TEST(Ocr0n, PlainZeroSidesMustNotCaveIn) {
  struct zero_case {
    const char *name;
    std::vector<std::string> rows;
    std::string expected;
  };
  const std::vector<zero_case> cases = {
      {"straight right side",
       {
           "............",
           "...########.",
           "..##.....##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           ".##......##.",
           "..##.....##.",
           "...########.",
           "............",
           "............",
           "............",
       },
       "0:99"},
      {"right side caved in",
       {
           "............",
           "...########.",
           "..##.....##.",
           ".##......##.",
           ".##.....###.",
           ".##....##...",
           ".##....##...",
           ".##....##...",
           ".##.....###.",
           ".##......##.",
           ".##......##.",
           "..##.....##.",
           "...########.",
           "............",
           "............",
           "............",
       },
       ""},
      {"left side caved in",
       {
           "............",
           ".########...",
           ".##.....##..",
           ".##......##.",
           ".###.....##.",
           "...##....##.",
           "...##....##.",
           "...##....##.",
           ".###.....##.",
           ".##......##.",
           ".##......##.",
           ".##.....##..",
           ".########...",
           "............",
           "............",
           "............",
       },
       ""},
  };
  for (const zero_case &c : cases) {
    SCOPED_TRACE(c.name);
    glyph g(c.rows, 1, 1, 12, 15);
    expect_list(g, c.expected);
  }
}

// A 4 whose top is closed by a left arm: the space right of the arm must end on the bar, and
// the bottom left must stay empty.
TEST(Ocr0n, FourWithAClosedTop) {
  struct four_case {
    const char *name;
    const char *bar;  // the two rows of the bar, or of the arms when it lies low
    int bar_row;
    std::string expected;
  };
  const std::vector<four_case> cases = {
      {"bar under the inner space", ".##########.", 10, "4:100"},
      {"bar broken under the inner space", ".###.######.", 10, ""},
      {"bar at the bottom", ".##########.", 14, ""},
  };
  for (const four_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows(21, "............");
    for (int y = 2; y < c.bar_row; y++) rows[y] = "..##....##..";
    rows[c.bar_row] = rows[c.bar_row + 1] = c.bar;
    for (int y = c.bar_row + 2; y < 18; y++) rows[y] = "........##..";
    glyph g(rows, 2, 2, 17, 20);
    expect_list(g, c.expected);
  }
}

// A slash that splits the ring into two holes makes a certain zero; a dot inside the ring
// leaves one hole and the inner-mark test stays at 95 ·85.
TEST(Ocr0n, ZeroWithAnInnerMark) {
  auto slashed = art(
      {
          "...............", "...............", "......###......", "....##...##....",
          "...#.......#...", "..#.......##...", "..#......#.#...", ".#......#...#..",
          ".#......#...#..", ".#.....#....#..", ".#.....#....#..", ".#....#.....#..",
          ".#....#.....#..", "..#..#.....#...", "..#.#......#...", "...#.......#...",
          "....##...##....", "......###......", "...............", "...............",
          "...............", "...............",
      },
      2, 2, 18, 21);
  ASSERT_EQ(slashed->ctx.holes.num, 2);
  expect_list(*slashed, "0:100");
  auto dotted = art(
      {
          "...............", "...............", "......###......", "....##...##....",
          "...#.......#...", "..#.........#..", "..#.........#..", ".#...........#.",
          ".#.....#.....#.", ".#....###....#.", ".#.....#.....#.", ".#...........#.",
          ".#...........#.", "..#.........#..", "..#.........#..", "...#.......#...",
          "....##...##....", "......###......", "...............", "...............",
          "...............", "...............",
      },
      2, 2, 18, 21);
  ASSERT_EQ(dotted->ctx.holes.num, 1);
  expect_list(*dotted, "0:80");
}

}  // namespace
}  // namespace tavu
