/*
 * Checks how glyph_Dd weighs D and d on rendered letters, on drawn shapes, and on rendered letters
 * altered by one pixel or by moved line bounds. After such an alteration prepare() has to bring
 * the context up to date before glyph_Dd gets it. The drawn and altered shapes are judged by
 * candidate weight, where 0 stands for a letter refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::INK;
using testing::rendered;

TEST(GlyphDd, ReadsTheRenderedLettersWithFullWeight) {
  // Neither test returns early: the result is the box's character.
  testing::expect_reads(glyph_Dd, {'D', 'd'});
}

TEST(GlyphDd, RefusesLookAlikes) {
  testing::expect_refuses(glyph_Dd, {'O', 'P', 'a', 'q'});
}

TEST(GlyphDd, RefusesCBesideLWithoutAHole) {
  // Column 13 is white from top to bottom and the bowl is open to it on rows 12..17, so no white
  // area is enclosed.
  auto g = art(
      {
          "..............###", "..............###", "..............###", "..............###",
          "..............###", "..............###", "..............###", "..............###",
          "....#######...###", "..##########..###", ".####.....###.###", ".###.......##.###",
          "###...........###", "###...........###", "###...........###", "###...........###",
          "###...........###", "###...........###", ".###.......##.###", ".####.....###.###",
          "..##########..###", "....#######...###",
      },
      0, 8, 21, 27);
  glyph_Dd(&g->ctx);
  EXPECT_EQ(g->weight('d'), 0);
  EXPECT_EQ(g->weight('D'), 0);
}

// A D of 32 rows with a straight right side and a rounded bottom right. Its right column is
// white in the top sixteenth (rows 0..2); inked, it is black from row 2 on.
std::unique_ptr<testing::glyph> square_D(bool inked) {
  std::vector<std::string> rows(3, "###################.");
  rows.push_back("####################");
  rows.insert(rows.end(), 23, "####............####");
  for (const char *r : {
           "####...........####.",
           "##################..",
           "#################...",
           "################....",
           "###############.....",
       })
    rows.push_back(r);
  // Row 3 is black in the last column already, so this single pixel moves the start of the black
  // run up from row 3 to row 2.
  if (inked) rows[2].back() = '#';
  return std::make_unique<testing::glyph>(rows, 0, 8, 31, 38);
}

TEST(GlyphDd, CapitalWithInkInTheTopSixteenthOfItsRightColumnIsNeverD) {
  auto plain = square_D(false);
  glyph_Dd(&plain->ctx);
  EXPECT_EQ(plain->weight('D'), 100);
  auto inked = square_D(true);
  glyph_Dd(&inked->ctx);
  EXPECT_EQ(inked->weight('D'), 0);
  for (const std::string &font : fonts()) {
    SCOPED_TRACE(font);
    auto g = rendered(font, 'D');
    ASSERT_TRUE(g);
    // The box is in page coordinates, so this inks its top right corner; the first test reads the
    // same letter without that pixel.
    g->page_pixels[g->b.y0 * g->page.x + g->b.x1] = INK;
    g->prepare();
    glyph_Dd(&g->ctx);
    EXPECT_EQ(g->weight('D'), 0);
  }
}

TEST(GlyphDd, LowersTheSmallLetterWithoutTheAscender) {
  auto g = rendered("NimbusSans-Regular-14", 'd');
  // Puts the x-height line on the letter's top row, so nothing rises above it and prepare() clears
  // the ascender flag.
  g->b.m1 = g->b.y0 - 2, g->b.m2 = g->b.y0;
  g->prepare();
  ASSERT_FALSE(g->ctx.ascender);
  glyph_Dd(&g->ctx);
  EXPECT_EQ(g->weight('d'), 98);
}

}  // namespace
}  // namespace tavu
