#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

constexpr code_t CODES[] = {'c', 'C', 'G'};

struct reading {
  const char *font;
  char letter;
  code_t code;  // the proposal expected, 0 for none of the codes
  int weight;
};

void expect_reading(const reading &c) {
  SCOPED_TRACE(std::string(c.font) + " " + c.letter);
  auto g = rendered(c.font, c.letter);
  ASSERT_TRUE(g);
  glyph_cC(&g->ctx);
  for (const code_t code : CODES) EXPECT_EQ(g->weight(code), code == c.code ? c.weight : 0);
}

TEST(GlyphCC, ReadsRenderedLetters) {
  for (const std::string &font : fonts())
    for (const char letter : {'c', 'C'})
      expect_reading({font.c_str(), letter, static_cast<code_t>(letter), 100});
}

TEST(GlyphCC, LookAlikes) {
  for (const std::string &font : fonts())
    for (const char letter : {'e', 'o', 'O'}) expect_reading({font.c_str(), letter, 0, 0});

  // A G's bar passes for the lower arm of a C, and its opening starts too far down for the G
  // rule here (the cascade asks the G recognizer earlier). A parenthesis passes every gate;
  // only soft factors (a narrow cell, no spur, reaching below the base line) lower it.
  const reading cases[] = {
      {"NimbusRoman-Regular-8", 'G', 'C', 93},
      {"NimbusRoman-Regular-14", 'G', 'C', 93},
      {"NimbusSans-Regular-8", 'G', 'C', 93},
      {"NimbusSans-Regular-14", 'G', 'C', 93},
      {"NimbusMonoPS-Regular-8", 'G', 'C', 95},
      // Under the opening the white does not reach down to 5H/8.
      {"NimbusMonoPS-Regular-14", 'G', 0, 0},
      {"NimbusRoman-Regular-8", '(', 'C', 90},
      {"NimbusRoman-Regular-14", '(', 'C', 90},
      {"NimbusSans-Regular-8", '(', 'C', 73},
      {"NimbusSans-Regular-14", '(', 'C', 83},
      {"NimbusMonoPS-Regular-8", '(', 'C', 85},
      {"NimbusMonoPS-Regular-14", '(', 'C', 90},
  };
  for (const reading &c : cases) expect_reading(c);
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
