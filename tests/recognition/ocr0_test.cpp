/*
 * Draws punctuation marks as text art between fixed line bounds, runs ocr0 on them and checks the
 * candidate weights and, in most tests, the returned code. The drawings go through rows_with into
 * a glyph, and classify hands its box, cell and threshold to ocr0. Shape, the row where the mark
 * stands and the dots field decide the expected reading, so dots has to be set before classify is
 * called. A separate test pins the order of the recognizer cascade.
 */
#include "recognition/ocr0.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/cascade.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

// Line bounds of the drawings below: capitals from row 0, small letters from row 10, the base
// line at row 30, descenders down to row 40.
constexpr int M1 = 0, M2 = 10, M3 = 30, M4 = 40;

// Blank rows are 20 columns wide, so each ink row must be 20 wide too. Nothing checks the bounds:
// top plus the number of ink rows must not exceed height. The result holds only pointers, which
// stay valid because the callers pass string literals.
std::vector<const char *> rows_with(int height, int top, std::initializer_list<const char *> ink) {
  std::vector<const char *> rows(height, "....................");
  int y = top;
  for (const char *r : ink) rows[y++] = r;
  return rows;
}

// The page has 44 rows, which leaves rows 41 to 43 white below the descender line at 40. The row
// number given as top therefore places the mark directly against M1 to M4.
std::unique_ptr<testing::glyph> drawn(int top, std::initializer_list<const char *> ink) {
  std::vector<const char *> r = rows_with(44, top, ink);
  return std::make_unique<testing::glyph>(std::vector<std::string>(r.begin(), r.end()), M1, M2, M3,
                                          M4);
}

code_t classify(testing::glyph &g) {
  return ocr0(&g.b, &g.cell, g.ctx.cs);
}

// The whole list is compared, so adding, removing, renaming or moving a step fails here until the
// expected names are changed as well.
TEST(Cascade, RecognizersInTheirFixedOrder) {
  std::vector<std::string> names;
  for (const cascade_step &s : cascade) names.push_back(s.name);
  EXPECT_EQ(
      names,
      (std::vector<std::string>{
          "glyph_eE",    "glyph_f",  "glyph_Bb",       "glyph_Dd",      "glyph_F",   "glyph_Uu",
          "glyph_micro", "glyph_Vv", "glyph_rR",       "glyph_m",       "glyph_Tt",  "glyph_sS",
          "glyph_gG",    "glyph_xX", "glyph_yY",       "glyph_zZ",      "glyph_wW",  "glyph_Aa",
          "glyph_cC",    "glyph_L",  "glyph_oO",       "glyph_pP",      "glyph_qQ",  "glyph_ijIJ",
          "glyph_n",     "glyph_M",  "glyph_N",        "glyph_h",       "glyph_H",   "glyph_k",
          "glyph_K",     "ocr0n",    "glyph_brackets", "glyph_symbols", "glyph_misc"}));
}

// The bar fills rows 18 to 21, between the small-letter line at 10 and the base line at 30, and
// ends nine rows above the latter.
TEST(Punctuation, DashAboveTheBaseLineIsCertain) {
  auto g = drawn(18, {
                         "..################..",
                         "..################..",
                         "..################..",
                         "..################..",
                     });
  EXPECT_EQ(classify(*g), '-');
  EXPECT_EQ(g->weight('-'), 100);
}

// Nearly the same bar as the dash, 16 columns wide, but on rows 29 to 31 it straddles the base
// line at 30. The height in the line makes the difference, and the dash must get no weight at all.
TEST(Punctuation, BarOnTheBaseLineIsAnUnderscore) {
  auto g = drawn(29, {
                         "..################..",
                         "..################..",
                         "..################..",
                     });
  EXPECT_EQ(classify(*g), '_');
  EXPECT_EQ(g->weight('_'), 100);
  EXPECT_EQ(g->weight('-'), 0);
}

// Two bars of two rows each, with white rows 18 and 19 between them: 16 columns wide but only six
// rows high.
TEST(Punctuation, TwoBarsAreAnEqualsSign) {
  auto g = drawn(16, {
                         "..################..",
                         "..################..",
                         "....................",
                         "....................",
                         "..################..",
                         "..################..",
                     });
  EXPECT_EQ(classify(*g), '=');
  EXPECT_EQ(g->weight('='), 100);
}

TEST(Punctuation, ColonOfSquareDotsIsNotAnEqualsSign) {
  // The dots of a sans-serif colon are solid squares: two bars, but stacked taller than wide.
  std::initializer_list<const char *> square = {"........######......", "........######......",
                                                "........######......", "........######......",
                                                "........######......", "........######......"};
  std::vector<const char *> rows = rows_with(44, 12, square);
  // The lower dot fills rows 25 to 30 and stands on the base line; with the upper one on rows 12
  // to 17 the pair is 19 rows high and 6 wide.
  for (int i = 0; i < 6; i++) rows[25 + i] = "........######......";
  testing::glyph g(std::vector<std::string>(rows.begin(), rows.end()), M1, M2, M3, M4);
  g.b.dots = 1;
  EXPECT_EQ(classify(g), ':');
  EXPECT_EQ(g.weight(':'), 100);
  EXPECT_EQ(g.weight('='), 0);
}

// The wave covers rows 17 to 23, centred on row 20, halfway between M2 and M3. The plain bar on
// rows 18 to 20 has the same centre within a row, so only the missing wave can deny it the tilde.
TEST(Punctuation, TildeInTheMiddleOfTheSmallLetters) {
  // The wave of a serif tilde: a crest in the left quarter, a trough in the right one, lower
  // than its left end; the tilde of running text stands where a dash does.
  auto wave = drawn(17, {
                            "....#####...........",
                            "...########......##.",
                            "..###########...###.",
                            ".####..#############",
                            "####.....#########..",
                            ".##........#######..",
                            ".............####...",
                        });
  classify(*wave);
  EXPECT_EQ(wave->weight('~'), 99);
  auto dash = drawn(18, {
                            "..################..",
                            "..################..",
                            "..################..",
                        });
  classify(*dash);
  EXPECT_EQ(dash->weight('~'), 0);
}

TEST(Punctuation, RoundDotOnTheBaseLineIsAFullStopBelowCertainty) {
  std::initializer_list<const char *> dot = {
      "..........###.......", ".........#####......", ".........#####......",
      ".........#####......", "..........###.......",
  };
  // Five rows from 26 put the bottom of the dot exactly on the base line at 30.
  auto g = drawn(26, dot);
  EXPECT_EQ(classify(*g), '.');
  EXPECT_EQ(g->weight('.'), 99);
  auto dotted = drawn(26, dot);
  // The pixels are the same as before; only the dots field differs. It brings in the colon at 99
  // and lowers the full stop from 99 to 97, so the colon leads.
  dotted->b.dots = 1;
  classify(*dotted);
  EXPECT_EQ(dotted->weight(':'), 99);
  EXPECT_EQ(dotted->weight('.'), 97);
}

// The upper dot takes rows 15 to 17 and the lower one rows 29 to 31, one row past the base line at
// 30. That overhang must not cost the colon its lead.
TEST(Punctuation, ColonWhoseLowerDotReachesBelowTheBaseLine) {
  auto g = drawn(15, {
                         "..........###.......",
                         "..........###.......",
                         "..........###.......",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "....................",
                         "..........###.......",
                         "..........###.......",
                         "..........###.......",
                     });
  g->b.dots = 1;
  classify(*g);
  EXPECT_EQ(g->weight(':'), 99);
  EXPECT_EQ(g->b.c, ':');
}

// Four rows of three pixels taper to a tail one pixel wide. The mark ends on row 6, above the top
// of the small letters at row 10.
TEST(Punctuation, ApostropheHighInTheLine) {
  auto g = drawn(1, {
                        "..........###.......",
                        "..........###.......",
                        "..........###.......",
                        "..........###.......",
                        "...........#........",
                        "...........#........",
                    });
  EXPECT_EQ(classify(*g), '\'');
  EXPECT_EQ(g->weight('\''), 100);
}

}  // namespace
}  // namespace tavu
