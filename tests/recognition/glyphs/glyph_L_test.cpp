#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

TEST(GlyphL, ReadsRenderedLetters) {
  testing::expect_reads(glyph_L, {'L'});
}

TEST(GlyphL, RefusesLookAlikes) {
  testing::expect_refuses(glyph_L, {'I', 'E', '1'});
}

TEST(GlyphL, LineZonesLowerTheWeight) {
  // One L, rows 2..13 of the page, set against three text lines.
  struct {
    int m1, m2, m3, m4;
    int weight;
  } cases[] = {
      {2, 5, 13, 16, 100},  // from the capital height to the base line
      {0, 2, 13, 16, 99},   // below the capital height: ·99
      {2, 5, 9, 13, 80},    // into the descender zone: ·80
  };
  for (const auto &c : cases) {
    auto g = art(
        {
            "........",
            "........",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "##......",
            "########",
            "########",
            "........",
        },
        c.m1, c.m2, c.m3, c.m4);
    glyph_L(&g->ctx);
    EXPECT_EQ(g->weight('L'), c.weight) << c.m1 << " " << c.m2 << " " << c.m3 << " " << c.m4;
  }
}

}  // namespace
}  // namespace tavu
