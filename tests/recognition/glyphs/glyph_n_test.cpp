#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

TEST(GlyphN, ReadsTheRenderedLetterWithCertainty) {
  for (const auto &font : fonts()) {
    SCOPED_TRACE(font);
    auto t = rendered(font, 'n');
    EXPECT_EQ(glyph_n(&t->ctx), 'n');
    EXPECT_EQ(t->weight('n'), 100);
  }
}

TEST(GlyphN, RefusesLookAlikes) {
  // h rises above the arch, u is open at the top, r has no right leg, m three legs.
  for (const auto &font : fonts())
    for (int code : {'h', 'u', 'r', 'm'}) {
      SCOPED_TRACE(font + " " + static_cast<char>(code));
      auto t = rendered(font, code);
      EXPECT_EQ(glyph_n(&t->ctx), CODE_UNKNOWN);
      EXPECT_EQ(t->b.num_ac, 0);
    }
}

TEST(GlyphN, NarrowingTowardsTheBottomIsNotCertain) {
  // Near the bottom the legs step inwards by two pixels each: the margins there exceed those at
  // mid-height by 4, more than W/8 + 1 = 2.
  auto straight = art(
      {
          "................",
          "................",
          "................",
          "................",
          "....########....",
          "..############..",
          ".####......####.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          "................",
      },
      0, 4, 15, 20);
  EXPECT_EQ(glyph_n(&straight->ctx), 'n');
  EXPECT_EQ(straight->weight('n'), 100);

  auto narrowing = art(
      {
          "................",
          "................",
          "................",
          "................",
          "....########....",
          "..############..",
          ".####......####.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          ".###........###.",
          "..###......###..",
          "...###....###...",
          "...###....###...",
          "...###....###...",
          "................",
      },
      0, 4, 15, 20);
  glyph_n(&narrowing->ctx);
  EXPECT_EQ(narrowing->weight('n'), 90);
}

}  // namespace
}  // namespace tavu
