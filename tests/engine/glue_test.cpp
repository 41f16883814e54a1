#include "engine/glue.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/components.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

struct glue_page : job_fixture {
  page pg;
  glue_page(std::initializer_list<const char *> rows) : pg(rows) {
    job.src.image = pg.p;
    scan_boxes(&pg.p);
  }
  // Gives every box the line and its bounds.
  void line(int n, int m1, int m2, int m3, int m4) {
    list_for_each<box>(&job.res.boxes, [&](box *b) {
      b->line = n, b->m1 = m1, b->m2 = m2, b->m3 = m3, b->m4 = m4;
    });
  }
  std::vector<box *> boxes() {
    std::vector<box *> v;
    list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
    return v;
  }
};

TEST(Glue, TheDotOfAnIJoinsItsStem) {
  glue_page t({
      "..........",
      "...##.....",
      "...##.....",
      "..........",
      "..........",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "..........",
  });
  t.line(1, 0, 5, 11, 13);
  glue_broken_chars(&t.pg.p);
  auto v = t.boxes();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]->y0, 1);
  EXPECT_EQ(v[0]->y1, 11);
  EXPECT_EQ(t.job.res.numC, 1);
}

TEST(Glue, StackedPiecesInsideTheSmallLetterBandJoin) {
  // A letter, then the two dots of a colon standing further apart than twice the lower dot's
  // height (the dot ends on the base line), then the bars of an equals sign whose upper bar
  // starts nearer to the letter before it than to its own lower bar.
  glue_page t({
      "...........................",
      "...........................",
      "...........................",
      "...........................",
      "...........................",
      "####....##.................",
      "####....##.................",
      "####.......................",
      "####.......##########......",
      "####.......................",
      "####.......................",
      "####.......................",
      "####.......##########......",
      "####.......................",
      "####....##.................",
      "####....##.................",
      "...........................",
      "...........................",
  });
  t.line(1, 0, 5, 15, 17);
  glue_broken_chars(&t.pg.p);
  auto v = t.boxes();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1]->y0, 5);  // the colon
  EXPECT_EQ(v[1]->y1, 15);
  EXPECT_EQ(v[2]->y0, 8);  // the equals sign
  EXPECT_EQ(v[2]->y1, 12);
}

TEST(Glue, ADotOnTheBaseLineJoinsTheStrokeOverIt) {
  // Line bounds: capitals from row 0, small letters from row 5, base line at row 15. The stem
  // of an exclamation mark reaches into the lower half of the band and joins its dot; an
  // apostrophe ending above the small letters stays apart from the full stop under it.
  const std::initializer_list<const char *> bang = {
      ".....", "..##.", "..##.", "..##.", "..##.", "..##.", "..##.", "..##.", "..##.",
      "..##.", "..##.", "..##.", ".....", ".....", "..##.", "..##.", ".....", ".....",
  };
  const std::initializer_list<const char *> quote_stop = {
      ".....", "..##.", "..##.", "..##.", ".....", ".....", ".....", ".....", ".....",
      ".....", ".....", ".....", ".....", ".....", "..##.", "..##.", ".....", ".....",
  };
  struct {
    std::initializer_list<const char *> rows;
    size_t boxes;
  } cases[] = {{bang, 1}, {quote_stop, 2}};
  for (const auto &c : cases) {
    glue_page t(c.rows);
    t.line(1, 0, 5, 15, 17);
    glue_broken_chars(&t.pg.p);
    EXPECT_EQ(t.boxes().size(), c.boxes);
  }
}

TEST(Glue, PiecesOfOtherLinesOrSideBySideStayApart) {
  glue_page t({
      "..........",
      "...##.....",
      "...##.....",
      "..........",
      "..........",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "...##.....",
      "..........",
  });
  t.line(1, 0, 5, 11, 13);
  t.boxes()[1]->line = 2;  // the stem belongs to another line
  glue_broken_chars(&t.pg.p);
  EXPECT_EQ(t.boxes().size(), 2u);

  glue_page side({
      "..............",
      "..##..##......",
      "..##..##......",
      "..............",
      "..............",
      "..............",
      "..............",
      "..............",
      "..............",
      "..............",
      "..............",
  });
  side.line(1, 0, 4, 9, 10);
  glue_broken_chars(&side.pg.p);
  EXPECT_EQ(side.boxes().size(), 2u);
}

TEST(Glue, AnAccentHighAboveACapitalIsExcluded) {
  glue_page t({
      "..........",
      "...##.....",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "..#####...",
      "..#...#...",
      "..#####...",
      "..#...#...",
      "..#...#...",
      "..........",
  });
  // The accent starts more than one x-height above the top of the capitals.
  t.line(1, 8, 11, 13, 14);
  glue_broken_chars(&t.pg.p);
  EXPECT_EQ(t.boxes().size(), 2u);
}

}  // namespace
}  // namespace tavu
