/*
 * Checks glyph_K on rendered capitals and look-alikes, then on two narrow drawings that show how
 * far down the stem may start.
 */
#include "recognition/glyphs/glyphs.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;

TEST(GlyphCapitalK, ReadsRenderedCapitals) {
  testing::expect_reads(glyph_K, {'K'});
}

TEST(GlyphCapitalK, RefusesLookAlikes) {
  testing::expect_refuses(glyph_K, {'k', 'X', 'R'});
}

TEST(GlyphCapitalK, NarrowGlyphNeedsAStemFromTheSecondRow) {
  // The reference shape: 8 columns by 16 rows, with the stem inked on every row.
  auto full = art(
      {
          "..........",
          ".##....##.",
          ".##....##.",
          ".##...##..",
          ".##...##..",
          ".##..##...",
          ".##..##...",
          ".##.##....",
          ".#####....",
          ".####.....",
          ".#####....",
          ".##.##....",
          ".##..##...",
          ".##..##...",
          ".##...##..",
          ".##...##..",
          ".##....##.",
          "..........",
      },
      1, 6, 16, 20);
  glyph_K(&full->ctx);
  EXPECT_EQ(full->weight('K'), 100);

  // The upper arm reaches two rows above the stem.
  auto short_stem = art(
      {
          "..........",
          ".......##.",
          ".......##.",
          ".##...##..",
          ".##...##..",
          ".##..##...",
          ".##..##...",
          ".##.##....",
          ".#####....",
          ".####.....",
          ".#####....",
          ".##.##....",
          ".##..##...",
          ".##..##...",
          ".##...##..",
          ".##...##..",
          ".##....##.",
          "..........",
      },
      1, 6, 16, 20);
  // This drawing differs from the full one only in its first two rows, where the stem is missing.
  // The arm still inks them, so the height stays 16 and the line bounds fit as before; the drop
  // from 100 to 0 is due to the stem alone.
  glyph_K(&short_stem->ctx);
  EXPECT_EQ(short_stem->weight('K'), 0);
}

}  // namespace
}  // namespace tavu
