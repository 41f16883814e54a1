#include "engine/upscale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/bitmap.h"
#include "tests/support/reading.h"

namespace tavu {
namespace {

TEST(Upscale, NewPixelsLieBetweenTheOldOnes) {
  unsigned char *v = static_cast<unsigned char *>(std::malloc(2));
  v[0] = 0, v[1] = 200;
  pix p{v, 2, 1, 1};
  enlarge_image(&p, 2);
  ASSERT_EQ(p.x, 4);
  ASSERT_EQ(p.y, 2);
  const unsigned char want[] = {0, 50, 150, 200, 0, 50, 150, 200};
  EXPECT_EQ(std::memcmp(p.p, want, 8), 0);
  std::free(p.p);
}

TEST(Upscale, TextHeightIsTheMedianObjectHeight) {
  testing::page pg(60, 40);
  pg.ink(2, 2, 5, 11);     // 10 rows
  pg.ink(10, 2, 13, 11);   // 10 rows
  pg.ink(20, 2, 23, 13);   // 12 rows
  pg.ink(30, 20, 31, 21);  // a point of 2 rows does not count
  EXPECT_EQ(text_height(&pg.p), 10);
  testing::page blank(10, 10);
  EXPECT_EQ(text_height(&blank.p), 0);
}

TEST(Upscale, SmallPrintIsEnlargedAndItsBoxesMappedBack) {
  // The paragraph at half its resolution: 150 dpi.
  const testing::grey_page g = testing::fixture_page("degraded/paragraph.pgm.gz");
  testing::grey_page half{g.w / 2, g.h / 2, {}};
  half.v.resize(static_cast<size_t>(half.w) * half.h);
  for (int y = 0; y < half.h; y++)
    for (int x = 0; x < half.w; x++)
      half.at(x, y) = static_cast<unsigned char>(
          (g.v[2 * y * g.w + 2 * x] + g.v[2 * y * g.w + 2 * x + 1] +
           g.v[(2 * y + 1) * g.w + 2 * x] + g.v[(2 * y + 1) * g.w + 2 * x + 1]) /
          4);
  const std::string truth = testing::fixture_text("degraded/paragraph.txt");
  const testing::reading full = testing::read_page(g);
  const testing::reading small = testing::read_page(half, MODE_UPSCALE);
  // Enlarged it reads far better than as it is (4 against 13 per cent), if not yet as well as
  // the page at 300 dpi.
  EXPECT_LT(2 * testing::error_rate(truth, small.text),
            testing::error_rate(truth, testing::read_page(half).text));
  EXPECT_EQ(small.page.width, half.w);
  EXPECT_EQ(small.page.height, half.h);
  ASSERT_FALSE(small.page.lines.empty());
  ASSERT_FALSE(full.page.lines.empty());
  const page_word &s = small.page.lines[0].words[0], &f = full.page.lines[0].words[0];
  EXPECT_NEAR(s.x0, f.x0 / 2, 1);
  EXPECT_NEAR(s.y0, f.y0 / 2, 1);
  EXPECT_NEAR(s.x1, f.x1 / 2, 1);
  EXPECT_NEAR(s.y1, f.y1 / 2, 1);
}

}  // namespace
}  // namespace tavu
