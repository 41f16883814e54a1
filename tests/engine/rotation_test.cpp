#include "engine/rotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::INK;
using testing::job_fixture;
using testing::page;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

void scan(job_fixture &f, page &pg) {
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
}

// Slots for 28 letters 10x20 across a 400-column page, letter i at column 6 + 14 i standing
// x0 * 10 / 400 rows higher than the first: the text rises 10 rows over the page width. Slots
// 0..6 lie in the left quarter, 22..27 in the right one.
template <class Slots>
void rising_text(page &pg, Slots &&used) {
  for (int i = 0; i < 28; i++) {
    if (!used(i)) continue;
    const int x0 = 6 + 14 * i, y0 = 50 - 10 * x0 / 400;
    pg.ink(x0, y0, x0 + 9, y0 + 19);
  }
}
void rising_text(page &pg) {
  rising_text(pg, [](int) { return true; });
}

TEST(DetectRotationAngle, TextRisingTenRowsGivesMinusNine) {
  job_fixture f;
  page pg(400, 120);
  rising_text(pg);
  scan(f, pg);
  f.job.cfg.verbose = VERBOSE_DETAIL;
  CaptureStderr();
  EXPECT_EQ(detect_rotation_angle(&f.job), 0);
  const std::string err = GetCapturedStderr();
  // Row 52 is the first crossed by all letters. The highest letter of the left quarter is
  // the one at column 90 (bottom 67), of the right quarter the first of the two at bottom 60
  // (columns 370..379): (60 - 67) * 400 / (379 - 90) = -9.
  EXPECT_EQ(f.job.res.lines.dy, -9);
  EXPECT_NE(err.find("# detect longest line - at y=52 crosses= 28 my=20"
                     " - at crosses= 28 dy=-9\n"),
            std::string::npos)
      << err;
}

TEST(DetectRotationAngle, ARowNeedsElevenLettersAndFourInEachOuterQuarter) {
  struct {
    const char *name;
    bool (*used)(int);
    int dy;
  } cases[] = {
      {"three in the right quarter", [](int i) { return i < 25; }, 0},
      {"four in the right quarter", [](int i) { return i < 26; }, -9},
      {"ten letters",
       [](int i) { return (i >= 3 && i <= 6) || i == 10 || i == 11 || (i >= 22 && i <= 25); }, 0},
      {"eleven letters",
       [](int i) { return (i >= 3 && i <= 6) || (i >= 10 && i <= 12) || (i >= 22 && i <= 25); },
       -9},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    job_fixture f;
    page pg(400, 120);
    rising_text(pg, c.used);
    scan(f, pg);
    f.job.res.lines.dy = 5;
    detect_rotation_angle(&f.job);
    EXPECT_EQ(f.job.res.lines.dy, c.dy);
  }
}

// Lines of letters 10 x 20, 14 columns apart from column x and 40 rows apart from row y, on a
// page 1000 columns wide, descending by descent rows over its width; the slope it is given.
int slope_of_lines(int height, int lines, int letters, int x, int y, int descent) {
  job_fixture f;
  page pg(1000, height);
  for (int line = 0; line < lines; line++)
    for (int i = 0; i < letters; i++) {
      const int x0 = x + 14 * i, y0 = y + 40 * line + descent * x0 / 1000;
      pg.ink(x0, y0, x0 + 9, y0 + 19);
    }
  scan(f, pg);
  detect_rotation_angle(&f.job);
  return f.job.res.lines.dy;
}

TEST(DetectRotationAngle, ABlockAwayFromOneEdgeTakesTheSlopeOfNeighbours) {
  // Six lines of 30 letters in the left half of the page: no row reaches the right quarter.
  // Descending 20 rows over the page width, the neighbours give the slope; level, or leaning
  // by a row only, the page stays level.
  for (int descent : {20, -20, 0, 1})
    EXPECT_NEAR(slope_of_lines(300, 6, 30, 50, 20, descent), descent == 1 ? 0 : descent,
                descent == 1 ? 0 : 1)
        << descent;
}

TEST(DetectRotationAngle, LinesDriftingMoreThanTheirLettersTakeTheSlopeOfNeighbours) {
  // Eight lines across the page. Descending 50 rows over the width, a row meets the letters of
  // one line near the left edge and of the next near the right edge: the slope is the
  // neighbours'. Descending 10 rows, a row stays in one line and its letters give the slope.
  for (int descent : {50, -50, 10})
    EXPECT_NEAR(slope_of_lines(420, 8, 70, 5, 60, descent), descent, 2) << descent;
}

TEST(DetectRotationAngle, ALevelRuleLongerThanHalfAWidePageSkipsTheRowScan) {
  struct {
    int width, rule, rows;
    bool flat;
  } cases[] = {
      {400, 300, 1, true},   // beside rising text, which alone gives -9
      {200, 103, 1, true},   // counted as 101, twice that is more than the width
      {200, 102, 1, false},  // counted as 100
      {100, 98, 1, false},   // the page is too narrow
      {101, 98, 1, true},   {200, 150, 2, false},  // not one row high
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.rule));
    job_fixture f;
    page pg(c.width, 120);
    if (c.width == 400) rising_text(pg);
    pg.ink(0, 100, c.rule - 1, 100 + c.rows - 1);
    scan(f, pg);
    f.job.cfg.verbose = VERBOSE_DETAIL;
    CaptureStderr();
    detect_rotation_angle(&f.job);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(err.find("# perfect flat line found, dy=0\n") != std::string::npos, c.flat) << err;
    EXPECT_EQ(err.find("# detect longest line") == std::string::npos, c.flat) << err;
    EXPECT_EQ(f.job.res.lines.dy, 0);
  }
}

// Ten letters 10x20 whose centres step 14 columns right and `rise` rows down.
void slanted_row(page &pg, int rise) {
  for (int i = 0; i < 10; i++) pg.ink(10 + 14 * i, 10 + rise * i, 19 + 14 * i, 29 + rise * i);
}

TEST(NewDetectRotationAngle, MeanOffsetOfThreePitchesAndTheStrongRotationWarning) {
  struct {
    int rise;
    int dx, dy;
    bool warning;
  } cases[] = {
      // Pass 1 pairs neighbours (14, rise); pass 2 pairs every letter with the one three
      // further (42, 3 * rise), the eighth with the one two further: 8 pairs.
      {8, (7 * 42 + 28) * 1024 / 8, (7 * 24 + 16) * 1024 / 8, true},   // slope 57 %
      {7, (7 * 42 + 28) * 1024 / 8, (7 * 21 + 14) * 1024 / 8, false},  // slope 50 %
      {0, (7 * 42 + 28) * 1024 / 8, 0, false},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.rise);
    job_fixture f;
    page pg(200, 200);
    slanted_row(pg, c.rise);
    scan(f, pg);
    int dx = 0, dy = 0;
    CaptureStderr();
    EXPECT_EQ(new_detect_rotation_angle(&f.job, &dx, &dy), 0);
    // The warning is written whatever the verbosity.
    EXPECT_EQ(GetCapturedStderr(),
              c.warning ? "<!-- tavu will fail, strong rotation angle detected -->\n" : "");
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
}

TEST(NewDetectRotationAngle, ReportsBothPassesAndFallsBackToLevelWithoutPairs) {
  {
    job_fixture f;
    page pg(200, 200);
    slanted_row(pg, 8);
    scan(f, pg);
    f.job.cfg.verbose = VERBOSE_DETAIL;
    int dx, dy;
    CaptureStderr();
    new_detect_rotation_angle(&f.job, &dx, &dy);
    EXPECT_EQ(GetCapturedStderr(),
              "# rotation angle (x,y,num) (14336,8192,9) (0,0,0), pass 1\n"
              "# rotation angle (x,y,num) (14336,8192,9) (41216,23552,8), pass 2\n"
              "<!-- tavu will fail, strong rotation angle detected -->\n");
  }
  {
    job_fixture f;
    page pg(200, 200);
    pg.ink(10, 10, 19, 29);
    // Too far for pass 1; pass 2, having no pass-1 mean, takes the nearest partner.
    pg.ink(100, 10, 109, 29);
    pg.ink(150, 10, 154, 29);  // too narrow to look for a partner, and too narrow to be one
    scan(f, pg);
    int dx = 0, dy = 7;
    new_detect_rotation_angle(&f.job, &dx, &dy);
    EXPECT_EQ(dx, 1024 * 90);
    EXPECT_EQ(dy, 0);
  }
  {
    // Two partners at the same distance, above and below on the right: the first in the list
    // (the upper one) wins.
    job_fixture f;
    page pg(200, 200);
    pg.ink(24, 2, 33, 9);
    pg.ink(10, 10, 19, 17);
    pg.ink(24, 18, 33, 25);
    scan(f, pg);
    int dx = 0, dy = 0;
    new_detect_rotation_angle(&f.job, &dx, &dy);
    EXPECT_EQ(dx, 14 * 1024);
    EXPECT_EQ(dy, -8 * 1024);
  }
  {
    job_fixture f;
    page pg(200, 200);
    pg.ink(10, 10, 19, 29);
    scan(f, pg);
    int dx = 0, dy = 7;
    new_detect_rotation_angle(&f.job, &dx, &dy);
    EXPECT_EQ(dx, 1024);
    EXPECT_EQ(dy, 0);
  }
}

TEST(MarkRotationAngle, ClearsTheDebugImageToTwoGreyBitsAndDashesTheSlope) {
  job_fixture f;
  page pg(100, 20);
  pg.at(0, 0) = INK;
  f.job.src.image = pg.p;
  std::vector<unsigned char> debug(100 * 20, 0x55);
  f.job.tmp.ppo = pix{debug.data(), 100, 20, 1};
  f.job.res.lines.dy = 10;

  mark_rotation_angle(&pg.p, 2);  // no debug images asked for
  EXPECT_EQ(debug[50], 0x55);

  f.job.cfg.verbose = VERBOSE_DEBUG_IMAGES;
  mark_rotation_angle(&pg.p, 2);
  auto at = [&](int x, int y) { return debug[y * 100 + x]; };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(1, 0), 0xC0);
  // Dashes on columns 33..35, 37..39, ... 61..63; column 33 lies 33 * 10 / 100 rows lower.
  EXPECT_EQ(at(33, 5), 0xC0 | 32);
  EXPECT_EQ(at(35, 5), 0xC0 | 32);
  EXPECT_EQ(at(36, 5), 0xC0);
  EXPECT_EQ(at(32, 5), 0xC0);
  EXPECT_EQ(at(63, 8), 0xC0 | 32);
  EXPECT_EQ(at(64, 8), 0xC0);
  EXPECT_EQ(at(97, 11), 0xC0 | 32);
  f.job.tmp.ppo = pix{nullptr, 0, 0, 1};

  // Without a debug image nothing is drawn (and nothing breaks).
  mark_rotation_angle(&pg.p, 2);
}

}  // namespace
}  // namespace tavu
