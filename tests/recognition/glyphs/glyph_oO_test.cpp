#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

TEST(GlyphOO, RenderedLettersAndLookAlikes) {
  testing::expect_reads(glyph_oO, {'o'});
  // Never certain: the digit recognizer may still read a zero.
  testing::expect_reading(glyph_oO, 'O', testing::proposes('O', 99));
  testing::expect_reading(glyph_oO, '0', testing::proposes('O', 99));
  testing::expect_refuses(glyph_oO, {'c', 'e', 'Q', 'D'});
}

TEST(GlyphOO, CapitalByItsTopAndNeverAbove99) {
  // The same ring (page rows 6..15) against three text lines.
  struct {
    int m1, m2;
    code_t code;
    int weight;
  } cases[] = {
      {2, 6, 'o', 100},  // at the x-height
      {6, 8, 'O', 99},   // up to the capital height: 100 capped at 99
      {4, 8, 'o', 100},  // 2 y0 = m1 + m2 is an ascender but not high enough for O
  };
  for (const auto &c : cases) {
    auto g = art(
        {
            "..........",
            "..........",
            "..........",
            "..........",
            "..........",
            "..........",
            "...####...",
            ".##....##.",
            ".#......#.",
            "#........#",
            "#........#",
            "#........#",
            "#........#",
            ".#......#.",
            ".##....##.",
            "...####...",
            "..........",
        },
        c.m1, c.m2, 15, 18);
    glyph_oO(&g->ctx);
    EXPECT_EQ(g->weight(c.code), c.weight) << c.m1 << " " << c.m2;
    EXPECT_EQ(g->b.num_ac, 1);
  }
}

}  // namespace
}  // namespace tavu
