/*
 * Checks the debugging output: boxes drawn as text on stderr, and page images written with the
 * boxes marked in them. Pages are given as rows of characters or painted pixel by pixel; scanned
 * lets scan_boxes find the boxes, while other tests fill in a box by hand to control its fields.
 * The functions under test take no job as an argument, so a job_fixture has to be alive while they
 * run. The expected text is compared to the letter, blanks and line ends included.
 */
#include "output/debug.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/components.h"
#include "recognition/candidates.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

namespace fs = std::filesystem;
using testing::job_fixture;
using testing::page;

// Keeps the order of the list, so tests can pick a box by its index. The boxes still belong to the
// job.
std::vector<box *> boxes_of(job_t &job) {
  std::vector<box *> v;
  list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
  return v;
}

// A page in a job; scan() turns its dark objects into the job's boxes.
struct scanned : job_fixture {
  page pg;
  scanned(int w, int h) : pg(w, h) { job.src.image = pg.p; }
  explicit scanned(std::initializer_list<const char *> rows) : pg(rows) { job.src.image = pg.p; }
  std::vector<box *> scan() {
    scan_boxes(&pg.p);
    return boxes_of(job);
  }
};

std::string listing(box *b) {
  ::testing::internal::CaptureStderr();
  // The text goes straight to stderr, so it has to be captured around the call.
  out_x(b);
  return ::testing::internal::GetCapturedStderr();
}

TEST(OutX, SmallBoxAtFullResolutionWithLineMarks) {
  // A 10 x 20 frame two pixels from the page's corner.
  scanned t(14, 24);
  for (int y = 2; y <= 21; y++)
    for (int x = 2; x <= 11; x++)
      if (y == 2 || y == 21 || x < 4 || x > 9) t.pg.at(x, y) = testing::INK;
  // at(0) throws if the scan found nothing, where an index would read past the end.
  box *b = t.scan().at(0);
  b->line = 1, b->m1 = 2, b->m2 = 6, b->m3 = 17, b->m4 = 21;

  // The marks are printed relative to the top of the box at row 2: 2, 6, 17 and 21 become 0, 4, 15
  // and 19. Their rows end in '<', and the first and last row also get a '-'.
  std::string expected =
      "\n# list box dots=0 c=(?) ac=(?) mod=(0x00) line=1 m= 0 4 15 19 r= 0 0\n"
      "# list pattern   x=   2    2 d= 10  20 t=1 1\n"
      "@@@@@@@@@@<-\n";
  for (int y = 3; y <= 20; y++) expected += y == 6 || y == 17 ? "@@......@@<\n" : "@@......@@\n";
  expected += "@@@@@@@@@@<-\n";
  EXPECT_EQ(listing(b), expected);
}

TEST(OutX, WideBoxPrintsEveryThirdColumn) {
  // Rows 1 and 3 are solid; row 2 is dark only in the last column of every three, which the
  // merged cells still show, except the clipped last cell (columns 198 and 199).
  scanned t(204, 5);
  for (int i = 0; i < 200; i++) {
    t.pg.at(2 + i, 1) = t.pg.at(2 + i, 3) = testing::INK;
    if (i % 3 == 2) t.pg.at(2 + i, 2) = testing::INK;
  }
  // 200 columns in steps of three give 66 full cells and a last one of two columns, 67 in all. Row
  // 2 has no ink at columns 198 and 199, so its last cell is a '.'.
  const std::string solid(67, '@');
  EXPECT_EQ(listing(t.scan().at(0)),
            "\n# list box dots=0 c=(?) ac=(?) mod=(0x00) line=0 m= -1 -1 -1 -1 r= 0 0\n"
            "# list pattern   x=   2    1 d=200   3 t=3 1\n" +
                solid + "-\n" + std::string(66, '@') + ".\n" + solid + "-\n");
}

// In the drawing '@' is ink in both pictures, 'o' ink in the box's own alone and 'O' in the other
// alone: "##.." against "#.#." gives "@oO.". The box has one dot, so the drawing starts at row 0
// and takes three rows, although the call asks for row 2 with a height of one. Marks above the box
// come out negative, as m1 does with 0 - 2 = -2.
TEST(OutB, ComparesWithTheBoxImageAndShowsTheDotAbove) {
  job_fixture f;
  page own({
      ".#..",
      "....",
      "##..",
  });
  page other({
      ".#..",
      "....",
      "#.#.",
  });
  box b{};
  b.x0 = 0, b.x1 = 3, b.y0 = b.y1 = 2, b.x = 0, b.y = 2;
  b.c = b.ac = CODE_UNKNOWN;
  b.dots = 1, b.line = 1, b.m1 = 0, b.m2 = 1, b.m3 = 2, b.m4 = 2;
  b.p = &own.p;
  char obj[] = "<barcode/>";
  b.obj = obj;
  setac(&b, 'x', 90);
  setac(&b, 'y', 80);

  ::testing::internal::CaptureStderr();
  out_b(&b, &other.p, 0, 2, 4, 1, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n# list box dots=1 c=x ac=(?) mod=(0x00) line=1 m= -2 -1 0 0 r= 0 0"
            "\n# list box object=<barcode/>"
            "\n# list box char:  x(90) y(80)\n"
            "# list pattern   x=   0    2 d=  4   3 t=1 1\n"
            ".@..<-\n"
            "....<\n"
            "@oO.<-\n");
  // obj is declared after b and therefore ends first; without this the box would outlive the array
  // it points to.
  b.obj = nullptr;
}

TEST(OutX2, ShowsTheMarksOfThePage) {
  job_fixture f;
  // Dark and light pixels with their marks.
  constexpr unsigned char DARK = 0, LIGHT = 0xF8;
  page pg(3, 2);
  // The low bits are the marks. Dark pixels print as 'O' without a mark, '@' with 7 and 'X' with
  // 3; light ones as '.' without a mark and ',' with 1 or 6.
  pg.at(0, 0) = DARK | 7, pg.at(1, 0) = DARK, pg.at(2, 0) = LIGHT | 1;
  pg.at(0, 1) = DARK | 3, pg.at(1, 1) = LIGHT, pg.at(2, 1) = LIGHT | 6;
  f.job.src.image = pg.p;
  box wide{}, narrow{};
  wide.x0 = 0, wide.x1 = 2, wide.y0 = 0, wide.y1 = 1;
  narrow.x0 = narrow.x1 = 0, narrow.y0 = narrow.y1 = 0;
  ::testing::internal::CaptureStderr();
  out_x2(&wide, &narrow);
  out_x2(&wide, nullptr);
  // The narrow box is shown over the wide one's two rows.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n# list 2 patterns\n@O,  @\nX.,  X"
            "\n@O,\nX.,");
}

TEST(OutputList, ListsTheSelectedBoxesNumberedInTheWholeList) {
  scanned t({
      ".................",
      ".#####..###..###.",
      ".#...#...#...###.",
      ".#...#...#...###.",
      ".#...#...#...###.",
      ".#####..###..###.",
      ".................",
  });
  // Box 1 becomes an 'x' while its neighbours stay unknown, so "_" selects boxes 0 and 2 and "x"
  // the middle one. The numbers stay those of the full list and do not restart within the
  // selection.
  setac(t.scan().at(1), 'x', 90);
  auto list = [&](const char *chars) {
    ::testing::internal::CaptureStderr();
    output_list(nullptr, chars);
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(list("_"),
            "\n# list shape   0 x=   1    1 d=  5   5 h=1 o=1 dots=0 e000 (?)"
            "\n# list shape   2 x=  13    1 d=  3   5 h=0 o=1 dots=0 e000 (?)");
  EXPECT_EQ(list("x"), "\n# list shape   1 x=   8    1 d=  3   5 h=0 o=1 dots=0 0078 x");
}

// A fresh directory for the written images, removed afterwards.
struct temp_dir {
  fs::path path;
  temp_dir() {
    std::string templ = (fs::temp_directory_path() / "tavu-debug-XXXXXX").string();
    path = mkdtemp(templ.data());
  }
  ~temp_dir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string read_file(const fs::path &name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian number, as BMP stores them, from the highest byte down. The cast keeps a
// byte of 0x80 or more from being sign-extended over the bytes already read.
unsigned get32(const std::string &s, int offset) {
  unsigned v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(s[offset + i]);
  return v;
}

// Pixels of the debug copy: '.' a light grey, 'B' with the outline mark (blue), 'R' with the
// unknown-cell mark (red).
constexpr unsigned char GREY = 0xC0;
constexpr unsigned char BLUE = 0xE0;
constexpr unsigned char RED = 0xD0;

// The other characters, not just '.', stand for the untouched grey.
unsigned char shade(char c) {
  return c == 'B' ? BLUE : c == 'R' ? RED : GREY;
}

struct image_case {
  int stage;
  const char *name;
  std::vector<const char *> expected;
};

TEST(WriteImg, DrawsTheBoxesOfEachStage) {
  // An unknown box, a picture (diagonals) and a space box (not drawn).
  const std::initializer_list<const char *> rows = {
      "................", "..#####..####...", "..#####..####...", "..#####..####...",
      "..#####..####.#.", "..#####.......#.", "................",
  };
  // Stage 0 draws dotted outlines, with diagonals across the picture box. IMG_MARK_UNKNOWN adds
  // red dots inside the unknown box, and IMG_SOLID closes the gaps in both. The space box in
  // column 14 stays grey in all three.
  const image_case cases[] = {
      {0,
       "out10.bmp",
       {"................", "..B.B.B..B.BB...", "..........BB....", "..B...B..BBBB...",
        ".........B.BB...", "..B.B.B.........", "................"}},
      {IMG_MARK_UNKNOWN,
       "out20.bmp",
       {"................", "..B.B.B..B.BB...", "...R.R....BB....", "..B.R.B..BBBB...",
        "...R.R...B.BB...", "..B.B.B.........", "................"}},
      {IMG_SOLID,
       "out30.pgm",
       {"................", "..BBBBB..BBBB...", "..BRRRB..BBBB...", "..BRRRB..BBBB...",
        "..BRRRB..BBBB...", "..BBBBB.........", "................"}},
  };
  temp_dir dir;
  for (const image_case &c : cases) {
    SCOPED_TRACE(c.name);
    // Scanned afresh for each case, because the codes set below belong to the boxes of one scan.
    scanned t(rows);
    auto v = t.scan();
    ASSERT_EQ(v.size(), 3u);
    v[1]->c = CODE_PICTURE;
    v[2]->c = CODE_SPACE;
    // The marks are drawn into this separate copy, not into the scanned page.
    page ppo(16, 7, GREY);
    const fs::path name = dir.path / c.name;
    EXPECT_EQ(write_img(name.c_str(), &ppo.p, &t.pg.p, c.stage), 0);

    const std::string file = read_file(name);
    std::size_t data = 0;
    bool bottom_first = false;
    if (name.extension() == ".pgm") {
      const std::string head = "P5\n16 7\n255\n";
      ASSERT_EQ(file.substr(0, head.size()), head);
      data = head.size();
    } else {
      // 1078 is 14 + 40 bytes of headers and 256 palette entries of 4 bytes. Rows of 16 pixels are
      // already a multiple of four, so they have no padding.
      ASSERT_EQ(file.size(), 1078u + 16 * 7);
      EXPECT_EQ(file.substr(0, 2), "BM");
      EXPECT_EQ(get32(file, 2), 1078u + 16 * 7);
      EXPECT_EQ(get32(file, 18), 16u);
      EXPECT_EQ(get32(file, 22), 7u);
      // The outline mark shows blue, the unknown-cell mark red.
      EXPECT_EQ(file.substr(54 + 4 * BLUE, 4), std::string("\xFF\x7F\x7F\x00", 4));
      EXPECT_EQ(file.substr(54 + 4 * RED, 4), std::string("\x7F\x7F\xFF\x00", 4));
      data = 1078;
      bottom_first = true;
    }
    ASSERT_EQ(file.size(), data + 16 * 7);
    for (int y = 0; y < 7; y++) {
      // A BMP stores the bottom row first, so page row 0 is file row 6.
      const int r = bottom_first ? 6 - y : y;
      std::string got;
      for (int x = 0; x < 16; x++) {
        // Must be unsigned: where char is signed, 0xE0 would be negative and equal none of the
        // constants.
        const unsigned char px = file[data + r * 16 + x];
        got += px == BLUE ? 'B' : px == RED ? 'R' : px == GREY ? '.' : '?';
      }
      EXPECT_EQ(got, c.expected[y]) << "row " << y;
      // The copy in memory must carry the same marks as the file.
      for (int x = 0; x < 16; x++) EXPECT_EQ(ppo.at(x, y), shade(c.expected[y][x]));
    }
  }
}

}  // namespace
}  // namespace tavu
