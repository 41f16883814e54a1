#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

// The weights of g, G and the look-alikes that get a proposal, per font in the order of fonts().
// The two-storey serif g is read by its upper bowl and never certain; the other g's by their
// open tail. The 9 has the open tail too and loses only by its zones; the small sans C looks like
// a G without the inner corner of the spur.
TEST(GlyphgG, ReadsTheRenderedLetters) {
  const struct {
    int code, letter;
    int weight[6];
  } cases[] = {
      {'g', 'g', {98, 98, 100, 100, 100, 100}},
      {'G', 'G', {100, 100, 100, 100, 100, 100}},
      {'9', 'g', {92, 92, 92, 92, 92, 92}},
      {'C', 'G', {0, 0, 95, 0, 0, 0}},
  };
  for (const auto &c : cases)
    for (size_t i = 0; i < fonts().size(); i++) {
      SCOPED_TRACE(fonts()[i] + " " + static_cast<char>(c.code));
      auto g = rendered(fonts()[i], c.code);
      ASSERT_TRUE(g);
      glyph_gG(&g->ctx);
      EXPECT_EQ(g->weight(c.letter), c.weight[i]);
      EXPECT_EQ(g->b.num_ac, c.weight[i] ? 1 : 0);
    }
}

TEST(GlyphgG, RefusesLookAlikes) {
  for (const std::string &font : fonts())
    for (int code : {'q', 'y', '6', 'O'}) {
      SCOPED_TRACE(font + " " + static_cast<char>(code));
      auto g = rendered(font, code);
      ASSERT_TRUE(g);
      EXPECT_EQ(glyph_gG(&g->ctx), CODE_UNKNOWN);
      EXPECT_EQ(g->b.num_ac, 0);
    }
}

TEST(GlyphgG, ReturnsTheCharacterEvenWhenCertain) {
  for (int code : {'g', 'G'}) {
    auto g = rendered("NimbusSans-Regular-8", code);
    ASSERT_TRUE(g);
    setac(&g->b, '#', 100);
    EXPECT_EQ(glyph_gG(&g->ctx), '#');
    EXPECT_EQ(g->weight(code), 100);
  }
}

TEST(GlyphgG, ProposesNothingForAGlyphTwoPixelsWide) {
  auto g = art(
      {
          "##",
          "##",
          "##",
          "##",
          ".#",
          ".#",
          "##",
      },
      0, 0, 3, 6);
  EXPECT_EQ(glyph_gG(&g->ctx), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

// The serif g is found only by its upper bowl, which proposes at most 98, and 96 when the glyph
// has no text line.
TEST(GlyphgG, NeverTakesAGWithAnUpperBowlForCertain) {
  for (bool line : {true, false}) {
    auto g = rendered("NimbusRoman-Regular-8", 'g');
    ASSERT_TRUE(g);
    if (!line) {
      g->b.m1 = g->b.m2 = g->b.m3 = g->b.m4 = 0;
      g->prepare();
    }
    glyph_gG(&g->ctx);
    EXPECT_EQ(g->weight('g'), line ? 98 : 96);
  }
}

}  // namespace
}  // namespace tavu
