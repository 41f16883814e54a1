#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::proposes;
using testing::refused;

TEST(GlyphPP, ReadsRenderedLetters) {
  testing::expect_reads(glyph_pP, {'p', 'P'});
}

TEST(GlyphPP, LookAlikes) {
  testing::expect_refuses(glyph_pP, {'b', 'q', 'R', 'D'});

  // The serif hanging from the top bar of the monospaced F passes for the right side of a
  // bowl; only the missing hole (·90) and the white under that serif (·80) lower it.
  testing::expect_readings(
      glyph_pP, 'F',
      {refused(), refused(), refused(), refused(), proposes('P', 72), proposes('P', 72)});
}

// A P with a stem of stem_rows rows below its bowl, reaching from the capital height into the
// descender zone.
std::unique_ptr<glyph> P_with_stem(int stem_rows) {
  std::vector<std::string> rows = {
      ".........", ".........", "#######..", "##....##.", "##.....##",
      "##.....##", "##.....##", "##....##.", "#######..",
  };
  rows.insert(rows.end(), stem_rows, "##.......");
  rows.push_back(".........");
  return std::make_unique<glyph>(rows, 2, 5, 11, 17);
}

TEST(GlyphPP, ReachingTheDescenderInATallCellIsSmallP) {
  // Ascender and descender both: ·95 and ·98.
  auto tall = P_with_stem(7);  // H = 14
  glyph_pP(&tall->ctx);
  EXPECT_EQ(tall->weight('p'), 93);
  EXPECT_EQ(tall->weight('P'), 0);

  auto short_one = P_with_stem(6);  // H = 13
  glyph_pP(&short_one->ctx);
  EXPECT_EQ(short_one->weight('P'), 93);
  EXPECT_EQ(short_one->weight('p'), 0);
}

}  // namespace
}  // namespace tavu
