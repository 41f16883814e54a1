#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::rendered;

constexpr code_t NONE = CODE_UNKNOWN;
constexpr int SHARP_S = 223;
constexpr int SECTION_SIGN = 167;

TEST(GlyphSymbols, ReadsTheRenderedSigns) {
  // Refused, by the gate that ends the test:
  // - the 8 pt roman ?: the line from the top left corner to the right end of the middle row
  //   meets the hook only once;
  // - the roman * has six thin arms and a vertical bar through them: rows H-1 and H-2 cross
  //   once (five arms) and rows H/8 and H/8+1 cross once (six arms);
  // - the mono $ has its bar only above and below the S, so no hole (exactly 2 needed);
  // - the mono & has one hole (exactly 2 needed);
  // - the 8 pt mono @: column 6W/16 crosses its halves once each (the count of column n+1 is
  //   taken, the halves are those of column n); the 14 pt mono @: the right half of row H/2
  //   crosses once;
  // - the mono ß: the right sixth holds no black between y0+H/5 and y0+H/3; the 8 pt roman ß:
  //   a column between the stem and x1-W/3 has no black over the top quarter;
  // - the 14 pt roman §: row 3H/4 holds black left of the middle.
  // The ! and the @ and § proposals do not end the recognizer.
  const struct {
    int code;
    testing::own_weight want[6];  // in the order of fonts()
  } cases[] = {
      {'+', {{100, '+'}, {100, '+'}, {100, '+'}, {100, '+'}, {100, '+'}, {100, '+'}}},
      {'$', {{100, '$'}, {100, '$'}, {100, '$'}, {100, '$'}, {0, NONE}, {0, NONE}}},
      {'&', {{99, '&'}, {99, '&'}, {99, '&'}, {99, '&'}, {0, NONE}, {0, NONE}}},
      {'?', {{0, NONE}, {98, '?'}, {98, '?'}, {98, '?'}, {98, '?'}, {98, '?'}}},
      {'!', {{99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}}},
      {'*', {{0, NONE}, {0, NONE}, {96, NONE}, {96, NONE}, {96, NONE}, {96, NONE}}},
      {'@', {{99, NONE}, {99, NONE}, {99, NONE}, {99, NONE}, {0, NONE}, {0, NONE}}},
      {SHARP_S, {{0, NONE}, {98, SHARP_S}, {98, SHARP_S}, {98, SHARP_S}, {0, NONE}, {0, NONE}}},
      {SECTION_SIGN, {{96, NONE}, {0, NONE}, {96, NONE}, {96, NONE}, {96, NONE}, {96, NONE}}},
  };
  for (const auto &c : cases) testing::expect_readings(glyph_symbols, c.code, c.want);
}

TEST(GlyphSymbols, RefusesLookAlikes) {
  testing::expect_refuses(
      glyph_symbols, {'S', 's', '2', '7', 'i', 'l', '1', 'I', '8', 'B', 'O', 'o', 'e', 'x', 't'});
}

// The corners that must be empty reach to column (W + 1)/3 - 1 and row (H + 1)/3 - 1, so that
// a round dot, whose corner pixels alone are white, is no plus sign.
TEST(GlyphSymbols, TakesNoRoundDotForAPlusSign) {
  auto dot = rendered("NimbusRoman-Regular-14", '.');
  ASSERT_TRUE(dot);
  EXPECT_EQ(glyph_symbols(&dot->ctx), NONE);
  EXPECT_EQ(dot->weight('+'), 0);

  const struct {
    const char *what;
    std::vector<std::string> rows;
    int weight;
    code_t result;
  } cases[] = {
      {"plus",
       {
           "..#..",
           "..#..",
           "#####",
           "..#..",
           "..#..",
       },
       100,
       '+'},
      {"tall plus",
       {
           "..#..",
           "..#..",
           "..#..",
           "#####",
           "..#..",
           "..#..",
           "..#..",
           "..#..",
       },
       99,
       NONE},
      {"round dot",
       {
           ".###.",
           "#####",
           "#####",
           "#####",
           ".###.",
       },
       0,
       NONE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto g = std::make_unique<testing::glyph>(c.rows, 0, 1, 6, 8);
    EXPECT_EQ(glyph_symbols(&g->ctx), c.result);
    EXPECT_EQ(g->weight('+'), c.weight);
  }
}

// The 14 pt sans ? and ! with their boxes ending above the dot, as when the dot was cut off:
// the dot is looked for below the box down to m4.
TEST(GlyphSymbols, FindsTheDotBelowTheBox) {
  const struct {
    int code, y1, m3, m4, weight;
    code_t result;
  } cases[] = {
      {'?', 34, 46, 58, 98, '?'},
      {'?', 34, 46, 0, 0, NONE},   // no line to look in
      {'?', 34, 46, 40, 0, NONE},  // the dot lies below m4
      {'!', 35, 45, 57, 99, NONE},
      {'!', 35, 38, 57, 96, NONE},  // the stem reaches down to m3 - H/8
      {'!', 35, 45, 0, 0, NONE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<char>(c.code) << " m3 " << c.m3 << " m4 " << c.m4);
    auto g = rendered("NimbusSans-Regular-14", c.code);
    ASSERT_TRUE(g);
    g->b.y1 = c.y1, g->b.m3 = c.m3, g->b.m4 = c.m4;
    g->prepare();
    EXPECT_EQ(glyph_symbols(&g->ctx), c.result);
    EXPECT_EQ(g->weight(c.code), c.weight);
  }
}

// The zones come from the box's bounds and line bounds when the recognizer runs, not from the
// context: an ! whose line bounds lie above its top is not tall and loses 4.
TEST(GlyphSymbols, JudgesTheZonesOnTheCurrentBounds) {
  auto g = rendered("NimbusSans-Regular-14", '!');
  ASSERT_TRUE(g);
  ASSERT_EQ(g->ctx.ascender, 1);
  g->b.m1 = g->b.m2 = g->b.y0 - 1;
  glyph_symbols(&g->ctx);
  EXPECT_EQ(g->weight('!'), 95);

  auto h = rendered("NimbusSans-Regular-14", '!');
  ASSERT_TRUE(h);
  h->ctx.ascender = 0;
  glyph_symbols(&h->ctx);
  EXPECT_EQ(h->weight('!'), 99);
}

}  // namespace
}  // namespace tavu
