#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

TEST(GlyphCapitalK, ReadsRenderedCapitals) {
  for (const std::string &font : fonts()) {
    auto t = rendered(font, 'K');
    ASSERT_TRUE(t);
    glyph_K(&t->ctx);
    EXPECT_EQ(t->weight('K'), 100) << font;
  }
}

TEST(GlyphCapitalK, RefusesLookAlikes) {
  for (const std::string &font : fonts())
    for (const int code : {'k', 'X', 'R'}) {
      auto t = rendered(font, code);
      ASSERT_TRUE(t);
      glyph_K(&t->ctx);
      EXPECT_EQ(t->weight('K'), 0) << font << ' ' << static_cast<char>(code);
    }
}

TEST(GlyphCapitalK, NarrowGlyphNeedsAStemFromTheSecondRow) {
  auto full = art(
      {
          "..........",
          ".##....##.",
          ".##....##.",
          ".##...##..",
          ".##...##..",
          ".##..##...",
          ".##..##...",
          ".##.##....",
          ".#####....",
          ".####.....",
          ".#####....",
          ".##.##....",
          ".##..##...",
          ".##..##...",
          ".##...##..",
          ".##...##..",
          ".##....##.",
          "..........",
      },
      1, 6, 16, 20);
  glyph_K(&full->ctx);
  EXPECT_EQ(full->weight('K'), 100);

  // The upper arm reaches two rows above the stem.
  auto short_stem = art(
      {
          "..........",
          ".......##.",
          ".......##.",
          ".##...##..",
          ".##...##..",
          ".##..##...",
          ".##..##...",
          ".##.##....",
          ".#####....",
          ".####.....",
          ".#####....",
          ".##.##....",
          ".##..##...",
          ".##..##...",
          ".##...##..",
          ".##...##..",
          ".##....##.",
          "..........",
      },
      1, 6, 16, 20);
  glyph_K(&short_stem->ctx);
  EXPECT_EQ(short_stem->weight('K'), 0);
}

}  // namespace
}  // namespace tavu
