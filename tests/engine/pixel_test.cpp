/*
 * Checks pixel access with the single-pixel read as the reference: row reads, ink maps and window
 * copies must agree with it. The filter is not an argument but a setting of the job held by the
 * fixture, so a test sets f.job.tmp.filter before it reads. A page byte carries the grey value in
 * its upper five bits and marks in the lower three. The last tests cover box allocation and
 * reading order and need no job.
 */
#include "engine/pixel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::page;

TEST(Pixel, OutsideIsWhiteAndUnmarked) {
  job_fixture f;
  page pg(3, 2, 0x97);
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
    EXPECT_EQ(pixel(&pg.p, x, y), PIXEL_OUTSIDE);
    EXPECT_EQ(marked(&pg.p, x, y), 0);
  }
  EXPECT_EQ(pixel(&pg.p, 1, 1), 0x90);
  EXPECT_EQ(marked(&pg.p, 1, 1), 7);
}

TEST(Pixel, PutMasksAndIgnoresOutside) {
  job_fixture f;
  page pg(2, 2, 0x90);
  // The third argument is ANDed with the old byte and the fourth ORed in: 0x90 & 255 | 0x05 gives
  // 0x95, while a mask of 0 replaces the whole byte, marks included.
  put(&pg.p, 0, 0, 255, 0x05);
  put(&pg.p, 1, 0, 0, 200);
  put(&pg.p, 5, 5, 0, 0);
  EXPECT_EQ(pg.at(0, 0), 0x95);
  EXPECT_EQ(pg.at(1, 0), 200);
}

TEST(Pixel, FaxFilterClosesDiagonalCorners) {
  job_fixture f;
  f.job.tmp.filter = FILTER_FAX;
  page right({
      "....",
      ".-#.",
      ".#..",
      "....",
  });
  // The low three bits of 200 are clear, so an unfiltered read returns exactly 200 and the 64 can
  // come only from the filter.
  right.at(1, 1) = 200;  // the light corner between two diagonal dark pixels
  EXPECT_EQ(pixel(&right.p, 1, 1), 64);
  page left({
      "....",
      ".#-.",
      "..#.",
      "....",
  });
  left.at(2, 1) = 200;
  EXPECT_EQ(pixel(&left.p, 2, 1), 64);
  page closed({
      "....",
      ".-#.",
      ".##.",
      "....",
  });
  closed.at(1, 1) = 200;
  EXPECT_EQ(pixel(&closed.p, 1, 1), 200);  // the lower right is dark: no corner
  // Border pixels are never filtered.
  page border({
      "-#",
      "#.",
  });
  border.at(0, 0) = 200;
  EXPECT_EQ(pixel(&border.p, 0, 0), 200);
}

TEST(Pixel, TreeFilterAppliesThePatterns) {
  job_fixture f;
  f.job.tmp.filter = FILTER_TREE;
  page gap({
      ".....",
      ".....",
      ".#.#.",
      ".....",
      ".....",
  });
  EXPECT_EQ(pixel(&gap.p, 2, 2), 0);  // a light pixel between two dark ones becomes dark
  EXPECT_EQ(pixel(&gap.p, 1, 2), 0);  // an isolated dark pixel matches nothing
  EXPECT_EQ(pixel(&gap.p, 0, 0), 248 & 0xF8);
  page spur({
      ".....",
      ".##..",
      "..#..",
      "..##.",
      ".....",
  });
  EXPECT_EQ(pixel(&spur.p, 2, 2), 160);  // pattern 3 turns the dark pixel light (cs)
}

TEST(Pixel, RowsReadAsSinglePixelsUnderEveryFilter) {
  // Random light and dark values with random marks; rows and windows reaching outside.
  std::mt19937 random(3);
  job_fixture f;
  page pg(37, 9);
  for (unsigned char &v : pg.data) v = static_cast<unsigned char>(random());
  for (int filter : {0, FILTER_FAX, FILTER_TREE, FILTER_FAX | FILTER_TREE}) {
    f.job.tmp.filter = filter;
    // The rows run from one above the page to one below it. Of the windows, {-3, 45} overhangs
    // both sides of the 37 columns, while {-9, 4} and {40, 3} miss the page altogether.
    for (int y = -1; y <= pg.p.y; y++)
      for (auto [x, n] : {std::pair{0, 37}, {-3, 45}, {5, 7}, {-9, 4}, {40, 3}, {36, 1}}) {
        SCOPED_TRACE(std::to_string(filter) + " " + std::to_string(x) + "," + std::to_string(y));
        std::vector<unsigned char> row(n);
        pixel_row(&pg.p, x, y, n, row.data());
        for (int i = 0; i < n; i++) EXPECT_EQ(row[i], pixel(&pg.p, x + i, y));
      }
  }
}

TEST(Pixel, InkMapsReadAsSinglePixelsUnderEveryFilter) {
  // Random values and marks, windows inside the page, across its edges and beyond it, and the
  // copy of a window read again through the filter.
  std::mt19937 random(6);
  auto any = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 40; round++) {
    job_fixture f;
    page pg(any(1, 140), any(1, 20));
    for (unsigned char &v : pg.data) v = static_cast<unsigned char>(random());
    f.job.tmp.filter = round % 4;
    // Thresholds that are not multiples of 8 show whether marks are dropped before comparing: a
    // byte of 199 reads as 192, which is dark at 193, though the raw byte is not. At 250 even the
    // lightest masked value, 248, counts as dark.
    const int cs = round % 5 == 4 ? 250 : round % 3 == 2 ? 193 : 160;
    const int x0 = any(-70, pg.p.x), y0 = any(-3, pg.p.y), w = any(1, 150), h = any(1, 12);
    SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(x0) + "," + std::to_string(y0) +
                 " " + std::to_string(w) + "x" + std::to_string(h));
    ink_map m, twice;
    read_ink(m, &pg.p, x0, y0, w, h, cs);
    read_ink_of_copy(twice, &pg.p, x0, y0, w, h, cs);
    std::vector<unsigned char> copy(w * h);
    // The size starts as 0 x 0 because copybox sets it. The copy has its own origin, so page
    // position (x0 + x, y0 + y) is (x, y) in it, whereas both ink maps are asked in page
    // coordinates.
    pix c{copy.data(), 0, 0, 1};
    copybox(&pg.p, x0, y0, w, h, &c, w * h);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        ASSERT_EQ(m.dark(x0 + x, y0 + y), pixel(&pg.p, x0 + x, y0 + y) < cs) << x << "," << y;
        ASSERT_EQ(twice.dark(x0 + x, y0 + y), pixel(&c, x, y) < cs) << x << "," << y;
      }
  }
}

TEST(Pixel, EightBytesBelowAThreshold) {
  // Bit j of the result stands for v[j]. With first = 248 the bytes are 248, 29, 66, 103, 140,
  // 177, 214, 251, so t = 30 gives the mask 2. Steps of 8 in first and 37 in j make each of the
  // 256 byte values turn up once per threshold; t = 256 must set all eight bits.
  for (int t = 1; t <= 256; t++)
    for (int first = 0; first < 256; first += 8) {
      unsigned char v[8];
      unsigned expected = 0;
      for (int j = 0; j < 8; j++) {
        v[j] = static_cast<unsigned char>((first + 37 * j) % 256);
        if (v[j] < t) expected |= 1u << j;
      }
      EXPECT_EQ(bytes_below(v, t), expected) << t << " " << first;
    }
}

TEST(Copybox, CopiesFilteredValuesAndRefusesTooSmallBuffers) {
  job_fixture f;
  page src(3, 3, 0x47);
  unsigned char buf[4] = {};
  pix dst{buf, 0, 0, 0};
  // Only the first pixel of this window lies on the page. Its four pixels just fill the buffer,
  // and the call also sets the size and bpp of dst.
  EXPECT_EQ(copybox(&src.p, 2, 2, 2, 2, &dst, 4), 0);
  EXPECT_EQ(dst.x, 2);
  EXPECT_EQ(dst.bpp, 1);
  EXPECT_EQ(buf[0], 0x40);  // marks are not copied
  EXPECT_EQ(buf[1], PIXEL_OUTSIDE);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(copybox(&src.p, 0, 0, 5, 1, &dst, 4), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            " error-copybox x=    0     0  d=    5     1\n");
  pix none{nullptr, 0, 0, 1};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(copybox(&src.p, 0, 0, 1, 1, &none, 4), 1);
  ::testing::internal::GetCapturedStderr();
  // The refused 5 x 1 copy has left dst as the successful one set it.
  EXPECT_EQ(dst.x, 2);
}

TEST(Boxes, MallocBoxCopiesTheTemplate) {
  box t{};
  t.x0 = 3;
  t.c = 'a';
  box *b = malloc_box(&t);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->x0, 3);
  EXPECT_EQ(b->c, 'a');
  free_box(b);
}

TEST(Boxes, ReadingOrder) {
  box a{}, b{};
  a.line = b.line = 1;
  a.x0 = 10, a.x1 = 15, b.x0 = 0, b.x1 = 5;
  EXPECT_EQ(box_gt(&a, &b), 1);
  EXPECT_EQ(box_gt(&b, &a), 0);
  b.x0 = 12, b.x1 = 20;  // overlapping: the left edges decide
  EXPECT_EQ(box_gt(&a, &b), 0);
  // The line outranks the columns: a now comes later although its left edge, 10, is still left of
  // b's 12.
  b.line = 0;
  EXPECT_EQ(box_gt(&a, &b), 1);
  EXPECT_EQ(sort_box_func(&a, &b), 1);
}

}  // namespace
}  // namespace tavu
