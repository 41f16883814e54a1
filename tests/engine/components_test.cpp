/*
 * Tests how connected ink is gathered into boxes by scan_boxes, and how num_obj and num_hole count
 * dark objects and enclosed light areas inside a window. Small drawn pages pin down bounds, order
 * and limits. Random pages are then counted twice, once by the engine and once by described_holes,
 * a plain flood-fill version of the same rules, and the two results must agree. Both sides depend
 * on the current job's filter, so a job_fixture has to be alive and its filter set before either
 * is called.
 */
#include "engine/components.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

// Returns the list's own entries in list order, not copies, so v[0] is the box numbered 1.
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
  // The scan has already marked these pixels, yet both objects are still counted: marks on the
  // page must not influence num_obj.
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
  // The reference pixel is the one met first going down the rows, not a corner of the bounds: here
  // (6, 0), while the box starts at column 4.
  EXPECT_EQ(v[0]->x, 6);
  EXPECT_EQ(v[0]->y, 0);
  EXPECT_EQ(v[0]->number, 1);
  EXPECT_EQ((std::vector<int>{v[1]->x0, v[1]->x1, v[1]->y0, v[1]->y1}),
            (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(v[1]->x, 1);
  EXPECT_EQ(v[2]->number, 3);
  // Sums of box widths and heights with both ends included, so columns 4 to 6 add 3.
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
  // The height stays at 100, so a single column decides between picture and unknown.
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
  // Bounds count from the window's corner, not the page's: the hole covers page columns 3 and 4,
  // and with the window starting at column 1 they become 2 and 3.
  EXPECT_EQ((std::vector<int>{h.hole[0].x0, h.hole[0].y0, h.hole[0].x1, h.hole[0].y1}),
            (std::vector<int>{2, 2, 3, 3}));
  EXPECT_EQ(num_hole(1, 2, 0, 5, &pg.p, 160, &h), 0);  // too narrow
  // The result of the previous call must not survive an early return.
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
  // This window has 25 pixels and the next 49; the limit lies at 40, as in described_holes.
  // Passing nullptr asks for the count alone.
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

// Holes and objects as described: fills with frame_nn on a copy of the window.
struct described_count {
  // Counts objects or holes, whichever was asked for; the holes member stays empty for objects.
  int num;
  holes_t holes;
};
// The reference the engine is measured against. It copies the window, fills each area once and
// counts the fills, relying on the marks a fill leaves to skip pixels already covered.
described_count described_holes(int x0, int x1, int y0, int y1, const pix *p, int cs,
                                bool objects) {
  described_count d{0, holes_t{}};
  const int dx = x1 - x0 + 1, dy = y1 - y0 + 1;
  // A hole needs ink on both sides, so a window under three pixels in either direction has none;
  // objects only need a window that is not empty.
  if (objects ? dx <= 0 || dy <= 0 : dx <= 2 || dy <= 2) return d;
  std::vector<unsigned char> bytes(dx * dy);
  pix w{bytes.data(), 0, 0, 1};
  copybox(p, x0, y0, dx, dy, &w, dx * dy);
  const int diag = JOB->tmp.filter & FILTER_FAX;
  // The bounds in b are ordered x0, x1, y0, y1 and must start at the seed pixel, since the fill
  // widens them from there.
  auto fill = [&](int x, int y, int *b) {
    return frame_nn(&w, x, y, &b[0], &b[1], &b[2], &b[3], cs, MARK_BITS, diag);
  };
  auto light = [&](int x, int y) { return pixel(&w, x, y) >= cs; };
  auto done = [&](int x, int y) { return marked(&w, x, y) == MARK_BITS; };
  if (objects) {
    for (int x = 0; x < dx; x++)
      for (int y = 0; y < dy; y++)
        if (!light(x, y) && !done(x, y)) {
          int b[4] = {x, x, y, y};
          d.num++;
          fill(x, y, b);
        }
    return d;
  }
  // Light reaching the window's edge is filled first, so that the search below finds it marked.
  // Without this pass, open background would be counted as a hole.
  for (int x = 0; x < dx; x++)
    for (int y : {0, dy - 1}) {
      int b[4] = {x, x, y, y};
      if (light(x, y)) fill(x, y, b);
    }
  for (int y = 0; y < dy; y++)
    for (int x : {0, dx - 1}) {
      int b[4] = {x, x, y, y};
      if (light(x, y)) fill(x, y, b);
    }
  // Going column by column settles which pixel becomes a hole's x and y, and which of two equal
  // holes comes first.
  for (int x = 0; x < dx; x++)
    for (int y = 0; y < dy; y++) {
      if (!light(x, y) || done(x, y)) continue;
      int b[4] = {x, x, y, y};
      const int size = fill(x, y, b);
      if (size <= 1 && dx * dy > 40) continue;
      // Keeps the three largest holes in descending order. Sizes 2, 4, 2 end as 4, 2, 2, the later
      // 2 last because >= steps past equals. A hole that finds no slot leaves i at 3 and is still
      // counted.
      int i = 0;
      while (i < 3 && d.holes.hole[i].size >= size) i++;
      for (int k = 2; k > i; k--) d.holes.hole[k] = d.holes.hole[k - 1];
      // hole_t takes both lower bounds before the upper ones, hence b[2] ahead of b[1].
      if (i <= 2) d.holes.hole[i] = hole_t{size, x, y, b[0], b[2], b[1], b[3]};
      d.holes.num++;
      d.num++;
    }
  return d;
}

TEST(Components, CountingAgreesWithFillsOnACopy) {
  // Random ink of several densities, windows up to 150 pixels wide and reaching beyond the
  // page, every filter (the fax filter fills diagonally too) and thresholds.
  std::mt19937 random(9);
  auto any = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 60; round++) {
    job_fixture f;
    page pg(160, 50);
    const int density = any(1, 7);
    // Ink stays at or below 150 and paper at or above 176, so 160 separates them cleanly, while
    // 193 and 250 turn part of the paper dark as well.
    for (unsigned char &v : pg.data) v = any(0, 7) < density ? any(0, 150) : any(176, 255);
    f.job.tmp.filter = round % 3 == 1 ? FILTER_FAX : round % 3 == 2 ? FILTER_TREE : 0;
    // The first condition wins where both hold: round 19 uses 250, round 3 uses 193.
    const int cs = round % 5 == 4 ? 250 : round % 4 == 3 ? 193 : 160;
    const int x0 = any(-5, 100), y0 = any(-3, 30);
    const int x1 = x0 + any(0, round % 2 ? 150 : 20), y1 = y0 + any(0, 30);
    SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(x0) + "," + std::to_string(y0) +
                 " " + std::to_string(x1) + "," + std::to_string(y1));
    holes_t holes;
    const described_count h = described_holes(x0, x1, y0, y1, &pg.p, cs, false);
    EXPECT_EQ(num_hole(x0, x1, y0, y1, &pg.p, cs, &holes), h.num);
    EXPECT_EQ(holes.num, h.holes.num);
    // Compares all three slots even when fewer holes exist, so unfilled slots must match the
    // reference's empty ones too.
    for (int i = 0; i < 3; i++) {
      const hole_t &a = holes.hole[i], &b = h.holes.hole[i];
      EXPECT_EQ(std::vector<int>({a.size, a.x, a.y, a.x0, a.y0, a.x1, a.y1}),
                std::vector<int>({b.size, b.x, b.y, b.x0, b.y0, b.x1, b.y1}))
          << "hole " << i;
    }
    EXPECT_EQ(num_obj(x0, x1, y0, y1, &pg.p, cs),
              described_holes(x0, x1, y0, y1, &pg.p, cs, true).num);
  }
}

TEST(Components, CountingAgreesWithFillsOnACopyWhenTheStackOverflows) {
  // A large window of fine noise: the fills drop work, in the same places either way.
  std::mt19937 random(4);
  job_fixture f;
  page pg(300, 300);
  // Even odds of ink and paper give ragged, winding areas that leave a fill many pending branches.
  for (unsigned char &v : pg.data) v = random() % 2 ? 0 : 255;
  ::testing::internal::CaptureStderr();  // the warning, once per process
  for (int filter : {0, FILTER_FAX}) {
    f.job.tmp.filter = filter;
    holes_t holes;
    const described_count h = described_holes(0, 299, 0, 299, &pg.p, 160, false);
    EXPECT_EQ(num_hole(0, 299, 0, 299, &pg.p, 160, &holes), h.num);
    EXPECT_EQ(holes.hole[0].size, h.holes.hole[0].size);
    EXPECT_EQ(holes.hole[2].x1, h.holes.hole[2].x1);
    EXPECT_EQ(num_obj(0, 299, 0, 299, &pg.p, 160),
              described_holes(0, 299, 0, 299, &pg.p, 160, true).num);
  }
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace tavu
