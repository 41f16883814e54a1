#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::glyph;
using testing::proposes;
using testing::refused;

constexpr code_t A_OGONEK = 260;

TEST(GlyphAa, ReadsRenderedLetters) {
  testing::expect_reads(glyph_Aa, {'A'});
  // The bowl of the 8 pt roman a does not close on the stem: the two-storey test finds no hole
  // in its lower part, and the single-storey test sees a stray pixel in the middle column,
  // which then crosses three times instead of two.
  testing::expect_readings(glyph_Aa, 'a',
                           {refused(), proposes('a', 100), proposes('a', 100), proposes('a', 100),
                            proposes('a', 100), proposes('a', 100)});
}

TEST(GlyphAa, LookAlikes) {
  // A q is a round bowl with a stem on its right; the single-storey test does not look below
  // the base line, so it proposes a, with its fixed 98.
  testing::expect_readings(glyph_Aa, 'q',
                           {refused(), proposes('a', 98), proposes('a', 98), proposes('a', 98),
                            proposes('a', 98), proposes('a', 98)});
  testing::expect_refuses(glyph_Aa, {'4', 'R', 'H', 'o', 'e', 'd'});
}

// A capital A whose cross bar lies on row bar (cell rows 0..15).
std::unique_ptr<glyph> A_with_bar_on(int bar) {
  const char *rows[] = {
      "......#......", ".....###.....", ".....###.....", "....##.##....",
      "....##.##....", "...##...##...", "...##...##...", "...##...##...",
      "..##.....##..", "..##.....##..", "..##.....##..", ".##.......##.",
      ".##.......##.", ".##.......##.", "##.........##", "##.........##",
  };
  std::vector<std::string> page(4, ".............");
  for (int y = 0; y < 16; y++) page.push_back(y == bar ? ".###########." : rows[y]);
  page.push_back(".............");
  return std::make_unique<glyph>(page, 4, 8, 19, 23);
}

TEST(GlyphAa, CounterReachingTheLowerQuarterIsNoA) {
  // H = 16: the counter must end above row H - H/4 - 1 = 11.
  auto high = A_with_bar_on(11);  // counter rows 3..10
  EXPECT_EQ(glyph_Aa(&high->ctx), 'A');
  EXPECT_EQ(high->weight('A'), 100);

  auto low = A_with_bar_on(12);  // counter rows 3..11
  EXPECT_EQ(glyph_Aa(&low->ctx), CODE_UNKNOWN);
  EXPECT_EQ(low->b.num_ac, 0);
}

// An A whose right leg ends in a hook below the base line.
std::unique_ptr<glyph> A_with_ogonek(int m1, int m2) {
  return art(
      {
          ".............", ".............", ".............", ".............", "......#......",
          ".....###.....", ".....###.....", "....##.##....", "....##.##....", "...##...##...",
          "...##...##...", "...##...##...", "..##.....##..", "..##.....##..", "..##.....##..",
          ".###########.", ".##.......##.", ".##.......##.", "##.........##", "##.........##",
          ".........##..", "........##...", "........##...", ".........###.", ".............",
      },
      m1, m2, 19, 23);
}

TEST(GlyphAa, ReadsAWithOgonek) {
  auto g = A_with_ogonek(4, 8);
  EXPECT_EQ(glyph_Aa(&g->ctx), A_OGONEK);
  EXPECT_EQ(g->weight(A_OGONEK), 100);
  // The hook takes the legs' place on the rows at 7H/8: no capital A.
  EXPECT_EQ(g->weight('A'), 0);

  // Not reaching the capital height: ·96.
  auto low = A_with_ogonek(0, 4);
  glyph_Aa(&low->ctx);
  EXPECT_EQ(low->weight(A_OGONEK), 96);
}

}  // namespace
}  // namespace tavu
