#include "engine/pixel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavu {

namespace {

// 3 x 3 neighbourhoods in row-major order, byte 4 the pixel itself:
// 1 dark (outside the image counts as dark), 0 light, 2 either.
constexpr char filt3[6][9] = {
    {0, 0, 0, 0, 0, 1, 1, 0, 0},  // becomes dark
    {0, 0, 0, 1, 0, 1, 0, 0, 0},  // becomes dark
    {1, 0, 0, 0, 0, 1, 0, 0, 0},  // becomes dark
    {1, 1, 0, 0, 1, 0, 2, 1, 1},  // becomes light
    {0, 0, 1, 0, 0, 0, 2, 1, 0},  // becomes dark
    {0, 1, 0, 0, 0, 0, 1, 2, 0},  // becomes dark
};

// The patterns of the tree filter as masks for 64 pixels at once: position k matches where the
// light plane k, flipped where the pattern wants dark, is set, or anywhere for either.
struct pattern_planes {
  std::uint64_t dark[9], either[9];
  bool turns_light;
};
constexpr std::array<pattern_planes, 6> make_tree_patterns() {
  std::array<pattern_planes, 6> t{};
  for (int i = 0; i < 6; i++) {
    for (int k = 0; k < 9; k++) {
      t[i].dark[k] = filt3[i][k] == 1 ? ~std::uint64_t{0} : 0;
      t[i].either[k] = filt3[i][k] == 2 ? ~std::uint64_t{0} : 0;
    }
    t[i].turns_light = filt3[i][4] != 0;
  }
  return t;
}
constexpr std::array<pattern_planes, 6> TREE_PATTERNS = make_tree_patterns();

// The dark value the fax filter gives a light corner between two diagonal dark pixels.
constexpr int FAX_CORNER = 64;

// The bits below bit n: none for n <= 0, all for n >= 64.
std::uint64_t low_bits_below(int n) {
  return n <= 0 ? 0 : n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Leaf values of the pattern tree.
constexpr char TREE_LEAF_LIGHT = 1;
constexpr char TREE_LEAF_DARK = 2;

// The decision tree over the nine neighbourhood positions, built on first use, and what it
// decides for every neighbourhood: the result of the walk for the nine light bits of the
// columns x - 1, x and x + 1 (each column top, middle, bottom; bit 8 the upper left), so that a
// row of pixels is filtered by shifting in one column after another.
char tree[TREE_ARRAY_SIZE];
char tree_decision[512];
bool tree_built = false;

constexpr char TREE_KEEPS = 0;

bool light_byte(const pix *p, int x, int y) {
  return inside(p, x, y) && (p->p[x + y * p->x] & 0x80);
}

// The tree's decision for the neighbourhood of the nine light bits of three columns (see
// tree_decision); a walk that leaves the tree keeps the pixel.
char walk_tree(int column_bits) {
  int n = -1;
  for (int dy = 0; dy < 3; dy++)
    for (int dx = 0; dx < 3; dx++) {
      n = column_bits >> (8 - 3 * dx - dy) & 1 ? 2 * n + 2 : 2 * n + 3;
      if (tree[n] == 0) return TREE_KEEPS;
    }
  return tree[n];
}

void build_tree() {
  std::memset(tree, 0, sizeof tree);
  for (const char *pattern : filt3) rec_generate_tree(tree, pattern, 0, -1);
  for (int bits = 0; bits < 512; bits++) tree_decision[bits] = walk_tree(bits);
  tree_built = true;
}

int tree_value(char decision, int own) {
  if (decision == TREE_LEAF_LIGHT) return JOB->cfg.cs;
  if (decision == TREE_LEAF_DARK) return 0;
  return own;
}

}  // namespace

// i is the depth: the neighbourhood position to decide next.
void rec_generate_tree(char *tree, const char *pattern, int i, int n) {
  assert(i >= 0 && i <= 9);
  assert(n < TREE_ARRAY_SIZE);
  if (i == 9) {
    tree[n] = pattern[4] ? TREE_LEAF_LIGHT : TREE_LEAF_DARK;
    return;
  }
  if (n != -1) tree[n] = 1;
  switch (pattern[i]) {
    case 0:
      rec_generate_tree(tree, pattern, i + 1, 2 * n + 2);
      break;
    case 1:
      rec_generate_tree(tree, pattern, i + 1, 2 * n + 3);
      break;
    default:
      rec_generate_tree(tree, pattern, i + 1, 2 * n + 2);
      rec_generate_tree(tree, pattern, i + 1, 2 * n + 3);
      break;
  }
}

int pixel_filter_by_tree(const pix *p, int x, int y) {
  const int own = p->p[x + y * p->x] & ~MARK_BITS;
  if (!tree_built) build_tree();
  int n = -1;
  for (int dy = -1; dy <= 1; dy++) {
    if ((dy == -1 && y == 0) || (dy == 1 && y == p->y - 1)) {
      // A row outside the image is three dark positions.
      n = 8 * n + 21;
      if (tree[n] == 0) return own;
      continue;
    }
    for (int dx = -1; dx <= 1; dx++) {
      n = light_byte(p, x + dx, y + dy) ? 2 * n + 2 : 2 * n + 3;
      if (tree[n] == 0) return own;
    }
  }
  assert(n < TREE_ARRAY_SIZE);
  assert(tree[n] == 0 || tree[n] == 1 || tree[n] == 2);
  return tree_value(tree[n], own);
}

int pixel_faxfilter(const pix *p, int x, int y) {
  const int v = p->p[x + y * p->x] & ~MARK_BITS;
  if (!(v & 0x80)) return v;
  const bool below = !light_byte(p, x, y + 1);
  if (below && !light_byte(p, x + 1, y) && light_byte(p, x + 1, y + 1)) return FAX_CORNER;
  if (below && !light_byte(p, x - 1, y) && light_byte(p, x - 1, y + 1)) return FAX_CORNER;
  return v;
}

void pixel_row(const pix *p, int x, int y, int n, unsigned char *out) {
  if (y < 0 || y >= p->y) {
    std::memset(out, PIXEL_OUTSIDE, n);
    return;
  }
  // The columns a .. b - 1 lie inside the image.
  const int a = std::clamp(x, 0, p->x), b = std::clamp(x + n, 0, p->x);
  if (b <= a) {
    std::memset(out, PIXEL_OUTSIDE, n);
    return;
  }
  std::memset(out, PIXEL_OUTSIDE, a - x);
  std::memset(out + (b - x), PIXEL_OUTSIDE, x + n - b);
  const unsigned char *row = p->p + static_cast<std::ptrdiff_t>(y) * p->x;
  const int filter = current_pixel_filter();
  if (filter & FILTER_TREE) {
    if (!tree_built) build_tree();
    // The light bits of the columns a - 1 .. b (rows and columns outside the image are dark),
    // each column top, middle, bottom.
    const unsigned char *above = y > 0 ? row - p->x : nullptr;
    const unsigned char *below = y < p->y - 1 ? row + p->x : nullptr;
    unsigned char column[66];
    for (int start = a; start < b; start += 64) {
      const int end = std::min(b, start + 64);
      for (int i = start - 1; i <= end; i++) {
        unsigned char c = 0;
        if (i >= 0 && i < p->x)
          c = (above ? above[i] >> 5 & 4 : 0) | (row[i] >> 6 & 2) | (below ? below[i] >> 7 : 0);
        column[i - start + 1] = c;
      }
      int bits = column[0] << 3 | column[1];
      for (int i = start; i < end; i++) {
        bits = (bits << 3 | column[i - start + 2]) & 511;
        out[i - x] =
            static_cast<unsigned char>(tree_value(tree_decision[bits], row[i] & ~MARK_BITS));
      }
    }
    return;
  }
  for (int i = a; i < b; i++) out[i - x] = row[i] & ~MARK_BITS;
  if ((filter & FILTER_FAX) && y > 0 && y < p->y - 1) {
    const unsigned char *below = row + p->x;
    for (int i = std::max(a, 1); i < std::min(b, p->x - 1); i++) {
      // A light pixel closing the corner between a dark pixel below it and a dark one beside.
      if ((row[i] & 0x80) && !(below[i] & 0x80) &&
          ((!(row[i + 1] & 0x80) && (below[i + 1] & 0x80)) ||
           (!(row[i - 1] & 0x80) && (below[i - 1] & 0x80))))
        out[i - x] = FAX_CORNER;
    }
  }
}

namespace {

// The 64 bits of a row of words from bit number `bit` on; the row has a spare word.
std::uint64_t bits_from(const std::uint64_t *row, int bit) {
  const int w = bit >> 6, s = bit & 63;
  return s ? (row[w] >> s) | (row[w + 1] << (64 - s)) : row[w];
}

// Sets the n low bits of `bits` (n at most 32) into row from bit c on.
void set_bits(std::uint64_t *row, int c, unsigned bits, int n) {
  const int w = c >> 6, s = c & 63;
  row[w] |= static_cast<std::uint64_t>(bits) << s;
  if (s > 64 - n) row[w + 1] |= static_cast<std::uint64_t>(bits) >> (64 - s);
}

void set_8(std::uint64_t *row, int c, unsigned eight) {
  set_bits(row, c, eight, 8);
}

// Of the 16 bytes from v: bit j of dark set where v[j] is below raw_cs (0 < raw_cs <= 256),
// bit j of light where bit 7 of v[j] is set.
void bits_of_16(const unsigned char *v, int raw_cs, unsigned &dark, unsigned &light) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v));
  light = static_cast<unsigned>(_mm_movemask_epi8(x));
  // Unsigned bytes compare as signed ones with their top bits flipped.
  const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
  dark = raw_cs > 255
             ? 0xFFFF
             : static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(
                   _mm_xor_si128(x, top), _mm_set1_epi8(static_cast<char>(raw_cs ^ 0x80)))));
#else
  dark = bytes_below(v, raw_cs) | bytes_below(v + 8, raw_cs) << 8;
  light = high_bits_of_8(load_8(v)) | high_bits_of_8(load_8(v + 8)) << 8;
#endif
}

// Rows of bits, `words` words to a row with a spare one.
struct bit_rows {
  int words = 0;
  std::vector<std::uint64_t> bits;

  void reset(int columns, int rows) {
    words = (columns + 63) / 64 + 1;
    bits.assign(static_cast<std::size_t>(rows) * words, 0);
  }
  std::uint64_t *row(int r) { return bits.data() + static_cast<std::size_t>(r) * words; }
  const std::uint64_t *row(int r) const {
    return bits.data() + static_cast<std::size_t>(r) * words;
  }
};

// What a window of w x h pixels reads through a filter, from what it reads without one: dark
// (below cs) and light (128 and more) for each pixel, changed where the filter applies (the
// rectangle [ix0, ix1) x [iy0, iy1) of the window). around holds the light bits of the window
// with a margin of one pixel (bit c + 1 of row r + 1 is the pixel (c, r)), 0 where the filter
// sees no image. A row of 64 pixels at a time: a pattern of the tree filter is a conjunction of
// the nine neighbourhood planes.
void filter_bits(int filter, int w, int h, const bit_rows &around, int ix0, int ix1, int iy0,
                 int iy1, int cs, bit_rows &dark, bit_rows &light) {
  const bool tree_filter = filter & FILTER_TREE;
  if (!tree_filter && !(filter & FILTER_FAX)) return;
  const std::uint64_t to_0 = 0 < cs ? ~std::uint64_t{0} : 0;
  const std::uint64_t to_cs = JOB->cfg.cs < cs ? ~std::uint64_t{0} : 0;
  const std::uint64_t cs_light = JOB->cfg.cs >= 128 ? ~std::uint64_t{0} : 0;
  const std::uint64_t corner_dark = FAX_CORNER < cs ? ~std::uint64_t{0} : 0;
  for (int r = std::max(iy0, 0); r < std::min(iy1, h); r++)
    for (int c = 0; c < w; c += 64) {
      const std::uint64_t in = ~low_bits_below(ix0 - c) & low_bits_below(std::min(ix1, w) - c);
      if (!in) continue;
      // The nine neighbours in pattern order: the row above, the row, the row below, each
      // left, middle, right.
      std::uint64_t plane[9];
      for (int dy = 0; dy < 3; dy++)
        for (int dx = 0; dx < 3; dx++) plane[3 * dy + dx] = bits_from(around.row(r + dy), c + dx);
      std::uint64_t to_dark = 0, to_light = 0;
      if (tree_filter) {
        for (const pattern_planes &pattern : TREE_PATTERNS) {
          std::uint64_t match = ~std::uint64_t{0};
          for (int k = 0; k < 9; k++) match &= (plane[k] ^ pattern.dark[k]) | pattern.either[k];
          (pattern.turns_light ? to_light : to_dark) |= match;
        }
      } else {
        to_dark = plane[4] & ~plane[7] & ((~plane[5] & plane[8]) | (~plane[3] & plane[6]));
      }
      to_dark &= in, to_light &= in;
      std::uint64_t &d = dark.row(r)[c >> 6], &l = light.row(r)[c >> 6];
      if (tree_filter) {
        d = (d & ~(to_dark | to_light)) | (to_dark & to_0) | (to_light & to_cs);
        l = (l & ~(to_dark | to_light)) | (to_light & cs_light);
      } else {
        d = (d & ~to_dark) | (to_dark & corner_dark);
        l &= ~to_dark;
      }
    }
}

// Sets the bits c0 .. c1 - 1 of a row.
void set_range(std::uint64_t *row, int c0, int c1) {
  for (int c = c0; c < c1;) {
    const int n = std::min(64 - (c & 63), c1 - c);
    row[c >> 6] |= low_bits_below(n) << (c & 63);
    c += n;
  }
}

// What pixel() reads in the w x h window of p at (x0, y0) (filtered as now): dark bits, and,
// when light is given, light bits, 64 pixels at a time; a filter needs the light bits.
void read_window(const pix *p, int x0, int y0, int w, int h, int cs, bit_rows &dark,
                 bit_rows *light) {
  const int filter = current_pixel_filter();
  bit_rows own_light;
  if (filter && !light) light = &own_light;
  dark.reset(w, h);
  if (light) light->reset(w, h);
  const int raw_cs = std::min(raw_threshold(cs), 256);
  const bool outside_dark = PIXEL_OUTSIDE < cs;
  // Columns a .. b - 1 of the window lie inside the image.
  const int a = std::clamp(-x0, 0, w), b = std::clamp(p->x - x0, a, w);
  const unsigned char *image_end = p->p + static_cast<std::ptrdiff_t>(p->x) * p->y;
  for (int r = 0; r < h; r++) {
    std::uint64_t *d = dark.row(r), *l = light ? light->row(r) : nullptr;
    const int y = y0 + r;
    const bool row_inside = y >= 0 && y < p->y && a < b;
    // Outside the image pixel() reads the white it answers there.
    auto outside = [&](int c0, int c1) {
      if (outside_dark) set_range(d, c0, c1);
      if (l) set_range(l, c0, c1);
    };
    if (!row_inside) {
      outside(0, w);
      continue;
    }
    outside(0, a);
    outside(b, w);
    // The bytes of the image, marks and all, sixteen at a time.
    const unsigned char *v = p->p + static_cast<std::ptrdiff_t>(y) * p->x + x0;
    for (int c = a; c < b; c += 16) {
      const int n = std::min(16, b - c);
      unsigned char tail[16] = {};
      const unsigned char *at = v + c;
      // The last few bytes of the image are padded to sixteen; elsewhere the bytes past the
      // row's end are read and dropped.
      if (image_end - at < 16) at = static_cast<const unsigned char *>(std::memcpy(tail, at, n));
      unsigned dark_bits, light_bits;
      bits_of_16(at, raw_cs, dark_bits, light_bits);
      const unsigned keep = (1u << n) - 1;
      if (raw_cs > 0) set_bits(d, c, dark_bits & keep, 16);
      if (l) set_bits(l, c, light_bits & keep, 16);
    }
  }
  if (!filter) return;
  // The light bits the filter sees around each pixel: the image's, dark beyond it.
  bit_rows around;
  around.reset(w + 2, h + 2);
  for (int r = 0; r < h + 2; r++) {
    const int y = y0 + r - 1;
    if (y < 0 || y >= p->y) continue;
    const unsigned char *v = p->p + static_cast<std::ptrdiff_t>(y) * p->x;
    std::uint64_t *o = around.row(r);
    const int end = std::min(p->x, x0 + w + 1);
    int c = std::max(0, x0 - 1);
    for (; c + 8 <= end; c += 8) set_8(o, c - x0 + 1, high_bits_of_8(load_8(v + c)));
    for (; c < end; c++)
      o[(c - x0 + 1) >> 6] |= static_cast<std::uint64_t>(v[c] >> 7) << ((c - x0 + 1) & 63);
  }
  // The tree filter reads every pixel of the image, the fax filter all but the border ones.
  const int edge = filter & FILTER_TREE ? 0 : 1;
  filter_bits(filter, w, h, around, edge - x0, p->x - edge - x0, edge - y0, p->y - edge - y0, cs,
              dark, *light);
}

void into_map(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs, bit_rows &dark) {
  m.p = p;
  m.cs = cs;
  m.filter = current_pixel_filter();
  m.x0 = x0, m.y0 = y0, m.w = w, m.h = h;
  m.words = dark.words;
  m.bits = std::move(dark.bits);
}

}  // namespace

void read_ink(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs) {
  bit_rows dark;
  read_window(p, x0, y0, w, h, cs, dark, nullptr);
  into_map(m, p, x0, y0, w, h, cs, dark);
}

void read_ink_of_copy(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs) {
  // Without a filter the copy reads as the image does: a map of the job that holds the
  // rectangle gives its bits.
  const ink_map *held = current_pixel_filter() ? nullptr : job_ink_map(p, cs);
  if (held && held->covers(x0, y0) && held->covers(x0 + w - 1, y0 + h - 1)) {
    bit_rows dark;
    dark.reset(w, h);
    for (int r = 0; r < h; r++)
      for (int c = 0; c < w; c += 64)
        dark.row(r)[c >> 6] =
            bits_from(held->row(y0 + r), x0 - held->x0 + c) & low_bits_below(w - c);
    into_map(m, p, x0, y0, w, h, cs, dark);
    return;
  }
  bit_rows dark, light;
  read_window(p, x0, y0, w, h, cs, dark, &light);
  if (const int filter = current_pixel_filter()) {
    // The copy is an image of its own: the filter sees its pixels, and dark beyond them.
    bit_rows around;
    around.reset(w + 2, h + 2);
    for (int r = 0; r < h; r++)
      for (int c = 0; c < w; c += 64) {
        const std::uint64_t word = light.row(r)[c >> 6] & low_bits_below(w - c);
        around.row(r + 1)[(c + 1) >> 6] |= word << 1;
        around.row(r + 1)[((c + 1) >> 6) + 1] |= word >> 63;
      }
    const int edge = filter & FILTER_TREE ? 0 : 1;
    filter_bits(filter, w, h, around, edge, w - edge, edge, h - edge, cs, dark, light);
  }
  into_map(m, p, x0, y0, w, h, cs, dark);
}

int copybox(const pix *src, int x0, int y0, int dx, int dy, pix *dst, int size) {
  if (!dst->p || dx < 0 || dy < 0 || static_cast<long long>(dx) * dy > size) {
    std::fprintf(stderr, " error-copybox x=%5d %5d  d=%5d %5d\n", x0, y0, dx, dy);
    return 1;
  }
  dst->x = dx;
  dst->y = dy;
  dst->bpp = 1;
  for (int j = 0; j < dy; j++)
    pixel_row(src, x0, y0 + j, dx, dst->p + static_cast<std::ptrdiff_t>(j) * dx);
  return 0;
}

box *malloc_box(const box *templ) {
  auto *b = static_cast<box *>(std::malloc(sizeof(box)));
  if (!b) return nullptr;
  if (templ)
    *b = *templ;
  else
    std::memset(b, 0, sizeof *b);
  return b;
}

box *malloc_inserted_box(pix *p, code_t c, int line) {
  box *b = malloc_box(nullptr);
  if (!b) return nullptr;
  b->c = c;
  b->ac = CODE_UNKNOWN;
  b->number = -1;
  b->line = line;
  b->p = p;
  return b;
}

void free_box(void *b) {
  if (!b) return;
  std::free(static_cast<box *>(b)->obj);
  std::free(b);
}

int sort_box_func(const void *a, const void *b) {
  const box *ba = static_cast<const box *>(a);
  const box *bb = static_cast<const box *>(b);
  if (ba->line > bb->line) return 1;
  if (ba->line == bb->line && ba->x0 > bb->x0) return 1;
  return -1;
}

int box_gt(const box *a, const box *b) {
  if (a->line > b->line) return 1;
  if (a->line < b->line) return 0;
  if (a->x0 > b->x1) return 1;
  if (a->x1 < b->x0) return 0;
  return a->x0 > b->x0 ? 1 : 0;
}

void swap_values(int *a, int *b) {
  int t = *a;
  *a = *b;
  *b = t;
}

}  // namespace tavu
