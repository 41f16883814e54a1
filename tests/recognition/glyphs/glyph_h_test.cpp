#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::glyph;
using testing::rendered;

TEST(GlyphH, ReadsTheRenderedLetter) {
  testing::expect_reads(glyph_h, {'h'});
}

TEST(GlyphH, RefusesLookAlikes) {
  // n has no ascender, b closes the gap between its legs, k has its arm in the upper right.
  testing::expect_refuses(glyph_h, {'n', 'b', 'k'});
}

// An h 24 rows high whose stem is s + 3 pixels wide in the upper half and only its right three
// pixels below, so that the left edge is inked down to mid-height but stands s pixels off the
// stem near the bottom. The arch (rows 8 and 9) and the right leg leave a gap of nine pixels.
std::unique_ptr<glyph> stepped_h(int s) {
  const int W = s + 15;
  std::vector<std::string> rows(28, std::string(W + 4, '.'));
  auto ink = [&](int xa, int xb, int ya, int yb) {
    for (int y = ya; y <= yb; y++)
      for (int x = xa; x <= xb; x++) rows[y + 2][x + 2] = '#';
  };
  ink(0, s + 2, 0, 11);
  ink(s, s + 2, 12, 23);
  ink(s + 3, s + 11, 8, 9);
  ink(s + 12, s + 14, 8, 23);
  return std::make_unique<glyph>(rows, 2, 8, 25, 30);
}

TEST(GlyphH, LeftMarginNearTheBottomHalvesTheDistanceToRefusal) {
  // 99 - 2^s for margins 2..6; from 7 on the weight is not positive.
  const struct {
    int s, weight;
  } cases[] = {{0, 100}, {1, 100}, {2, 95}, {3, 91}, {4, 83}, {5, 67}, {6, 35}, {7, 0}, {9, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.s);
    auto t = stepped_h(c.s);
    glyph_h(&t->ctx);
    EXPECT_EQ(t->weight('h'), c.weight);
  }
}

TEST(GlyphH, LeavesTheAnswerToTheCandidateList) {
  // Even a certain h is not returned when an earlier proposal of equal weight leads the list.
  auto t = rendered("NimbusSans-Regular-14", 'h');
  setac(&t->b, 'b', 100);
  EXPECT_EQ(glyph_h(&t->ctx), 'b');
  EXPECT_EQ(t->weight('h'), 100);
}

}  // namespace
}  // namespace tavu
