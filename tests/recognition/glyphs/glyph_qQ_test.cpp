#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::glyph;
using testing::rendered;

struct reading {
  const char *font;
  char letter;
  int q, Q;  // the weights expected, 0 for none
};

void expect_reading(const reading &c) {
  SCOPED_TRACE(std::string(c.font) + " " + c.letter);
  auto g = rendered(c.font, c.letter);
  ASSERT_TRUE(g);
  const code_t r = glyph_qQ(&g->ctx);
  EXPECT_EQ(g->weight('q'), c.q);
  EXPECT_EQ(g->weight('Q'), c.Q);
  if (c.Q == 100) {
    EXPECT_EQ(r, 'Q');
  }
}

TEST(GlyphQQ, ReadsRenderedLetters) {
  const reading cases[] = {
      {"NimbusRoman-Regular-8", 'q', 100, 0},
      // The serif at the foot of the stem passes for the tail of a Q below the x-height
      // (·96).
      {"NimbusRoman-Regular-14", 'q', 100, 96},
      {"NimbusSans-Regular-8", 'q', 100, 0},
      {"NimbusSans-Regular-14", 'q', 100, 0},
      {"NimbusMonoPS-Regular-8", 'q', 100, 0},
      {"NimbusMonoPS-Regular-14", 'q', 100, 95},
  };
  for (const reading &c : cases) expect_reading(c);
  for (const std::string &font : fonts()) expect_reading({font.c_str(), 'Q', 0, 100});
}

TEST(GlyphQQ, LookAlikes) {
  for (const std::string &font : fonts())
    for (const char letter : {'g', 'd', 'O', '0', 'G'})
      expect_reading({font.c_str(), letter, 0, 0});

  const reading cases[] = {
      // A 9 with a straight stem is a q reaching above the x-height (·98 twice).
      {"NimbusRoman-Regular-8", '9', 96, 0},
      {"NimbusRoman-Regular-14", '9', 0, 0},
      {"NimbusSans-Regular-8", '9', 0, 0},
      {"NimbusSans-Regular-14", '9', 0, 0},
      {"NimbusMonoPS-Regular-8", '9', 0, 0},
      {"NimbusMonoPS-Regular-14", '9', 0, 0},
      // The closed triangle of a 4 passes for the ring and its bar for the tail; the digit
      // recognizer has to outweigh it.
      {"NimbusRoman-Regular-8", '4', 0, 0},
      {"NimbusRoman-Regular-14", '4', 0, 0},
      {"NimbusSans-Regular-8", '4', 0, 98},
      {"NimbusSans-Regular-14", '4', 0, 0},
      {"NimbusMonoPS-Regular-8", '4', 96, 88},
      {"NimbusMonoPS-Regular-14", '4', 0, 88},
  };
  for (const reading &c : cases) expect_reading(c);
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
