#include "engine/context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/candidates.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;

// A row of boxes from a string: each character one box 8 pixels wide with 2 pixels between,
// '|' ... as written; uncertain boxes get a second candidate.
struct text_row : job_fixture {
  unsigned char pixel_data[1] = {255};
  pix page{pixel_data, 1000, 100, 1};
  std::vector<box *> all;

  box *add(int c, int x0, int x1, std::initializer_list<std::pair<int, int>> cand = {}) {
    box *b = malloc_box(nullptr);
    b->x0 = x0, b->x1 = x1, b->y0 = 10, b->y1 = 30;
    b->c = static_cast<code_t>(c);
    b->ac = CODE_UNKNOWN;
    b->line = 1;
    b->number = 1;
    b->p = &page;
    for (auto [code, weight] : cand) setac(b, code, weight);
    if (cand.size() == 0) b->c = static_cast<code_t>(c);
    list_app(&job.res.boxes, b);
    all.push_back(b);
    return b;
  }
  // Plain neighbours, then the glyph under test, then plain neighbours.
  box *row(const std::string &before, std::initializer_list<std::pair<int, int>> cand,
           const std::string &after) {
    int x = 0;
    for (char c : before) add(c, x, x + 7), x += 10;
    box *b = add(cand.begin()->first, x, x + 7, cand);
    x += 10;
    for (char c : after) add(c, x, x + 7), x += 10;
    return b;
  }
  std::string text() {
    std::string s;
    list_for_each<box>(&job.res.boxes, [&](box *b) { s += char(b->c); });
    return s;
  }
};

TEST(Context, ILikeGlyphsFollowTheirNeighbours) {
  struct {
    const char *before;
    std::pair<int, int> first, second;
    const char *after;
    char expected;
  } cases[] = {
      {"\n", {'|', 90}, {'I', 85}, "t", 'I'},    // a word at the start of a line
      {"a", {'1', 90}, {'l', 80}, "e", 'l'},     // before a vowel
      {"4", {'l', 90}, {'1', 80}, "2", '1'},     // between digits
      {" ", {'l', 90}, {'I', 80}, "n", 'I'},     // a capital before a consonant
      {"b", {'I', 90}, {'l', 80}, "x", 'l'},     // after a lower-case letter
      {" ", {'l', 90}, {'1', 80}, "O", '1'},     // before O after no letter
      {"a", {'1', 90}, {'7', 80}, "e", '1'},     // the reading is not a candidate
      {"\n", {'l', 99}, {'1', 95}, ".3", '1'},   // the point of a number
      {"", {'l', 99}, {'1', 95}, ".3", '1'},     // the first glyph of the page starts a line
      {". ", {'l', 99}, {'1', 95}, "O", '1'},    // no I proposed: the digit rule decides
      {"\n", {'l', 99}, {'1', 95}, ". a", 'l'},  // a point not followed by a digit
      {"AT", {'l', 99}, {'I', 99}, "ON", 'I'},   // between capitals, also before an O
  };
  for (const auto &c : cases) {
    text_row t;
    box *b = t.row(c.before, {c.first, c.second}, c.after);
    context_correction(&t.page);
    EXPECT_EQ(b->c, c.expected) << c.before << char(c.first.first) << c.after;
    EXPECT_EQ(b->num_ac, 2);  // the candidates stay as they were
  }
}

TEST(Context, CertainOrSingleCandidatesAreLeftAlone) {
  text_row single;
  box *b = single.row("a", {{'0', 90}}, "b");
  context_correction(&single.page);
  EXPECT_EQ(b->c, '0');
  text_row certain;
  b = certain.row("a", {{'1', 100}, {'l', 90}}, "e");
  context_correction(&certain.page);
  EXPECT_EQ(b->c, '1');
}

TEST(Context, OLikeGlyphs) {
  struct {
    const char *before;
    std::pair<int, int> first, second;
    const char *after;
    char expected;
  } cases[] = {
      {"b", {'0', 90}, {'O', 80}, "x", 'O'},    {" ", {'O', 90}, {'0', 80}, "7", '0'},
      {"3.", {'O', 99}, {'0', 99}, "O\n", '0'},  // after the point of a number
      {"1O", {'O', 99}, {'0', 99}, " ", '0'},    // in a run of O-like glyphs after a digit
      {"B", {'O', 99}, {'0', 99}, "OK", 'O'},    // in a run of them inside a word
      {"(O", {'O', 99}, {'0', 99}, "..2", '0'},  // before the two points of a range
      {" ", {'O', 99}, {'0', 99}, "...2", 'O'},  // an ellipsis is no range
      {"9 O", {'O', 99}, {'0', 99}, " 9", '0'},  // a word of them between numbers
      {"a O", {'O', 99}, {'0', 99}, " 9", 'O'},  // after a word
  };
  for (const auto &c : cases) {
    text_row t;
    box *b = t.row(c.before, {c.first, c.second}, c.after);
    context_correction(&t.page);
    EXPECT_EQ(b->c, c.expected);
  }
}

TEST(Context, ASpaceIsInsertedBeforeACapitalRunInto) {
  text_row t;
  t.add('a', 0, 7);
  t.add('b', 9, 16);
  box *cap = t.add('C', 22, 29, {{'C', 90}, {'c', 80}});  // gap 5 before, 1 after
  t.add('d', 31, 38);
  context_correction(&t.page);
  EXPECT_EQ(t.text(), "ab Cd");
  box *space = static_cast<box *>(list_prev(&t.job.res.boxes, cap));
  EXPECT_EQ(space->x0, 18);
  EXPECT_EQ(space->x1, 20);
  EXPECT_EQ(space->number, -1);
}

TEST(Context, NarrowSpaceBeforePunctuationGoes) {
  text_row t;
  t.job.res.mX = 8;
  t.add('a', 0, 7);
  t.add(' ', 8, 12);
  t.add('.', 13, 15, {{'.', 90}, {',', 80}});
  t.add('\n', 16, 20);
  context_correction(&t.page);
  EXPECT_EQ(t.text(), "a.\n");
}

TEST(Context, TwoApostrophesMakeADoubleQuote) {
  // The ticks of a straight double quote are each read as a certain apostrophe.
  struct {
    int second_x0;
    std::initializer_list<std::pair<int, int>> second;
    const char *expected;
  } cases[] = {
      {14, {{'\'', 90}, {',', 80}}, "a\"b"},  // uncertain
      {14, {{'\'', 100}}, "a\"b"},            // one certain candidate
      {13, {{'`', 100}}, "a\"b"},             // a grave accent
      {20, {{'\'', 100}}, "a''b"},            // a mean width apart: two quotes
  };
  for (const auto &c : cases) {
    text_row t;
    t.job.res.mX = 8;
    t.add('a', 0, 7);
    t.add('\'', 10, 11, {{'\'', 100}});
    t.add(c.second.begin()->first, c.second_x0, c.second_x0 + 1, c.second);
    t.add('b', 30, 37);
    context_correction(&t.page);
    EXPECT_EQ(t.text(), c.expected) << c.second_x0;
  }
}

TEST(Context, TwoChevronsMakeAGuillemet) {
  // Chevrons stand narrower than tall; the less-than and greater-than signs of "a << b" are
  // wider than tall and stay two.
  struct {
    char c;
    int width;
    code_t expected;
  } cases[] = {{'<', 6, 0xAB}, {'>', 6, 0xBB}, {'<', 24, '<'}};
  for (const auto &c : cases) {
    text_row t;
    t.job.res.mX = 16;
    t.add('a', 0, 7);
    t.add(c.c, 20, 19 + c.width, {{c.c, 98}});
    box *second = t.add(c.c, 22 + c.width, 21 + 2 * c.width, {{c.c, 98}});
    t.add('b', 40 + 2 * c.width, 47 + 2 * c.width);
    context_correction(&t.page);
    EXPECT_EQ(second->c, c.expected) << c.c << c.width;
    EXPECT_EQ(t.job.res.boxes.n, c.expected == c.c ? 4 : 3);
  }
}

TEST(Context, TheLowerRingOfAPerCentSignJoinsIt) {
  // A per cent sign over rows 10 to 30 and columns 0 to 12, then a ring read as a letter.
  struct {
    int code, x0, y0, y1;
    const char *expected;
  } cases[] = {
      {'o', 8, 18, 30, "%a"},    // in the sign's columns, its centre low: the lower ring
      {'0', 8, 18, 30, "%a"},    // read as a digit
      {'o', 14, 18, 30, "%oa"},  // beside the sign: the letter of a word ("%od")
      {'o', 8, 10, 22, "%oa"},   // its centre high
      {'o', 8, 24, 40, "%oa"},   // reaching far below the sign
      {'e', 8, 18, 30, "%ea"},   // not a ring
  };
  for (const auto &c : cases) {
    text_row t;
    t.job.res.mX = 8;
    t.add('%', 0, 12, {{'%', 99}});
    box *ring = t.add(c.code, c.x0, c.x0 + 9, {{c.code, 100}});
    ring->y0 = c.y0, ring->y1 = c.y1;
    t.add('a', 30, 37);
    context_correction(&t.page);
    EXPECT_EQ(t.text(), c.expected) << char(c.code) << " " << c.x0 << " " << c.y0;
  }
}

TEST(Context, ClassesIgnoreTheLocaleAndCodesAbove127) {
  for (int c : {0xC4, 0xE4, 0xB5, 0x2022}) {
    EXPECT_FALSE(wisupper(c) || wislower(c) || wisalpha(c) || wisdigit(c) || wisspace(c)) << c;
  }
  EXPECT_TRUE(wisspace('\t') && wisspace('\r') && wisspace(' '));
  EXPECT_TRUE(wisupper('Q') && wislower('q') && wisdigit('7') && wisalpha('Z'));
}

}  // namespace
}  // namespace tavu
