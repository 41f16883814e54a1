#include "engine/serifs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::INK;

// The letters stand on rows 1..21: stems three columns wide, joined along the top or bottom
// by a band two rows thick.
constexpr int TOP = 1, BOTTOM = 21;
// Ink in a cut reads as this light grey.
constexpr int CUT_INK = INK | 0xC0;

struct page_t : testing::job_fixture {
  testing::page pg;
  explicit page_t(int h = 24) : pg(30, h) { job.src.image = pg.p; }

  int at(int x, int y) { return pixel(&pg.p, x, y); }

  void ink(int x0, int y0, int x1, int y1) { pg.ink(x0, y0, x1, y1); }
  void stems(std::initializer_list<int> xs, int y1 = BOTTOM) {
    for (int x : xs) ink(x, TOP, x + 2, y1);
  }
  void scan(int m3, int m4) {
    scan_boxes(&pg.p);
    list_for_each<box>(&job.res.boxes, [&](box *b) { b->m3 = m3, b->m4 = m4; });
  }
  std::vector<box *> split() {
    EXPECT_EQ(remove_melted_serifs(&pg.p), 0);
    std::vector<box *> v;
    list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
    return v;
  }
  std::vector<box *> run(int m3 = 0, int m4 = 0) {
    scan(m3, m4);
    return split();
  }
};

struct span {
  int x0, x1;
  bool operator==(const span &) const = default;
};

std::vector<span> spans(const std::vector<box *> &v) {
  std::vector<span> s;
  for (const box *b : v) s.push_back({b->x0, b->x1});
  return s;
}

TEST(MeltedSerifs, HeadBandIsCutAndTheCutColumnBelongsToNeither) {
  page_t t;
  t.stems({4, 12});
  t.ink(2, TOP, 18, TOP + 1);
  const auto v = t.run();
  ASSERT_EQ(spans(v), (std::vector<span>{{2, 8}, {10, 18}}));
  EXPECT_EQ(v[0]->y0, TOP);
  EXPECT_EQ(v[0]->y1, BOTTOM);
  EXPECT_EQ(v[0]->number, 1);
  EXPECT_EQ(v[0]->obj, nullptr);
  EXPECT_EQ(t.job.res.numC, 2);
  EXPECT_EQ(t.at(9, 1), CUT_INK);
  EXPECT_EQ(t.at(9, 2), CUT_INK);
  EXPECT_EQ(t.at(8, 1), INK);
  EXPECT_EQ(t.at(10, 1), INK);
}

TEST(MeltedSerifs, FootBandIsCutAndTheCutColumnGoesRight) {
  page_t t;
  t.stems({4, 12});
  t.ink(2, BOTTOM - 1, 18, BOTTOM);
  const auto v = t.run();
  ASSERT_EQ(spans(v), (std::vector<span>{{2, 8}, {9, 18}}));
  EXPECT_EQ(t.job.res.numC, 2);
  EXPECT_EQ(t.at(9, BOTTOM), CUT_INK);
  EXPECT_EQ(t.at(9, BOTTOM - 1), CUT_INK);
  EXPECT_EQ(t.at(8, BOTTOM), INK);
  EXPECT_EQ(t.at(10, BOTTOM), INK);
}

TEST(MeltedSerifs, ThreeTouchingLettersAreSplitTwice) {
  page_t t;
  t.stems({4, 12, 20});
  t.ink(2, TOP, 26, TOP + 1);
  const auto v = t.run();
  ASSERT_EQ(spans(v), (std::vector<span>{{2, 8}, {10, 16}, {18, 26}}));
  EXPECT_EQ(v[0]->number, 1);
  EXPECT_EQ(v[1]->number, 2);
  EXPECT_EQ(t.job.res.numC, 3);
}

// The cut is painted whenever a serif is found; the box is split only where a light path then
// separates the letters.
TEST(MeltedSerifs, CutWithoutLightPathDoesNotSplit) {
  page_t t;
  t.stems({4, 12});
  t.ink(2, TOP, 18, TOP + 1);
  t.ink(7, 10, 11, 11);  // a bar joins the stems in the middle
  const auto v = t.run();
  ASSERT_EQ(spans(v), (std::vector<span>{{2, 18}}));
  EXPECT_EQ(t.job.res.numC, 1);
  EXPECT_EQ(t.at(9, 1), CUT_INK);
}

// The right letter's tail below the base line lies under the gap: the light path is sought
// only down to the base line of a box that hangs below it.
TEST(MeltedSerifs, LightPathOfAHangingBoxEndsAtTheBaseLine) {
  struct {
    int m3, m4;
    size_t boxes;
  } cases[] = {{21, 27, 2}, {0, 0, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.m3);
    page_t t(29);
    t.stems({4, 12});
    t.ink(2, TOP, 18, TOP + 1);
    t.ink(7, 22, 14, 26);
    EXPECT_EQ(t.run(c.m3, c.m4).size(), c.boxes);
    EXPECT_EQ(t.at(9, 1), CUT_INK);
  }
}

TEST(MeltedSerifs, BandsThatAreNoSerifsStay) {
  struct {
    const char *what;
    std::vector<std::vector<int>> rects;  // x0, y0, x1, y1
  } cases[] = {
      {"band thicker than an eighth of the height",
       {{4, TOP, 6, BOTTOM}, {12, TOP, 14, BOTTOM}, {2, TOP, 18, TOP + 2}}},
      {"band of 5 pixels",
       {{3, TOP, 3, BOTTOM},
        {6, TOP, 6, BOTTOM},
        {2, TOP, 6, TOP + 1},
        {6, 4, 10, 5},
        {10, 4, 10, BOTTOM}}},
      {"box of 5 columns", {{3, TOP, 3, BOTTOM}, {6, TOP, 6, BOTTOM}, {2, TOP, 6, TOP + 1}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    page_t t;
    for (const auto &r : c.rects) t.ink(r[0], r[1], r[2], r[3]);
    t.scan(0, 0);
    const std::vector<unsigned char> before = t.pg.data;
    const auto v = t.split();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(t.pg.data, before);
  }
}

TEST(MeltedSerifs, ReportsTheCorrections) {
  page_t t;
  t.stems({4, 12});
  t.ink(2, TOP, 18, TOP + 1);
  t.job.cfg.verbose = VERBOSE_PATTERNS;
  ::testing::internal::CaptureStderr();
  t.run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("# scanning boxes 1\n# searching melted serifs ...\n", 0), 0u) << err;
  EXPECT_NE(err.find("\n# melted serifs corrected on 7 2 j1=0 j3=14 => splitted"),
            std::string::npos)
      << err;
  const std::string tail = "   1 cluster corrected, 1 new boxes\n";
  ASSERT_GE(err.size(), tail.size());
  EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tavu
