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

TEST(GlyphF, ReadsTheRenderedLetter) {
  // Above the bar of the sans f and of the 8 pt mono f no row crosses twice (98); the 8 pt sans
  // f, 7 pixels wide, also shows no underside of its hook (98 again).
  testing::expect_readings(glyph_f, 'f',
                           {proposes('f', 100), proposes('f', 100), proposes('f', 96),
                            proposes('f', 98), proposes('f', 98), proposes('f', 100)});
}

TEST(GlyphF, RefusesLookAlikes) {
  // t and l have no hook reaching the top on the right.
  testing::expect_refuses(glyph_f, {'t', 'l'});
}

TEST(GlyphF, TwoPixelsWideIsNeverProposed) {
  auto t = art(
      {
          "........",
          "....##..",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "........",
      },
      1, 3, 7, 8);
  EXPECT_EQ(glyph_f(&t->ctx), CODE_UNKNOWN);
  EXPECT_EQ(t->b.num_ac, 0);
}

TEST(GlyphF, AscenderAndDescenderZones) {
  // The line bounds are moved so that the f's top lies below the middle of the ascender zone,
  // and so that its foot reaches the descender zone.
  const struct {
    const char *font;
    bool low_top, descender;
    int weight;
  } cases[] = {
      {"NimbusRoman-Regular-14", true, false, 80},   // 100 * 8 / 10
      {"NimbusRoman-Regular-14", true, true, 81},    // and one more
      {"NimbusRoman-Regular-14", false, true, 100},  // nothing to gain
      {"NimbusSans-Regular-8", false, true, 97},     // 96 + 1
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.font) + (c.low_top ? " low top" : "") +
                 (c.descender ? " descender" : ""));
    auto t = rendered(c.font, 'f');
    if (c.low_top) t->b.m1 = t->b.y0 - 2, t->b.m2 = t->b.y0 + 1;
    if (c.descender) t->b.m4 = t->b.m3;
    t->prepare();
    ASSERT_EQ(t->ctx.ascender, c.low_top ? 0 : 1);
    ASSERT_EQ(t->ctx.descender, c.descender ? 1 : 0);
    glyph_f(&t->ctx);
    EXPECT_EQ(t->weight('f'), c.weight);
  }
}

TEST(GlyphF, LeavesTheAnswerToTheCandidateList) {
  // Even a certain f is not returned when an earlier proposal of equal weight leads the list.
  auto t = rendered("NimbusRoman-Regular-14", 'f');
  setac(&t->b, 't', 100);
  EXPECT_EQ(glyph_f(&t->ctx), 't');
  EXPECT_EQ(t->weight('f'), 100);
}

}  // namespace
}  // namespace tavu
