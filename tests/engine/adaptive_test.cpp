/*
 * Checks that flatten_background evens out shading across a page while print stays dark, and that
 * an evenly white page keeps its bytes. The last test goes through read_page instead and compares
 * error rates with and without MODE_NO_ADAPTIVE.
 */
#include "engine/adaptive.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap.h"
#include "tests/support/reading.h"

namespace tavu {
namespace {

// Paper that darkens from 250 on the left to 120 on the right, with the grey of the page
// given laid on it as print.
testing::grey_page on_uneven_paper(testing::grey_page g) {
  for (int y = 0; y < g.h; y++)
    for (int x = 0; x < g.w; x++) {
      const int paper = 250 - 130 * x / g.w;
      // Grey 0 maps to 20 and 255 to the local paper value, so contrast shrinks towards the right.
      // Halfway along a 400-pixel row paper is 250 - 65 = 185, and grey 128 becomes 20 + 165 * 128
      // / 255 = 102.
      g.at(x, y) = static_cast<unsigned char>(20 + (paper - 20) * g.at(x, y) / 255);
    }
  return g;
}

TEST(Adaptive, PaperBecomesWhiteAndPrintStaysDark) {
  testing::page pg(400, 100);
  pg.ink(20, 40, 380, 45);  // a rule across the page
  testing::grey_page g{pg.p.x, pg.p.y, pg.data};
  g = on_uneven_paper(g);
  pix p{g.v.data(), g.w, g.h, 1};
  flatten_background(&p);
  for (int x = 0; x < g.w; x++) {
    EXPECT_GE(g.at(x, 10), 220) << x;
    if (x >= 20 && x <= 380) {
      EXPECT_LE(g.at(x, 42), 60) << x;
    }
  }
}

TEST(Adaptive, WhitePaperIsLeftAlone) {
  testing::page pg(100, 80);
  pg.ink(10, 10, 60, 30);
  const std::vector<unsigned char> before = pg.data;
  flatten_background(&pg.p);
  EXPECT_EQ(pg.data, before);
}

TEST(Adaptive, AnUnevenPageReadsLikeThePageItWasMadeFrom) {
  const testing::grey_page g = testing::fixture_page("degraded/paragraph.pgm.gz");
  const std::string truth = testing::fixture_text("degraded/paragraph.txt");
  const double even = testing::error_rate(truth, testing::read_page(g).text);
  const testing::grey_page uneven = on_uneven_paper(g);
  EXPECT_LE(testing::error_rate(truth, testing::read_page(uneven).text), even + 2);
  // Exceeding the same margin here shows the page is uneven enough for the check above to mean
  // something.
  EXPECT_GT(testing::error_rate(truth, testing::read_page(uneven, MODE_NO_ADAPTIVE).text),
            even + 2);
}

}  // namespace
}  // namespace tavu
