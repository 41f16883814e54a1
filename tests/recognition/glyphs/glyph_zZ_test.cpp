/*
 * Runs glyph_zZ on rendered letters, look-alikes and hand-drawn art, checking both the code it
 * returns and the candidates it leaves in the box. Glyphs edited after rendering must be prepared
 * again before the recognizer runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::rendered;

TEST(GlyphzZ, ReadsTheRenderedLettersByTheirZone) {
  testing::expect_reads(glyph_zZ, {'z', 'Z'});
}

TEST(GlyphzZ, RefusesLookAlikes) {
  testing::expect_refuses(glyph_zZ, {'2', 'x', '7'});
}

TEST(GlyphzZ, ReturnsTheCharacterEvenWhenCertain) {
  auto g = rendered("NimbusSans-Regular-8", 'z');
  ASSERT_TRUE(g);
  // A rival already at 100 does not stop the recognizer: z is still weighed at 100, yet the call
  // returns '#'.
  setac(&g->b, '#', 100);
  EXPECT_EQ(glyph_zZ(&g->ctx), '#');
  EXPECT_EQ(g->weight('z'), 100);
}

TEST(GlyphzZ, ProposesNothingForAGlyphTwoPixelsWide) {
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
  EXPECT_EQ(glyph_zZ(&g->ctx), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

// The sans z at 14 points has a top bar four rows thick; two white pixels inside it make a hole.
TEST(GlyphzZ, NeverProposesAZWithAHole) {
  for (bool hole : {false, true}) {
    auto g = rendered("NimbusSans-Regular-14", 'z');
    ASSERT_TRUE(g);
    if (hole) {
      // Row 1 of the bar has black above and below, so the two pixels become an enclosed hole,
      // which prepare() must recount.
      const int y = g->b.y0 + 1, x = g->b.x0 + 6;
      g->page_pixels[y * g->page.x + x] = testing::PAPER;
      g->page_pixels[y * g->page.x + x + 1] = testing::PAPER;
      g->prepare();
      ASSERT_EQ(g->ctx.holes.num, 1);
    }
    EXPECT_EQ(glyph_zZ(&g->ctx), hole ? CODE_UNKNOWN : 'z');
    EXPECT_EQ(g->weight('z'), hole ? 0 : 100);
  }
}

}  // namespace
}  // namespace tavu
