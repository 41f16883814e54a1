#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::rendered;

TEST(GlyphyY, ReadsTheRenderedLettersByTheirZone) {
  testing::expect_reads(glyph_yY, {'y', 'Y'});
}

TEST(GlyphyY, RefusesLookAlikes) {
  testing::expect_refuses(glyph_yY, {'v', 'V', 'g'});
}

TEST(GlyphyY, ReturnsTheCharacterEvenWhenCertain) {
  auto g = rendered("NimbusSans-Regular-8", 'y');
  ASSERT_TRUE(g);
  setac(&g->b, '#', 100);
  EXPECT_EQ(glyph_yY(&g->ctx), '#');
  EXPECT_EQ(g->weight('y'), 100);
}

TEST(GlyphyY, ReturnsTheCharacterOfAGlyphTwoPixelsWide) {
  auto g = art(
      {
          "#.",
          "#.",
          "##",
          ".#",
          ".#",
          ".#",
          "#.",
      },
      0, 0, 4, 6);
  g->b.c = 'Q';
  EXPECT_EQ(glyph_yY(&g->ctx), 'Q');
  EXPECT_EQ(g->b.num_ac, 0);
}

// A y whose right arm runs straight down the right edge: the notch between the arms is too deep
// for the V test, and the tail's end at the right edge lowers the notch test to 99. The letter
// follows the zones the glyph reaches, and its height when it reaches both.
TEST(GlyphyY, ChoosesYOrCapitalYInTheNotchTestByTheZones) {
  const std::vector<std::string> glyph = {
      "##......##", "##......##", ".##.....##", ".##.....##", "..##....##",
      "..##....##", "...##...##", "...##...##", "....##..##", ".....##.##",
      "......####", "........##", "..#.....##", "..#######.",
  };
  const struct {
    bool ascender, descender, short_glyph;
    int letter, weight;
  } cases[] = {
      {false, false, false, 'y', 97}, {true, false, false, 'Y', 99}, {false, true, false, 'y', 99},
      {true, true, false, 'y', 97},   {true, true, true, 'Y', 99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "ascender " << c.ascender << " descender " << c.descender
                                      << " short " << c.short_glyph);
    // Four empty rows above and six below; a short glyph (13 rows) lacks one row of the arms.
    std::vector<std::string> rows(4, "..........");
    for (size_t i = 0; i < glyph.size(); i++)
      if (!(c.short_glyph && i == 3)) rows.push_back(glyph[i]);
    rows.insert(rows.end(), 6, "..........");
    const int y1 = static_cast<int>(rows.size()) - 7;
    testing::glyph g(rows, c.ascender ? 4 : 0, c.ascender ? 8 : 4, c.descender ? y1 - 4 : y1,
                     c.descender ? y1 + 2 : y1 + 8);
    ASSERT_EQ(g.ctx.ascender, c.ascender ? 1 : 0);
    ASSERT_EQ(g.ctx.descender, c.descender ? 1 : 0);
    glyph_yY(&g.ctx);
    EXPECT_EQ(g.weight(c.letter), c.weight);
    EXPECT_EQ(g.b.num_ac, 1);
  }
}

}  // namespace
}  // namespace tavu
