/*
 * Checks that points and line bounds found on a turned or enlarged working page are mapped back to
 * the page as given.
 */
#include "engine/frame.h"

#include <gtest/gtest.h>

#include "output/page.h"

namespace tavu {
namespace {

TEST(Frame, PointsOfTheWorkingPageInThePageAsGiven) {
  // The page as given is 10 wide and 4 tall.
  struct {
    // Scale is divided out before turning: at 90 degrees and scale 2, (7, 19) becomes (3, 9), then
    // x = 9 and y = 3 - 3 = 0.
    int turn, scale, x, y, gx, gy;
  } cases[] = {
      {0, 1, 3, 2, 3, 2},   {0, 2, 7, 5, 3, 2},   {90, 1, 0, 0, 0, 3},
      {90, 1, 3, 9, 9, 0},  {180, 1, 0, 0, 9, 3}, {180, 1, 9, 3, 0, 0},
      {270, 1, 0, 0, 9, 0}, {270, 1, 3, 9, 0, 3}, {90, 2, 7, 19, 9, 0},
  };
  for (const auto &c : cases) {
    int x = c.x, y = c.y;
    map_point_to_given(page_frame{c.turn, c.scale, 10, 4}, x, y);
    EXPECT_EQ(x, c.gx) << c.turn << " " << c.scale << " " << c.x << "," << c.y;
    EXPECT_EQ(y, c.gy) << c.turn << " " << c.scale << " " << c.x << "," << c.y;
  }
}

TEST(Frame, LinesOfAHalfTurnedPageKeepTheirOrderOfBounds) {
  page_model page;
  page.width = 10, page.height = 20;
  page_line l;
  l.number = 1, l.x0 = 1, l.x1 = 8, l.m1 = 2, l.m2 = 4, l.m3 = 8, l.m4 = 10;
  page.lines.push_back(l);
  map_page_to_given(page, page_frame{180, 1, 10, 20});
  // Row r becomes 19 - r, which reverses the order, so bounds swap ends: the new m1 is 19 - 10 =
  // 9.
  const page_line &m = page.lines[0];
  EXPECT_EQ(m.x0, 1);
  EXPECT_EQ(m.x1, 8);
  EXPECT_EQ(m.m1, 9);
  EXPECT_EQ(m.m2, 11);
  EXPECT_EQ(m.m3, 15);
  EXPECT_EQ(m.m4, 17);
}

}  // namespace
}  // namespace tavu
