#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::rendered;

// The weight never reaches 100: every V and v ends at 99, and the case follows the ascender.
TEST(GlyphVv, ReadsTheRenderedLettersButNeverCertain) {
  testing::expect_reads(glyph_Vv, {'V', 'v'}, 99);
}

TEST(GlyphVv, RefusesLookAlikes) {
  testing::expect_refuses(glyph_Vv, {'Y', 'y', 'U', 'u', 'w'});
}

TEST(GlyphVv, LowersAVReachingTheDescenderZone) {
  for (bool descender : {false, true}) {
    auto g = rendered("NimbusSans-Regular-14", 'V');
    ASSERT_TRUE(g);
    if (descender) g->b.m3 = g->b.m4 = g->b.y1;
    g->prepare();
    ASSERT_EQ(g->ctx.descender, descender ? 1 : 0);
    glyph_Vv(&g->ctx);
    EXPECT_EQ(g->weight('V'), descender ? 98 : 99);
  }
}

}  // namespace
}  // namespace tavu
