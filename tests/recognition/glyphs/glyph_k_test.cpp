#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::rendered;

TEST(Glyphk, ReadsRenderedLetters) {
  // The notch between the arms of the sans k is shallower than half the width.
  const struct {
    const char *font;
    int weight;
  } cases[] = {{"NimbusRoman-Regular-8", 100},  {"NimbusRoman-Regular-14", 100},
               {"NimbusSans-Regular-8", 98},    {"NimbusSans-Regular-14", 98},
               {"NimbusMonoPS-Regular-8", 100}, {"NimbusMonoPS-Regular-14", 100}};
  for (const auto &c : cases) {
    auto t = rendered(c.font, 'k');
    ASSERT_TRUE(t);
    glyph_k(&t->ctx);
    EXPECT_EQ(t->weight('k'), c.weight) << c.font;
  }
}

TEST(Glyphk, RefusesLookAlikes) {
  for (const std::string &font : testing::fonts())
    for (const int code : {'K', 'h', 'x'}) {
      auto t = rendered(font, code);
      ASSERT_TRUE(t);
      glyph_k(&t->ctx);
      EXPECT_EQ(t->weight('k'), 0) << font << ' ' << static_cast<char>(code);
    }
}

// A k of height 20 whose upper arm is a closed loop; its top edge lies on row `top`, so the
// hole starts on row top + 1.
std::unique_ptr<glyph> looped_k(int top) {
  const std::vector<std::string> loop = {
      ".#######....", ".##....##...", ".##.....#...",
      ".##....##...", ".##...##....", ".#######....",
  };
  std::vector<std::string> leg = {
      ".##..##.....", ".##..##.....", ".##..##.....", ".##...##....",
      ".##...##....", ".##....##...", ".##....##...", ".##.....##..",
      ".##.....##..", ".##......##.", ".##......##.",
  };
  leg.erase(leg.begin(), leg.begin() + (top - 3));
  std::vector<std::string> rows = {"............"};
  rows.insert(rows.end(), top, ".##.........");
  rows.insert(rows.end(), loop.begin(), loop.end());
  rows.insert(rows.end(), leg.begin(), leg.end());
  rows.push_back("............");
  return std::make_unique<glyph>(rows, 1, 8, 20, 25);
}

TEST(Glyphk, AHoleMustStartAtAQuarterOfTheHeight) {
  const struct {
    int hole_top;
    int weight;
  } cases[] = {{4, 0}, {5, 98}, {6, 0}};
  for (const auto &c : cases) {
    auto t = looped_k(c.hole_top - 1);
    ASSERT_EQ(t->b.y1 - t->b.y0 + 1, 20);
    ASSERT_EQ(t->ctx.holes.num, 1);
    ASSERT_EQ(t->ctx.holes.hole[0].y0, c.hole_top);
    glyph_k(&t->ctx);
    EXPECT_EQ(t->weight('k'), c.weight) << c.hole_top;
  }
}

}  // namespace
}  // namespace tavu
