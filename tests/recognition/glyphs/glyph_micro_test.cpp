#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::rendered;

constexpr int MICRO = 0xB5;

TEST(GlyphMicro, ReadsTheRenderedSignWithFullWeight) {
  for (const char *font :
       {"NimbusRoman-Regular-8", "NimbusRoman-Regular-14", "NimbusSans-Regular-8",
        "NimbusSans-Regular-14", "NimbusMonoPS-Regular-14"})
    testing::expect_reading(glyph_micro, font, MICRO, testing::proposes(MICRO, 100));
}

TEST(GlyphMicro, RefusesATailReachingIntoTheMiddle) {
  // The right column of the small monospaced tail lies at (W + 2)/4, inside the lower right
  // that must stay empty.
  auto g = rendered("NimbusMonoPS-Regular-8", MICRO);
  ASSERT_TRUE(g);
  glyph_micro(&g->ctx);
  EXPECT_EQ(g->weight(MICRO), 0);
}

TEST(GlyphMicro, RefusesLookAlikes) {
  testing::expect_refuses(glyph_micro, {'u', 'y', 'p', 'q'});
}

// Only a glyph reaching down into the descender zone and not up into the ascender zone is
// tested.
TEST(GlyphMicro, NeedsTheDescenderAndNoAscender) {
  for (bool with_ascender : {true, false}) {
    SCOPED_TRACE(with_ascender ? "ascender" : "no descender");
    auto g = rendered("NimbusSans-Regular-14", MICRO);
    ASSERT_TRUE(g);
    if (with_ascender)
      g->b.m1 = g->b.m2 = g->b.y0;
    else
      g->b.m3 = g->b.m4 = g->b.y1 + 1;
    g->prepare();
    ASSERT_EQ(g->ctx.ascender, with_ascender ? 1 : 0);
    ASSERT_EQ(g->ctx.descender, with_ascender ? 1 : 0);
    glyph_micro(&g->ctx);
    EXPECT_EQ(g->weight(MICRO), 0);
  }
}

}  // namespace
}  // namespace tavu
