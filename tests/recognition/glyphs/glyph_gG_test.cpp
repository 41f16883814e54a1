#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::proposes;
using testing::refused;
using testing::rendered;

// The weights of g, G and the look-alikes that get a proposal, per font in the order of fonts().
// The two-storey serif g is read by its upper bowl and never certain; the other g's by their
// open tail. The 9 has the open tail too and loses only by its zones; the small sans C looks like
// a G without the inner corner of the spur.
TEST(GlyphgG, ReadsTheRenderedLetters) {
  testing::expect_readings(glyph_gG, 'g',
                           {proposes('g', 98), proposes('g', 98), proposes('g', 100),
                            proposes('g', 100), proposes('g', 100), proposes('g', 100)});
  testing::expect_reads(glyph_gG, {'G'});
  testing::expect_reading(glyph_gG, '9', proposes('g', 92));
  testing::expect_readings(
      glyph_gG, 'C', {refused(), refused(), proposes('G', 95), refused(), refused(), refused()});
}

TEST(GlyphgG, RefusesLookAlikes) {
  testing::expect_refuses(glyph_gG, {'q', 'y', '6', 'O'});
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
