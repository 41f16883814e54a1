#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::fonts;
using testing::glyph;
using testing::rendered;

struct reading {
  const char *font;
  char letter;
  code_t code;  // the proposal expected, 0 for neither p nor P
  int weight;
};

void expect_reading(const reading &c) {
  SCOPED_TRACE(std::string(c.font) + " " + c.letter);
  auto g = rendered(c.font, c.letter);
  ASSERT_TRUE(g);
  glyph_pP(&g->ctx);
  for (const code_t code : {'p', 'P'}) EXPECT_EQ(g->weight(code), code == c.code ? c.weight : 0);
}

TEST(GlyphPP, ReadsRenderedLetters) {
  for (const std::string &font : fonts()) {
    expect_reading({font.c_str(), 'p', 'p', 100});
    expect_reading({font.c_str(), 'P', 'P', 100});
  }
}

TEST(GlyphPP, LookAlikes) {
  for (const std::string &font : fonts())
    for (const char letter : {'b', 'q', 'R', 'D'}) expect_reading({font.c_str(), letter, 0, 0});

  // The serif hanging from the top bar of the monospaced F passes for the right side of a
  // bowl; only the missing hole (·90) and the white under that serif (·80) lower it.
  const reading cases[] = {
      {"NimbusRoman-Regular-8", 'F', 0, 0},     {"NimbusRoman-Regular-14", 'F', 0, 0},
      {"NimbusSans-Regular-8", 'F', 0, 0},      {"NimbusSans-Regular-14", 'F', 0, 0},
      {"NimbusMonoPS-Regular-8", 'F', 'P', 72}, {"NimbusMonoPS-Regular-14", 'F', 'P', 72},
  };
  for (const reading &c : cases) expect_reading(c);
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
