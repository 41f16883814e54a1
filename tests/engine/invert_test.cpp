/*
 * Checks the dark-page decision on small drawn bitmaps, then the inversion under the modes that
 * force or forbid it, and last the whole reading path on a degraded page and its negative. The
 * first two tests judge exact pixels, the last compares error rates against a reference text.
 */
#include "engine/invert.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap.h"
#include "tests/support/reading.h"

namespace tavu {
namespace {

using testing::page;

TEST(Invert, APageIsInvertedWhenMostOfItIsDark) {
  page print(40, 20);
  // Both corners are inclusive, so the object covers 26 x 8 = 208 of the 800 pixels.
  print.ink(5, 5, 30, 12);  // a large dark object still covers less than half
  EXPECT_FALSE(page_is_inverted(&print.p));
  page negative(40, 20, testing::INK);
  for (int y = 5; y < 15; y++)
    for (int x = 5; x < 35; x += 3) negative.at(x, y) = testing::PAPER;
  EXPECT_TRUE(page_is_inverted(&negative.p));
  page blank(40, 20);
  EXPECT_FALSE(page_is_inverted(&blank.p));
}

TEST(Invert, TheModeForcesOrForbidsTheInversion) {
  struct {
    unsigned char ground;
    int mode;
    bool inverted;
  } cases[] = {
      {testing::PAPER, 0, false},
      {testing::PAPER, MODE_INVERT, true},
      {testing::INK, 0, true},
      {testing::INK, MODE_NO_INVERT_DETECT, false},
  };
  for (const auto &c : cases) {
    testing::job_fixture f;
    page pg(20, 10, c.ground);
    pg.at(3, 3) = static_cast<unsigned char>(255 - c.ground);
    // The job's image shares its pixels with pg, so the inversion shows through pg.at() below.
    f.job.src.image = pg.p;
    f.job.cfg.mode = c.mode;
    EXPECT_EQ(invert_dark_page(&f.job), c.inverted) << c.mode;
    EXPECT_EQ(pg.at(0, 0), c.inverted ? 255 - c.ground : c.ground);
  }
}

TEST(Invert, WhiteOnBlackReadsLikeThePageItWasMadeFrom) {
  testing::grey_page g = testing::fixture_page("degraded/paragraph.pgm.gz");
  const std::string truth = testing::fixture_text("degraded/paragraph.txt");
  const double upright = testing::error_rate(truth, testing::read_page(g).text);
  // Complements the pixels in place, so the upright error rate has to be taken before this loop.
  for (unsigned char &v : g.v) v = static_cast<unsigned char>(255 - v);
  EXPECT_LE(testing::error_rate(truth, testing::read_page(g).text), upright + 2);
  EXPECT_GT(testing::error_rate(truth, testing::read_page(g, MODE_NO_INVERT_DETECT).text), 50);
}

}  // namespace
}  // namespace tavu
