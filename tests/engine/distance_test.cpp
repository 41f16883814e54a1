/*
 * Checks the distance between two boxes, then the two passes that compare whole sets of boxes: one
 * gives unread boxes the character of a similar box already read, the other labels equal shapes.
 * Small drawings are turned into pixels and scanned into boxes, and tests that depend on line
 * bounds set them by hand. A plain pixel by pixel version of the distance serves as the reference
 * for random boxes. The passes are judged by the state left in the boxes and by their text on
 * stderr, so wording and spacing there must match exactly.
 */
#include "engine/distance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

// A page in a job, its dark objects scanned into the job's boxes.
struct scanned : job_fixture {
  page pg;
  // Pointers into the job's list, in list order; for these drawings that is left to right, so
  // index 0 is the leftmost shape.
  std::vector<box *> v;
  explicit scanned(std::initializer_list<const char *> rows) : pg(rows) {
    job.src.image = pg.p;
    scan_boxes(&pg.p);
    list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
  }
  // at() throws when the scan yields fewer boxes than the drawing shows, so the test fails instead
  // of reading past the vector.
  int dist(int a, int b) { return distance(&pg.p, v.at(a), &pg.p, v.at(b), job.cfg.cs); }
};

// The penalties use only the sums m1 + m2 and m3 + m4: twice a box's top or bottom row is compared
// with them, which puts the limit midway between two bounds without halving.
void set_line(box *b, int m1, int m2, int m3, int m4) {
  b->line = 1, b->m1 = m1, b->m2 = m2, b->m3 = m3, b->m4 = m4;
}

// Two copies of a 12 x 11 'e'; the right one has a 2 x 2 blot inside its upper left stroke.
// The blot's four pixels each see three differing neighbours: bad = 4 * 16 * 2 = 128 against
// good = 128 * 16, a distance of 5.
const std::initializer_list<const char *> E_AND_BLOTTED_E = {
    "...........................", "...########.....########...", "..##########...##########..",
    ".##........##.####......##.", ".##........##.####......##.", ".############.############.",
    ".############.############.", ".##...........##...........", ".##...........##...........",
    ".##........##.##........##.", "..##########...##########..", "...########.....########...",
    "...........................",
};

// Three identical 6 x 6 rings and a solid square.
const std::initializer_list<const char *> RINGS = {
    ".............................", ".######.######.######.######.",
    ".#....#.#....#.#....#.######.", ".#....#.#....#.#....#.######.",
    ".#....#.#....#.#....#.######.", ".#....#.#....#.#....#.######.",
    ".######.######.######.######.", ".............................",
};

TEST(Distance, ABoxComparedWithItselfIsZero) {
  scanned t(E_AND_BLOTTED_E);
  EXPECT_EQ(t.dist(0, 0), 0);
  EXPECT_EQ(t.dist(1, 1), 0);
  // 128 * 100 / 2176 is 5.88, and the integer division drops the fraction.
  EXPECT_EQ(t.dist(0, 1), 5);
}

TEST(Distance, BoxesOfDifferentSizeAreDifferent) {
  struct size_case {
    int w1, h1, w2, h2;
    bool different;
  };
  // Allowed: a sixteenth of the larger size plus one.
  const size_case cases[] = {
      {10, 10, 11, 10, false}, {10, 10, 12, 10, true},  {10, 10, 10, 11, false},
      {10, 10, 10, 12, true},  {32, 10, 35, 10, false}, {32, 10, 36, 10, true},
  };
  for (const size_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.w2) + "x" + std::to_string(c.h2));
    job_fixture f;
    page pg(80, 14);
    // Bounds left at zero rule out both extent penalties, as no row here is negative; only size
    // and pixels count.
    box a{}, b{};
    a.x0 = 1, a.x1 = c.w1, a.y0 = 1, a.y1 = c.h1;
    b.x0 = 40, b.x1 = 39 + c.w2, b.y0 = 1, b.y1 = c.h2;
    for (const box *r : {&a, &b}) pg.ink(r->x0, r->y0, r->x1, r->y1);
    const int d = distance(&pg.p, &a, &pg.p, &b, f.job.cfg.cs);
    if (c.different)
      EXPECT_EQ(d, 100);
    else
      EXPECT_LT(d, 100);
  }
}

TEST(Distance, AMissingDescenderIsPenalisedOneWay) {
  // A 'p' (six rows and a descender) and an 'o' of six rows; the descender's two pixels see
  // one differing neighbour each and cost nothing, so only the penalty counts:
  // 128 * 100 / (128 + 40 * 16) = 16.
  scanned t({
      "...............",
      ".######.######.",
      ".#....#.#....#.",
      ".#....#.#....#.",
      ".#....#.#....#.",
      ".#....#.#....#.",
      ".######.######.",
      ".##............",
      "...............",
  });
  // Here m3 + m4 = 13 lies between twice the bottom row of the 'p' (14) and of the 'o' (12), so
  // only the 'p' reaches below the limit.
  for (box *b : t.v) set_line(b, 0, 1, 6, 7);
  EXPECT_EQ(t.dist(0, 1), 16);
  // The penalty needs the descender on the first box, so swapping the arguments removes it.
  EXPECT_EQ(t.dist(1, 0), 0);
}

TEST(Distance, ExtentPenalties) {
  struct penalty_case {
    const char *what;
    int m1, m2, m3, m4;  // the bounds of the first ring; the second's are 1, 4, 6, 8
    int expected;
  };
  // The rings span rows 1 to 6; 36 equal pixel pairs give good = 576.
  const penalty_case cases[] = {
      {"none", 1, 4, 6, 6, 0},          {"descender", 1, 4, 3, 8, 18},  // 128 * 100 / 704
      {"ascender", 0, 1, 6, 6, 18},      // the first has no ascender, the second one
      {"both", 0, 1, 3, 8, 30},          // 256 * 100 / 832
      {"second lower", 1, 4, 6, 12, 0},  // the first has no descender
  };
  for (const penalty_case &c : cases) {
    SCOPED_TRACE(c.what);
    scanned t(RINGS);
    set_line(t.v[0], c.m1, c.m2, c.m3, c.m4);
    // The second ring meets its half of both conditions (12 < 6 + 8 and 2 < 1 + 4), so the first
    // ring's bounds alone decide. In the case "none" twice the bottom row equals 6 + 6, and
    // equality is no descender.
    set_line(t.v[1], 1, 4, 6, 8);
    EXPECT_EQ(t.dist(0, 1), c.expected);
  }
}

// The distance as described, pixel pair by pixel pair.
int described_distance(const pix *p, const box *b1, const box *b2, int cs) {
  const int w1 = b1->x1 - b1->x0 + 1, h1 = b1->y1 - b1->y0 + 1;
  const int w2 = b2->x1 - b2->x0 + 1, h2 = b2->y1 - b2->y0 + 1;
  const int dx = std::max(w1, w2), dy = std::max(h1, h2);
  if (std::abs(w1 - w2) > dx / 16 + 1 || std::abs(h1 - h2) > dy / 16 + 1) return 100;
  long long bad = 0, good = 0;
  if (2 * b1->y1 > b1->m3 + b1->m4 && 2 * b2->y1 < b2->m3 + b2->m4) bad += 128;
  if (2 * b1->y0 > b1->m1 + b1->m2 && 2 * b2->y0 < b2->m1 + b2->m2) bad += 128;
  // The boxes are aligned at their upper left corners. Offsets beyond a box still read the page,
  // so ink next to a smaller box takes part.
  auto differ = [&](int j, int i) {
    return (pixel(p, b1->x0 + j, b1->y0 + i) < cs) != (pixel(p, b2->x0 + j, b2->y0 + i) < cs);
  };
  // Neighbours lie further apart in larger boxes: one pixel up to a size of 31, two from 32, five
  // at 150.
  const int rx = dx / 32 + 1, ry = dy / 32 + 1;
  for (int i = 0; i < dy; i++)
    for (int j = 0; j < dx; j++) {
      if (!differ(j, i)) {
        good += 16;
        continue;
      }
      // Starting at -1 makes the first differing neighbour free: a lone pixel or a pair adds
      // nothing to bad, while a pixel with all eight neighbours differing adds 16 * 7 = 112.
      int e = -1;
      for (int l = -1; l <= 1; l++)
        for (int k = -1; k <= 1; k++)
          if ((k || l) && differ(j + k * rx, i + l * ry)) e++;
      if (e > 0) bad += 16 * e;
    }
  // Both sums are zero when no pixel pair is equal and no differing pixel has more than one
  // differing neighbour; 99 then avoids dividing by zero.
  return bad + good ? static_cast<int>(bad * 100 / (bad + good)) : 99;
}

TEST(Distance, AgreesWithThePixelByPixelDefinition) {
  // Random ink of several densities in boxes up to 150 pixels wide (several words a row),
  // some of them reaching over the edges of the page.
  std::mt19937 random(7);
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE(round);
    job_fixture f;
    page pg(400, 120);
    const int density = 1 + round % 7;
    for (unsigned char &v : pg.data) v = random() % 8 < static_cast<unsigned>(density) ? 0 : 255;
    const int w = 3 + static_cast<int>(random() % 150), h = 3 + static_cast<int>(random() % 60);
    // The size difference stays within the allowance, so no round ends at the early 100. For w =
    // 100 the change runs from -3 to 4, with 7 allowed.
    const int w2 = w + static_cast<int>(random() % (w / 16 + 2)) - w / 32;
    const int h2 = h + static_cast<int>(random() % (h / 16 + 2)) - h / 32;
    box a{}, b{};
    a.x0 = static_cast<int>(random() % (400 - w)) - (round % 5 == 0 ? 2 : 0);
    a.y0 = static_cast<int>(random() % (120 - h)) - (round % 4 == 0 ? 2 : 0);
    a.x1 = a.x0 + w - 1, a.y1 = a.y0 + h - 1;
    b.x0 = static_cast<int>(random() % (400 - w2)) + (round % 3 == 0 ? 3 : 0);
    b.y0 = static_cast<int>(random() % (120 - h2));
    b.x1 = b.x0 + w2 - 1, b.y1 = b.y0 + h2 - 1;
    b.m1 = a.m1 = a.y0, b.m2 = a.m2 = a.y0 + h / 3, b.m3 = a.m3 = a.y1 - h / 4, b.m4 = a.m4 = a.y1;
    // The bottom row of a is its own m4, so from a height of 4 it counts as a descender. Raising
    // b's m4 in odd rounds makes it likelier that b has none and the penalty applies.
    if (round % 2) b.m4 = b.y1 + h;
    EXPECT_EQ(distance(&pg.p, &a, &pg.p, &b, 160), described_distance(&pg.p, &a, &b, 160));
    // Both orders are needed because the extent penalties are not symmetric.
    EXPECT_EQ(distance(&pg.p, &b, &pg.p, &a, 160), described_distance(&pg.p, &b, &a, 160));
  }
}

// Runs the pass and returns what it wrote to stderr; the expectation inside does not abort, so the
// capture is always ended.
std::string compare(scanned &t, int mode) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(compare_unknown_with_known_chars(&t.pg.p, mode), 0);
  return ::testing::internal::GetCapturedStderr();
}

TEST(CompareUnknown, BoxesUpToWeight96TakeTheClosestConfidentCharacter) {
  struct weight_case {
    int weight;  // of the blotted e's own candidate 'c', 0 for none
    int num_ac;
    int weight_of_e;
  };
  const weight_case cases[] = {{0, 1, 95}, {96, 2, 95}, {97, 1, 0}};
  for (const weight_case &c : cases) {
    SCOPED_TRACE(c.weight);
    scanned t(E_AND_BLOTTED_E);
    setac(t.v[0], 'e', 100);
    if (c.weight) setac(t.v[1], 'c', c.weight);
    compare(t, 0);
    EXPECT_EQ(t.v[1]->num_ac, c.num_ac);
    EXPECT_EQ(testac(t.v[1], 'e'), c.weight_of_e);
    // At 96 the box's own 'c' still outranks the 'e' added with 95, so its character stays.
    EXPECT_EQ(t.v[1]->c, c.weight ? 'c' : 'e');
    EXPECT_EQ(t.v[0]->num_ac, 1);
  }
}

TEST(CompareUnknown, ReportsTheBestFit) {
  struct report_case {
    int code, weight;  // of the model; weight 0: its character is set without candidates
    const char *expected;
    int weight_given;
  };
  const report_case cases[] = {
      {'e', 100,
       "# step 2: try to compare unknown with known chars"
       "\n# L00 best fit was 0065 e dist=  5% i=1 w= 100% - found 1\n",
       95},
      {0x263A, 98,
       "# step 2: try to compare unknown with known chars"
       "\n# L00 best fit was 263a _ dist=  5% i=1 w=  98% - found 1\n",
       93},
      {'e', 0,
       "# step 2: try to compare unknown with known chars"
       "\n# L00 best fit was 0065 e dist=  5% i=1 - found 1\n",
       92},
  };
  for (const report_case &c : cases) {
    SCOPED_TRACE(c.code);
    scanned t(E_AND_BLOTTED_E);
    t.job.cfg.verbose = VERBOSE_DETAIL;
    if (c.weight)
      setac(t.v[0], c.code, c.weight);
    else
      t.v[0]->c = static_cast<code_t>(c.code);
    // The weight passed on drops with the model's own: 100 gives 95, 98 gives 93, and a model
    // without candidates gives 92.
    EXPECT_EQ(compare(t, 0), c.expected);
    EXPECT_EQ(testac(t.v[1], c.code), c.weight_given);
  }
}

TEST(CompareUnknown, TheFirstOfEquallyCloseModelsWins) {
  scanned t(RINGS);
  setac(t.v[0], 'a', 100);
  setac(t.v[1], 'b', 100);
  compare(t, 0);
  ASSERT_EQ(t.v[2]->num_ac, 1);
  EXPECT_EQ(t.v[2]->tac[0], 'a');
  EXPECT_EQ(t.v[2]->wac[0], 100);
  // The 16 inner pixels differ: bad = 16 * (4 * 2 + 8 * 4 + 4 * 7) = 1088 against good = 20 * 16 =
  // 320, a distance of 77.
  EXPECT_EQ(t.v[3]->num_ac, 0);  // the solid square resembles no ring
}

TEST(CompareUnknown, SwitchedOffItOnlyReports) {
  scanned t(E_AND_BLOTTED_E);
  t.job.cfg.verbose = VERBOSE_DETAIL;
  setac(t.v[0], 'e', 100);
  EXPECT_EQ(compare(t, MODE_NO_COMPARE),
            "# step 2: try to compare unknown with known chars - found 0\n");
  EXPECT_EQ(t.v[1]->num_ac, 0);
  EXPECT_EQ(t.v[1]->c, CODE_UNKNOWN);
}

TEST(FindSameChars, IdenticalShapesShareALabel) {
  scanned t({
      "......................",
      ".######.######.######.",
      ".#....#.#....#.######.",
      ".#....#.#....#.######.",
      ".#....#.#....#.######.",
      ".#....#.#....#.######.",
      ".######.######.######.",
      "......................",
  });
  t.job.cfg.verbose = VERBOSE_RECOGNITION;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(find_same_chars(&t.pg.p), 0);
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.v[0]->number, 1);
  EXPECT_EQ(t.v[1]->number, 1);
  // A label is the position of the first box with that shape, counted from 1, so labels can skip
  // numbers: the square gets 3, not 2.
  EXPECT_EQ(t.v[2]->number, 3);

  const std::string ring_pair = "\n@@@@@@  @@@@@@";
  const std::string hollow_pair = "\n@....@  @....@";
  const std::string square = "\n@@@@@@";
  std::string expected =
      "# packing\r# packing     3\r# packing     2\r# packing     2 2 different chars"
      "\n# list 2 patterns" +
      ring_pair;
  for (int i = 0; i < 4; i++) expected += hollow_pair;
  // The sum runs on over the patterns: two rings make 2, and the square brings it to 3, the number
  // of boxes.
  expected += ring_pair +
              " no 3 char    1     2 times maxdist=0\n"
              " no 3 char    1     2 times sum=2\n";
  for (int i = 0; i < 6; i++) expected += square;
  expected +=
      " no 4 char    3     1 times maxdist=0\n"
      " no 4 char    3     1 times sum=3\n"
      " ok\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace tavu
