#include "engine/adaptive.h"

#include <algorithm>
#include <vector>

namespace tavu {

namespace {

// The share of a tile that print may cover while its light values still show the paper.
constexpr int PAPER_PERCENTILE = 90;

// The paper of each tile: the grey value that PAPER_PERCENTILE per cent of its pixels reach.
std::vector<int> paper_of_tiles(const pix *img, int nx, int ny) {
  constexpr int T = BACKGROUND_TILE;
  std::vector<int> paper(static_cast<size_t>(nx) * ny, 255);
  // Four histograms per tile, taken by turns, so that a run of one grey value does not wait on
  // its own count.
  constexpr int WAYS = 4;
  std::vector<int> hist(static_cast<size_t>(nx) * 256 * WAYS);
  std::vector<long> grey(nx);
  for (int ty = 0; ty < ny; ty++) {
    const int y0 = ty * T, y1 = std::min(img->y, (ty + 1) * T);
    // A tile whose pixels below white are fewer than the share that reaches the paper has
    // white paper; only the others need a histogram.
    std::fill(grey.begin(), grey.end(), 0);
    for (int y = y0; y < y1; y++) {
      const unsigned char *row = img->p + static_cast<long>(y) * img->x;
      for (int tx = 0; tx < nx; tx++) {
        const int x0 = tx * T, x1 = std::min(img->x, x0 + T);
        int n = 0;
        for (int x = x0; x < x1; x++) n += row[x] != 255;
        grey[tx] += n;
      }
    }
    for (int tx = 0; tx < nx; tx++) {
      const int x0 = tx * T, x1 = std::min(img->x, x0 + T);
      const long n = static_cast<long>(x1 - x0) * (y1 - y0);
      if (grey[tx] * 100 < n * PAPER_PERCENTILE) continue;
      int *h = &hist[static_cast<size_t>(tx) * 256 * WAYS];
      std::fill(h, h + 256 * WAYS, 0);
      for (int y = y0; y < y1; y++) {
        const unsigned char *row = img->p + static_cast<long>(y) * img->x;
        for (int x = x0; x < x1; x++) h[(x % WAYS) * 256 + row[x]]++;
      }
      for (int way = 1; way < WAYS; way++)
        for (int v = 0; v < 256; v++) h[v] += h[way * 256 + v];
      long below = 0;
      int v = 0;
      while (v < 255 && (below + h[v]) * 100 < n * PAPER_PERCENTILE) below += h[v++];
      paper[static_cast<size_t>(ty) * nx + tx] = v;
    }
  }
  return paper;
}

// A 3 x 3 neighbourhood of tiles, each tile once, combined by op.
template <typename Op>
std::vector<int> neighbourhood(const std::vector<int> &g, int nx, int ny, Op op) {
  std::vector<int> out(g.size());
  for (int ty = 0; ty < ny; ty++)
    for (int tx = 0; tx < nx; tx++) {
      std::vector<int> around;
      for (int j = std::max(0, ty - 1); j <= std::min(ny - 1, ty + 1); j++)
        for (int i = std::max(0, tx - 1); i <= std::min(nx - 1, tx + 1); i++)
          around.push_back(g[static_cast<size_t>(j) * nx + i]);
      out[static_cast<size_t>(ty) * nx + tx] = op(around);
    }
  return out;
}

// Interpolation between the centres of two neighbouring tiles: the first tile and the weight
// (0..BACKGROUND_TILE) of the second at coordinate c.
void between_tiles(int c, int n, int &t, int &w) {
  const int at = c - BACKGROUND_TILE / 2;
  t = at < 0 ? 0 : std::min(n - 1, at / BACKGROUND_TILE);
  w = at < 0 || t == n - 1 ? 0 : at - t * BACKGROUND_TILE;
}

}  // namespace

void flatten_background(pix *img) {
  if (img->x <= 0 || img->y <= 0) return;
  const int nx = (img->x + BACKGROUND_TILE - 1) / BACKGROUND_TILE;
  const int ny = (img->y + BACKGROUND_TILE - 1) / BACKGROUND_TILE;
  // The median of the tiles around each tile stands in for a tile covered by large print and
  // follows a slope of the paper unbiased; the mean around it smooths the steps between tiles.
  std::vector<int> paper = neighbourhood(paper_of_tiles(img, nx, ny), nx, ny, [](auto &v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  });
  paper = neighbourhood(paper, nx, ny, [](auto &v) {
    int s = 0;
    for (int p : v) s += p;
    return s / static_cast<int>(v.size());
  });
  constexpr int T = BACKGROUND_TILE;
  // v * 255 / bg, capped at 255, for every grey value v and paper bg (1 to 255): a table
  // instead of a division for every pixel.
  std::vector<unsigned char> divided(256 * 256);
  for (int bg = 1; bg < 256; bg++)
    for (int v = 0; v < 256; v++)
      divided[bg * 256 + v] = static_cast<unsigned char>(std::min(255, v * 255 / bg));
  std::vector<int> column(nx);
  for (int y = 0; y < img->y; y++) {
    int ty, wy;
    between_tiles(y, ny, ty, wy);
    const int ty2 = std::min(ny - 1, ty + 1);
    // The paper of this row at every tile column, times T.
    for (int tx = 0; tx < nx; tx++)
      column[tx] = paper[static_cast<size_t>(ty) * nx + tx] * (T - wy) +
                   paper[static_cast<size_t>(ty2) * nx + tx] * wy;
    unsigned char *row = img->p + static_cast<long>(y) * img->x;
    // Along a stretch of columns between the same two tile centres the weight grows by one a
    // column: the paper's numerator grows by the difference of the two columns.
    for (int x = 0; x < img->x;) {
      int tx, wx;
      between_tiles(x, nx, tx, wx);
      const int tx2 = std::min(nx - 1, tx + 1);
      int end = img->x;
      if (x < T / 2)
        end = std::min(end, T / 2);
      else if (tx < nx - 1)
        end = std::min(end, T / 2 + (tx + 1) * T);
      // Between white papers every pixel keeps its value.
      if (column[tx] == 255 * T && column[tx2] == 255 * T) {
        x = end;
        continue;
      }
      const int step = wx == 0 && (x < T / 2 || tx == nx - 1) ? 0 : column[tx2] - column[tx];
      int numerator = column[tx] * (T - wx) + column[tx2] * wx;
      for (; x < end; x++, numerator += step) {
        const int bg = std::max(1, numerator / (T * T));
        row[x] = divided[bg * 256 + row[x]];
      }
    }
  }
}

}  // namespace tavu
