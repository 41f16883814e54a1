#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::rendered;

TEST(GlyphsS, ReadsTheRenderedLettersByTheirZone) {
  testing::expect_reads(glyph_sS, {'s', 'S'});
}

TEST(GlyphsS, RefusesLookAlikes) {
  testing::expect_refuses(glyph_sS, {'z', '8'});
}

// The serif 5 has the bows of an S; its flat top, with nothing below it on the right, and (at
// 14 points) a line from its upper left to its lower right meeting more than one stroke keep it
// uncertain. The other fives have no single stroke at mid-height (sans) or leave the upper left
// open (mono).
TEST(GlyphsS, TakesTheSerifFiveForAnUncertainS) {
  testing::expect_readings(
      glyph_sS, '5',
      {testing::proposes('S', 90), testing::proposes('S', 81), testing::refused(),
       testing::refused(), testing::refused(), testing::refused()});
}

TEST(GlyphsS, ReturnsTheCharacterEvenWhenCertain) {
  auto g = rendered("NimbusSans-Regular-8", 's');
  ASSERT_TRUE(g);
  setac(&g->b, '#', 100);
  EXPECT_EQ(glyph_sS(&g->ctx), '#');
  EXPECT_EQ(g->weight('s'), 100);
}

TEST(GlyphsS, ProposesNothingForAGlyphTwoPixelsWide) {
  auto g = art(
      {
          "##",
          "#.",
          "#.",
          "##",
          ".#",
          ".#",
          "##",
      },
      0, 0, 6, 9);
  EXPECT_EQ(glyph_sS(&g->ctx), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

// An s raised into the ascender zone is an S; below its top bow (one row under it in the middle
// column) the end of the bow must reach down into the right half.
TEST(GlyphsS, ReadsAnAscendingSAsCapital) {
  auto s = rendered("NimbusRoman-Regular-8", 's');
  ASSERT_TRUE(s);
  s->b.m1 = s->b.y0, s->b.m2 = s->b.y0 + 2;
  s->prepare();
  ASSERT_EQ(s->ctx.ascender, 1);
  glyph_sS(&s->ctx);
  EXPECT_EQ(s->weight('S'), 100);
  EXPECT_EQ(s->weight('s'), 0);

  // The S of Roman at 8 points: its top bow is two rows thick in the middle column, and its end
  // comes down on the right in rows 0 to 5. Without that end the row below the bow is open.
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "without the end of the top bow" : "as rendered");
    auto S = rendered("NimbusRoman-Regular-8", 'S');
    ASSERT_TRUE(S);
    if (cut) {
      const int W = S->b.x1 - S->b.x0 + 1;
      for (int y = S->b.y0 + 2; y <= S->b.y0 + 5; y++)
        for (int x = S->b.x0 + W / 2; x <= S->b.x1; x++)
          S->page_pixels[y * S->page.x + x] = testing::PAPER;
      S->prepare();
    }
    glyph_sS(&S->ctx);
    EXPECT_EQ(S->weight('S'), cut ? 90 : 100);
  }
}

}  // namespace
}  // namespace tavu
