#include "engine/pixel.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The dark value the fax filter gives a light corner between two diagonal dark pixels.
constexpr int FAX_CORNER = 64;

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

// The light bits of column x at rows y - 1, y and y + 1; outside the image is dark.
int light_column(const pix *p, int x, int y) {
  return light_byte(p, x, y - 1) << 2 | light_byte(p, x, y) << 1 | light_byte(p, x, y + 1);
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
    int bits = light_column(p, a - 1, y) << 3 | light_column(p, a, y);
    for (int i = a; i < b; i++) {
      bits = (bits << 3 | light_column(p, i + 1, y)) & 511;
      out[i - x] = static_cast<unsigned char>(tree_value(tree_decision[bits], row[i] & ~MARK_BITS));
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

// Sets bit c of out where v[c] is below t, for the n values.
void pack_dark(const unsigned char *v, int n, int t, std::uint64_t *out) {
  if (t <= 0) return;
  t = std::min(t, 256);
  int c = 0;
  for (; c + 8 <= n; c += 8)
    out[c >> 6] |= static_cast<std::uint64_t>(bytes_below(v + c, t)) << (c & 63);
  for (; c < n; c++) out[c >> 6] |= static_cast<std::uint64_t>(v[c] < t) << (c & 63);
}

}  // namespace

void read_ink(ink_map &m, const pix *p, int x0, int y0, int w, int h, int cs) {
  m.p = p;
  m.cs = cs;
  m.filter = current_pixel_filter();
  m.x0 = x0, m.y0 = y0, m.w = w, m.h = h;
  m.words = (w + 63) / 64 + 1;
  m.bits.assign(static_cast<std::size_t>(h) * m.words, 0);
  std::vector<unsigned char> values(w);
  const int marked_cs = raw_threshold(cs);
  for (int r = 0; r < h; r++) {
    std::uint64_t *out = m.bits.data() + static_cast<std::size_t>(r) * m.words;
    const int y = y0 + r;
    if (m.filter == 0 && y >= 0 && y < p->y && x0 >= 0 && x0 + w <= p->x) {
      pack_dark(p->p + static_cast<std::ptrdiff_t>(y) * p->x + x0, w, marked_cs, out);
    } else {
      pixel_row(p, x0, y, w, values.data());
      pack_dark(values.data(), w, cs, out);
    }
  }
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
