#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;

TEST(GlyphM, ReadsTheRenderedLetterWithCertainty) {
  testing::expect_reads(glyph_m, {'m'});
}

TEST(GlyphM, RefusesLookAlikes) {
  // n has two legs; w is open at the top and closed at the bottom.
  testing::expect_refuses(glyph_m, {'n', 'w'});
}

// A square m: a bar two rows high over three legs three pixels wide with gaps d1 and d2.
std::unique_ptr<glyph> square_m(int d1, int d2) {
  const std::string leg(3, '#'), blank(1, '.');
  const std::string top = leg + std::string(d1, '#') + leg + std::string(d2, '#') + leg;
  const std::string legs = leg + std::string(d1, '.') + leg + std::string(d2, '.') + leg;
  const std::string paper(top.size() + 2, '.');
  std::vector<std::string> rows = {paper, paper, blank + top + blank, blank + top + blank};
  for (int i = 0; i < 10; i++) rows.push_back(blank + legs + blank);
  rows.push_back(paper);
  return std::make_unique<glyph>(rows, 0, 2, 13, 18);
}

TEST(GlyphM, GapsMustBeAboutEqual) {
  // The gaps may differ by their sum / 16 + 2 pixels.
  const struct { int d1, d2, weight; } cases[] = {{5, 5, 100}, {5, 7, 100}, {5, 8, 0}, {8, 5, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.d1) + " " + std::to_string(c.d2));
    auto t = square_m(c.d1, c.d2);
    glyph_m(&t->ctx);
    EXPECT_EQ(t->weight('m'), c.weight);
  }
}

}  // namespace
}  // namespace tavu
