#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::rendered;

TEST(GlyphxX, ReadsTheRenderedLettersByTheirZone) {
  testing::expect_reads(glyph_xX, {'x', 'X'});
}

TEST(GlyphxX, RefusesLookAlikes) {
  testing::expect_refuses(glyph_xX, {'k', 'y'});
}

TEST(GlyphxX, ReturnsTheCharacterEvenWhenCertain) {
  auto g = rendered("NimbusSans-Regular-8", 'x');
  ASSERT_TRUE(g);
  setac(&g->b, '#', 100);
  EXPECT_EQ(glyph_xX(&g->ctx), '#');
  EXPECT_EQ(g->weight('x'), 100);
}

TEST(GlyphxX, ProposesNothingForAGlyphTwoPixelsWide) {
  auto g = art(
      {
          "##",
          "##",
          ".#",
          "#.",
          "##",
          "##",
      },
      0, 0, 5, 8);
  EXPECT_EQ(glyph_xX(&g->ctx), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

// Three strokes cross the top and the bottom rows, so the four-arm test fails on its lower arms;
// the single stroke in the middle makes it a small x, never certain and never a capital.
TEST(GlyphxX, ReadsASmallXByItsMiddle) {
  const struct {
    int m1, m2, m3, m4;
    int weight;
  } cases[] = {
      {0, 4, 12, 20, 99},  // within the small letters
      {0, 4, 8, 14, 96},   // reaching the descender zone
      {4, 8, 12, 20, 95},  // reaching the ascender zone
      {4, 8, 8, 14, 92},   // reaching both
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m1 << " " << c.m2 << " " << c.m3 << " " << c.m4);
    auto g = art(
        {
            ".........", ".........", ".........", ".........", "##..#..##",
            ".#..#..#.", "..#...#..", "...#.#...", "....#....", "...#.#...",
            "..#...#..", ".#..#..#.", "##..#..##", ".........", ".........",
            ".........", ".........", ".........", ".........",
        },
        c.m1, c.m2, c.m3, c.m4);
    glyph_xX(&g->ctx);
    EXPECT_EQ(g->weight('x'), c.weight);
    EXPECT_EQ(g->weight('X'), 0);
  }
}

}  // namespace
}  // namespace tavu
