#include <gtest/gtest.h>

#include <utility>

#include "recognition/glyphs/glyphs.h"
#include "recognition/glyphs/notation.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::INK;
using testing::PAPER;
using testing::proposes;
using testing::refused;
using testing::rendered;

// Paints the rectangle xa..xb, ya..yb of the frame (inclusive) and prepares the glyph again.
void paint(testing::glyph &g, int xa, int xb, int ya, int yb, unsigned char value) {
  for (int y = ya; y <= yb; y++)
    for (int x = xa; x <= xb; x++) g.page_pixels[(g.b.y0 + y) * g.page.x + g.b.x0 + x] = value;
  g.prepare();
}

// Weights of the rendered r and R per font. The monospaced r stands on a foot serif, which
// leaves little white below its arm (·98).
TEST(GlyphrR, ReadsTheRenderedLetters) {
  testing::expect_readings(glyph_rR, 'r',
                           {proposes('r', 100), proposes('r', 100), proposes('r', 100),
                            proposes('r', 100), proposes('r', 98), proposes('r', 98)});
  testing::expect_reads(glyph_rR, {'R'});
}

TEST(GlyphrR, RefusesLookAlikes) {
  testing::expect_refuses(glyph_rR, {'n', 't', 'P', 'K', 'B'});
}

// An f has the stem and the arm of an r: mostly only its ascender (·96) keeps it from
// certainty; the f recognizer runs earlier in the cascade.
TEST(GlyphrR, TakesMostFsForAnUncertainR) {
  testing::expect_readings(glyph_rR, 'f',
                           {proposes('r', 96), proposes('r', 96), refused(), proposes('r', 96),
                            proposes('r', 94), proposes('r', 94)});
}

// NimbusSans-Regular-8 r: the stem at x 0..2, the arm at x 4..8 in rows 0..3, the notch
// between them at x 3 open to the top.
TEST(GlyphrR, NeverAnRWithAHoleOrAShortArm) {
  auto closed = rendered("NimbusSans-Regular-8", 'r');
  ASSERT_TRUE(closed);
  paint(*closed, 3, 5, 0, 0, INK);
  ASSERT_EQ(closed->ctx.holes.num, 1);
  glyph_rR(&closed->ctx);
  EXPECT_EQ(closed->weight('r'), 0);

  auto broken = rendered("NimbusSans-Regular-8", 'r');
  ASSERT_TRUE(broken);
  paint(*broken, 6, 6, 0, 4, PAPER);
  glyph_rR(&broken->ctx);
  EXPECT_EQ(broken->weight('r'), 0);
}

TEST(GlyphrR, CapitalWithoutAHoleIsAtMost81) {
  auto g = rendered("NimbusSans-Regular-8", 'R');
  ASSERT_TRUE(g);
  // Open the bowl on the right.
  paint(*g, 14, 17, 8, 9, PAPER);
  ASSERT_EQ(g->ctx.holes.num, 0);
  glyph_rR(&g->ctx);
  EXPECT_EQ(g->weight('R'), 81);
}

// The notch rising from the bottom row at column 2; it may go on in the column to its left.
TEST(GlyphrR, BottomNotchMayContinueOneColumnLeft) {
  struct notch_case {
    std::unique_ptr<testing::glyph> g;
    int expected;
  };
  notch_case cases[] = {
      {art(
           {
               "#####",
               "#.###",
               "#.###",
               "#.###",
               "##.##",
               "##.##",
           },
           0, 0, 5, 5),
       3},
      // One white pixel on the left is not enough.
      {art(
           {
               "#####",
               "#####",
               "#.###",
               "#.###",
               "##.##",
               "##.##",
           },
           0, 0, 5, 5),
       2},
      {art(
           {
               "#####",
               "#####",
               "#####",
               "#####",
               "#####",
               "#####",
           },
           0, 0, 5, 5),
       0},
  };
  for (notch_case &c : cases) {
    const glyph::view page = glyph::frame_of(&c.g->ctx).page;
    EXPECT_EQ(glyph::bottom_notch(page, 2, c.g->b.y1, page.H), c.expected);
  }
}

}  // namespace
}  // namespace tavu
