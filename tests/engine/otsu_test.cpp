#include "engine/otsu.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavu {
namespace {

TEST(Otsu, HalfDarkHalfLightPage) {
  const int w = 8, h = 6;
  std::vector<unsigned char> img(w * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) img[y * w + x] = x < w / 2 ? 40 : 200;
  ::testing::internal::CaptureStderr();
  int t = otsu(img.data(), h, w, 0, 0, w, h, OTSU_REPORT);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# OTSU: thresholdValue = 40 gmin=40 gmax=200\n");
  EXPECT_EQ(t, 40);  // the first value of the plateau of maximal separation
  EXPECT_EQ(thresholding(img.data(), h, w, 0, 0, w, h, t), 40);
  EXPECT_EQ(img[0], 0);
  EXPECT_EQ(img[w - 1], 255);
}

TEST(Otsu, EmptyWindowAnswers160) {
  unsigned char img[1] = {0};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(otsu(img, 1, 1, 0, 0, 0, 0, 0), 160);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "NOT NORMAL thresholdValue = 160\n");
}

TEST(Otsu, TallPagesAreSampledEveryThirdRow) {
  // Rows 0, 3, 6, ... are dark, all others light: the sample sees only dark rows.
  const int w = 2, h = 1024;
  std::vector<unsigned char> img(w * h, 250);
  for (int y = 0; y < h; y += 3) img[y * w] = img[y * w + 1] = 10;
  img[1 * w] = 90;  // row 1 is not sampled
  ::testing::internal::CaptureStderr();
  otsu(img.data(), h, w, 0, 0, w, h, OTSU_REPORT);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# OTSU: thresholdValue = 1 gmin=10 gmax=10\n");
}

TEST(Thresholding, OutOfRangeThresholdIsReset) {
  const int w = 5, h = 5;
  std::vector<unsigned char> img(w * h, 240);
  img[1 * w + 1] = 10;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(thresholding(img.data(), h, w, 0, 0, w, h, 0), 125);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# thresholdValue out of range 10..240, reset to 125\n");
  EXPECT_EQ(img[1 * w + 1], 0);
  EXPECT_EQ(img[2 * w + 2], 255);
}

TEST(Thresholding, ClassesKeepTheirOrderInTheirRanges) {
  const int w = 6, h = 3;
  const unsigned char row[w] = {20, 60, 100, 101, 180, 250};
  std::vector<unsigned char> img(w * h);
  for (int i = 0; i < w * h; i++) img[i] = row[i % w];
  // The interior (row 1 without its ends) holds 60 .. 180.
  thresholding(img.data(), h, w, 0, 0, w, h, 100);
  const unsigned char *mid = img.data() + w;
  EXPECT_EQ(mid[1], 0);                   // gmin
  EXPECT_EQ(mid[2], 40 * 150 / 41);       // darkest class value at the threshold
  EXPECT_EQ(mid[3], 255 - 79 * 80 / 81);  // just above the threshold
  EXPECT_EQ(mid[4], 255);                 // gmax
  EXPECT_EQ(mid[0], 0);                   // frame darker than gmin stays dark
  EXPECT_EQ(mid[5], 255);                 // frame lighter than gmax stays light
  for (int i = 1; i < 5; i++) EXPECT_TRUE(mid[i] < 150 || mid[i] >= 176);
}

TEST(Thresholding, PageWithoutContrastIsPaper) {
  const int w = 4, h = 4;
  std::vector<unsigned char> img(w * h, 255);
  ::testing::internal::CaptureStderr();
  thresholding(img.data(), h, w, 0, 0, w, h, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (unsigned char v : img) EXPECT_EQ(v, 255);
}

}  // namespace
}  // namespace tavu
