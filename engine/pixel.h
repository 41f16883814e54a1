// Pixel maps, boxes and pixel access.
//
// Every stage reads pixels through pixel(), which hides the three marking bits of a pixel byte,
// answers white outside the image, and applies the pixel filter selected in the job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavu {

// Largest page the readers accept: every side fits the engine's int arithmetic with room for
// products of two coordinates, and the grey buffer stays below 256 MiB.
constexpr int MAX_IMAGE_SIDE = 32767;
constexpr long long MAX_IMAGE_PIXELS = 1LL << 28;

// A 16-bit character code of the Unicode basic plane.
using code_t = std::uint16_t;

constexpr code_t CODE_UNKNOWN = 0xE000;  // a cell not (yet) recognised
constexpr code_t CODE_PICTURE = 0xE001;  // a picture, also the box standing for a barcode
constexpr code_t CODE_SPACE = 32;
constexpr code_t CODE_NEWLINE = 10;

// The value pixel() answers outside the image: white without marks.
constexpr int PIXEL_OUTSIDE = 248;
// The three low bits of a pixel byte are marks left by the flood fills.
constexpr int MARK_BITS = 7;

// An 8-bit grey image, row after row; pixel (x, y) is byte y * x + x.
struct pix {
  unsigned char *p;
  int x;    // width
  int y;    // height
  int bpp;  // bytes per pixel, always 1 in the engine
};

// Candidate slots of a box; only NumAlt - 1 of them are ever used.
constexpr int NumAlt = 10;

// One object of the page. Bounds are inclusive.
struct box {
  std::int32_t x0, x1, y0, y1;
  std::int32_t x, y;  // reference pixel: a dark pixel of the object
  std::int32_t dots;
  code_t c;
  code_t ac;
  code_t modifier;
  std::int32_t number;
  std::int32_t line;
  std::int32_t m1, m2, m3, m4;
  pix *p;  // the image the box lies in, not owned
  std::int32_t num_ac;
  code_t tac[NumAlt];
  std::int32_t wac[NumAlt];
  char *obj;  // attached text, owned by the box
};

// Bits of tmp.filter.
constexpr int FILTER_FAX = 0x01;
constexpr int FILTER_TREE = 0x02;

// Size of the decision tree of the tree filter.
constexpr int TREE_ARRAY_SIZE = 1024;

// The filter selector of the running job (defined in job.h, which needs pix complete).
inline int current_pixel_filter();

int pixel_filter_by_tree(const pix *p, int x, int y);
int pixel_faxfilter(const pix *p, int x, int y);
void rec_generate_tree(char *tree, const char *pattern, int i, int n);

inline bool inside(const pix *p, int x, int y) {
  return x >= 0 && y >= 0 && x < p->x && y < p->y;
}

inline int pixel(const pix *p, int x, int y) {
  if (!inside(p, x, y)) return PIXEL_OUTSIDE;
  int filter = current_pixel_filter();
  if (filter & FILTER_TREE) return pixel_filter_by_tree(p, x, y);
  if ((filter & FILTER_FAX) && x > 0 && y > 0 && x < p->x - 1 && y < p->y - 1)
    return pixel_faxfilter(p, x, y);
  return p->p[x + y * p->x] & ~MARK_BITS;
}

inline int marked(const pix *p, int x, int y) {
  if (!inside(p, x, y)) return 0;
  return p->p[x + y * p->x] & MARK_BITS;
}

inline void put(pix *p, int x, int y, int and_mask, int or_mask) {
  if (!inside(p, x, y)) return;
  unsigned char &b = p->p[x + y * p->x];
  b = static_cast<unsigned char>((b & and_mask) | or_mask);
}

// Eight pixel bytes at once: byte j of the word is v[j].
inline std::uint64_t load_8(const unsigned char *v) {
  std::uint64_t x = 0;
  for (int j = 0; j < 8; j++) x |= static_cast<std::uint64_t>(v[j]) << (8 * j);
  return x;
}

// The set bits of x, counted in the word itself: where the processor has no instruction for
// it, this is quicker than the library's call.
inline int bit_count(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}

// Bit j of the result is bit 7 of byte j of x.
inline unsigned high_bits_of_8(std::uint64_t x) {
  return static_cast<unsigned>((((x & 0x8080808080808080) >> 7) * 0x0102040810204080) >> 56);
}

// Bit j set where v[j] is below t, for 0 < t <= 256: 256 - t added to each byte carries out of
// it exactly when the byte is at least t.
inline unsigned bytes_below(const unsigned char *v, int t) {
  constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = load_8(v);
  const std::uint64_t k = 0x0101010101010101 * static_cast<std::uint64_t>(256 - t);
  const std::uint64_t carry_in = (x & LOW7) + (k & LOW7);
  return ~high_bits_of_8((x & k) | ((x ^ k) & carry_in)) & 0xFF;
}

// The threshold that raw pixel bytes, marks included, compare with as pixel() compares their
// values with cs.
inline int raw_threshold(int cs) {
  return (cs + MARK_BITS) & ~MARK_BITS;
}

// The values pixel() answers for the n pixels of row y from column x on, into out[0 .. n - 1]:
// one row read at once, the filter looked up once.
void pixel_row(const pix *p, int x, int y, int n, unsigned char *out);
// The dark pixels (those pixel() reads below cs) of a rectangle of an image, 64 to a word, read
// through the pixel filter that was on when the map was made. While a map is one of the job's
// tmp.ink, the shape primitives read the pixels of its rectangle from it instead of the image:
// whoever puts it there leaves the image's values alone meanwhile.
struct ink_map {
  const pix *p = nullptr;
  int cs = 0, filter = 0;
  int x0 = 0, y0 = 0, w = 0, h = 0;  // the rectangle; it may reach beyond the image
  int words = 0;                     // per row, with a spare one to read 64 bits from any bit
  std::vector<std::uint64_t> bits;   // bit c of row r: the pixel (x0 + c, y0 + r)

  bool covers(int x, int y) const {
    return static_cast<unsigned>(x - x0) < static_cast<unsigned>(w) &&
           static_cast<unsigned>(y - y0) < static_cast<unsigned>(h);
  }
  const std::uint64_t *row(int y) const {
    return bits.data() + static_cast<std::size_t>(y - y0) * words;
  }
  // For a pixel the map covers.
  bool dark(int x, int y) const { return row(y)[(x - x0) >> 6] >> ((x - x0) & 63) & 1; }
};

// The job's ink map of p at threshold cs under the filter now on, or null. The job holds one
// map of an image at most.
inline const ink_map *job_ink_map(const pix *p, int cs);

// Makes m the map of the w x h rectangle at (x0, y0) of p at threshold cs.
void read_ink(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs);
// The same for a copy of the rectangle (copybox) as read through the filter: a filter then
// applies twice, the copy being an image of its own.
void read_ink_of_copy(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs);
int copybox(const pix *src, int x0, int y0, int dx, int dy, pix *dst, int size);
box *malloc_box(const box *templ);
// A box the text stages insert, a space or a line break: it covers no pixels of p and has no
// candidates.
box *malloc_inserted_box(pix *p, code_t c, int line);
// Releases a box together with its attached text.
void free_box(void *b);
int sort_box_func(const void *a, const void *b);
int box_gt(const box *a, const box *b);
void swap_values(int *a, int *b);

}  // namespace tavu

#include "engine/job.h"
