#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
  int weight;  // of the letter itself
};

TEST(GlyphWW, ReadsRenderedLetters) {
  // 95: the middle peak ends above half the height, left of the middle.
  const reading cases[] = {
      {"NimbusRoman-Regular-8", 'w', 100},   {"NimbusRoman-Regular-8", 'W', 100},
      {"NimbusRoman-Regular-14", 'w', 100},  {"NimbusRoman-Regular-14", 'W', 100},
      {"NimbusSans-Regular-8", 'w', 100},    {"NimbusSans-Regular-8", 'W', 95},
      {"NimbusSans-Regular-14", 'w', 100},   {"NimbusSans-Regular-14", 'W', 100},
      {"NimbusMonoPS-Regular-8", 'w', 95},   {"NimbusMonoPS-Regular-8", 'W', 95},
      {"NimbusMonoPS-Regular-14", 'w', 100}, {"NimbusMonoPS-Regular-14", 'W', 100},
  };
  for (const reading &c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.letter);
    auto g = rendered(c.font, c.letter);
    ASSERT_TRUE(g);
    const code_t r = glyph_wW(&g->ctx);
    EXPECT_EQ(g->weight(c.letter), c.weight);
    // The case follows the ascender alone.
    EXPECT_EQ(g->weight(c.letter == 'w' ? 'W' : 'w'), 0);
    if (c.weight == 100) {
      EXPECT_EQ(r, c.letter);
    }
  }
}

TEST(GlyphWW, RefusesLookAlikes) {
  for (const std::string &font : fonts())
    for (const char letter : {'v', 'm'}) {
      SCOPED_TRACE(font + " " + letter);
      auto g = rendered(font, letter);
      ASSERT_TRUE(g);
      EXPECT_EQ(glyph_wW(&g->ctx), CODE_UNKNOWN);
      EXPECT_EQ(g->b.num_ac, 0);
    }
}

// Rows 0 and 1 hold only the left stroke, which the two-valley reading does not accept; the
// rows below cross three times, so only the three-stroke reading can take it.
std::unique_ptr<glyph> three_stroke_w(const char *row13) {
  return art({".............", ".............", ".............", ".............", "##...........",
              "##...........", "##....#....##", "##....#....##", "##...###...##", ".##..###..##.",
              ".##..###..##.", ".##..###..##.", ".##..###..##.", "..##.###.##..", "..##.###.##..",
              "..##.#.#.##..", "...###.###...", row13,           "....#...#....", "....#...#....",
              "............."},
             0, 4, 19, 23);
}

TEST(GlyphWW, RightEdgeTurningRightFailsTheThreeStrokeReading) {
  auto plain = three_stroke_w("...###.###...");
  EXPECT_EQ(glyph_wW(&plain->ctx), 'w');
  EXPECT_EQ(plain->weight('w'), 100);

  // Two pixels further right than the row above is tolerated.
  auto two = three_stroke_w("...###.#####.");
  EXPECT_EQ(glyph_wW(&two->ctx), 'w');
  EXPECT_EQ(two->weight('w'), 100);

  auto three = three_stroke_w("...###.######");
  EXPECT_EQ(glyph_wW(&three->ctx), CODE_UNKNOWN);
  EXPECT_EQ(three->b.num_ac, 0);
}

// The rendered glyph with ink added on one row, cell columns xa..xb.
std::unique_ptr<glyph> with_ink(const std::string &font, int code, int y, int xa, int xb) {
  auto base = rendered(font, code);
  if (!base) return nullptr;
  const pix &p = base->page;
  std::vector<std::string> rows(p.y, std::string(p.x, '.'));
  for (int py = 0; py < p.y; py++)
    for (int px = 0; px < p.x; px++)
      if (base->page_pixels[py * p.x + px] == testing::INK) rows[py][px] = '#';
  for (int x = xa; x <= xb; x++) rows[base->b.y0 + y][base->b.x0 + x] = '#';
  return std::make_unique<glyph>(rows, base->b.m1, base->b.m2, base->b.m3, base->b.m4);
}

TEST(GlyphWW, RightEdgeTurningRightFailsTheTwoValleyReading) {
  // On row 25 of this w the right stroke ends at column 32; the largest right margin above it
  // (from row 18 down) is 7 pixels, that is column 33.
  auto two = with_ink("NimbusSans-Regular-14", 'w', 25, 33, 35);
  ASSERT_TRUE(two);
  glyph_wW(&two->ctx);
  EXPECT_EQ(two->weight('w'), 98);  // one row left of the edge above: ·98

  auto three = with_ink("NimbusSans-Regular-14", 'w', 25, 33, 36);
  ASSERT_TRUE(three);
  EXPECT_EQ(glyph_wW(&three->ctx), CODE_UNKNOWN);
  EXPECT_EQ(three->b.num_ac, 0);
}

}  // namespace
}  // namespace tavu
