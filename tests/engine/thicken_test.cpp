#include "engine/thicken.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/components.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

TEST(ThickenStrokes, ADarkPixelSpreadsFurtherSidewaysThanUpAndDown) {
  job_fixture f;
  page pg({
      ".........",
      ".........",
      "....#....",
      ".........",
      ".........",
  });
  thicken_strokes(&pg.p, f.job.cfg.cs, 2, 1);
  const page expected({
      ".........",
      "..#####..",
      "..#####..",
      "..#####..",
      ".........",
  });
  EXPECT_EQ(pg.data, expected.data);
}

TEST(StrokesBroken, NarrowPiecesAsHighAsLettersAreBrokenPrint) {
  // Rows of objects 12 high: broken pieces 4 wide, whole letters 9 wide; dots and quotes
  // of a third of the height do not count; too few objects say nothing.
  struct {
    int width, count, dots;
    bool broken;
  } cases[] = {{4, 300, 0, true}, {9, 300, 0, false}, {9, 300, 400, false}, {4, 150, 0, false}};
  for (const auto &c : cases) {
    job_fixture f;
    page pg(1200, 400);
    for (int i = 0; i < c.count; i++) {
      const int x = 10 + (i % 60) * 19, y = 10 + (i / 60) * 30;
      pg.ink(x, y, x + c.width - 1, y + 11);
    }
    for (int i = 0; i < c.dots; i++) {
      const int x = 10 + (i % 100) * 11, y = 250 + (i / 100) * 30;
      pg.ink(x, y, x + 1, y + 3);
    }
    f.job.src.image = pg.p;
    scan_boxes(&pg.p);
    EXPECT_EQ(strokes_broken(&f.job), c.broken) << c.width << " " << c.count << " " << c.dots;
  }
}

TEST(MendBrokenStrokes, JoinsThePiecesOfLettersAndFindsTheObjectsAgain) {
  // Pairs of upright pieces two columns apart, as the stems of letters whose hairlines are
  // gone; the pairs stand eight columns apart.
  for (bool allowed : {true, false}) {
    job_fixture f;
    page pg(1200, 400);
    for (int i = 0; i < 300; i++) {
      const int x = 10 + (i % 60) * 19, y = 10 + (i / 60) * 30;
      pg.ink(x, y, x + 3, y + 11);
      pg.ink(x + 6, y, x + 9, y + 11);
    }
    f.job.src.image = pg.p;
    if (!allowed) f.job.cfg.mode |= MODE_NO_THICKEN;
    scan_boxes(&pg.p);
    ASSERT_EQ(f.job.res.numC, 600);
    EXPECT_EQ(mend_broken_strokes(&f.job, &pg.p), allowed);
    EXPECT_EQ(f.job.res.numC, allowed ? 300 : 600);
    EXPECT_EQ(f.job.res.boxes.n, allowed ? 300 : 600);
  }
}

TEST(JoinBrokenPieces, PiecesOverEachOthersColumnsJoinLettersSideBySideStay) {
  // Line 0: a piece over most of the columns of the piece before it (the broken eye of an e),
  // then two letters sharing two of their eleven columns (a kerned pair). Line 1: a piece
  // under the columns of the first one, in a line of its own.
  job_fixture f;
  page pg(80, 80);
  pg.ink(10, 10, 20, 25);
  pg.ink(17, 5, 23, 8);
  pg.ink(30, 10, 40, 17);
  pg.ink(39, 20, 49, 25);
  pg.ink(12, 50, 18, 60);
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  ASSERT_EQ(f.job.res.numC, 5);
  list_for_each<box>(&f.job.res.boxes, [](box *b) { b->line = b->y0 >= 50 ? 1 : 0; });
  list_sort(&f.job.res.boxes, sort_box_func);
  EXPECT_EQ(join_broken_pieces(&f.job), 1);
  EXPECT_EQ(f.job.res.numC, 4);
  std::vector<std::array<int, 4>> bounds;
  list_for_each<box>(&f.job.res.boxes, [&](box *b) {
    bounds.push_back({b->x0, b->y0, b->x1, b->y1});
  });
  const std::vector<std::array<int, 4>> expected = {
      {10, 5, 23, 25}, {30, 10, 40, 17}, {39, 20, 49, 25}, {12, 50, 18, 60}};
  EXPECT_EQ(bounds, expected);
}

}  // namespace
}  // namespace tavu
