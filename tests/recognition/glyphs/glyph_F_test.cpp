#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::rendered;

TEST(GlyphCapitalF, ReadsRenderedCapitals) {
  // The serif capitals carry a foot left of the stem.
  const struct {
    const char *font;
    int weight;
  } cases[] = {{"NimbusRoman-Regular-8", 98},  {"NimbusRoman-Regular-14", 98},
               {"NimbusSans-Regular-8", 100},  {"NimbusSans-Regular-14", 100},
               {"NimbusMonoPS-Regular-8", 98}, {"NimbusMonoPS-Regular-14", 98}};
  for (const auto &c : cases) {
    auto t = rendered(c.font, 'F');
    ASSERT_TRUE(t);
    glyph_F(&t->ctx);
    EXPECT_EQ(t->weight('F'), c.weight) << c.font;
  }
}

TEST(GlyphCapitalF, RefusesLookAlikes) {
  for (const std::string &font : testing::fonts())
    for (const int code : {'E', 'P', 'T'}) {
      auto t = rendered(font, code);
      ASSERT_TRUE(t);
      glyph_F(&t->ctx);
      EXPECT_EQ(t->weight('F'), 0) << font << ' ' << static_cast<char>(code);
    }
}

// An F of 12 x 15 with its stem one column in from the top arm's left end, and the given
// bottom row.
std::unique_ptr<glyph> drawn_F(const char *bottom) {
  std::vector<std::string> rows = {
      "..............", ".############.", "..##.......##.", "..##........#.", "..##..........",
      "..##..........", "..##..........", "..##......#...", "..#########...", "..##......#...",
  };
  rows.insert(rows.end(), 5, "..##..........");
  rows.push_back(bottom);
  rows.push_back("..............");
  return std::make_unique<glyph>(rows, 1, 6, 15, 19);
}

TEST(GlyphCapitalF, InkLeftOfTheStemNearTheBottom) {
  const struct {
    const char *bottom;
    int weight;
  } cases[] = {
      {"..##..........", 100},  // nothing left of the stem
      {".#####........", 98},   // a serif foot
  };
  for (const auto &c : cases) {
    auto t = drawn_F(c.bottom);
    glyph_F(&t->ctx);
    EXPECT_EQ(t->weight('F'), c.weight) << c.bottom;
  }
}

TEST(GlyphCapitalF, FootToTheRightIsNotCertain) {
  // The top arm's end drops to row 2, the foot ends a third of the width from the right.
  std::vector<std::string> rows = {
      "..............", ".############.", "..##.......##.", "..##.......##.", "..##..........",
      "..##..........", "..##..........", "..##......#...", "..#########...", "..##......#...",
  };
  rows.insert(rows.end(), 5, "..##..........");
  rows.push_back("..#######.....");
  rows.push_back("..............");
  glyph t(rows, 1, 6, 15, 19);
  glyph_F(&t.ctx);
  EXPECT_EQ(t.weight('F'), 99);
}

}  // namespace
}  // namespace tavu
