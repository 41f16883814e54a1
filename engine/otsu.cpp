#include "engine/otsu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/pixel.h"

namespace tavu {

int otsu(const unsigned char *image, int /*rows*/, int cols, int x0, int y0, int dx, int dy,
         int flags) {
  // A few hundred rows describe the grey values of a page well enough. Four histograms, so
  // that a run of equal bytes does not wait on one counter.
  const int step = dy / 512 + 1;
  long part[4][256] = {};
  for (int y = 0; y < dy; y += step) {
    const unsigned char *row = image + static_cast<long>(y0 + y) * cols + x0;
    int x = 0;
    for (; x + 4 <= dx; x += 4) {
      part[0][row[x]]++;
      part[1][row[x + 1]]++;
      part[2][row[x + 2]]++;
      part[3][row[x + 3]]++;
    }
    for (; x < dx; x++) part[0][row[x]]++;
  }
  long hist[256];
  int gmin = 255, gmax = 0;
  for (int k = 0; k < 256; k++) {
    hist[k] = part[0][k] + part[1][k] + part[2][k] + part[3][k];
    if (hist[k]) gmin = std::min(gmin, k), gmax = k;
  }
  long n = 0;
  long double s = 0;
  for (int k = 0; k < 256; k++) {
    n += hist[k];
    s += static_cast<long double>(k) * hist[k];
  }
  if (n == 0) {
    std::fprintf(stderr, "NOT NORMAL thresholdValue = 160\n");
    return 160;
  }
  long double best = -1.0, s1 = 0;
  long n1 = 0;
  int threshold = 1;
  for (int k = 0; k < 255; k++) {
    n1 += hist[k];
    if (n1 == 0) continue;
    long n2 = n - n1;
    if (n2 == 0) break;
    s1 += static_cast<long double>(k) * hist[k];
    long double m1 = s1 / n1;
    long double m2 = (s - s1) / n2;
    long double between = static_cast<long double>(n1) * n2 * (m1 - m2) * (m1 - m2);
    if (between > best) {
      best = between;
      threshold = k;
    }
  }
  if (flags & OTSU_REPORT)
    std::fprintf(stderr, "# OTSU: thresholdValue = %d gmin=%d gmax=%d\n", threshold, gmin, gmax);
  return threshold;
}

int thresholding(unsigned char *image, int /*rows*/, int cols, int x0, int y0, int dx, int dy,
                 int threshold) {
  // Bytes kept as bytes, so that the compiler compares many at once.
  unsigned char low = 255, high = 0;
  for (int y = y0 + 1; y < y0 + dy - 1; y++) {
    const unsigned char *row = image + static_cast<long>(y) * cols;
    for (int x = x0 + 1; x < x0 + dx - 1; x++) {
      low = std::min(low, row[x]);
      high = std::max(high, row[x]);
    }
  }
  const int gmin = low, gmax = high;
  // A page without contrast holds no ink: leaving it all light keeps a blank page from
  // turning into one large dark object.
  if (gmin >= gmax) {
    for (int y = y0; y < y0 + dy; y++) {
      unsigned char *row = image + static_cast<long>(y) * cols;
      for (int x = x0; x < x0 + dx; x++) row[x] = 255;
    }
    return threshold;
  }
  if (threshold < gmin || threshold >= gmax) {
    threshold = (gmin + gmax) / 2;
    std::fprintf(stderr, "# thresholdValue out of range %d..%d, reset to %d\n", gmin, gmax,
                 threshold);
  }
  const int t = threshold;
  // Every grey value maps to the same new value: a table saves two divisions per pixel.
  unsigned char map[256];
  for (int v = 0; v < 256; v++) {
    int nv = v > t ? 255 - ((gmax - v) * 80 / (gmax - t + 1)) : (v - gmin) * 150 / (t - gmin + 1);
    // Frame pixels beyond the interior's range would leave 0..255; they keep their class.
    if (nv > 255) nv = 255;
    if (nv < 0) nv = 0;
    map[v] = static_cast<unsigned char>(nv);
  }
  // Where white stays white, runs of eight white bytes (most of a page's paper) are passed
  // over without a look-up.
  const bool white_stays = map[255] == 255;
  for (int y = y0; y < y0 + dy; y++) {
    unsigned char *row = image + static_cast<long>(y) * cols;
    int x = x0;
    for (; x + 8 <= x0 + dx; x += 8) {
      if (white_stays && load_8(row + x) == ~std::uint64_t{0}) continue;
      for (int k = 0; k < 8; k++) row[x + k] = map[row[x + k]];
    }
    for (; x < x0 + dx; x++) row[x] = map[row[x]];
  }
  return t;
}

}  // namespace tavu
