#include "barcode/detect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/components.h"
#include "tests/barcode/barcode_widths.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

constexpr char UNKNOWN[] = "<barcode type=unknown />";

struct scanned : job_fixture {
  page pg;
  scanned(int w, int h) : pg(w, h) {}

  void ink(int x0, int y0, int x1, int y1) { pg.ink(x0, y0, x1, y1); }
  // n bars of the given width and pitch from column x, rows y0 to y1; returns the column
  // after the last bar.
  int bars(int n, int x, int width, int pitch, int y0, int y1) {
    for (int i = 0; i < n; i++) ink(x + i * pitch, y0, x + i * pitch + width - 1, y1);
    return x + (n - 1) * pitch + width;
  }
  // The modules of an encoder dump, scale pixels each, from column x.
  void barcode(const char *dump, int x, int scale, int y0, int y1) {
    const std::string m = testing::modules_of_dump(dump);
    for (std::size_t i = 0; i < m.size(); i++)
      if (m[i] == '1') ink(x + static_cast<int>(i) * scale, y0, x + (i + 1) * scale - 1, y1);
  }
  void scan() {
    job.src.image = pg.p;
    scan_boxes(&pg.p);
  }
  std::vector<box *> boxes() {
    std::vector<box *> v;
    list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
    return v;
  }
  std::vector<std::string> elements() {
    std::vector<std::string> v;
    for (box *b : boxes())
      if (b->obj) v.push_back(b->obj);
    return v;
  }
};

TEST(DetectBarcode, SixBarsAreTheSmallestGroup) {
  for (int n : {5, 6}) {
    SCOPED_TRACE(n);
    scanned t(100, 60);
    t.bars(n, 10, 2, 5, 10, 40);
    t.ink(80, 20, 85, 27);  // a small glyph beside them
    t.scan();
    detect_barcode(&t.job);
    const std::vector<box *> b = t.boxes();
    if (n == 5) {
      ASSERT_EQ(b.size(), 6u);
      for (box *x : b) {
        EXPECT_EQ(x->c, CODE_UNKNOWN);
        EXPECT_EQ(x->obj, nullptr);
      }
      EXPECT_EQ(t.job.res.numC, 6);
    } else {
      ASSERT_EQ(b.size(), 2u);
      EXPECT_EQ(b[0]->c, CODE_PICTURE);
      EXPECT_EQ(b[0]->x0, 10);
      EXPECT_EQ(b[0]->x1, 36);
      EXPECT_EQ(b[0]->y0, 10);
      EXPECT_EQ(b[0]->y1, 40);
      ASSERT_NE(b[0]->obj, nullptr);
      EXPECT_STREQ(b[0]->obj, UNKNOWN);
      // Only the glyph is counted now.
      EXPECT_EQ(t.job.res.numC, 1);
      EXPECT_EQ(t.job.res.sumX, 6);
      EXPECT_EQ(t.job.res.sumY, 8);
    }
  }
}

TEST(DetectBarcode, BarsOfTwentyPixelsOrLessAreNeverBarcodes) {
  struct {
    int first, others;  // heights of the first bar and of the five others
    std::size_t boxes;
  } cases[] = {{20, 20, 6}, {21, 21, 1}, {20, 21, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.others));
    scanned t(100, 60);
    t.bars(1, 10, 1, 4, 10, 10 + c.first - 1);
    t.bars(5, 14, 1, 4, 10, 10 + c.others - 1);
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), c.boxes);
  }
}

// The band shrinks to the shorter bars, as to the digit bars between the longer guard bars of
// EAN/UPC.
TEST(DetectBarcode, LongerBarsDoNotWidenTheBand) {
  scanned t(100, 60);
  t.bars(1, 10, 2, 5, 10, 50);
  t.bars(5, 15, 2, 5, 10, 44);
  t.scan();
  detect_barcode(&t.job);
  ASSERT_EQ(t.boxes().size(), 1u);
  EXPECT_EQ(t.boxes()[0]->y0, 10);
  EXPECT_EQ(t.boxes()[0]->y1, 44);
}

// Seed bars 4 wide and 41 tall: a member must be more than 32 (as y1 - y0) tall.
TEST(DetectBarcode, MembersAreEightTimesTallerThanTheSeedIsWide) {
  for (int top : {5, 4}) {
    SCOPED_TRACE(top);
    scanned t(120, 70);
    int x = t.bars(3, 10, 4, 8, 10, 50);
    // Shorter by top + 3 rows, and as wide as it likes: it joins only when it is tall enough.
    t.ink(x + 4, 10 + top, x + 9, 47);
    t.bars(2, x + 24, 4, 8, 10, 50);  // beyond the reach of the three bars alone
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), top == 5 ? 6u : 1u);
  }
}

// A box between the ends of the group does not extend it and is not counted, but it is
// deleted with the group's bars.
TEST(DetectBarcode, BoxBetweenTheEndsIsDeletedButNotCounted) {
  for (int n : {5, 6}) {
    SCOPED_TRACE(n);
    scanned t(100, 60);
    t.bars(n, 10, 2, 12, 10, 40);
    // Between the fourth and the fifth bar, too wide to seed a group of its own. It starts
    // lower, so it comes after the bars in the list, when the bars have reached beyond it.
    t.ink(50, 12, 53, 40);
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), n == 5 ? 6u : 1u);
  }
}

// A bar joins while its far edge lies less than half its height and less than the reach (12
// times the seed's width plus one) beyond the group's end. Bars 2 wide reach 36 columns.
TEST(DetectBarcode, GroupsFartherApartThanTheReachStaySeparate) {
  struct {
    int height, gap;
    std::size_t boxes;
  } cases[] = {{41, 17, 1}, {41, 18, 2}, {101, 33, 1}, {101, 34, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.gap));
    scanned t(200, 120);
    const int end = t.bars(6, 10, 2, 4, 10, 10 + c.height - 1);
    t.bars(6, end + c.gap, 2, 4, 10, 10 + c.height - 1);
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), c.boxes);
    for (box *b : t.boxes()) EXPECT_STREQ(b->obj, UNKNOWN);
  }
}

// The same limits to the left, for a bar that comes after the group's bars in the list.
TEST(DetectBarcode, ReachToTheLeft) {
  struct {
    int height, x0;  // of the bars, and the column of the bar that starts one row lower
    std::size_t boxes;
  } cases[] = {{41, 21, 1}, {41, 20, 6}, {101, 5, 1}, {101, 4, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.x0));
    scanned t(100, 120);
    t.bars(5, 40, 2, 4, 10, 10 + c.height - 1);
    t.ink(c.x0, 11, c.x0 + 1, 10 + c.height - 1);
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), c.boxes);
  }
}

// Shorter bars that join on one side narrow the band; a long bar beyond the long end bar
// joins in line with that bar, and the group belongs to the first seed, the long end bar.
TEST(DetectBarcode, BarsInLineWithTheEndBarJoin) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    scanned t(100, 80);
    auto at = [&](int x) { return mirrored ? 99 - x - 1 : x; };
    t.ink(at(40), 10, at(40) + 1, 60);
    // Each starts a row lower than the one before, so that they join from the seed outward.
    for (int i = 0; i < 4; i++) t.ink(at(36 - 4 * i), 12 + i, at(36 - 4 * i) + 1, 52);
    t.ink(at(44), 16, at(44) + 1, 66);
    t.scan();
    detect_barcode(&t.job);
    // The long bar reaches too far below the band to be deleted with the others.
    ASSERT_EQ(t.boxes().size(), 2u);
    EXPECT_EQ(t.boxes()[0]->number, 1);
    EXPECT_EQ(t.boxes()[0]->c, CODE_PICTURE);
    EXPECT_EQ(t.boxes()[1]->c, CODE_UNKNOWN);
  }
}

// A bar of height H lies in the band of rows 10 to 40 when its top is less than H/16 + 4 and
// its bottom less than H/4 rows away.
TEST(DetectBarcode, AlignmentTolerances) {
  struct {
    int y0, y1;  // of the sixth bar
    bool joins;
  } cases[] = {{14, 40, true}, {15, 40, false}, {10, 49, true}, {10, 50, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.y0) + ".." + std::to_string(c.y1));
    scanned t(100, 60);
    const int end = t.bars(5, 10, 2, 5, 10, 40);
    t.ink(end + 3, c.y0, end + 4, c.y1);
    t.scan();
    detect_barcode(&t.job);
    EXPECT_EQ(t.boxes().size(), c.joins ? 1u : 6u);
  }
}

TEST(DetectBarcode, DecodesTheMergedBars) {
  struct {
    const char *what;
    const char *dump;
    const char *element;
  } cases[] = {
      // 16 bars: the first bar is too narrow for Code 128 and the add-on decoder gets them.
      {"5-digit add-on", "B7 29 34 EA 2D 62",
       R"(<barcode type="UPC_addon" chars="5" code="52495" error="0.000" />)"},
      // 30 bars, which fail the guards of EAN/UPC and go on to Code 39.
      {"Code 39", "96 D6 A5 AD 2D A5 6D A9 4B 68",
       R"(<barcode type="39" chars="6" code="*AB1M*" crc="M" error="0.061" />)"},
      {"Code 128", "D2 18 A2 1A 4F 4C 75 8",
       R"(<barcode type="128" chars="2" code="Hi" crc="0" error="0.000" />)"},
      {"EAN-8", "A2 D7 BD 6E A9 DC A2 5C A",
       R"(<barcode type="UPC" chars="9" code="096385074" crc="0" error="0.000" />)"},
  };
  for (const auto &c : cases)
    for (int scale : {2, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(scale));
      scanned t(500, 80);
      t.barcode(c.dump, 20, scale, 10, 60);
      t.scan();
      detect_barcode(&t.job);
      ASSERT_EQ(t.boxes().size(), 1u);
      EXPECT_EQ(t.elements(), std::vector<std::string>{c.element});
    }
}

TEST(DecodeBarcode, BarcodeAtTheLeftEdgeOfThePage) {
  scanned t(100, 50);
  t.barcode("D2 18 A2 1A 4F 4C 75 8", 0, 1, 5, 40);
  t.scan();
  box b = *t.boxes()[0];
  b.x0 = 0, b.x1 = 56, b.y0 = 5, b.y1 = 40;
  char *e = decode_barcode(&b);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e, R"(<barcode type="128" chars="2" code="Hi" crc="0" error="0.000" />)");
  std::free(e);
}

TEST(DecodeBarcode, NoBarsOnTheMiddleRow) {
  scanned t(60, 50);
  t.bars(6, 10, 2, 4, 5, 20);
  t.scan();
  box b = *t.boxes()[0];
  b.x0 = 10, b.x1 = 31, b.y0 = 5, b.y1 = 45;
  EXPECT_EQ(decode_barcode(&b), nullptr);
}

TEST(DetectBarcode, Diagnostics) {
  scanned t(100, 60);
  t.bars(6, 10, 2, 5, 10, 40);
  t.ink(80, 10, 81, 40);  // a seventh bar beyond the reach
  t.scan();
  t.job.cfg.verbose = VERBOSE_DETAIL;
  ::testing::internal::CaptureStderr();
  detect_barcode(&t.job);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# detect barcode \n# barcode at 10 10 size 27 31# detect bars=  6 w=  27, 1 bars, "
            "boxes-5=2\n");
}

}  // namespace
}  // namespace tavu
