#include "engine/components.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

std::vector<box *> boxes(job_t &job) {
  std::vector<box *> v;
  list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
  return v;
}

TEST(Components, DiagonalNeighboursAreOneBoxButTwoObjects) {
  job_fixture f;
  page pg({
      "......",
      "..#...",
      "...#..",
      "......",
  });
  EXPECT_EQ(scan_boxes(&pg.p), 1);
  EXPECT_EQ(num_obj(0, 5, 0, 3, &pg.p, 160), 2);
  f.job.tmp.filter = FILTER_FAX;  // the copy's corner is closed, the fills step diagonally
  EXPECT_EQ(num_obj(0, 5, 0, 3, &pg.p, 160), 1);
}

TEST(Components, ScanningFindsBoundsReferencePixelAndCounts) {
  job_fixture f;
  page pg({
      "......#.",
      ".##...#.",
      "..#.###.",
      "........",
      "#.......",
  });
  ASSERT_EQ(scan_boxes(&pg.p), 3);
  auto v = boxes(f.job);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ((std::vector<int>{v[0]->x0, v[0]->x1, v[0]->y0, v[0]->y1}),
            (std::vector<int>{4, 6, 0, 2}));
  EXPECT_EQ(v[0]->x, 6);
  EXPECT_EQ(v[0]->y, 0);
  EXPECT_EQ(v[0]->number, 1);
  EXPECT_EQ((std::vector<int>{v[1]->x0, v[1]->x1, v[1]->y0, v[1]->y1}),
            (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(v[1]->x, 1);
  EXPECT_EQ(v[2]->number, 3);
  EXPECT_EQ(f.job.res.sumX, 3 + 2 + 1);
  EXPECT_EQ(f.job.res.sumY, 3 + 2 + 1);
  for (box *b : v) {
    EXPECT_EQ(b->c, CODE_UNKNOWN);
    EXPECT_EQ(b->ac, CODE_UNKNOWN);
    EXPECT_EQ(b->p, &pg.p);
  }
  // Every dark pixel now carries all three marks.
  EXPECT_EQ(marked(&pg.p, 6, 2), MARK_BITS);
  EXPECT_EQ(marked(&pg.p, 0, 0), 0);
}

TEST(Components, LargeObjectsArePictures) {
  for (auto [w, code] : {std::pair{200, CODE_PICTURE}, {199, CODE_UNKNOWN}}) {
    job_fixture f;
    page pg(w + 2, 102);
    pg.ink(1, 1, w, 100);
    ASSERT_EQ(scan_boxes(&pg.p), 1);
    EXPECT_EQ(boxes(f.job)[0]->c, code) << w;
  }
}

TEST(Components, EmptyPageHasNoBoxes) {
  job_fixture f;
  f.job.cfg.verbose = 1;
  page pg(4, 4);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(scan_boxes(&pg.p), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# scanning boxes");
}

TEST(Components, RingHasOneHoleWithRelativeBounds) {
  job_fixture f;
  page pg({
      "........",
      "..####..",
      "..#..#..",
      "..#..#..",
      "..####..",
      "........",
  });
  holes_t h;
  const std::vector<unsigned char> before = pg.data;
  EXPECT_EQ(num_hole(1, 6, 0, 5, &pg.p, 160, &h), 1);
  EXPECT_EQ(h.num, 1);
  EXPECT_EQ(h.hole[0].size, 4);
  EXPECT_EQ((std::vector<int>{h.hole[0].x0, h.hole[0].y0, h.hole[0].x1, h.hole[0].y1}),
            (std::vector<int>{2, 2, 3, 3}));
  EXPECT_EQ(num_hole(1, 2, 0, 5, &pg.p, 160, &h), 0);  // too narrow
  EXPECT_EQ(h.num, 0);
  // The counting works on a copy: the page keeps its bytes.
  EXPECT_EQ(pg.data, before);
}

TEST(Components, SinglePixelHolesCountOnlyInTinyWindows) {
  job_fixture f;
  page small({
      "#####",
      "#####",
      "##.##",
      "#####",
      "#####",
  });
  EXPECT_EQ(num_hole(0, 4, 0, 4, &small.p, 160, nullptr), 1);
  page big({
      "#######",
      "#######",
      "#######",
      "###.###",
      "#######",
      "#######",
      "#######",
  });
  EXPECT_EQ(num_hole(0, 6, 0, 6, &big.p, 160, nullptr), 0);
}

TEST(Components, HolesAreRankedBySizeLargestFirst) {
  job_fixture f;
  page pg({
      "##########",
      "#.##..#...",
      "#.##..####",
      "#######..#",
      "##########",
  });
  holes_t h;
  // Holes of 2, 4 and 2 pixels; the right one is open to the edge and no hole.
  EXPECT_EQ(num_hole(0, 9, 0, 4, &pg.p, 160, &h), 3);
  EXPECT_EQ(h.hole[0].size, 4);
  EXPECT_EQ(h.hole[0].x, 4);
  EXPECT_EQ(h.hole[1].size, 2);
  EXPECT_EQ(h.hole[1].x, 1);  // equal sizes keep the order they were found in
  EXPECT_EQ(h.hole[2].x, 7);
}

}  // namespace
}  // namespace tavu
