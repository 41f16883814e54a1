#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::rendered;

// The weight never reaches 100: every V and v ends at 99, and the case follows the ascender.
TEST(GlyphVv, ReadsTheRenderedLettersButNeverCertain) {
  for (const std::string &font : fonts())
    for (int code : {'V', 'v'}) {
      SCOPED_TRACE(font + " " + static_cast<char>(code));
      auto g = rendered(font, code);
      ASSERT_TRUE(g);
      EXPECT_EQ(glyph_Vv(&g->ctx), code);
      EXPECT_EQ(g->weight(code), 99);
      EXPECT_EQ(g->weight(code == 'V' ? 'v' : 'V'), 0);
    }
}

TEST(GlyphVv, RefusesLookAlikes) {
  for (const std::string &font : fonts())
    for (int code : {'Y', 'y', 'U', 'u', 'w'}) {
      SCOPED_TRACE(font + " " + static_cast<char>(code));
      auto g = rendered(font, code);
      ASSERT_TRUE(g);
      EXPECT_EQ(glyph_Vv(&g->ctx), CODE_UNKNOWN);
      EXPECT_EQ(g->weight('V'), 0);
      EXPECT_EQ(g->weight('v'), 0);
    }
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
