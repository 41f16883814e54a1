#include "engine/pixel.h"

#include <cassert>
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

// Leaf values of the pattern tree.
constexpr char TREE_LEAF_LIGHT = 1;
constexpr char TREE_LEAF_DARK = 2;

// The decision tree over the nine neighbourhood positions, built on first use.
char tree[TREE_ARRAY_SIZE];
bool tree_built = false;

bool light_byte(const pix *p, int x, int y) {
  return inside(p, x, y) && (p->p[x + y * p->x] & 0x80);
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
  if (!tree_built) {
    std::memset(tree, 0, sizeof tree);
    for (const char *pattern : filt3) rec_generate_tree(tree, pattern, 0, -1);
    tree_built = true;
  }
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
  if (tree[n] == TREE_LEAF_LIGHT) return JOB->cfg.cs;
  return 0;
}

int pixel_faxfilter(const pix *p, int x, int y) {
  const int v = p->p[x + y * p->x] & ~MARK_BITS;
  if (!(v & 0x80)) return v;
  const bool below = !light_byte(p, x, y + 1);
  if (below && !light_byte(p, x + 1, y) && light_byte(p, x + 1, y + 1)) return 64;
  if (below && !light_byte(p, x - 1, y) && light_byte(p, x - 1, y + 1)) return 64;
  return v;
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
    for (int i = 0; i < dx; i++)
      dst->p[i + j * dx] = static_cast<unsigned char>(pixel(src, x0 + i, y0 + j));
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
