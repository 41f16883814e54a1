#include "recognition/ocr1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/bitmap.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::proposes;

// A page of `width` columns and `height` rows with a solid block of ink, its line bounds given.
std::unique_ptr<testing::glyph> block(int width, int height, int x0, int x1, int y0, int y1, int m1,
                                      int m2, int m3, int m4) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) rows[y][x] = '#';
  return std::make_unique<testing::glyph>(rows, m1, m2, m3, m4);
}

// A bar 3 wide and 20 high from the capital line (row 2) down to the base line (row 21), with
// white all around it.
std::unique_ptr<testing::glyph> bar() {
  return block(7, 26, 2, 4, 2, 21, 2, 8, 21, 25);
}

code_t run_ocr1(testing::glyph &g) {
  return ocr1(&g.b, &g.cell, g.ctx.cs);
}

// ocr1 as a recognizer of the cascade sees it. It never answers with the l it proposes.
code_t ocr1_recognizer(const glyph_ctx *g) {
  return ocr1(g->box, g->cell, g->cs);
}

TEST(Ocr1, SolidBarFromCapitalToBaseLineIsAnL) {
  // Nothing lowers the weight but the solid frame (99); a sure l would be 99 as well.
  auto g = bar();
  EXPECT_EQ(run_ocr1(*g), CODE_UNKNOWN);
  EXPECT_EQ(g->weight('l'), 99);
  EXPECT_EQ(g->b.num_ac, 1);
}

TEST(Ocr1, RefusesBySizeAndDots) {
  const struct {
    const char *name;
    std::unique_ptr<testing::glyph> g;
    int dots;
    bool message;
  } cases[] = {
      {"six dots", bar(), 6, true},
      {"one dot", bar(), 1, false},
      {"as wide as high", block(12, 12, 2, 9, 2, 9, 2, 4, 9, 11), 0, false},
      {"six rows high", block(6, 10, 2, 3, 2, 7, 2, 4, 7, 9), 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    c.g->b.dots = c.dots;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_ocr1(*c.g), CODE_UNKNOWN);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.message ? "# hmm, Something was going wrong.\n" : "");
    EXPECT_EQ(c.g->b.num_ac, 0);
  }
}

TEST(Ocr1, SevenRowsAreEnough) {
  auto g = block(6, 11, 2, 3, 2, 8, 2, 4, 8, 10);
  run_ocr1(*g);
  EXPECT_EQ(g->weight('l'), 99);
}

TEST(Ocr1, BarBelowTheCapitalHeightIsTheTopOfAT) {
  // The top lies below the middle of m1 and m2: row 1 of the bar is 3 wide, more than 3W/4 = 2.
  auto g = block(7, 26, 2, 4, 2, 21, 0, 3, 21, 25);
  EXPECT_EQ(run_ocr1(*g), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

TEST(Ocr1, StemCrossedByABarIsRefused) {
  // The bar spans the frame at row t = 3 (H/8 < t < H/2) and column 0 is white above it; the
  // stem has white on both sides at mid-height and on its right just above the bar.
  auto g = testing::art(
      {
          "............", "....###.....", "....###.....", "....###.....", "..########..",
          "..########..", "....###.....", "....###.....", "....###.....", "....###.....",
          "....###.....", "....###.....", "....###.....", "....###.....", "....###.....",
          "....###.....", "....###.....", "....###.....", "....###.....", "....###.....",
          "....###.....", "............", "............",
      },
      1, 7, 20, 22);
  EXPECT_EQ(run_ocr1(*g), CODE_UNKNOWN);
  EXPECT_EQ(g->b.num_ac, 0);
}

TEST(Ocr1, ReadsTheRenderedL) {
  // The serif l of the 14 pt roman and of the mono font have a head and a foot both wider than
  // the stem by more than W/8 + 1, like the serifs of an I; but the head reaches out to the
  // left only, and it is no flag.
  testing::expect_reading(ocr1_recognizer, 'l', proposes('l', 99, CODE_UNKNOWN));
}

TEST(Ocr1, LookAlikes) {
  // The sans I is the sans l, pixel for pixel, and the 8 pt roman 1 has no flag to speak of:
  // they get the l's 99. The bar | reaches into the descender zone (99, then 80 of it).
  // Everything else is refused: i and j by their dot, the others by their shape.
  const struct {
    int code;
    int weights[6];  // in the order of fonts()
  } cases[] = {
      {'I', {0, 0, 99, 99, 0, 0}}, {'1', {99, 0, 0, 0, 0, 0}},      {'i', {0, 0, 0, 0, 0, 0}},
      {'j', {0, 0, 0, 0, 0, 0}},   {'t', {0, 0, 0, 0, 0, 0}},       {'f', {0, 0, 0, 0, 0, 0}},
      {'!', {0, 0, 0, 0, 0, 0}},   {'|', {79, 79, 79, 79, 79, 79}},
  };
  // The diacritic detector marks the dot of i and j before the engine runs.
  for (const auto &c : cases)
    for (size_t f = 0; f < fonts().size(); f++)
      testing::expect_reading(ocr1_recognizer, fonts()[f], c.code,
                              proposes('l', c.weights[f], CODE_UNKNOWN), [&](testing::glyph &g) {
                                if (c.code == 'i' || c.code == 'j') g.b.dots = 1;
                              });
}

TEST(Ocr2, MapWithoutBlackListsTenEmptyLines) {
  testing::job_fixture job;
  testing::page map(4, 3);
  ::testing::internal::CaptureStdout();
  ocr2(&map.p, 160);
  std::string expected;
  for (int i = 0; i < 10; i++) expected += "  0  0  0  0   0\n";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

TEST(Ocr2, ListsTheLongestLineFirst) {
  // The shorter lines inside the stroke are similar to the whole one and give way to it; the
  // one at the bottom starts too far from its top to be similar and is kept.
  testing::job_fixture job;
  testing::page map({
      ".",
      "#",
      "#",
      "#",
      "#",
      ".",
  });
  ::testing::internal::CaptureStdout();
  ocr2(&map.p, 160);
  std::string expected = "  0  1  0  4   9\n  0  3  0  4   1\n";
  for (int i = 0; i < 8; i++) expected += "  0  0  0  0   0\n";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

}  // namespace
}  // namespace tavu
