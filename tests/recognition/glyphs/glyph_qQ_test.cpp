#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::glyph;
using testing::proposes;
using testing::refused;

// Both letters proposed, the q ahead as the box's character.
testing::glyph_reading q_and_Q(int q, int Q) {
  return {'q', {{'q', q}, {'Q', Q}}};
}

TEST(GlyphQQ, ReadsRenderedLetters) {
  // The serif at the foot of the stem of the 14 pt roman q passes for the tail of a Q below the
  // x-height (·96); so does the foot of the 14 pt mono q (95).
  testing::expect_readings(glyph_qQ, 'q',
                           {proposes('q', 100), q_and_Q(100, 96), proposes('q', 100),
                            proposes('q', 100), proposes('q', 100), q_and_Q(100, 95)});
  testing::expect_reads(glyph_qQ, {'Q'});
}

TEST(GlyphQQ, LookAlikes) {
  testing::expect_refuses(glyph_qQ, {'g', 'd', 'O', '0', 'G'});

  // A 9 with a straight stem is a q reaching above the x-height (·98 twice).
  testing::expect_readings(
      glyph_qQ, '9', {proposes('q', 96), refused(), refused(), refused(), refused(), refused()});
  // The closed triangle of a 4 passes for the ring and its bar for the tail; the digit
  // recognizer has to outweigh it.
  testing::expect_readings(
      glyph_qQ, '4',
      {refused(), refused(), proposes('Q', 98), refused(), q_and_Q(96, 88), proposes('Q', 88)});
}

// A q whose bowl ends in a flat bottom on the row right above the stem-only rows, so that its
// left edge touches the first of those rows from above.
std::unique_ptr<glyph> q_with_bottom(const char *bottom, int m1, int m2, int m4) {
  return art({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..#####.##", ".##...####", "##.....###", "##......##",
              "##......##", "##......##", "##.....###", bottom,       "........##", "........##",
              "........##", "........##", "........##", "........##", ".........."},
             m1, m2, 15, m4);
}

TEST(GlyphQQ, FlatBowlBottomOnlyBelowTheLine) {
  struct {
    const char *bottom;
    int m1, m2, m4;
    int weight;  // of q
  } cases[] = {
      {"#########.", 4, 8, 21, 97},   // no ascender, descender: 97
      {"#########.", 4, 8, 28, 0},    // no descender
      {"#########.", 4, 12, 21, 0},   // ascender
      {".########.", 4, 8, 21, 100},  // rounded: the edge stays clear of the row below
      {".########.", 4, 8, 28, 98},   // rounded, no descender: ·98
  };
  for (const auto &c : cases) {
    auto g = q_with_bottom(c.bottom, c.m1, c.m2, c.m4);
    glyph_qQ(&g->ctx);
    EXPECT_EQ(g->weight('q'), c.weight) << c.bottom << " " << c.m1 << " " << c.m2 << " " << c.m4;
    EXPECT_EQ(g->weight('Q'), 0);
  }
}

}  // namespace
}  // namespace tavu
