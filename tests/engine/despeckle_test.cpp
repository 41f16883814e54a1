#include "engine/despeckle.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::page;

TEST(Despeckle, SpecksGoDotsAndStrokesStay) {
  page pg({
      "................",
      "..#.......##....",
      "..........##....",
      "....##..........",
      ".......#####....",
      ".#.....##.##....",
      ".#.....#####....",
      "................",
  });
  const page want({
      "................",
      "..........##....",
      "..........##....",
      "................",
      ".......#####....",
      ".......#####....",
      ".......#####....",
      "................",
  });
  // A single speck, two pairs of specks and a hole of one pixel go; the dot stays.
  EXPECT_EQ(despeckle(&pg.p, 160), 6);
  EXPECT_EQ(pg.data, want.data);
}

TEST(Despeckle, APageWithFewSpecksKeepsThem) {
  page pg(100, 100);
  pg.at(50, 50) = testing::INK;  // one pixel in ten thousand
  EXPECT_EQ(despeckle(&pg.p, 160), 0);
  EXPECT_EQ(pg.at(50, 50), testing::INK);
}

}  // namespace
}  // namespace tavu
