#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

TEST(GlyphN, ReadsTheRenderedLetterWithCertainty) {
  testing::expect_reads(glyph_n, {'n'});
}

TEST(GlyphN, RefusesLookAlikes) {
  // h rises above the arch, u is open at the top, r has no right leg, m three legs.
  testing::expect_refuses(glyph_n, {'h', 'u', 'r', 'm'});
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
