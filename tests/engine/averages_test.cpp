#include "engine/averages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

std::vector<code_t> codes(job_t &job) {
  std::vector<code_t> v;
  list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b->c); });
  return v;
}

// Forty 8x8 letters in five rows from row top on, so that a 100-pixel box is oversized.
void small_letters(page &pg, int top = 200) {
  for (int i = 0; i < 40; i++) {
    const int x = 10 + (i % 8) * 20, y = top + (i / 8) * 20;
    pg.ink(x, y, x + 7, y + 7);
  }
}

TEST(DetectPictures, AHeadlineOfFiveSimilarLettersStaysTextFourBecomePictures) {
  for (int big : {4, 5}) {
    SCOPED_TRACE(big);
    job_fixture f;
    page pg(800, 320);
    // Large letters on one level; their tops and bottoms vary within half their height.
    for (int i = 0; i < big; i++) pg.ink(10 + i * 140, 20 + 10 * i, 109 + i * 140, 119 + 10 * i);
    small_letters(pg);
    f.job.src.image = pg.p;
    scan_boxes(&pg.p);
    ASSERT_EQ(f.job.res.numC, 40 + big);

    EXPECT_EQ(detect_pictures(&f.job), 0);
    int pictures = 0;
    for (code_t c : codes(f.job)) pictures += c == CODE_PICTURE;
    EXPECT_EQ(pictures, big == 5 ? 0 : 4);
    if (big == 4) {
      // The averages are taken over the letters that are left.
      EXPECT_EQ(f.job.res.numC, 40);
      EXPECT_EQ(f.job.res.mX, 8);
      EXPECT_EQ(f.job.res.mY, 8);
    }
  }
}

TEST(DetectPictures, AWordOfTouchingLettersAloneOnItsLineStaysText) {
  // A box 60 wide and 8 high among 8x8 letters, alone on its level: six stems joined at the
  // foot (a bold word whose letters touch) stay text; a solid bar of that size is a picture.
  for (bool stems : {true, false}) {
    job_fixture f;
    page pg(800, 320);
    small_letters(pg);
    if (stems) {
      for (int x = 10; x < 70; x += 10) pg.ink(x, 20, x + 3, 27);
      pg.ink(10, 26, 69, 27);
    } else {
      pg.ink(10, 20, 69, 27);
    }
    f.job.src.image = pg.p;
    scan_boxes(&pg.p);
    detect_pictures(&f.job);
    int pictures = 0;
    for (code_t c : codes(f.job)) pictures += c == CODE_PICTURE;
    EXPECT_EQ(pictures, stems ? 0 : 1) << stems;
  }
}

TEST(DetectPictures, ABoxMarkedAlreadyNoLongerCountsForTheBoxesAfterIt) {
  job_fixture f;
  page pg(800, 320);
  // The first box stands higher than the four after it: their row holds it (five boxes),
  // its own row holds only itself. Once it is a picture their row is too short.
  pg.ink(10, 60, 109, 149);
  for (int i = 0; i < 4; i++) pg.ink(150 + i * 140, 100, 249 + i * 140, 199);
  small_letters(pg, 220);
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  detect_pictures(&f.job);
  int pictures = 0;
  for (code_t c : codes(f.job)) pictures += c == CODE_PICTURE;
  EXPECT_EQ(pictures, 5);
}

TEST(DetectPictures, ALongRuleIsAPictureUnlessFourOtherBoxesShareItsBand) {
  struct {
    int dashes_on_band;
    int dashes_one_row_lower;
    bool picture;
  } cases[] = {{4, 0, false}, {3, 0, true}, {3, 1, true}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.dashes_on_band * 10 + c.dashes_one_row_lower);
    job_fixture f;
    page pg(300, 60);
    pg.ink(10, 10, 209, 10);
    for (int i = 0; i < c.dashes_on_band; i++) pg.ink(220 + 10 * i, 10, 224 + 10 * i, 10);
    for (int i = 0; i < c.dashes_one_row_lower; i++) pg.ink(260, 12, 264, 12);
    for (int i = 0; i < 10; i++) pg.ink(10 + i * 20, 30, 17 + i * 20, 37);
    f.job.src.image = pg.p;
    scan_boxes(&pg.p);
    detect_pictures(&f.job);
    EXPECT_EQ(codes(f.job)[0] == CODE_PICTURE, c.picture);
  }
}

TEST(DetectPictures, NothingCountedReturnsMinusOneAndChangesNothing) {
  job_fixture f;
  f.job.res.numC = 0;
  f.job.res.sumX = f.job.res.sumY = 0;
  ::testing::internal::CaptureStderr();
  f.job.cfg.verbose = VERBOSE_DETAIL;
  EXPECT_EQ(detect_pictures(&f.job), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(f.job.res.mX, 5);
  EXPECT_EQ(f.job.res.mY, 8);
}

TEST(DetectPictures, ReportsTheMeansAndTheMarkedBoxes) {
  job_fixture f;
  page pg(800, 320);
  pg.ink(10, 20, 109, 119);
  small_letters(pg);
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  f.job.cfg.verbose = VERBOSE_DETAIL;
  ::testing::internal::CaptureStderr();
  detect_pictures(&f.job);
  // (100 + 40 * 8) / 41 = 10; the large box is the one marked.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# detect pictures, frames, noAlphas, mXmY= 10 10 ...  1 - boxes 40\n"
            "# averages: mXmY= 8 8 nC= 40 n= 40\n");
}

TEST(CalcAverage, SpecksAndFlatOrSmallBoxesStayOutOfTheAverages) {
  struct {
    int mX, mY;  // the means before
    int w, h;
    bool counted;
  } cases[] = {
      {10, 20, 3, 5, false},    // speck
      {0, 0, 3, 5, false},      // a speck even without means
      {10, 20, 4, 5, true},     // wider than a speck
      {10, 20, 3, 6, true},     // higher than a speck
      {10, 20, 10, 2, false},   // less than 3 high
      {10, 20, 10, 4, false},   // less than a quarter of the mean height
      {10, 20, 10, 5, true},    // exactly a quarter
      {0, 0, 10, 1, true},      // without means only specks are left out
      {10, 20, 50, 20, true},   // oversized in width only
      {10, 20, 41, 81, false},  // oversized in both directions
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    job_fixture f;
    page pg(60, 90);
    pg.ink(1, 1, c.w, c.h);
    scan_boxes(&pg.p);
    f.job.res.mX = c.mX;
    f.job.res.mY = c.mY;
    calc_average();
    EXPECT_EQ(f.job.res.numC, c.counted ? 1 : 0);
    EXPECT_EQ(f.job.res.mX, c.counted ? c.w : c.mX);
    EXPECT_EQ(f.job.res.mY, c.counted ? c.h : c.mY);
  }
}

}  // namespace
}  // namespace tavu
