#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::proposes;

TEST(GlyphCapitalF, ReadsRenderedCapitals) {
  // The serif capitals carry a foot left of the stem.
  testing::expect_readings(glyph_F, 'F',
                           {proposes('F', 98), proposes('F', 98), proposes('F', 100),
                            proposes('F', 100), proposes('F', 98), proposes('F', 98)});
}

TEST(GlyphCapitalF, RefusesLookAlikes) {
  testing::expect_refuses(glyph_F, {'E', 'P', 'T'});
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
