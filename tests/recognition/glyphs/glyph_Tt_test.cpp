#include <gtest/gtest.h>

#include <string>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::proposes;
using testing::rendered;

TEST(GlyphTt, ReadsTheRenderedLetters) {
  testing::expect_reads(glyph_Tt, {'T', 't'});
}

TEST(GlyphTt, RefusesLookAlikes) {
  testing::expect_refuses(glyph_Tt, {'Y', 'I', '7', 'f', 'l'});
}

// The plus sign passes every gate of the t test; only the zone factors and a crossbar as wide
// as the glyph keep it below certainty, so that the later sign recognizers can still win.
TEST(GlyphTt, TakesAPlusSignForAnUncertainT) {
  testing::expect_readings(glyph_Tt, '+',
                           {proposes('t', 95), proposes('t', 97), proposes('t', 89),
                            proposes('t', 89), proposes('t', 99), proposes('t', 99)});
}

TEST(GlyphTt, ReturnsACertainTAtOnceButNeverAT) {
  auto T = rendered("NimbusSans-Regular-14", 'T');
  auto t = rendered("NimbusSans-Regular-14", 't');
  ASSERT_TRUE(T && t);
  // Another certain candidate keeps the box's character.
  setac(&T->b, '#', 100);
  setac(&t->b, '#', 100);
  EXPECT_EQ(glyph_Tt(&T->ctx), 'T');
  EXPECT_EQ(T->weight('T'), 100);
  EXPECT_EQ(glyph_Tt(&t->ctx), '#');
  EXPECT_EQ(t->weight('t'), 100);
}

TEST(GlyphTt, ReturnsTheCharacterOfAGlyphTwoPixelsWide) {
  auto g = art(
      {
          "##",
          "##",
          "##",
          ".#",
          ".#",
          ".#",
          ".#",
          ".#",
          ".#",
          ".#",
      },
      0, 0, 9, 12);
  g->b.c = 'Q';
  EXPECT_EQ(glyph_Tt(&g->ctx), 'Q');
  EXPECT_EQ(g->b.num_ac, 0);
}

// A foot wider than three quarters of the bar makes an I of the shape, also when it does not
// reach the left edge of the frame.
TEST(GlyphTt, RefusesAWideFootAsT) {
  const struct {
    const char *foot;
    int weight;
  } cases[] = {
      {".....##.....", 100},  // no foot
      {"...######...", 100},  // a serif
      {".###########", 0},
      {"############", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.foot);
    auto g = art({"############", "############", ".....##.....", ".....##.....", ".....##.....",
                  ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
                  ".....##.....", ".....##.....", ".....##.....", c.foot},
                 0, 2, 13, 19);
    glyph_Tt(&g->ctx);
    EXPECT_EQ(g->weight('T'), c.weight);
  }
}

// The t of Roman at 8 points (19 rows from 7 to 25) under line bounds that make it low.
TEST(GlyphTt, LowersAShortTAndOneWithDots) {
  const struct {
    int m1, m2, m3, m4, dots, weight;
  } cases[] = {
      {6, 8, 25, 33, 0, 100},  // taller than the small letters plus one row
      {6, 8, 25, 33, 1, 90},
      {6, 8, 26, 33, 0, 96},  // no taller than the small letters plus one row
      {6, 8, 26, 33, 1, 86},
      {6, 8, 28, 33, 0, 96},  // as short as the small letters minus one row
      {6, 8, 29, 33, 0, 0},   // shorter than the small letters minus one row
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m3 << " dots " << c.dots);
    auto g = rendered("NimbusRoman-Regular-8", 't');
    ASSERT_TRUE(g);
    g->b.m1 = c.m1, g->b.m2 = c.m2, g->b.m3 = c.m3, g->b.m4 = c.m4, g->b.dots = c.dots;
    g->prepare();
    ASSERT_EQ(g->ctx.ascender, 1);
    ASSERT_EQ(g->ctx.descender, 0);
    glyph_Tt(&g->ctx);
    EXPECT_EQ(g->weight('t'), c.weight);
  }
}

}  // namespace
}  // namespace tavu
