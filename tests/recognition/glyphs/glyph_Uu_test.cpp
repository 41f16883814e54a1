#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::INK;
using testing::rendered;

// Weights of the rendered U and u per font; the case follows the ascender. The serif u stands
// on its right stem only, so the bottom middle is white (·98).
TEST(GlyphUu, ReadsTheRenderedLetters) {
  struct font_case {
    const char *font;
    int capital, small;
  };
  const font_case cases[] = {
      {"NimbusRoman-Regular-8", 100, 98},   {"NimbusRoman-Regular-14", 100, 98},
      {"NimbusSans-Regular-8", 100, 100},   {"NimbusSans-Regular-14", 100, 100},
      {"NimbusMonoPS-Regular-8", 100, 100}, {"NimbusMonoPS-Regular-14", 100, 100},
  };
  for (const font_case &f : cases) {
    SCOPED_TRACE(f.font);
    auto U = rendered(f.font, 'U');
    ASSERT_TRUE(U);
    EXPECT_EQ(glyph_Uu(&U->ctx), 'U');
    EXPECT_EQ(U->weight('U'), f.capital);
    EXPECT_EQ(U->weight('u'), 0);
    auto u = rendered(f.font, 'u');
    ASSERT_TRUE(u);
    EXPECT_EQ(glyph_Uu(&u->ctx), 'u');
    EXPECT_EQ(u->weight('u'), f.small);
    EXPECT_EQ(u->weight('U'), 0);
  }
}

TEST(GlyphUu, RefusesLookAlikes) {
  for (const std::string &font : fonts())
    for (int code : {'V', 'O', 'n', 'v', 'a'}) {
      SCOPED_TRACE(font + " " + static_cast<char>(code));
      auto g = rendered(font, code);
      ASSERT_TRUE(g);
      EXPECT_EQ(glyph_Uu(&g->ctx), CODE_UNKNOWN);
      EXPECT_EQ(g->weight('U'), 0);
      EXPECT_EQ(g->weight('u'), 0);
    }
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
