#include <gtest/gtest.h>

#include <string>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::fonts;
using testing::rendered;

// The weights of the four letters, 0 where not proposed, and the code returned.
struct reading {
  int i, j, I, J;
  code_t result;
};

void expect_reading(testing::glyph &g, const reading &want) {
  testing::expect_reading(
      glyph_ijIJ, g, {want.result, {{'i', want.i}, {'j', want.j}, {'I', want.I}, {'J', want.J}}});
}

constexpr code_t NONE = CODE_UNKNOWN;

TEST(GlyphIjIJ, ReadsTheRenderedLetters) {
  // The box of i and j holds the dot, and dots is 1 as the diacritic detector leaves it.
  // The narrow i of the 8 pt roman and of the sans is settled by the shortcut (100, returned).
  // The 14 pt roman i loses 3 because its first row is narrower than row W/2, which lies in the
  // gap. The sans j is narrow too and its stem starts at the small-letter height, but it ends in
  // the descender zone, so the shortcut leaves it to the j test. The sans I is a solid bar without
  // serifs (99 twice). The mono J curls up into the left quarter above 5H/8 and is refused there.
  const struct {
    int code;
    reading want[6];  // in the order of fonts()
  } cases[] = {
      {'i',
       {{100, 0, 0, 0, 'i'},
        {97, 93, 0, 0, 'i'},
        {100, 0, 0, 0, 'i'},
        {100, 0, 0, 0, 'i'},
        {100, 96, 0, 0, 'i'},
        {100, 96, 0, 0, 'i'}}},
      {'j',
       {{0, 97, 0, 0, 'j'},
        {0, 93, 0, 0, 'j'},
        {0, 97, 0, 0, 'j'},
        {0, 100, 0, 0, 'j'},
        {0, 97, 0, 0, 'j'},
        {0, 97, 0, 0, 'j'}}},
      {'I',
       {{0, 0, 100, 0, 'I'},
        {0, 0, 100, 0, 'I'},
        {0, 0, 98, 0, 'I'},
        {0, 0, 98, 0, 'I'},
        {0, 0, 100, 0, 'I'},
        {0, 0, 100, 0, 'I'}}},
      {'J',
       {{0, 0, 0, 100, 'J'},
        {0, 0, 0, 100, 'J'},
        {0, 0, 0, 100, 'J'},
        {0, 0, 0, 100, 'J'},
        {0, 0, 0, 0, NONE},
        {0, 0, 0, 0, NONE}}},
  };
  for (const auto &c : cases)
    for (size_t f = 0; f < fonts().size(); f++) {
      SCOPED_TRACE(fonts()[f] + " " + static_cast<char>(c.code));
      auto g = rendered(fonts()[f], c.code);
      ASSERT_TRUE(g);
      if (c.code == 'i' || c.code == 'j') g->b.dots = 1;
      expect_reading(*g, c.want[f]);
    }
}

TEST(GlyphIjIJ, LookAlikes) {
  // The sans l is the sans I pixel for pixel and gets its 98; the bar | gets 94 as an I (it
  // reaches into the descender zone). The others are refused by every test: no dot above a
  // gap for i and j, top and foot of unequal width (serif l, 1), a stroke that is not one
  // stroke all along (!), a stem whose width changes (t, f, sans 1), and no hook for J.
  const struct {
    int code;
    int I[6];  // in the order of fonts()
  } cases[] = {
      {'l', {0, 0, 98, 98, 0, 0}}, {'1', {0, 0, 0, 0, 0, 0}}, {'!', {0, 0, 0, 0, 0, 0}},
      {'t', {0, 0, 0, 0, 0, 0}},   {'f', {0, 0, 0, 0, 0, 0}}, {'|', {94, 94, 94, 94, 94, 94}},
  };
  for (const auto &c : cases)
    for (size_t f = 0; f < fonts().size(); f++) {
      SCOPED_TRACE(fonts()[f] + " " + static_cast<char>(c.code));
      auto g = rendered(fonts()[f], c.code);
      ASSERT_TRUE(g);
      expect_reading(*g, {0, 0, c.I[f], 0, c.I[f] ? static_cast<code_t>('I') : NONE});
    }
}

TEST(GlyphIjIJ, NarrowIIsSettledByTheShortcut) {
  // A stem two pixels wide from the small-letter height (row 4) to the base line (row 11), a
  // dot above it and one white row between them.
  for (int dots : {1, 0}) {
    SCOPED_TRACE(dots);
    auto g = art(
        {
            "......",
            "..##..",
            "..##..",
            "......",
            "..##..",
            "..##..",
            "..##..",
            "..##..",
            "..##..",
            "..##..",
            "..##..",
            "..##..",
            "......",
            "......",
            "......",
        },
        1, 4, 11, 14);
    g->b.dots = dots;
    expect_reading(*g, {dots == 1 ? 100 : 98, 0, 0, 0, 'i'});
  }
}

TEST(GlyphIjIJ, StemStartingLowIsNoI) {
  // A small dot, a long gap and a stem starting below the two-thirds row: the stem is not
  // found before the half-way row and does not reach up over the middle half. No other letter
  // is proposed.
  auto g = art(
      {
          "........", "...##...", "...##...", "........", "........", "........", "........",
          "........", "........", "........", "........", "........", "........", "...###..",
          "...###..", "...###..", "...###..", "...###..", "...###..", "........",
      },
      1, 7, 18, 22);
  g->b.dots = 1;
  expect_reading(*g, {0, 0, 0, 0, NONE});
}

TEST(GlyphIjIJ, UpperPartReachingTheTwoThirdsRow) {
  // Where the part above the gap runs on past the half-way row, the stem is taken to start
  // right under it: at row 12 it lies above two thirds (3 * 12 < 1 + 2 * 19), at row 13 not.
  auto shape = [](int end) {
    std::vector<std::string> rows(22, "........");
    for (int y = 1; y <= 19; y++) rows[y] = "...###..";
    rows[end + 1] = "........";
    return std::make_unique<testing::glyph>(rows, 1, 7, 19, 24);
  };
  // 98; the stem is not found before the half-way row (99 of it), and the row taken for its
  // top is white, so the right margin measured there is the whole width (95 of it).
  auto g = shape(11);
  expect_reading(*g, {92, 0, 0, 0, 'i'});
  g = shape(12);
  expect_reading(*g, {0, 0, 0, 0, NONE});
}

// A J standing on the base line, its stem on the right and its hook at the bottom left.
std::unique_ptr<testing::glyph> hooked(int dots) {
  auto g = art(
      {
          ".........",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          "......##.",
          ".##...##.",
          "..##.##..",
          "...###...",
          ".........",
      },
      1, 5, 14, 18);
  g->b.dots = dots;
  return g;
}

TEST(GlyphIjIJ, DottedJShapeIsAJ) {
  // With the dot cut off the frame and recorded in dots, the J shape is a j (99); without a
  // dot it is a certain J.
  auto g = hooked(1);
  expect_reading(*g, {0, 99, 0, 0, 'j'});
  g = hooked(0);
  expect_reading(*g, {0, 0, 0, 100, 'J'});
}

// A serif I, 7 wide and 12 high, from page row 5 to the base line at row 16; m1 as given.
std::unique_ptr<testing::glyph> serif_I(int m1, int m2) {
  std::vector<std::string> rows(21, ".........");
  for (int y = 5; y <= 16; y++) rows[y] = "...###...";
  rows[5] = rows[6] = rows[15] = rows[16] = ".#######.";
  return std::make_unique<testing::glyph>(rows, m1, m2, 16, 20);
}

TEST(GlyphIjIJ, CapitalIWithoutAscenderGets70) {
  auto g = serif_I(0, 5);  // the top lies below the middle of m1 and m2
  ASSERT_EQ(g->ctx.ascender, 0);
  expect_reading(*g, {0, 0, 70, 0, 'I'});
  g = serif_I(5, 8);
  ASSERT_EQ(g->ctx.ascender, 1);
  expect_reading(*g, {0, 0, 100, 0, 'I'});
}

}  // namespace
}  // namespace tavu
