#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::rendered;

TEST(GlyphBrackets, ReadsTheRenderedBrackets) {
  // A brace also passes the parenthesis test; where both weigh the same, the parenthesis was
  // proposed first and stays ahead. The backslash of the 8 pt roman and both slashes of the
  // 8 pt sans bulge by a pixel and are taken for parentheses, so the straight-stroke test,
  // which only runs when no parenthesis was proposed, never sees them.
  const struct {
    int code;
    testing::own_weight want[6];  // in the order of fonts(); the result is the box's character
  } cases[] = {
      {'(', {{98, '('}, {98, '('}, {98, '('}, {98, '('}, {98, '('}, {98, '('}}},
      {')', {{98, ')'}, {98, ')'}, {98, ')'}, {98, ')'}, {98, ')'}, {98, ')'}}},
      {'[', {{98, '['}, {98, '['}, {98, '['}, {98, '['}, {98, '['}, {98, '['}}},
      {']', {{98, ']'}, {98, ']'}, {98, ']'}, {98, ']'}, {98, ']'}, {98, ']'}}},
      {'{', {{98, '('}, {98, '('}, {99, '{'}, {96, '('}, {99, '{'}, {99, '{'}}},
      {'}', {{98, ')'}, {98, ')'}, {99, '}'}, {96, ')'}, {99, '}'}, {99, '}'}}},
      {'<', {{98, '<'}, {98, '<'}, {98, '<'}, {98, '<'}, {98, '<'}, {98, '<'}}},
      {'>', {{98, '>'}, {98, '>'}, {98, '>'}, {98, '>'}, {98, '>'}, {98, '>'}}},
      {'/', {{99, '/'}, {99, '/'}, {0, '('}, {99, '/'}, {99, '/'}, {99, '/'}}},
      {'\\', {{0, ')'}, {99, '\\'}, {0, ')'}, {99, '\\'}, {99, '\\'}, {99, '\\'}}},
  };
  for (const auto &c : cases) testing::expect_readings(glyph_brackets, c.code, c.want);
}

TEST(GlyphBrackets, RefusesLookAlikes) {
  testing::expect_refuses(glyph_brackets, {'C', 'c', 'l', '1', 'I', 'x', 'v'}, 'Q');
}

std::unique_ptr<testing::glyph> drawn(std::vector<std::string> rows, bool mirrored) {
  if (mirrored)
    for (std::string &r : rows) std::reverse(r.begin(), r.end());
  const int H = static_cast<int>(rows.size());
  return std::make_unique<testing::glyph>(rows, 0, 2, H - 1, H + 2);
}

// A short wide angle bracket is only taken when its tip touches the side: the tip row is the
// middle of the rows where a margin is smallest, here the notched row 4.
TEST(GlyphBrackets, TakesAShortWideAngleBracketOnlyWithItsTipOnTheSide) {
  const std::vector<std::string> touching = {
      "..........##", "........##..", "....####....", "####........", "####........",
      "####........", "....####....", "........##..", "..........##",
  };
  std::vector<std::string> notched = touching;
  notched[4] = ".###........";
  const struct {
    const std::vector<std::string> *rows;
    bool mirrored;
    int code, weight;
  } cases[] = {
      {&touching, false, '<', 98},
      {&notched, false, '<', 0},
      {&touching, true, '>', 98},
      {&notched, true, '>', 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(c.code) << " " << (*c.rows)[4]);
    auto g = drawn(*c.rows, c.mirrored);
    glyph_brackets(&g->ctx);
    EXPECT_EQ(g->weight(c.code), c.weight);
    if (c.weight == 0) {
      EXPECT_EQ(g->b.num_ac, 0);
    }
  }
}

// A narrow < weighs 97 unless the mean character width is below twice its width.
TEST(GlyphBrackets, WeighsANarrowAngleBracketByTheMeanWidth) {
  const struct { int mX, weight; } cases[] = {{5, 98}, {11, 98}, {12, 97}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mX);
    auto g = drawn(
        {
            "....##",
            "...##.",
            "..##..",
            ".##...",
            "##....",
            ".##...",
            "..##..",
            "...##.",
            "....##",
        },
        false);
    g->fixture.job.res.mX = c.mX;
    glyph_brackets(&g->ctx);
    EXPECT_EQ(g->weight('<'), c.weight);
    EXPECT_EQ(g->b.num_ac, 1);
  }
}

// A parenthesis shorter than the distance from the small-letter height down to the middle of
// the descender zone is left alone.
TEST(GlyphBrackets, RefusesAShortParenthesis) {
  const struct { int m3, m4, weight; } cases[] = {{46, 58, 98}, {100, 100, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.m3);
    auto g = rendered("NimbusSans-Regular-14", '(');
    ASSERT_TRUE(g);
    g->b.m3 = c.m3, g->b.m4 = c.m4;
    g->prepare();
    glyph_brackets(&g->ctx);
    EXPECT_EQ(g->weight('('), c.weight);
  }
}

// A slash four pixels wide, 24 x 48, from the bottom left corner to the top right one; with a
// flag its top row alone reaches the right edge, so that the stroke ends 3 columns (more than
// W/10, at most W/8) from it at row H/16.
std::vector<std::string> slash(bool flag) {
  std::vector<std::string> rows;
  for (int y = 0; y < 48; y++) {
    std::string r(24, '.');
    int from = 20 - 20 * y / 47, to = from + 3;
    if (flag) from = y == 0 ? 17 : 17 - 17 * (y - 1) / 46, to = y == 0 ? 23 : from + 3;
    std::fill(r.begin() + from, r.begin() + to + 1, '#');
    rows.push_back(r);
  }
  return rows;
}

TEST(GlyphBrackets, ProposesASlashReachingTheCornersWith99) {
  const struct {
    bool flag, mirrored;
    int code, weight;
  } cases[] = {
      {false, false, '/', 99},  // 96, then 99 for the ends within W/10
      {true, false, '/', 96},
      {false, true, '\\', 99},
      // The top end of a backslash is measured on row 0, where the flag touches the side.
      {true, true, '\\', 99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(c.code) << " flag " << c.flag);
    auto g = drawn(slash(c.flag), c.mirrored);
    glyph_brackets(&g->ctx);
    EXPECT_EQ(g->weight(c.code), c.weight);
    EXPECT_EQ(g->b.num_ac, 1);
  }
}

// The hole count is that of the frame when the cascade began; a { needs at most one, a } is
// tested whatever the count.
TEST(GlyphBrackets, TestsTheClosingBraceWhateverItsHoles) {
  const struct {
    int code, holes, weight;
  } cases[] = {
      {'{', 1, 99},
      {'{', 2, 0},
      {'}', 1, 99},
      {'}', 3, 99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(c.code) << " holes " << c.holes);
    auto g = rendered("NimbusMonoPS-Regular-8", c.code);
    ASSERT_TRUE(g);
    g->ctx.holes.num = c.holes;
    glyph_brackets(&g->ctx);
    EXPECT_EQ(g->weight(c.code), c.weight);
  }
}

}  // namespace
}  // namespace tavu
