#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::proposes;
using testing::refused;

TEST(GlyphCC, ReadsRenderedLetters) {
  testing::expect_reads(glyph_cC, {'c', 'C'});
}

TEST(GlyphCC, LookAlikes) {
  testing::expect_refuses(glyph_cC, {'e', 'o', 'O'});

  // A G's bar passes for the lower arm of a C, and its opening starts too far down for the G
  // rule here (the cascade asks the G recognizer earlier); under the opening of the 14 pt mono
  // G the white does not reach down to 5H/8. A parenthesis passes every gate; only soft factors
  // (a narrow cell, no spur, reaching below the base line) lower it.
  testing::expect_readings(glyph_cC, 'G',
                           {proposes('C', 93), proposes('C', 93), proposes('C', 93),
                            proposes('C', 93), proposes('C', 95), refused()});
  testing::expect_readings(glyph_cC, '(',
                           {proposes('C', 90), proposes('C', 90), proposes('C', 73),
                            proposes('C', 83), proposes('C', 85), proposes('C', 90)});
}

TEST(GlyphCC, LowerArmTurningIntoABarAtMidHeightIsAG) {
  // H = 20, W = 12: the opening starts at row H/4 and the bar at row 10 leaves column 5W/8
  // white below it.
  auto g = art(
      {
          "............", "............", "............", "............", "....#####...",
          "..#########.", ".###.....###", ".##.......##", "##.........#", "##..........",
          "##..........", "##..........", "##..........", "##..........", "##......####",
          "##........##", "##........##", "##........##", "##........##", ".##.......##",
          ".###.....###", "..#########.", "...#######..", ".....###....", "............",
      },
      4, 9, 23, 27);
  const code_t r = glyph_cC(&g->ctx);
  EXPECT_EQ(g->weight('G'), 90);
  // Nothing is proposed after the G.
  EXPECT_EQ(g->b.num_ac, 1);
  EXPECT_EQ(r, g->b.c);

  // Without the bar it is a C.
  auto c = art(
      {
          "............", "............", "............", "............", "....#####...",
          "..#########.", ".###.....###", ".##.......##", "##.........#", "##..........",
          "##..........", "##..........", "##..........", "##..........", "##..........",
          "##..........", "##..........", "##..........", "##.........#", ".##.......##",
          ".###.....###", "..#########.", "...#######..", ".....###....", "............",
      },
      4, 9, 23, 27);
  glyph_cC(&c->ctx);
  EXPECT_EQ(c->weight('C'), 100);
  EXPECT_EQ(c->weight('G'), 0);
}

}  // namespace
}  // namespace tavu
