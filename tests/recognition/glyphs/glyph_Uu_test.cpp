#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::INK;
using testing::proposes;
using testing::rendered;

// Weights of the rendered U and u per font; the case follows the ascender. The serif u stands
// on its right stem only, so the bottom middle is white (·98).
TEST(GlyphUu, ReadsTheRenderedLetters) {
  testing::expect_reads(glyph_Uu, {'U'});
  testing::expect_readings(glyph_Uu, 'u',
                           {proposes('u', 98), proposes('u', 98), proposes('u', 100),
                            proposes('u', 100), proposes('u', 100), proposes('u', 100)});
}

TEST(GlyphUu, RefusesLookAlikes) {
  testing::expect_refuses(glyph_Uu, {'V', 'O', 'n', 'v', 'a'});
}

// A u closed on top, by a stroke across the top row or by one lower down across the middle.
TEST(GlyphUu, RefusesUWithAStrokeOnTop) {
  for (const std::string &font : fonts())
    for (bool top_row : {true, false}) {
      SCOPED_TRACE(font + (top_row ? " top row" : " middle third"));
      auto g = rendered(font, 'u');
      ASSERT_TRUE(g);
      const int W = g->b.x1 - g->b.x0 + 1, H = g->b.y1 - g->b.y0 + 1;
      const int y = top_row ? g->b.y0 : g->b.y0 + H / 4;
      const int xa = top_row ? g->b.x0 : g->b.x0 + W / 3, xb = top_row ? g->b.x1 : g->b.x1 - W / 3;
      for (int x = xa; x <= xb; x++) g->page_pixels[y * g->page.x + x] = INK;
      g->prepare();
      glyph_Uu(&g->ctx);
      EXPECT_EQ(g->weight('u'), 0);
    }
}

}  // namespace
}  // namespace tavu
