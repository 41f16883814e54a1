#include "engine/pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

struct boxes : job_fixture {
  page pg;
  explicit boxes(int w = 400, int h = 400) : pg(w, h) {
    job.src.image = pg.p;
    job.res.mX = 10;
    job.res.mY = 20;
  }

  box *add(int x0, int y0, int x1, int y1, code_t c = CODE_UNKNOWN) {
    box *b = malloc_box(nullptr);
    b->x0 = x0, b->x1 = x1, b->y0 = y0, b->y1 = y1;
    b->x = x0, b->y = y0;
    b->c = c;
    b->ac = CODE_UNKNOWN;
    b->p = &job.src.image;
    b->number = ++job.res.numC;
    list_app(&job.res.boxes, b);
    return b;
  }
  box *picture(int x0, int y0, int x1, int y1) { return add(x0, y0, x1, y1, CODE_PICTURE); }
  // n letters of 10 x 20 in a column from (x, y).
  void letters(int n, int x, int y) {
    for (int i = 0; i < n; i++) add(x, y + 25 * i, x + 9, y + 25 * i + 19);
  }

  std::vector<box *> list() {
    std::vector<box *> v;
    list_for_each<box>(&job.res.boxes, [&](box *b) { v.push_back(b); });
    return v;
  }
  bool has(const box *b) {
    for (box *o : list())
      if (o == b) return true;
    return false;
  }
};

box frame(int x0, int x1, int y0, int y1) {
  box b{};
  b.x0 = x0, b.x1 = x1, b.y0 = y0, b.y1 = y1;
  return b;
}

TEST(BoxRelations, NestedAndCovered) {
  const box b = frame(10, 20, 10, 20);
  struct {
    int x0, x1, y0, y1;
    int nested, covered;
  } cases[] = {
      {12, 18, 12, 18, 1, 1},  // inside
      {9, 21, 9, 21, 1, 1},    // one pixel larger on every side
      {5, 15, 5, 15, 1, 0},    // a corner inside
      {21, 30, 12, 18, 1, 0},  // touching the right edge
      {22, 30, 12, 18, 0, 0},  // one column apart
      {0, 30, 0, 30, 0, 0},    // enclosing b on both sides
      {0, 30, 12, 18, 0, 0},   // a bar across b
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << ".." << c.x1 << " " << c.y0 << ".." << c.y1);
    const box a = frame(c.x0, c.x1, c.y0, c.y1);
    EXPECT_EQ(box_nested(&a, &b), c.nested);
    EXPECT_EQ(box_covered(&a, &b), c.covered);
  }
}

// A frame goes when it lies on the page border or is larger than half the page both ways, and
// more than 8 boxes lie in it; the boxes inside stay.
TEST(RemovePictures, FramesWithContentAreDeleted) {
  struct {
    const char *what;
    int x0, y0, x1, y1, inside;
    bool deleted;
  } cases[] = {
      {"page border, 9 inside", 0, 0, 399, 250, 9, true},
      {"page border, 8 inside", 0, 0, 399, 250, 8, false},
      {"bottom border only", 10, 100, 300, 399, 9, true},
      {"middle, tall but not half as wide", 20, 20, 180, 380, 12, false},
      {"middle, larger than half both ways", 20, 20, 380, 380, 9, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    boxes t;
    box *frame = t.picture(c.x0, c.y0, c.x1, c.y1);
    t.letters(c.inside, c.x0 + 20, c.y0 + 10);
    box *outside = t.add(390, 390, 395, 395);
    const int numC = t.job.res.numC;
    EXPECT_EQ(remove_pictures(), 0);
    EXPECT_EQ(t.has(frame), !c.deleted);
    EXPECT_EQ(t.list().size(), static_cast<size_t>(c.inside + 1 + !c.deleted));
    EXPECT_TRUE(t.has(outside));
    EXPECT_EQ(t.job.res.numC, numC);
  }
}

TEST(RemovePictures, OverlappingPiecesBecomeOnePicture) {
  boxes t;
  box *a = t.picture(50, 60, 150, 160);
  t.picture(245, 40, 300, 110);  // overlaps the next piece only: a takes it once a has grown
  t.picture(140, 100, 250, 170);
  box *apart = t.picture(320, 300, 380, 380);
  EXPECT_EQ(remove_pictures(), 0);
  ASSERT_EQ(t.list(), (std::vector<box *>{a, apart}));
  EXPECT_EQ(a->x0, 50);
  EXPECT_EQ(a->x1, 300);
  EXPECT_EQ(a->y0, 40);
  EXPECT_EQ(a->y1, 170);
  EXPECT_EQ(t.job.res.numC, 4);
}

// Letter-sized picture boxes (mean size 10 x 20) join a large picture only from inside it, and
// one beside the picture does not swallow it on its own turn either.
TEST(RemovePictures, LetterSizedPiecesMergeOnlyFromInside) {
  for (bool letter_first : {false, true}) {
    SCOPED_TRACE(letter_first ? "letter first" : "picture first");
    boxes t;
    box *touching = letter_first ? t.picture(151, 100, 160, 119) : nullptr;
    box *large = t.picture(50, 50, 150, 150);
    if (!letter_first) touching = t.picture(151, 100, 160, 119);
    t.picture(60, 60, 69, 79);   // a letter-sized piece inside
    t.picture(20, 60, 49, 140);  // a larger piece touching the left edge
    remove_pictures();
    ASSERT_EQ(t.list().size(), 2u);
    EXPECT_TRUE(t.has(large));
    EXPECT_TRUE(t.has(touching));
    EXPECT_EQ(large->x0, 20);
    EXPECT_EQ(large->x1, 150);
    EXPECT_EQ(large->y0, 50);
    EXPECT_EQ(large->y1, 150);
    EXPECT_EQ(touching->x0, 151);
    EXPECT_EQ(touching->x1, 160);
  }
}

// A barcode box is neither merged nor dropped as a frame, and keeps its element text.
TEST(RemovePictures, BarcodeBoxIsLeftAlone) {
  boxes t;
  box *code = t.picture(0, 100, 399, 200);
  code->obj = static_cast<char *>(std::malloc(16));
  std::strcpy(code->obj, "<barcode/>");
  t.letters(9, 100, 110);
  box *piece = t.picture(300, 150, 390, 250);
  remove_pictures();
  EXPECT_TRUE(t.has(code));
  EXPECT_TRUE(t.has(piece));
  EXPECT_STREQ(code->obj, "<barcode/>");
  EXPECT_EQ(code->y1, 200);
  EXPECT_EQ(piece->y0, 150);
}

TEST(RemovePictures, ReportsCountsAndPictures) {
  boxes t;
  t.picture(0, 0, 399, 250);
  t.letters(9, 20, 10);
  t.picture(300, 300, 320, 320);
  t.picture(310, 310, 330, 330);
  t.job.cfg.verbose = VERBOSE_DETAIL;
  ::testing::internal::CaptureStderr();
  remove_pictures();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# remove boxes on border pictures= 3  rest= 9  boxes?= 12\n"
            " deleted= 1, within pictures  pictures= 2  rest= 9  boxes?= 12\n"
            ".. deleted= 1,"
            "\n# ... found picture at  300  300 size   31   31"
            " pictures= 1  rest= 9  boxes?= 12\n");
}

}  // namespace
}  // namespace tavu
