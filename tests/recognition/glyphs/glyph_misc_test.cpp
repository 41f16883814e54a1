#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::proposes;
using testing::refused;
using testing::rendered;

constexpr code_t NONE = CODE_UNKNOWN;
constexpr code_t OMEGA = 937;
constexpr int BULLET = 0x2022;

TEST(GlyphMisc, ReadsTheRenderedSigns) {
  // Refused, by the gate that ends the test:
  // - the sans and mono ¢ have an upright stroke: in the sans it runs down column W/2, which
  //   then does not cross 3 times; in the mono row H/2 crosses once;
  // - the roman €: row 0 crosses twice;
  // - every Æ: the leg of the A is narrower than W/4 - 1 on the rows [H/4, 3H/4);
  // - the sans Ø: its stroke ends inside the ring at the bottom left, R(0,H-1) > W/8;
  // - the 8 pt roman %: its rings are broken, so the page areas hold no hole; the mono %:
  //   neither row y0 + H/4 nor row y0 + H/8 crosses 3 times;
  // - the sans and mono Ω: the legs stand apart, the white runs from (W/2, H - H/4) exceed W/4.
  // Only a certain % and the Ω end the recognizer.
  const struct {
    int code;
    testing::own_weight want[6];  // in the order of fonts()
  } cases[] = {
      {162, {{98, NONE}, {86, NONE}, {0, NONE}, {0, NONE}, {0, NONE}, {0, NONE}}},
      {8364, {{0, NONE}, {0, NONE}, {98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}}},
      {230, {{98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}}},
      {198, {{0, NONE}, {0, NONE}, {0, NONE}, {0, NONE}, {0, NONE}, {0, NONE}}},
      {248, {{99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}}},
      {216, {{99, NONE}, {99, NONE}, {0, NONE}, {0, NONE}, {99, NONE}, {99, NONE}}},
      {231, {{98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}, {98, NONE}}},
      {'#', {{99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}}},
      {'|', {{90, NONE}, {90, NONE}, {90, NONE}, {90, NONE}, {90, NONE}, {90, NONE}}},
      {'%', {{0, NONE}, {100, '%'}, {100, '%'}, {100, '%'}, {0, NONE}, {0, NONE}}},
      {OMEGA, {{99, OMEGA}, {99, OMEGA}, {0, NONE}, {0, NONE}, {0, NONE}, {0, NONE}}},
  };
  for (const auto &c : cases) testing::expect_readings(glyph_misc, c.code, c.want);
}

TEST(GlyphMisc, RefusesLookAlikes) {
  testing::expect_refuses(glyph_misc,
                          {'H', '0', 'o', 'O', 'Q', 'e', 'a', '8', 'C', 'c', 'E', 'f', 'x', '1'});
}

// The sans l and I are solid bars, tall and more than four times as high as wide: nothing but
// the context tells them from |.
TEST(GlyphMisc, TakesASolidBarForAVerticalLine) {
  for (const int code : {'l', 'I'})
    testing::expect_readings(glyph_misc, code,
                             {refused(), refused(), proposes('|', 90, NONE),
                              proposes('|', 90, NONE), refused(), refused()});
}

// The C with cedilla is a capital when it reaches the capital zone, judged on the line bounds
// at the time the recognizer runs.
TEST(GlyphMisc, NamesTheCedillaLetterByItsZone) {
  for (const std::string &font : fonts()) {
    SCOPED_TRACE(font);
    auto g = rendered(font, 231);
    ASSERT_TRUE(g);
    g->b.m1 = g->b.m2 = g->b.y0;
    glyph_misc(&g->ctx);
    EXPECT_EQ(g->weight(199), 98);
    EXPECT_EQ(g->weight(231), 0);
  }
}

// A solid box of w x h below `top` empty rows.
std::unique_ptr<testing::glyph> solid(int w, int h, int top, int m1, int m2, int m3, int m4) {
  std::vector<std::string> rows(top, std::string(w, '.'));
  rows.resize(top + h, std::string(w, '#'));
  return std::make_unique<testing::glyph>(rows, m1, m2, m3, m4);
}

TEST(GlyphMisc, ReadsSolidBoxesAsBulletOrBar) {
  const struct {
    const char *what;
    int w, h, top, m1, m2, m3, m4, bullet, bar;
  } cases[] = {
      {"twice as wide as high", 10, 5, 6, 0, 4, 10, 14, 96, 0},
      {"deep and not tall", 10, 5, 6, 0, 4, 6, 10, 76, 0},
      {"as wide as high", 5, 5, 6, 0, 4, 10, 14, 96, 0},
      {"half as wide as high", 5, 10, 6, 0, 4, 10, 14, 0, 0},
      {"tall, 13 rows of 3", 3, 13, 0, 0, 4, 10, 14, 0, 90},
      {"tall, 12 rows of 3", 3, 12, 0, 0, 4, 10, 14, 0, 0},
      {"not tall, 13 rows of 3", 3, 13, 6, 0, 4, 16, 20, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto g = solid(c.w, c.h, c.top, c.m1, c.m2, c.m3, c.m4);
    EXPECT_EQ(glyph_misc(&g->ctx), NONE);
    EXPECT_EQ(g->weight(BULLET), c.bullet);
    EXPECT_EQ(g->weight('|'), c.bar);
  }
}

}  // namespace
}  // namespace tavu
