#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

struct reading {
  char letter;
  code_t code;  // the proposal expected, 0 for neither o nor O
  int weight;
};

TEST(GlyphOO, RenderedLettersAndLookAlikes) {
  const reading cases[] = {
      {'o', 'o', 100},
      // Never certain: the digit recognizer may still read a zero.
      {'O', 'O', 99},
      {'0', 'O', 99},
      {'c', 0, 0},
      {'e', 0, 0},
      {'Q', 0, 0},
      {'D', 0, 0},
  };
  for (const std::string &font : fonts())
    for (const reading &c : cases) {
      SCOPED_TRACE(font + " " + c.letter);
      auto g = rendered(font, c.letter);
      ASSERT_TRUE(g);
      glyph_oO(&g->ctx);
      for (const code_t code : {'o', 'O'})
        EXPECT_EQ(g->weight(code), code == c.code ? c.weight : 0);
    }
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
