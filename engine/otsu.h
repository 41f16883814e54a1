// Threshold selection: Otsu's threshold over the grey histogram, and the rewrite of the page
// into a dark class (0..149) and a light class (176..255).
#pragma once

namespace tavu {

// Bit of the flags of otsu(): write the result message.
constexpr int OTSU_REPORT = 0x01;

// The threshold that separates a window of image best (rows is not used; cols is the row
// length in bytes).
int otsu(const unsigned char *image, int rows, int cols, int x0, int y0, int dx, int dy, int flags);
// Rewrites the window around threshold and returns the threshold actually used.
int thresholding(unsigned char *image, int rows, int cols, int x0, int y0, int dx, int dy,
                 int threshold);

}  // namespace tavu
