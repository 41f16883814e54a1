#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::glyph;
using testing::rendered;

TEST(GlyphCapitalH, ReadsRenderedCapitals) {
  testing::expect_reads(glyph_H, {'H'});
}

// The rows of a glyph's page.
std::vector<std::string> page_rows(const glyph &t) {
  std::vector<std::string> rows;
  for (int y = 0; y < t.page.y; y++) {
    std::string r;
    for (int x = 0; x < t.page.x; x++) r += t.page_pixels[y * t.page.x + x] < 128 ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

TEST(GlyphCapitalH, RefusesLookAlikes) {
  testing::expect_refuses(glyph_H, {'N', 'A'});
  for (const std::string &font : fonts()) {
    // Two capitals I side by side, taken as one glyph.
    auto i = rendered(font, 'I');
    ASSERT_TRUE(i);
    std::vector<std::string> rows = page_rows(*i);
    for (std::string &r : rows) r += r;
    glyph ii(rows, i->b.m1, i->b.m2, i->b.m3, i->b.m4);
    glyph_H(&ii.ctx);
    EXPECT_EQ(ii.weight('H'), 0) << font << " II";
  }
}

TEST(GlyphCapitalH, NeverProposedWithAHole) {
  std::vector<std::string> rows = {"..............."};
  for (int y = 0; y < 16; y++)
    rows.push_back(y < 6 || y > 9 ? ".###.......###." : ".#############.");
  rows.push_back("...............");
  glyph plain(rows, 1, 6, 16, 20);
  glyph_H(&plain.ctx);
  EXPECT_EQ(plain.weight('H'), 100);

  // A pinhole of two pixels in the bar.
  rows[1 + 8] = ".#####..######.";
  // Index 1 + 8 skips the blank top row and lands on glyph row 8. The bar covers rows 6..9, so ink
  // surrounds the gap in columns 6 and 7.
  glyph holed(rows, 1, 6, 16, 20);
  ASSERT_EQ(holed.ctx.holes.num, 1);
  glyph_H(&holed.ctx);
  EXPECT_EQ(holed.weight('H'), 0);
}

}  // namespace
}  // namespace tavu
