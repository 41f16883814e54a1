#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;

TEST(GlyphCapitalN, ReadsRenderedCapitals) {
  testing::expect_reads(glyph_N, {'N'});
}

TEST(GlyphCapitalN, RefusesLookAlikes) {
  testing::expect_refuses(glyph_N, {'H', 'M', 'V'});
}

// Stems and diagonal apart in the middle rows.
const std::vector<std::string> thin = {
    ".............", ".##.......##.", ".##.......##.", ".###......##.", ".###......##.",
    ".####.....##.", ".##.##....##.", ".##.##....##.", ".##..##...##.", ".##..##...##.",
    ".##...##..##.", ".##....##.##.", ".##....##.##.", ".##.....####.", ".##.....####.",
    ".##......###.", ".##.......##.", ".............",
};

// A narrow heavy N whose row 8 is one run: its middle rows do not cross three strokes, so only
// the form with the diagonal touching the stems can read it.
const std::vector<std::string> thick = {
    "...........", ".#####...#.", ".#####...#.", ".######..#.", ".######..#.", ".#######.#.",
    ".#######.#.", ".#######.#.", ".#######.#.", ".#########.", ".#.#######.", ".#.#######.",
    ".#..######.", ".#...#####.", ".#...#####.", ".#....####.", ".#....####.", "...........",
};

TEST(GlyphCapitalN, ThinAndThickFormsMeetInTheFootTest) {
  for (const auto *rows : {&thin, &thick}) {
    glyph t(*rows, 1, 6, 16, 20);
    EXPECT_EQ(glyph_N(&t.ctx), 'N');
    EXPECT_EQ(t.weight('N'), 100);

    // A speck left of the diagonal on row 7H/8.
    std::vector<std::string> speck = *rows;
    speck[1 + 14][rows == &thin ? 5 : 3] = '#';
    glyph s(speck, 1, 6, 16, 20);
    glyph_N(&s.ctx);
    EXPECT_EQ(s.weight('N'), 0);
  }
}

// A hairline N whose diagonal leaves the left stem on its second row, drawn below `above` blank
// rows.
std::unique_ptr<glyph> hairline_N(int above) {
  std::vector<std::string> rows(above + 1, std::string(20, '.'));
  for (int y = 0; y < 16; y++) {
    std::string r(20, '.');
    r[1] = r[18] = '#';
    r[2 + 16 * y / 15] = '#';
    rows.push_back(r);
  }
  rows.push_back(std::string(20, '.'));
  const int top = above + 1;
  return std::make_unique<glyph>(rows, top, top + 5, top + 15, top + 19);
}

TEST(GlyphCapitalN, ReadsTheSameAnywhereOnThePage) {
  // Near the top of the page the glyph's row numbers are below its column numbers, further down
  // above them; the row tested right of the stem must not depend on that.
  for (const int above : {0, 40}) {
    auto t = hairline_N(above);
    EXPECT_EQ(glyph_N(&t->ctx), 'N') << above;
    EXPECT_EQ(t->weight('N'), 100) << above;
  }
}

}  // namespace
}  // namespace tavu
