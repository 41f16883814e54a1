#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

TEST(GlyphCapitalM, ReadsRenderedCapitals) {
  testing::expect_reads(glyph_M, {'M'});
}

TEST(GlyphCapitalM, RefusesLookAlikes) {
  testing::expect_refuses(glyph_M, {'N', 'W', 'm'});
}

TEST(GlyphCapitalM, NeedsMiddleStrokes) {
  // The V reaches down to the foot: certain.
  auto deep = art(
      {
          ".................",
          ".####.......####.",
          ".####.......####.",
          ".####.......####.",
          ".##.##.....##.##.",
          ".##.##.....##.##.",
          ".##.##.....##.##.",
          ".##..##...##..##.",
          ".##..##...##..##.",
          ".##..##...##..##.",
          ".##...##.##...##.",
          ".##...##.##...##.",
          ".##...##.##...##.",
          ".##....###....##.",
          ".##....###....##.",
          ".##....###....##.",
          ".##....###....##.",
          ".................",
      },
      1, 6, 16, 20);
  EXPECT_EQ(glyph_M(&deep->ctx), 'M');
  EXPECT_EQ(deep->weight('M'), 100);

  // A notch only at the top: every probed row crosses two strokes.
  auto shallow = art(
      {
          ".................",
          ".####.......####.",
          ".##..##...##..##.",
          ".##....###....##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".##...........##.",
          ".................",
      },
      1, 6, 16, 20);
  glyph_M(&shallow->ctx);
  EXPECT_EQ(shallow->weight('M'), 0);
}

TEST(GlyphCapitalM, ACourierNIsNoM) {
  // A small Courier N (8 pt): thin stems with a thin diagonal that leaves the left stem at the
  // top and meets the right one at the foot. No row crosses four strokes, as the arms of a V
  // and the legs would.
  auto n = art(
      {
          "....................", ".####.......#######.", ".#####......######..",
          "..#####.......###...", "...####........##...", "...##.##.......##...",
          "...##..##......##...", "...##..##......##...", "...##...##.....##...",
          "...##...##.....##...", "...##....##....##...", "...##.....##...##...",
          "...##.....##...##...", "...##......##..##...", "...##......##..##...",
          "...##.......##.##...", "...##........####...", "...###.......####...",
          "..######......###...", ".#######.......##...", "....................",
      },
      1, 7, 19, 24);
  glyph_M(&n->ctx);
  EXPECT_EQ(n->weight('M'), 0);
}

// The M above with its right leg starting one row lower, so that its top row holds one run;
// rows is the number of rows below the top one.
std::unique_ptr<testing::glyph> single_run_top(int rows) {
  std::vector<std::string> r = {
      ".................",
      ".####............",
  };
  const std::vector<std::string> body = {
      ".####.......####.", ".####.......####.", ".##.##.....##.##.", ".##.##.....##.##.",
      ".##.##.....##.##.", ".##..##...##..##.", ".##..##...##..##.", ".##..##...##..##.",
      ".##...##.##...##.", ".##...##.##...##.", ".##...##.##...##.", ".##....###....##.",
      ".##....###....##.", ".##....###....##.", ".##....###....##.", ".##....###....##.",
  };
  r.insert(r.end(), body.begin(), body.begin() + rows);
  r.push_back(".................");
  const int H = rows + 1;
  return std::make_unique<testing::glyph>(r, 1, 1 + H / 3, H, H + H / 4);
}

TEST(GlyphCapitalM, LowGlyphWithOneRunOnTopIsNotCertain) {
  auto low = single_run_top(15);
  ASSERT_EQ(low->b.y1 - low->b.y0 + 1, 16);
  glyph_M(&low->ctx);
  EXPECT_EQ(low->weight('M'), 99);

  auto tall = single_run_top(16);
  ASSERT_EQ(tall->b.y1 - tall->b.y0 + 1, 17);
  EXPECT_EQ(glyph_M(&tall->ctx), 'M');
  EXPECT_EQ(tall->weight('M'), 100);
}

}  // namespace
}  // namespace tavu
