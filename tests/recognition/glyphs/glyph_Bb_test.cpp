#include <gtest/gtest.h>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::INK;
using testing::rendered;

TEST(GlyphBb, ReadsTheRenderedCapitalWithFullWeight) {
  // The B test proposes without returning early; the b test refuses the closed top right.
  testing::expect_reads(glyph_Bb, {'B'});
}

TEST(GlyphBb, ReadsTheRenderedSmallLetterAndReturnsItWhenCertain) {
  testing::expect_reads(glyph_Bb, {'b'});
}

TEST(GlyphBb, RefusesLookAlikes) {
  testing::expect_refuses(glyph_Bb, {'8', 'R', 'E', 'h', '6', 'p'});
}

TEST(GlyphBb, CapitalWithOneHoleIsNeverB) {
  for (const std::string &font : fonts()) {
    SCOPED_TRACE(font);
    auto g = rendered(font, 'B');
    ASSERT_TRUE(g);
    ASSERT_EQ(g->ctx.holes.num, 2);
    // Fill the upper bowl.
    const hole_t &h = g->ctx.holes.hole[0].y0 < g->ctx.holes.hole[1].y0 ? g->ctx.holes.hole[0]
                                                                        : g->ctx.holes.hole[1];
    for (int y = g->b.y0 + h.y0; y <= g->b.y0 + h.y1; y++)
      for (int x = g->b.x0 + h.x0; x <= g->b.x0 + h.x1; x++)
        g->page_pixels[y * g->page.x + x] = INK;
    g->prepare();
    ASSERT_EQ(g->ctx.holes.num, 1);
    glyph_Bb(&g->ctx);
    EXPECT_EQ(g->weight('B'), 0);
  }
}

// The line bounds decide the zone factors; the shape is that of NimbusSans-Regular-14.
TEST(GlyphBb, WeighsTheZones) {
  struct zone_case {
    int code;
    bool ascender, descender;
    int weight;
    code_t result;
  };
  const zone_case cases[] = {
      // A b is certain, and returned at once, only with the ascender and without a descender.
      {'b', true, false, 100, 'b'},
      {'b', false, false, 98, 'h'},
      {'b', true, true, 99, 'h'},
      {'b', false, true, 97, 'h'},
      // B: 99 without the ascender (W and H above 10), 98 with a descender (W above 15).
      {'B', false, false, 99, 'h'},
      {'B', true, true, 98, 'h'},
  };
  for (const zone_case &z : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(z.code)) + (z.ascender ? " ascender" : "") +
                 (z.descender ? " descender" : ""));
    auto g = rendered("NimbusSans-Regular-14", z.code);
    ASSERT_TRUE(g);
    // Without the ascender the top lies on the x-height; with the descender the bottom lies in
    // the descender zone.
    if (!z.ascender) g->b.m1 = g->b.y0 - 2, g->b.m2 = g->b.y0;
    if (z.descender) g->b.m3 = g->b.m4 = g->b.y1;
    g->prepare();
    ASSERT_EQ(g->ctx.ascender, z.ascender);
    ASSERT_EQ(g->ctx.descender, z.descender);
    // An earlier certain candidate stays the box's character, so only an early return yields b.
    setac(&g->b, 'h', 100);
    EXPECT_EQ(glyph_Bb(&g->ctx), z.result);
    EXPECT_EQ(g->weight(z.code), z.weight);
  }
}

}  // namespace
}  // namespace tavu
