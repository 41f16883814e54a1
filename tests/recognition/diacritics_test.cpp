#include "recognition/diacritics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "output/compose.h"
#include "recognition/classify.h"
#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::art;
using testing::rendered;

constexpr int CS = 160;
// What the classification driver presets the code place with.
constexpr int NOT_FOUND = CODE_SPACE;

TEST(Testumlaut, RenderedAccents) {
  struct {
    int c, result, code;
  } cases[] = {
      {0xE4, UMLAUT_TWO_DOTS, MOD_DIAERESIS},
      {0xE9, UMLAUT_ONE_MARK, MOD_ACUTE_ACCENT},
      {0xE8, UMLAUT_ONE_MARK, MOD_GRAVE_ACCENT},
      {0xEA, UMLAUT_ONE_MARK, MOD_CIRCUMFLEX_ACCENT},
      {0xF1, UMLAUT_ONE_MARK, MOD_TILDE},
      {0xE5, UMLAUT_ONE_MARK, MOD_RING_ABOVE},
      // The dot fills the band from the left limit to the frame's right edge.
      {'i', UMLAUT_ONE_MARK, MOD_DOT_ABOVE},
  };
  for (const char *font : {"NimbusSans-Regular-14", "NimbusSans-Regular-8"})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(font) + " U+" + std::to_string(c.c));
      auto g = rendered(font, c.c);
      ASSERT_TRUE(g);
      const int y0 = g->b.y0;
      int code = NOT_FOUND;
      EXPECT_EQ(testumlaut(&g->b, CS, UMLAUT_RECORD, &code), c.result);
      EXPECT_EQ(code, c.code);
      EXPECT_EQ(g->b.dots, c.result);
      EXPECT_EQ(g->b.modifier, c.code);
      EXPECT_EQ(g->b.y0, y0);
    }
}

// In a serif font the same marks come out the same, except that the dot of the i leaves part of
// the band white and is no dot above.
TEST(Testumlaut, RenderedAccentsInASerifFont) {
  struct {
    int c, result, code;
  } cases[] = {
      {0xE4, UMLAUT_TWO_DOTS, MOD_DIAERESIS},
      {0xE9, UMLAUT_ONE_MARK, MOD_ACUTE_ACCENT},
      {0xE8, UMLAUT_ONE_MARK, MOD_GRAVE_ACCENT},
      {0xEA, UMLAUT_ONE_MARK, MOD_CIRCUMFLEX_ACCENT},
      {0xF1, UMLAUT_ONE_MARK, MOD_TILDE},
      {0xE5, UMLAUT_ONE_MARK, MOD_RING_ABOVE},
      {'i', UMLAUT_ONE_MARK, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.c);
    auto g = rendered("NimbusRoman-Regular-14", c.c);
    ASSERT_TRUE(g);
    int code = NOT_FOUND;
    EXPECT_EQ(testumlaut(&g->b, CS, UMLAUT_RECORD, &code), c.result);
    EXPECT_EQ(code, c.code);
  }
}

// Cutting the mark off moves the top edge to the empty row under a single mark, and past the
// empty rows to the body under two dots.
TEST(Testumlaut, CuttingTheMarkMovesTheTopEdge) {
  struct {
    int c, y0;
  } cases[] = {{0xE9, 13}, {0xE4, 15}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.c);
    auto g = rendered("NimbusSans-Regular-14", c.c);
    ASSERT_TRUE(g);
    EXPECT_GT(testumlaut(&g->b, CS, UMLAUT_CUT_MARK, nullptr), 0);
    EXPECT_EQ(g->b.y0, c.y0);
  }
}

// An acute accent over a ring-shaped body in the frame x 2..9, y 0..10; what lies in columns
// 0..1 and 10..13 belongs to the neighbours.
TEST(Testumlaut, MarksOfNeighboursAreNoAccent) {
  struct {
    const char *what;
    const char *r0, *r1, *r2;
    int result, code;
  } cases[] = {
      {"free accent", "........##....", ".......##.....", "......##......", UMLAUT_ONE_MARK,
       MOD_ACUTE_ACCENT},
      {"running into the right neighbour", "........######", ".......######.", "......######..",
       UMLAUT_NONE, 0},
      {"a left neighbour reaching past the middle", "#######.......", "#######.......",
       "#######.......", UMLAUT_NONE, 0},
      {"a left neighbour's serif beside the accent", "####....##....", "####...##.....",
       "......##......", UMLAUT_ONE_MARK, MOD_ACUTE_ACCENT},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto g = art(
        {c.r0, c.r1, c.r2, "..............", "..########....", "..##....##....", "..##....##....",
         "..##....##....", "..##....##....", "..##....##....", "..########...."},
        0, 4, 10, 13);
    g->b.x0 = 2, g->b.x1 = 9, g->b.y0 = 0, g->b.y1 = 10;
    g->b.modifier = MOD_MACRON;
    int code = NOT_FOUND;
    EXPECT_EQ(testumlaut(&g->b, CS, UMLAUT_RECORD, &code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(g->b.dots, c.result);
    EXPECT_EQ(g->b.modifier, c.code);
  }
}

TEST(Testumlaut, BoxesNotExaminedLeaveTheCodeAlone) {
  struct {
    const char *what;
    std::unique_ptr<testing::glyph> g;
    int code;
  } cases[] = {
      {"four rows",
       art(
           {
               ".##.",
               "....",
               "####",
               "####",
           },
           0, 1, 3, 4),
       NOT_FOUND},
      {"top below the line",
       art(
           {
               ".##.",
               "....",
               "####",
               "####",
               "####",
           },
           -9, -5, -3, -1),
       NOT_FOUND},
      // Examined: the mark of one row is no accent.
      {"five rows",
       art(
           {
               ".##.",
               "....",
               "####",
               "####",
               "####",
           },
           0, 1, 4, 5),
       0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.g->b.dots = 7;
    int code = NOT_FOUND;
    EXPECT_EQ(testumlaut(&c.g->b, CS, UMLAUT_CUT_MARK, &code), UMLAUT_NONE);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(c.g->b.dots, 7);
  }
}

TEST(Testumlaut, NoEmptyRowInTheUpperHalf) {
  auto g = rendered("NimbusSans-Regular-14", 'o');
  ASSERT_TRUE(g);
  g->b.dots = 2;
  int code = NOT_FOUND;
  EXPECT_EQ(testumlaut(&g->b, CS, UMLAUT_RECORD, &code), UMLAUT_NONE);
  EXPECT_EQ(code, NOT_FOUND);
  EXPECT_EQ(g->b.dots, 0);
}

// The cascade looks for an accent once more when the box has no dots yet, and measures below it.
TEST(Testumlaut, CascadeChecksLateForAnAccent) {
  for (int dots : {0, 1}) {
    SCOPED_TRACE(dots);
    auto g = rendered("NimbusSans-Regular-14", 0xE9);
    ASSERT_TRUE(g);
    g->b.dots = dots;
    ocr0(&g->b, &g->cell, CS);
    EXPECT_EQ(g->b.modifier, dots ? 0 : MOD_ACUTE_ACCENT);
    EXPECT_EQ(g->b.y0, dots ? 4 : 13);
    EXPECT_EQ(g->b.dots, dots ? 1 : UMLAUT_ONE_MARK);
  }
}

// The driver finds the accent before the cascade runs, so the box keeps its frame with the
// accent in it and comes back composed.
TEST(Testumlaut, WhatletterComposesTheAccent) {
  struct {
    int c, dots, modifier;
  } cases[] = {{0xE4, UMLAUT_TWO_DOTS, MOD_DIAERESIS}, {0xE9, UMLAUT_ONE_MARK, MOD_ACUTE_ACCENT}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.c);
    auto g = rendered("NimbusSans-Regular-14", c.c);
    ASSERT_TRUE(g);
    const int y0 = g->b.y0;
    EXPECT_EQ(whatletter(&g->b, CS, 0), c.c);
    EXPECT_EQ(g->b.c, c.c);
    EXPECT_EQ(g->b.dots, c.dots);
    EXPECT_EQ(g->b.modifier, c.modifier);
    EXPECT_EQ(g->b.y0, y0);
  }
}

}  // namespace
}  // namespace tavu
