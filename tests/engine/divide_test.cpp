#include "engine/divide.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

// Rendered glyphs set side by side on one line, each shifted left by overlap pixels so that
// neighbours touch; one box is made of them, unknown, with the line's bounds.
struct glued_word : job_fixture {
  page pg{1, 1};
  box *b = nullptr;

  glued_word(const std::string &font, const std::string &letters, int overlap) {
    std::vector<std::unique_ptr<testing::glyph>> gs;
    int width = 4, height = 0;
    for (char c : letters) {
      gs.push_back(testing::rendered(font, c));
      width += gs.back()->page.x - overlap;
      height = std::max(height, gs.back()->page.y);
    }
    pg = page(width + overlap, height);
    // The snippets share the line's rows: the base line of every snippet is at the same row.
    const int m3 = gs[0]->b.m3;
    int x = 2;
    for (auto &g : gs) {
      const int dy = m3 - g->b.m3;
      for (int y = 0; y < g->page.y; y++)
        for (int i = 0; i < g->page.x; i++)
          if (y + dy >= 0 && y + dy < height && g->page.p[y * g->page.x + i] < 128)
            pg.at(x + i, y + dy) = testing::INK;
      x += g->page.x - overlap;
    }
    JOB = &job;  // the rendered glyphs came with jobs of their own
    job.src.image = pg.p;
    scan_boxes(&pg.p);
    list_for_each<box>(&job.res.boxes, [&](box *o) {
      if (!b || o->x1 - o->x0 > b->x1 - b->x0) b = o;
      o->line = 1;
      o->m1 = gs[0]->b.m1, o->m2 = gs[0]->b.m2, o->m3 = m3, o->m4 = gs[0]->b.m4;
    });
    job.res.mX = gs[0]->b.x1 - gs[0]->b.x0 + 1;
    job.res.mY = m3 - gs[0]->b.m2;
  }
  std::string text() {
    std::string s;
    list_for_each<box>(&job.res.boxes,
                       [&](box *o) { s += o->c == CODE_UNKNOWN ? '_' : static_cast<char>(o->c); });
    return s;
  }
};

// Letters of a rendered font set so close that they touch, in one box.
struct touching_pair {
  const char *font, *pair;
  int overlap;
};

// Division cuts each pair into its two letters.
void expect_cut(std::initializer_list<touching_pair> pairs) {
  for (const auto &c : pairs) {
    glued_word t(c.font, c.pair, c.overlap);
    ASSERT_EQ(t.job.res.boxes.n, 1) << c.font << " " << c.pair;
    try_to_divide_boxes(&t.pg.p, 0);
    EXPECT_EQ(t.text(), c.pair) << c.font;
  }
}

TEST(Divide, TouchingLettersAreCutAndRecognised) {
  glued_word t("NimbusSans-Regular-14", "eo", 9);
  ASSERT_EQ(t.job.res.boxes.n, 1);  // one component
  try_to_divide_boxes(&t.pg.p, 0);
  EXPECT_EQ(t.text(), "eo");
  ASSERT_EQ(t.job.res.boxes.n, 2);
  const box *left = static_cast<box *>(t.job.res.boxes.start->data);
  const box *right = static_cast<box *>(t.job.res.boxes.end->data);
  EXPECT_EQ(left->x1 + 1, right->x0);
  EXPECT_EQ(t.job.res.numC, 2);
}

TEST(Divide, TouchingLettersReadAsOneDoubtfulLetterAreCut) {
  // Touching letters are often taken for one letter they are not, but never surely; a cut is
  // kept when its pieces read more surely than the whole. The halves of a W are two Vs.
  struct {
    const char *pair;
    code_t whole;
    int weight;
    const char *text;
  } cases[] = {{"eo", 'm', 95, "eo"},
               {"eo", 'm', 98, "m"},
               {"eo", 'm', 100, "m"},
               {"VV", 'm', 95, "VV"},
               {"VV", 'W', 95, "W"}};
  for (const auto &c : cases) {
    glued_word t("NimbusSans-Regular-14", c.pair, 9);
    ASSERT_EQ(t.job.res.boxes.n, 1) << c.pair;
    t.b->c = c.whole;
    setac(t.b, c.whole, c.weight);
    try_to_divide_boxes(&t.pg.p, 0);
    EXPECT_EQ(t.text(), c.text) << c.pair << " " << char(c.whole) << c.weight;
  }
}

TEST(Divide, ACutBesideTheBestOneLeavesTheLettersWhole) {
  // The best cut of these pairs passes through the arm of the r; one column further on both
  // pieces read.
  expect_cut({{"NimbusRoman-Regular-14", "rt", 11},
              {"NimbusRoman-Regular-8", "ru", 8},
              {"NimbusMonoPS-Regular-14", "ru", 8}});
}

TEST(Divide, ALetterWithADescenderIsCutFromTheLetterItTouches) {
  // Below the base line only the descender has ink: the rows there do not make the pair one
  // glyph.
  expect_cut({{"NimbusRoman-Regular-14", "ry", 8},
              {"NimbusRoman-Regular-14", "rp", 10},
              {"NimbusRoman-Regular-8", "op", 10},
              {"NimbusSans-Regular-14", "ry", 10},
              {"NimbusMonoPS-Regular-14", "rp", 9},
              {"NimbusMonoPS-Regular-14", "rg", 12}});
}

TEST(Divide, AnUnknownCellIsCutWhereTwoStrokesDoubtedTwiceLeftItUnknown) {
  // Pairs crossing two strokes in some row whose serif r reads 97 or 98 once cut: doubted
  // twice (by 96 per cent) it was refused; doubted once, for an unknown cell, it stands.
  expect_cut({{"NimbusMonoPS-Regular-14", "rt", 10},
              {"NimbusMonoPS-Regular-14", "ar", 9},
              {"NimbusRoman-Regular-14", "ra", 11},
              {"NimbusMonoPS-Regular-8", "re", 10}});
}

TEST(Divide, AnUnknownCellIsTriedAtCutsFarApart) {
  // The search keeps its second and third cuts near the first one it tried; the good cut of
  // these pairs lies far from there, between the r and the stem it touches.
  expect_cut({{"NimbusRoman-Regular-14", "rn", 10},
              {"NimbusRoman-Regular-14", "mm", 12},
              {"NimbusSans-Regular-14", "ru", 10},
              {"NimbusSans-Regular-8", "re", 10},
              {"NimbusMonoPS-Regular-14", "rn", 11},
              {"NimbusMonoPS-Regular-8", "rm", 8}});
}

TEST(Divide, ACapitalPieceMustReachTheCapitals) {
  // The same touching "Lo", once with the line's capitals where the L stands, once with them
  // far above it (an L that low is the stem and foot of a small letter).
  for (bool low : {false, true}) {
    glued_word t("NimbusSans-Regular-14", "Lo", 10);
    ASSERT_EQ(t.job.res.boxes.n, 1);
    if (low) t.b->m1 -= 2 * (t.b->m2 - t.b->m1);
    try_to_divide_boxes(&t.pg.p, 0);
    EXPECT_EQ(t.text(), low ? "_" : "Lo");
  }
}

TEST(Divide, NothingIsCutWhenDivisionIsSwitchedOff) {
  glued_word t("NimbusSans-Regular-14", "eo", 9);
  ::testing::internal::CaptureStderr();
  t.job.cfg.verbose = 1;
  try_to_divide_boxes(&t.pg.p, MODE_NO_DIVIDE);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# step 3: try to divide unknown chars, numC 1\n");
  EXPECT_EQ(t.text(), "_");
}

TEST(Divide, ADescenderTouchingTheNextLineIsCutAtTheDescenderLine) {
  job_fixture f;
  page pg(60, 80);
  // A tall unknown box reaching from the top of line 1 far into line 2, and a box of line 2.
  for (int y = 10; y <= 60; y++) pg.at(10, y) = testing::INK;
  for (int y = 45; y <= 60; y++) pg.at(30, y) = testing::INK;
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  f.job.res.mX = 5, f.job.res.mY = 10;
  box *tall = static_cast<box *>(f.job.res.boxes.start->data);
  box *next = static_cast<box *>(f.job.res.boxes.end->data);
  tall->line = 1, tall->m1 = 10, tall->m2 = 14, tall->m3 = 22, tall->m4 = 26;
  next->line = 2, next->m1 = 45, next->m2 = 49, next->m3 = 57, next->m4 = 61;
  divide_vert_glued_boxes();
  ASSERT_EQ(f.job.res.boxes.n, 3);
  const box *upper = static_cast<box *>(f.job.res.boxes.start->data);
  EXPECT_EQ(upper->y0, 10);
  EXPECT_EQ(upper->y1, 26);  // the upper line's descender line
  EXPECT_EQ(upper->line, 1);
  EXPECT_EQ(tall->y0, 27);
  EXPECT_EQ(tall->line, 2);
  EXPECT_EQ(tall->m1, 45);  // it takes over the bounds of the next line
  EXPECT_EQ(f.job.res.numC, 3);
}

}  // namespace
}  // namespace tavu
