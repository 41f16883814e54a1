#include "recognition/primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

constexpr int CS = 160;

TEST(GetBw, ColourBitsClippingAndEarlyStop) {
  job_fixture f;
  page pg({
      "#.",
      "..",
  });
  EXPECT_EQ(get_bw(0, 0, 0, 0, &pg.p, CS, BW_MIXED), BW_BLACK);
  EXPECT_EQ(get_bw(0, 1, 0, 0, &pg.p, CS, BW_MIXED), BW_MIXED);
  EXPECT_EQ(get_bw(1, 1, 0, 1, &pg.p, CS, BW_BLACK), 0);
  EXPECT_EQ(get_bw(1, 1, 0, 1, &pg.p, CS, BW_WHITE), BW_WHITE);
  EXPECT_EQ(get_bw(-5, 9, -5, 9, &pg.p, CS, BW_BLACK), BW_BLACK);  // clipped to the map
  for (int mask : {BW_BLACK, BW_WHITE, BW_MIXED}) {
    EXPECT_EQ(get_bw(5, 9, 0, 1, &pg.p, CS, mask), 0);  // wholly outside
    EXPECT_EQ(get_bw(1, 0, 0, 1, &pg.p, CS, mask), 0);  // x0 > x1
  }
}

TEST(NumCross, CountsBlackRunsAlongTruncatedSamples) {
  job_fixture f;
  page pg({
      "#.#.",
      "...#",
  });
  EXPECT_EQ(num_cross(0, 0, 0, 0, &pg.p, CS), 1);  // a single point on black
  EXPECT_EQ(num_cross(0, 2, 0, 0, &pg.p, CS), 2);  // black, white, black
  EXPECT_EQ(num_cross(1, 1, 0, 1, &pg.p, CS), 0);
  // (0,0) to (3,1) samples (0,0), (1,0), (2,0), (3,1): black, white, black, black.
  EXPECT_EQ(num_cross(0, 3, 0, 1, &pg.p, CS), 2);
  EXPECT_EQ(num_cross(3, 0, 1, 0, &pg.p, CS), 2);
}

TEST(Loop, RunLengthsAtTheEdgesAndBadDirections) {
  job_fixture f;
  page pg(3, 10);
  pg.at(1, 9) = testing::INK;
  EXPECT_EQ(loop(&pg.p, 0, 0, 3, CS, COLOR_WHITE, LEFT), 1);   // the start pixel, then the edge
  EXPECT_EQ(loop(&pg.p, 1, 5, 20, CS, COLOR_WHITE, UP), 6);    // rows 5 .. 0
  EXPECT_EQ(loop(&pg.p, 1, 0, 20, CS, COLOR_WHITE, DOWN), 9);  // stops on the black pixel
  EXPECT_EQ(loop(&pg.p, 1, 0, 4, CS, COLOR_WHITE, DOWN), 4);   // the cap
  EXPECT_EQ(loop(&pg.p, 1, 9, 5, CS, COLOR_WHITE, RIGHT), 0);  // starts on the other colour
  EXPECT_EQ(loop(&pg.p, 1, 9, 5, CS, COLOR_BLACK, RIGHT), 1);
  EXPECT_EQ(loop(&pg.p, -1, 0, 5, CS, COLOR_WHITE, RIGHT), 0);  // start outside
  for (int r : {0, 5, 6, 7}) EXPECT_EQ(loop(&pg.p, 1, 1, 5, CS, COLOR_WHITE, r), 0) << r;
}

TEST(GetLine, ShareOfBlackIsSymmetric) {
  job_fixture f;
  // The walk from (0,0) to (4,2) visits (0,0), (1,0), (2,1), (3,1), (4,2).
  page pg({
      "##...",
      "..##.",
      "....#",
  });
  EXPECT_EQ(get_line(0, 0, 4, 2, &pg.p, CS, 100), 100);
  EXPECT_EQ(get_line(4, 2, 0, 0, &pg.p, CS, 100), 100);
  EXPECT_EQ(get_line(0, 0, 4, 0, &pg.p, CS, 100), 40);
  EXPECT_EQ(get_line(0, 0, 4, 0, &pg.p, CS, 101), 60);
  EXPECT_EQ(get_line(4, 0, 0, 0, &pg.p, CS, 101), 60);
  EXPECT_EQ(get_line(1, 0, 1, 0, &pg.p, CS, 100), 100);  // a point visits one pixel
  EXPECT_EQ(get_line(2, 0, 2, 0, &pg.p, CS, 100), 0);
  // A steep line walks along y.
  EXPECT_EQ(get_line(2, 0, 2, 2, &pg.p, CS, 100), 33);
}

TEST(GetLine2, BridgesAStrokeBesideTheLine) {
  job_fixture f;
  page beside({
      ".......",
      "#######",
      ".......",
  });
  EXPECT_EQ(get_line2(0, 0, 6, 0, &beside.p, CS, 100), 100);  // every pixel has black below
  EXPECT_EQ(get_line(0, 0, 6, 0, &beside.p, CS, 100), 0);
  page gap({
      "...",
      "##.",
      ".##",
      "...",
      "...",
  });
  // Along row 3 the first pixel has white on both sides; the line stays broken after it.
  EXPECT_EQ(get_line2(0, 3, 2, 3, &gap.p, CS, 100), 0);
  EXPECT_EQ(get_line2(0, 1, 2, 1, &gap.p, CS, 100), 100);
  page broken({
      "##....##",
      "........",
      "........",
  });
  // Below the stroke the line is bridged while black stays above it, then broken for good.
  EXPECT_EQ(get_line2(0, 1, 7, 1, &broken.p, CS, 100), 2 * 100 / 8);
  EXPECT_EQ(get_line2(0, 0, 7, 0, &broken.p, CS, 100), 4 * 100 / 8);
}

TEST(Turmite, WalksAndRefusesAStartOutside) {
  job_fixture f;
  page pg({
      "....",
      "....",
      ".##.",
      "....",
  });
  int x = 1, y = 0;
  turmite(&pg.p, &x, &y, 0, 3, 0, 3, CS, DOWN, STOP);  // down through white, stop on black
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  x = 1, y = 3;
  turmite(&pg.p, &x, &y, 0, 3, 0, 3, CS, RIGHT, UP);  // right through white, up along black
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 3);
  x = 2, y = 3;
  turmite(&pg.p, &x, &y, 0, 3, 0, 3, CS, UP, UP);  // leaves the rectangle above
  EXPECT_EQ(y, -1);
  x = 1, y = 1;
  turmite(&pg.p, &x, &y, -1, 3, 0, 3, CS, DOWN, STOP);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
}

TEST(Joined, FollowsTheBorderOfOneRegion) {
  job_fixture f;
  page pg({
      "#####",
      ".....",
      "#.#.#",
      "#...#",
  });
  EXPECT_EQ(joined(&pg.p, 0, 0, 4, 0, CS), 1);  // one straight bar
  EXPECT_EQ(joined(&pg.p, 0, 2, 4, 2, CS), 0);  // separated by white columns
  EXPECT_EQ(joined(&pg.p, 2, 2, 2, 2, CS), 1);  // identical start and goal
  EXPECT_EQ(joined(&pg.p, 2, 2, 4, 3, CS), 0);  // an isolated start pixel
  EXPECT_EQ(joined(&pg.p, 1, 1, 3, 3, CS), 1);  // white region from (1,1) to (3,3)
}

TEST(FollowPath, RecordsColourChanges) {
  job_fixture f;
  page pg({"..##..#"});
  path_t path{0, nullptr, nullptr, 0, 0};
  EXPECT_EQ(follow_path(0, 6, 0, 0, &pg.p, CS, &path), 3);
  EXPECT_EQ(path.start, 0);
  EXPECT_EQ(path.num, 3);
  EXPECT_EQ(path.x[0], 2);
  EXPECT_EQ(path.x[1], 4);
  EXPECT_EQ(path.x[2], 6);
  EXPECT_GE(path.max, 3);
  path_t plain{0, nullptr, nullptr, 0, 0};
  EXPECT_EQ(follow_path(0, 1, 0, 0, &pg.p, CS, &plain), 0);
  EXPECT_EQ(plain.x, nullptr);
  std::free(path.x);
  std::free(path.y);
}

// Every primitive answers the same whether it reads the image or an ink map of part of it:
// random pages of several ink densities and every filter, maps covering part of the page (and
// reaching beyond it), and segments, rectangles and runs inside, across and outside the map.
TEST(InkMaps, PrimitivesReadThemAsTheImage) {
  std::mt19937 random(5);
  auto any = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 24; round++) {
    job_fixture f;
    page pg(150, 40);
    const int density = any(1, 7);
    for (unsigned char &v : pg.data) v = any(0, 7) < density ? any(0, 150) : any(176, 255);
    f.job.tmp.filter = round % 3 == 1 ? FILTER_FAX : round % 3 == 2 ? FILTER_TREE : 0;
    const int cs = round % 4 == 3 ? 193 : CS;
    ink_map map;
    const int mx = any(-10, 60), my = any(-5, 20);
    read_ink(map, &pg.p, mx, my, any(1, 140), any(1, 30), cs);
    for (int k = 0; k < 300; k++) {
      const int x0 = any(-12, 160), x1 = any(-12, 160), y0 = any(-4, 43), y1 = any(-4, 43);
      const int l = any(0, 160), col = any(0, 1), r = any(0, 5), mask = any(1, 3);
      const int ret = any(0, 1) ? 100 : 101;
      SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(x0) + "," + std::to_string(y0) +
                   " " + std::to_string(x1) + "," + std::to_string(y1));
      // The straight lines most measurements use, and any others.
      const int ya = k % 3 == 0 ? y0 : y1, xa = k % 3 == 1 ? x0 : x1;
      // A walk that always ends: one colour steps one way, the other stops or steps the same.
      const int tx = any(0, 149), ty = any(0, 39), rw = any(1, 4), rb = any(0, 1) ? rw : STOP;
      int plain[8], mapped[8];
      for (int pass = 0; pass < 2; pass++) {
        f.job.tmp.ink[0] = pass ? &map : nullptr;
        int *out = pass ? mapped : plain;
        out[0] = get_bw(x0, x1, y0, y1, &pg.p, cs, mask);
        out[1] = num_cross(x0, xa, y0, ya, &pg.p, cs);
        out[2] = loop(&pg.p, x0, y0, l, cs, col, r);
        out[3] = get_line(x0, y0, x1, y1, &pg.p, cs, ret);
        out[4] = get_line2(x0, y0, x1, y1, &pg.p, cs, ret);
        int x = tx, y = ty;
        turmite(&pg.p, &x, &y, 0, 149, 0, 39, cs, k % 2 ? rw : rb, k % 2 ? rb : rw);
        out[5] = x * 1000 + y;
        out[6] = joined(&pg.p, x0 / 4, y0 / 4, x1 / 4, y1 / 4, cs);
        path_t path{0, nullptr, nullptr, 0, 0};
        out[7] = follow_path(x0, xa, y0, ya, &pg.p, cs, &path) * 2 + path.start;
        std::free(path.x);
        std::free(path.y);
      }
      f.job.tmp.ink[0] = nullptr;
      for (int i = 0; i < 8; i++) EXPECT_EQ(mapped[i], plain[i]) << "primitive " << i;
    }
  }
}

}  // namespace
}  // namespace tavu
