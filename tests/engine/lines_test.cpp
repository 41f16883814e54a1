#include "engine/lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/components.h"
#include "imageio/pnm.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

void scan(job_fixture &f, page &pg) {
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
}

struct bounds {
  int m1, m2, m3, m4;
  bool operator==(const bounds &) const = default;
};

std::ostream &operator<<(std::ostream &os, const bounds &b) {
  return os << "{" << b.m1 << ", " << b.m2 << ", " << b.m3 << ", " << b.m4 << "}";
}

bounds line_bounds(const job_t &job, int i) {
  const lines_t &t = job.res.lines;
  return {t.m1[i], t.m2[i], t.m3[i], t.m4[i]};
}

std::vector<box *> boxes(job_t &job) {
  std::vector<box *> v;
  list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
  return v;
}

// A page rendered from real text, already black and white; the fixture frees its pixels.
struct rendered_page {
  pix p{};
  explicit rendered_page(const char *name) {
    readpgm((std::string(TAVU_FIXTURES) + "/layout/" + name).c_str(), &p, 0);
  }
  ~rendered_page() { std::free(p.p); }
};

TEST(DetectTextLines, ARenderedLineGetsItsFourBounds) {
  job_fixture f;
  rendered_page pg("typography.pgm");
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  ASSERT_EQ(f.job.res.numC, 10);
  detect_text_lines(&pg.p, 0);
  add_line_info();

  ASSERT_EQ(f.job.res.lines.num, 2);
  EXPECT_EQ(line_bounds(f.job, 0), (bounds{0, 0, 0, 0}));
  EXPECT_EQ(f.job.res.lines.x0[0], pg.p.x);
  EXPECT_EQ(f.job.res.lines.x1[0], 0);
  // m1: the tops of "h" (10) and "T" (12) averaged; m2: the tops of the small letters (21, 22);
  // m3: the bottoms of "T", "h", "r" (44) and of the round "o", "a" (45); m4: the descenders.
  EXPECT_EQ(line_bounds(f.job, 1), (bounds{11, 21, 44, 55}));
  EXPECT_EQ(f.job.res.lines.x0[1], 11);
  EXPECT_EQ(f.job.res.lines.x1[1], 245);
  for (box *b : boxes(f.job)) {
    EXPECT_EQ(b->line, 1);
    EXPECT_EQ((bounds{b->m1, b->m2, b->m3, b->m4}), (bounds{11, 21, 44, 55}));
  }
}

TEST(DetectTextLines, TheDotOfAnIMarksTheTopOfALineWithoutAscenders) {
  job_fixture f;
  rendered_page pg("aeiou.pgm");
  f.job.src.image = pg.p;
  scan_boxes(&pg.p);
  f.job.cfg.verbose = VERBOSE_LINES;
  CaptureStderr();
  detect_text_lines(&pg.p, 0);
  // The letters share their tops (21, 22) and bottoms (44, 45), so both pairs of bounds
  // collapse; the dot of the i (rows 11..15) gives m1, and m4 is set a quarter of the line
  // below the baseline.
  EXPECT_EQ(GetCapturedStderr(),
            "# scanning lines # trouble on line 1:\n"
            "#  bounds: m1=  21 m2=   1 m3=  23 m4=  24  my=  24\n"
            "#  counts: i1=   3 i2=   2 i3=   1 i4=   4\n"
            "#  all boxes of same high!\n"
            "#     new: m1=  11 m2=  11 m3=  33 m4=  42  my=  24\n"
            "\n# line=   1 m=   11 11 33 42 - lines= 1\n");
  EXPECT_EQ(line_bounds(f.job, 1), (bounds{11, 22, 44, 53}));
}

TEST(DetectTextLines, CollapsedBoundsAreRepaired) {
  struct letter {
    int top, bottom;
  };
  struct {
    const char *name;
    std::vector<letter> letters;
    bounds expected;
    const char *trouble;
  } cases[] = {
      // my = 20; m2 = 10 + 19 / 4 + 1, m4 = 29 + 19 / 4 + 1.
      {"same height",
       {{10, 29}, {10, 29}, {10, 29}, {10, 29}, {10, 29}},
       {10, 15, 29, 34},
       "#  all boxes of same high!\n"},
      // Low marks on the baseline bring my down to 14, below the line's height of 19:
      // m2 = 10 + 14 / 8 + 1, m4 = 29 + 14 / 8 + 1.
      {"taller than the mean",
       {{10, 29}, {10, 29}, {10, 29}, {10, 29}, {10, 29}, {24, 29}, {24, 29}, {24, 29}},
       {10, 12, 29, 31},
       "#  all boxes of same high!\n"},
      // Capitals and small letters without descenders: m4 = 29 + 19 / 4 + 1.
      {"no descenders",
       {{10, 29}, {10, 29}, {16, 29}, {16, 29}, {16, 29}},
       {10, 16, 29, 34},
       "#  all boxes of same lower bound!\n"},
      // No ascenders: m1 moves up a quarter of the x-height, m2 - (m3 - m2) / 4 = 53.
      {"no ascenders",
       {{56, 69}, {56, 74}, {56, 69}, {56, 74}, {56, 69}},
       {53, 56, 69, 74},
       "#  all boxes of same upper bound!\n"},
      // Capitals and a Q: the same tops, but as tall as the mean letter, so the top stays
      // and the small letters' line goes down: m2 = 10 + 19 / 4 + 1.
      {"capitals",
       {{10, 29}, {10, 29}, {10, 29}, {10, 29}, {10, 33}},
       {10, 15, 29, 33},
       "#  all boxes of same upper bound!\n"},
      // Close to the top of the page m1 goes halfway up to the last line's bottom (the
      // page's top row here): (16 + 0) / 2.
      {"no ascenders near the top",
       {{16, 29}, {16, 34}, {16, 29}, {16, 34}, {16, 29}},
       {8, 16, 29, 34},
       "#  all boxes of same upper bound!\n"},
      // A top halfway between m1 and m2 votes for m1, a bottom halfway between m3 and m4
      // for m4: m1 = (10 + 10 + 13) / 3, m4 = (32 + 35) / 2.
      {"halfway tops and bottoms",
       {{10, 29}, {10, 29}, {13, 32}, {16, 29}, {16, 35}, {16, 29}},
       {11, 16, 29, 33},
       nullptr},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    job_fixture f;
    page pg(200, 100);
    int x = 10;
    for (const letter &l : c.letters) {
      pg.ink(x, l.top, x + 9, l.bottom);
      x += 14;
    }
    scan(f, pg);
    f.job.cfg.verbose = VERBOSE_DETAIL;
    CaptureStderr();
    detect_text_lines(&pg.p, 0);
    const std::string err = GetCapturedStderr();
    ASSERT_EQ(f.job.res.lines.num, 2);
    EXPECT_EQ(line_bounds(f.job, 1), c.expected);
    if (c.trouble)
      EXPECT_NE(err.find(c.trouble), std::string::npos) << err;
    else
      EXPECT_EQ(err.find("# trouble"), std::string::npos) << err;
  }
}

TEST(DetectTextLines, ACommaEndingALineOfCapitalsStaysWithIt) {
  // Capitals on rows 10 to 29 and a comma after them reaching four rows below their base
  // line, beyond the bounds of a line without descenders; a longer line below. Level, and on
  // a page descending 40 rows over its width, where the comma at the end of the line lies
  // lower than the line's bounds at column 0.
  for (int dy : {0, 40}) {
    job_fixture f;
    page pg(200, 100);
    auto ink = [&](int x0, int y0, int x1, int y1) {
      const int s = x0 * dy / 200;
      pg.ink(x0, y0 + s, x1, y1 + s);
    };
    for (int x = 10; x < 80; x += 14) ink(x, 10, x + 9, 29);
    ink(82, 25, 85, 33);
    for (int x = 10; x < 150; x += 14) ink(x, 50, x + 9, 69);
    scan(f, pg);
    f.job.res.lines.dy = dy;
    detect_text_lines(&pg.p, 0);
    add_line_info();
    ASSERT_EQ(f.job.res.lines.num, 3) << dy;
    const box *comma = nullptr;
    for (box *b : boxes(f.job))
      if (b->x0 == 82) comma = b;
    ASSERT_NE(comma, nullptr);
    EXPECT_EQ(comma->line, 1) << dy;
  }
}

TEST(DetectTextLines, ARowOfMarksAloneBetweenLinesIsALineOfItsOwn) {
  // Letters on rows 10 to 29 and 90 to 109; between them ticks 3 x 6 (the quotes of a
  // docstring). Two or more of them, clear of both lines, make a line between the two; a
  // single speck, or marks just above the lower line (its accents), make none.
  struct {
    int ticks, top;
    int lines;
  } cases[] = {{6, 50, 4}, {2, 50, 4}, {1, 50, 3}, {6, 82, 3}};
  for (const auto &c : cases) {
    job_fixture f;
    page pg(200, 140);
    for (int x = 10; x < 150; x += 14) {
      pg.ink(x, 10, x + 9, 29);
      pg.ink(x, 90, x + 9, 109);
    }
    for (int i = 0; i < c.ticks; i++) pg.ink(20 + 6 * i, c.top, 22 + 6 * i, c.top + 5);
    scan(f, pg);
    detect_text_lines(&pg.p, 0);
    add_line_info();
    ASSERT_EQ(f.job.res.lines.num, c.lines) << c.ticks << " " << c.top;
    if (c.lines == 4)
      for (box *b : boxes(f.job)) {
        if (b->y1 - b->y0 == 5) {
          EXPECT_EQ(b->line, 2) << c.ticks;
        }
      }
  }
}

TEST(DetectTextLines, BoxesOfAtMostFiveRowsMakeNoLine) {
  job_fixture f;
  page pg(100, 40);
  for (int i = 0; i < 5; i++) pg.ink(10 + 10 * i, 10, 15 + 10 * i, 14);
  scan(f, pg);
  f.job.cfg.verbose = VERBOSE_DETAIL;
  CaptureStderr();
  detect_text_lines(&pg.p, 0);
  add_line_info();
  // The search stops before its closing count.
  EXPECT_EQ(GetCapturedStderr(), "# scanning lines \n# add line infos to boxes ... done\n");
  EXPECT_EQ(f.job.res.lines.num, 1);
  for (box *b : boxes(f.job)) EXPECT_EQ(b->line, 0);
}

TEST(DetectTextLines, ALineKeepsTogetherAcrossARotatedPage) {
  // Ten letters that rise 27 rows across the page: with the slope measured they stand on one
  // line, read level the line misses those that stand too low.
  for (int dy : {-30, 0}) {
    SCOPED_TRACE(dy);
    job_fixture f;
    page pg(400, 120);
    for (int i = 0; i < 10; i++) {
      const int x0 = 10 + 40 * i, y0 = 60 + x0 * -30 / 400;
      pg.ink(x0, y0, x0 + 9, y0 + 19);
    }
    scan(f, pg);
    f.job.res.lines.dy = dy;
    detect_text_lines(&pg.p, 0);
    add_line_info();
    if (dy == 0) {
      int on_line = 0;
      for (box *b : boxes(f.job)) on_line += b->line != 0;
      EXPECT_LT(on_line, 10);
      continue;
    }
    ASSERT_EQ(f.job.res.lines.num, 2);
    EXPECT_EQ(f.job.res.lines.m1[1], 60);  // stored as at column 0
    for (box *b : boxes(f.job)) {
      EXPECT_EQ(b->line, 1);
      // The bounds of a box are taken at its centre column.
      EXPECT_EQ(b->m1, 60 + (b->x0 + b->x1) / 2 * -30 / 400);
    }
  }
}

TEST(DetectTextLines, ARisingLineAwayFromTheLeftEdgeKeepsItsLetters) {
  // Ten letters of one height rising 30 rows across the page, the first at column 100: each
  // stands higher than the line's top taken at column 0, and is still a member of the line.
  job_fixture f;
  page pg(400, 120);
  for (int i = 0; i < 10; i++) {
    const int x0 = 100 + 28 * i, y0 = 60 + x0 * -30 / 400;
    pg.ink(x0, y0, x0 + 9, y0 + 19);
  }
  scan(f, pg);
  f.job.res.lines.dy = -30;
  detect_text_lines(&pg.p, 0);
  add_line_info();
  ASSERT_EQ(f.job.res.lines.num, 2);
  EXPECT_EQ(f.job.res.lines.m1[1], 60);
  for (box *b : boxes(f.job)) EXPECT_EQ(b->line, 1);
}

TEST(AddLineInfo, ABoxGoesToTheLineWhoseXHeightLineIsStrictlyCloserToItsTop) {
  struct {
    const char *name;
    int dy;
    int x0, x1, y0;
    int line;
    int m1;
  } cases[] = {
      {"equally close to both: the upper line keeps it", 0, 60, 70, 35, 1, 10},
      {"closer to the lower line", 0, 60, 70, 36, 2, 40},
      {"closer to the upper line", 0, 60, 70, 34, 1, 10},
      {"the lower line does not reach that far left", 0, 40, 55, 36, 1, 10},
      {"beyond the extent of every line", 0, 190, 205, 36, 0, 0},
      {"twice the mean height below the last line", 0, 60, 70, 96, 2, 40},
      {"further below", 0, 60, 70, 97, 0, 0},
      // At the centre column 100 the lines lie 100 * 20 / 200 rows lower.
      {"on a rotated page", 20, 95, 105, 45, 1, 20},
      {"on a rotated page, closer to the lower line", 20, 95, 105, 46, 2, 50},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    job_fixture f;
    page pg(200, 200);
    f.job.src.image = pg.p;
    lines_t &t = f.job.res.lines;
    t.num = 3;
    t.dy = c.dy;
    t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
    t.x0[0] = 200;
    t.x1[0] = 0;
    t.m1[1] = 10, t.m2[1] = 20, t.m3[1] = 40, t.m4[1] = 50, t.x0[1] = 0, t.x1[1] = 199;
    t.m1[2] = 40, t.m2[2] = 50, t.m3[2] = 70, t.m4[2] = 80, t.x0[2] = 50, t.x1[2] = 199;
    box templ{};
    templ.x0 = c.x0, templ.x1 = c.x1, templ.y0 = c.y0, templ.y1 = c.y0 + 10;
    templ.c = CODE_UNKNOWN;
    templ.p = &pg.p;
    box *b = malloc_box(&templ);
    list_app(&f.job.res.boxes, b);
    add_line_info();
    EXPECT_EQ(b->line, c.line);
    EXPECT_EQ(b->m1, c.m1);
    EXPECT_EQ(b->m4 - b->m1, c.line ? 40 : 0);
  }
}

TEST(DetectTextLines, APageWithMoreLinesThanTheTableIsRefused) {
  // One-line paragraphs, one letter each, 32 rows apart: as many as the table holds, and more.
  for (const int lines : {MAXlines - 1, 1100}) {
    SCOPED_TRACE(lines);
    job_fixture f;
    page pg(40, lines * 32);
    for (int i = 0; i < lines; i++) pg.ink(10, 32 * i + 10, 19, 32 * i + 19);
    scan(f, pg);
    CaptureStderr();
    if (lines >= MAXlines) {
      EXPECT_THROW(detect_text_lines(&pg.p, 0), fatal_error);
      EXPECT_EQ(GetCapturedStderr(), "ERROR lines: more than 1023 text lines on the page\n");
      continue;
    }
    detect_text_lines(&pg.p, 0);
    EXPECT_EQ(GetCapturedStderr(), "");
    const lines_t &t = f.job.res.lines;
    ASSERT_EQ(t.num, MAXlines);
    EXPECT_EQ(t.m1[MAXlines - 1], 32 * (MAXlines - 2) + 10);
    add_line_info();
    std::vector<box *> v = boxes(f.job);
    for (size_t i = 0; i < v.size(); i++) EXPECT_EQ(v[i]->line, static_cast<int>(i) + 1) << i;
  }
}

// Two columns of three lines, ten letters 10x20 each, six rows between the lines.
void two_columns(page &pg) {
  for (int column : {20, 240})
    for (int line = 0; line < 3; line++)
      for (int i = 0; i < 10; i++)
        pg.ink(column + 14 * i, 10 + 26 * line, column + 14 * i + 9, 29 + 26 * line);
}

TEST(DetectTextLines, ZoningSearchesTheColumnsOneAfterTheOther) {
  job_fixture f;
  page pg(400, 100);
  two_columns(pg);
  scan(f, pg);
  f.job.cfg.verbose = VERBOSE_DETAIL;
  CaptureStderr();
  detect_text_lines(&pg.p, MODE_ZONING);
  const std::string err = GetCapturedStderr();
  const lines_t &t = f.job.res.lines;
  ASSERT_EQ(t.num, 7);
  for (int i = 1; i <= 6; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.m1[i], 10 + 26 * ((i - 1) % 3));
    EXPECT_EQ(t.x0[i], i <= 3 ? 20 : 240);
    EXPECT_EQ(t.x1[i], i <= 3 ? 155 : 375);
  }
  // The gap between the columns (columns 156..239) is cut in its middle.
  EXPECT_TRUE(
      err.starts_with("# scanning lines (zoning) \n# r= 0  i=1 divide at x x= 197 y=  32"
                      " dx=  84 dy=   6\n# r= 1  i=0 box detected at   20   10  136   72"))
      << err;
  EXPECT_NE(err.find("\n# r= 1  i=0 box detected at  240   10  136   72"), std::string::npos)
      << err;
}

TEST(DetectTextLines, WithoutZoningTheLinesSpanBothColumns) {
  job_fixture f;
  page pg(400, 100);
  two_columns(pg);
  scan(f, pg);
  detect_text_lines(&pg.p, 0);
  const lines_t &t = f.job.res.lines;
  ASSERT_EQ(t.num, 4);
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(t.x0[i], 20);
    EXPECT_EQ(t.x1[i], 375);
  }
}

TEST(DetectTextLines, DrawsTheBoundsAndZonesIntoTheDebugImage) {
  for (int mode : {0, MODE_ZONING}) {
    SCOPED_TRACE(mode);
    job_fixture f;
    page pg(100, 50);
    for (int i = 0; i < 5; i++) pg.ink(10 + 14 * i, 10, 19 + 14 * i, 29);
    scan(f, pg);
    std::vector<unsigned char> debug(100 * 50, 0xC0);
    f.job.tmp.ppo = pix{debug.data(), 100, 50, 1};
    f.job.cfg.verbose = VERBOSE_DEBUG_IMAGES;
    detect_text_lines(&pg.p, mode);
    f.job.tmp.ppo = pix{nullptr, 0, 0, 1};
    ASSERT_EQ(line_bounds(f.job, 1), (bounds{10, 15, 29, 34}));
    auto line_mark = [&](int x, int y) { return (debug[y * 100 + x] & 32) != 0; };
    auto zone_mark = [&](int x, int y) { return (debug[y * 100 + x] & 16) != 0; };
    // Columns 10..74: m1 and m4 where x % 8 is 4, m2 where x % 4 is 2, m3 on odd columns.
    EXPECT_TRUE(line_mark(12, 10));
    EXPECT_FALSE(line_mark(13, 10));
    EXPECT_TRUE(line_mark(12, 34));
    EXPECT_TRUE(line_mark(14, 15));
    EXPECT_FALSE(line_mark(13, 15));
    EXPECT_TRUE(line_mark(11, 29));
    EXPECT_FALSE(line_mark(12, 29));
    EXPECT_FALSE(line_mark(75, 29));  // the last column of the extent is left out
    // The zone is the letters' frame, columns 10..75 and rows 10..29.
    EXPECT_EQ(zone_mark(10, 20), mode != 0);
    EXPECT_EQ(zone_mark(75, 20), mode != 0);
    EXPECT_EQ(zone_mark(40, 10), mode != 0);
    EXPECT_EQ(zone_mark(40, 29), mode != 0);
    EXPECT_FALSE(zone_mark(40, 11));
  }
}

}  // namespace
}  // namespace tavu
