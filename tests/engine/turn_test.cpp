/*
 * Checks that a page given sideways or upside down is read like the upright one. Turns are
 * clockwise degrees in steps of 90. A tiny image pins down the pixel order of turn_image; then a
 * fixture page is turned by the helper here and read whole, comparing first the text and then the
 * word boxes, which must refer to the page as given.
 */
#include "engine/turn.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/reading.h"

namespace tavu {
namespace {

using testing::grey_page;

// The page turned clockwise, written out here so that the stage's own turn is not what
// makes the test pages.
grey_page turned(grey_page g, int turn) {
  for (; turn > 0; turn -= 90) {
    // Each pass is one quarter turn, so width and height swap. In a 3 x 2 page the pixel (0, 1)
    // moves to (2 - 1 - 1, 0), the top left corner.
    grey_page t{g.h, g.w, std::vector<unsigned char>(g.v.size())};
    for (int y = 0; y < g.h; y++)
      for (int x = 0; x < g.w; x++) t.at(g.h - 1 - y, x) = g.at(x, y);
    g = t;
  }
  return g;
}

TEST(Turn, TurnImageTurnsClockwise) {
  // 0 1 2
  // 3 4 5
  struct {
    int turn;
    int w;
    std::vector<unsigned char> v;
  } cases[] = {
      {90, 2, {3, 0, 4, 1, 5, 2}},
      {180, 3, {5, 4, 3, 2, 1, 0}},
      {270, 2, {2, 5, 1, 4, 0, 3}},
  };
  for (const auto &c : cases) {
    std::vector<unsigned char> v = {0, 1, 2, 3, 4, 5};
    pix p{v.data(), 3, 2, 1};
    turn_image(&p, c.turn);
    EXPECT_EQ(p.x, c.w) << c.turn;
    EXPECT_EQ(v, c.v) << c.turn;
  }
}

TEST(Turn, TurnedPagesReadLikeThePageTheyWereMadeFrom) {
  const grey_page g = testing::fixture_page("degraded/paragraph.pgm.gz");
  const std::string truth = testing::fixture_text("degraded/paragraph.txt");
  const double upright = testing::error_rate(truth, testing::read_page(g).text);
  pix p{const_cast<unsigned char *>(g.v.data()), g.w, g.h, 1};
  EXPECT_EQ(find_turn(&p, 0), 0);
  for (int turn : {90, 180, 270}) {
    const grey_page t = turned(g, turn);
    // The allowance is relative to the upright reading, so recognition errors the page has anyway
    // do not count against the turn.
    EXPECT_LE(testing::error_rate(truth, testing::read_page(t).text), upright + 2) << turn;
    // The turn the user gives back, without looking.
    EXPECT_LE(
        testing::error_rate(truth, testing::read_page(t, MODE_NO_TURN_DETECT, 360 - turn).text),
        upright + 2)
        << turn;
    // The control: with detection off and no turn given, the text must come out mostly wrong, or
    // the checks above would prove nothing about turning.
    EXPECT_GT(testing::error_rate(truth, testing::read_page(t, MODE_NO_TURN_DETECT).text), 50)
        << turn;
  }
}

TEST(Turn, WordBoxesLieInThePageAsGiven) {
  const grey_page g = testing::fixture_page("degraded/paragraph.pgm.gz");
  const page_model upright = testing::read_page(g).page;
  const page_model sideways = testing::read_page(turned(g, 90)).page;
  EXPECT_EQ(sideways.width, g.h);
  EXPECT_EQ(sideways.height, g.w);
  ASSERT_EQ(sideways.lines.size(), upright.lines.size());
  for (size_t i = 0; i < upright.lines.size(); i++) {
    ASSERT_EQ(sideways.lines[i].words.size(), upright.lines[i].words.size());
    for (size_t k = 0; k < upright.lines[i].words.size(); k++) {
      // Rows become columns in reverse order, so the bottom edge gives the left one: with g.h =
      // 100, a word on rows 10 to 29 spans columns 70 to 89.
      const page_word &u = upright.lines[i].words[k], &s = sideways.lines[i].words[k];
      // The upright pixel (x, y) lies at (h - 1 - y, x) in the page turned clockwise.
      EXPECT_EQ(s.x0, g.h - 1 - u.y1);
      EXPECT_EQ(s.x1, g.h - 1 - u.y0);
      EXPECT_EQ(s.y0, u.x0);
      EXPECT_EQ(s.y1, u.x1);
    }
  }
}

}  // namespace
}  // namespace tavu
