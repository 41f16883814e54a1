#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::glyph;
using testing::proposes;
using testing::rendered;

TEST(GlyphWW, ReadsRenderedLetters) {
  // 95: the middle peak ends above half the height, left of the middle. The case follows the
  // ascender alone.
  testing::expect_readings(glyph_wW, 'w',
                           {proposes('w', 100), proposes('w', 100), proposes('w', 100),
                            proposes('w', 100), proposes('w', 95), proposes('w', 100)});
  testing::expect_readings(glyph_wW, 'W',
                           {proposes('W', 100), proposes('W', 100), proposes('W', 95),
                            proposes('W', 100), proposes('W', 95), proposes('W', 100)});
}

TEST(GlyphWW, RefusesLookAlikes) {
  testing::expect_refuses(glyph_wW, {'v', 'm'});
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
