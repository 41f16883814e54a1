#include <gtest/gtest.h>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::glyph;
using testing::rendered;

void paint(glyph &t, int xa, int xb, int ya, int yb, unsigned char v) {
  for (int y = ya; y <= yb; y++)
    for (int x = xa; x <= xb; x++) t.page_pixels[y * t.page.x + x] = v;
  t.prepare();
}

TEST(GlyphEE, ReadsTheRenderedLettersWithCertainty) {
  testing::expect_reads(glyph_eE, {'e', 'E'});
}

TEST(GlyphEE, RefusesLookAlikes) {
  // c has no crossbar, o no mouth, a its bowl below; F has no bottom arm.
  testing::expect_refuses(glyph_eE, {'c', 'o', 'a', 'F'});
}

TEST(GlyphEE, TwoPixelsWideIsNeverProposed) {
  auto t = art(
      {
          "........",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "........",
      },
      1, 1, 7, 8);
  EXPECT_EQ(glyph_eE(&t->ctx), CODE_UNKNOWN);
  EXPECT_EQ(t->b.num_ac, 0);
}

TEST(GlyphEE, SecondHoleKeepsTheWeightBelowCertainty) {
  // A two-pixel hole punched into the thick left stroke, above the mouth.
  auto t = rendered("NimbusRoman-Regular-14", 'e');
  paint(*t, 6, 7, 28, 28, testing::PAPER);
  ASSERT_EQ(t->ctx.holes.num, 2);
  glyph_eE(&t->ctx);
  EXPECT_EQ(t->weight('e'), 97);
}

TEST(GlyphEE, MouthClosedByAStrokeThinnerThanTheLeftSide) {
  // The mouth of the 14 pt sans e (rows 32..35, left stroke 5 wide) closed at the right edge by
  // a stroke of width k; closing it also makes the lower bowl a second hole (start 97).
  const struct { int k, weight; } cases[] = {{1, 97}, {2, 96}, {3, 95}, {4, 0}, {5, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.k);
    auto t = rendered("NimbusSans-Regular-14", 'e');
    paint(*t, 31 - c.k + 1, 31, 32, 35, testing::INK);
    ASSERT_EQ(t->ctx.holes.num, 2);
    glyph_eE(&t->ctx);
    EXPECT_EQ(t->weight('e'), c.weight);
  }
}

}  // namespace
}  // namespace tavu
