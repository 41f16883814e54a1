#include "engine/dust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/components.h"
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

struct scanned : job_fixture {
  page pg;
  scanned(int w, int h) : pg(w, h) {}
  void scan() {
    job.src.image = pg.p;
    scan_boxes(&pg.p);
  }
};

TEST(Dust, ASingleSpeckAmongLargeGlyphsIsRemoved) {
  scanned t(120, 60);
  for (int i = 0; i < 4; i++) t.pg.ink(5 + 25 * i, 10, 20 + 25 * i, 40);
  t.pg.ink(110, 50, 110, 50);
  t.scan();
  remove_dust(&t.job);
  EXPECT_EQ(t.job.cfg.dust_size, 1);
  EXPECT_EQ(boxes(t.job).size(), 4u);
  EXPECT_EQ(t.job.res.numC, 4);
  EXPECT_EQ(t.pg.at(110, 50), PIXEL_OUTSIDE);
  for (box *b : boxes(t.job)) EXPECT_EQ(b->dots, 0);
}

// Boxes that cover the page more than twice over are counted row by row: the counts must be
// those of every other box, with the pixels outside the page light. A box of exactly the dust
// size goes, one pixel more stays.
TEST(Dust, BoxesCoveringThePageManyTimesAreCountedLikeAnyOther) {
  scanned t(30, 20);
  t.pg.ink(1, 1, 2, 1);      // 2 pixels
  t.pg.ink(20, 10, 22, 12);  // 9 pixels
  t.pg.ink(29, 19, 29, 19);  // the last pixel of the page
  t.job.src.image = t.pg.p;
  scan_boxes(&t.job.src.image);
  auto add = [&](int x0, int y0, int x1, int y1) {
    box *b = malloc_box(boxes(t.job).front());
    b->x0 = x0, b->y0 = y0, b->x1 = x1, b->y1 = y1;
    list_app(&t.job.res.boxes, b);
    t.job.res.numC++;
  };
  add(0, 0, 29, 19);    // 12
  add(-5, -3, 40, 25);  // 12, beyond every edge
  add(0, 0, 29, 18);    // 11, all but the last row
  add(-1, 1, 1, 1);     // 1, half outside
  add(21, 30, 25, 35);  // 0, below the page
  t.job.cfg.dust_size = 11;
  remove_dust(&t.job);
  std::vector<int> left;
  for (box *b : boxes(t.job)) left.push_back(b->x0);
  EXPECT_EQ(left, (std::vector<int>{0, -5}));
}

TEST(Dust, SizeGrowsWhileTheSpeckCountsHalve) {
  scanned t(400, 40);
  int x = 1;
  auto speck = [&](int n) {
    t.pg.ink(x, 5, x + n - 1, 5);
    x += n + 2;
  };
  for (int i = 0; i < 40; i++) speck(1);
  for (int i = 0; i < 10; i++) speck(2);
  for (int i = 0; i < 3; i++) speck(3);
  speck(4);
  t.scan();
  // Mean sizes of 20 x 20 make the limit 5.
  t.job.res.numC = 54, t.job.res.sumX = 54 * 20, t.job.res.sumY = 54 * 20;
  remove_dust(&t.job);
  EXPECT_EQ(t.job.cfg.dust_size, 3);
  ASSERT_EQ(boxes(t.job).size(), 1u);
  EXPECT_EQ(boxes(t.job)[0]->x1 - boxes(t.job)[0]->x0 + 1, 4);
}

TEST(Dust, SizeZeroDeletesNothingButFillsHoles) {
  scanned t(60, 60);
  t.pg.ink(5, 5, 5, 5);
  t.pg.ink(10, 10, 27, 41);  // x1 - x0 = 17, y1 - y0 = 31
  t.pg.at(20, 20) = testing::PAPER;
  t.scan();
  t.job.cfg.dust_size = 0;
  remove_dust(&t.job);
  EXPECT_EQ(boxes(t.job).size(), 2u);
  EXPECT_EQ(t.pg.at(20, 20), 0);
}

TEST(Dust, LightPixelsAreFilledOnlyAloneAndInsideLargeBoxes) {
  struct {
    int width;  // x1 - x0 + 1
    bool pair;  // two light pixels side by side
    bool filled;
  } cases[] = {{18, false, true}, {17, false, false}, {18, true, false}};
  for (const auto &c : cases) {
    scanned t(60, 60);
    t.pg.ink(10, 10, 10 + c.width - 1, 41);
    t.pg.at(20, 20) = testing::PAPER;
    if (c.pair) t.pg.at(21, 20) = testing::PAPER;
    t.scan();
    t.job.cfg.dust_size = 0;
    remove_dust(&t.job);
    EXPECT_EQ(t.pg.at(20, 20) == 0, c.filled) << c.width << " " << c.pair;
  }
}

TEST(Smoothing, APimpleOnAThickBorderIsFlattened) {
  scanned t(40, 40);
  t.pg.ink(10, 5, 19, 30);
  t.pg.ink(20, 15, 20, 15);  // a lone protrusion on the right border
  t.scan();
  smooth_borders(&t.job);
  EXPECT_GE(t.pg.at(20, 15), 160);
  EXPECT_EQ(t.pg.at(19, 15) & 0xF8, 0);
}

TEST(Smoothing, NarrowOrThinGlyphsAreLeftAlone) {
  for (auto [x1, stroke] : {std::pair{14, 5}, {19, 2}}) {
    scanned t(40, 40);
    if (stroke == 2) {
      t.pg.ink(10, 5, 11, 30);  // a thin stem inside a wide box
      t.pg.ink(10, 5, x1, 6);
    } else {
      t.pg.ink(10, 5, x1, 30);  // six pixels wide with the pimple
    }
    t.pg.ink(x1 + 1, 15, x1 + 1, 15);
    t.scan();
    smooth_borders(&t.job);
    EXPECT_EQ(t.pg.at(x1 + 1, 15) & 0xF8, 0) << x1;
  }
}

// Border smoothing as described: every pixel read from the page as the flips before it left
// it.
int described_smoothing(job_t &job, pix *p) {
  const int cs = job.cfg.cs;
  static constexpr int rx[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, ry[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  auto runs = [](const bool(&ring)[8], bool v, int &a, int &b) {
    int l = 8;
    for (int i = 0; i < 8; i++)
      if (ring[i] == v && ring[(i + 7) % 8] != v) {
        l = i;
        break;
      }
    for (a = 0; a < 8 && ring[(l + a) % 8] == v;) a++;
    for (b = 0; b < 8 && ring[(l + a + b) % 8] != v;) b++;
  };
  int changes = 0;
  list_for_each<box>(&job.res.boxes, [&](box *b) {
    box on_copy = *b, *g = &on_copy;
    g->p = p;
    if (g->x1 - g->x0 < 6 || g->y1 - g->y0 < 15 || mean_thickness(g) <= 2) return;
    for (int x = g->x0; x <= g->x1; x++)
      for (int y = g->y0; y <= g->y1; y++) {
        const bool v = pixel(p, x, y) < cs;
        bool near[8], far[8];
        for (int i = 0; i < 8; i++) {
          near[i] = pixel(p, x + rx[i], y + ry[i]) < cs;
          far[i] = pixel(p, x + 2 * rx[i], y + 2 * ry[i]) < cs;
        }
        int a, b, c, d;
        runs(near, v, a, b);
        runs(far, v, c, d);
        if (a <= 3 && b > 4 && c > 2 && d > 2) {
          put(p, x, y, 0, v ? (cs | 0x20) & 0xF8 : (cs / 2) & 0xF8);
          changes++;
        }
      }
  });
  return changes;
}

TEST(Smoothing, AgreesWithThePixelByPixelDescription) {
  // Ragged thick blobs, some touching the page's edge, with every pixel filter: flips change
  // what the pixels after them see.
  std::mt19937 random(11);
  for (int round = 0; round < 12; round++) {
    SCOPED_TRACE(round);
    scanned t(60, 50);
    for (int k = 0; k < 6; k++) {
      const int x = static_cast<int>(random() % 50) - 4, y = static_cast<int>(random() % 40) - 4;
      t.pg.ink(std::max(x, 0), std::max(y, 0), std::min(x + 12, 59), std::min(y + 20, 49));
    }
    for (unsigned char &v : t.pg.data)
      if (random() % 9 == 0) v = static_cast<unsigned char>(255 - v);
    t.scan();
    std::vector<unsigned char> described = t.pg.data;
    t.job.tmp.filter = round % 3 == 1 ? FILTER_FAX : round % 3 == 2 ? FILTER_TREE : 0;
    t.job.cfg.cs = round % 4 == 3 ? 161 : 160;
    pix copy{described.data(), t.pg.p.x, t.pg.p.y, 1};
    const int changes = described_smoothing(t.job, &copy);
    ::testing::internal::CaptureStderr();
    t.job.cfg.verbose = VERBOSE_DETAIL;
    smooth_borders(&t.job);
    const std::string report = ::testing::internal::GetCapturedStderr();
    char expected[40];
    std::snprintf(expected, sizeof expected, " ... %3d changes", changes);
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    EXPECT_EQ(t.pg.data, described);
  }
}

TEST(LateDust, MarginSpecksWithoutALineGo) {
  scanned t(100, 200);
  for (int i = 0; i < 5; i++) t.pg.ink(10 + 15 * i, 90, 20 + 15 * i, 110);
  t.pg.ink(50, 5, 51, 6);      // top margin, no line
  t.pg.ink(50, 120, 51, 121);  // middle of the page
  t.scan();
  remove_rest_of_dust();
  EXPECT_EQ(boxes(t.job).size(), 6u);
  EXPECT_EQ(t.job.res.numC, 6);
  for (box *b : boxes(t.job)) EXPECT_NE(b->y0, 5);
}

TEST(LateDust, BoxesInsideANormalBoxGoButFramesKeepTheirContents) {
  for (bool frame : {false, true}) {
    scanned t(300, 200);
    for (int i = 0; i < 8; i++) t.pg.ink(5 + 12 * i, 90, 12 + 12 * i, 100);
    // A frame is at least four mean widths wide and four mean heights high.
    const int w = frame ? 120 : 20, x0 = 130, y0 = frame ? 40 : 90;
    t.pg.ink(x0, y0, x0 + w, y0 + w);
    for (int y = y0 + 2; y < y0 + w - 1; y++)
      for (int x = x0 + 2; x < x0 + w - 1; x++) t.pg.at(x, y) = testing::PAPER;
    t.pg.ink(x0 + 5, 100, x0 + 6, 101);  // something inside
    t.scan();
    remove_rest_of_dust();
    EXPECT_EQ(boxes(t.job).size(), frame ? 10u : 9u) << frame;
  }
}

}  // namespace
}  // namespace tavu
