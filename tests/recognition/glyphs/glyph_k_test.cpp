#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::proposes;

TEST(Glyphk, ReadsRenderedLetters) {
  // The notch between the arms of the sans k is shallower than half the width.
  testing::expect_readings(glyph_k, 'k',
                           {proposes('k', 100), proposes('k', 100), proposes('k', 98),
                            proposes('k', 98), proposes('k', 100), proposes('k', 100)});
}

TEST(Glyphk, RefusesLookAlikes) {
  testing::expect_refuses(glyph_k, {'K', 'h', 'x'});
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
