// The barcode symbologies: decoders that turn measured bar and gap widths into an element of
// text, and the pattern tables they match against.
//
// Every decoder takes w[0 .. 2n-1], the widths of n bars (even indices bars, odd indices gaps,
// w[2n-1] the gap after the last bar, always 0), estimates one module from the total length
// and picks for each symbol the pattern of its table with the smallest sum of squared
// differences. It returns a malloc'ed element owned by the caller, or null when the widths do
// not fit the symbology or memory runs out. Checksums are reported, never enforced.
#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace tavu {

// Module widths (bar, gap, bar, gap, bar, gap) of the Code 128 values 0 .. 105, the stop
// pattern (seven widths) and the no-match entry.
constexpr int CODE128_STOP = 106;
constexpr int CODE128_NO_MATCH = 107;
extern const char *const code128[CODE128_NO_MATCH + 1];

// Module widths (gap, bar, gap, bar) of the EAN/UPC digits: odd parity (set A) 0 .. 9, even
// parity (set B) 0 .. 9, then the no-match entry.
constexpr int UPC_PATTERNS = 20;
extern const char *const codeUPC[UPC_PATTERNS + 1];

// Code 39: records of the character and its nine elements, '.' narrow and '-' wide, the five
// bars first and then the four gaps; the last record is the no-match record.
constexpr int CODE39_RECORD = 10;
constexpr int CODE39_CHARS = 44;
extern const char code39[];

// The 2-of-5 codes: records of the digit and its five elements, digits 1 .. 9, 0.
constexpr int CODE25_RECORD = 6;
extern const char code25[];

inline long double sqr(long double x) {
  return x * x;
}

// L, the length from the first bar's left edge to the last bar's right edge.
inline long total_length(const int *w, int n) {
  long length = 0;
  for (int i = 0; i < 2 * n - 1; i++) length += w[i];
  return length;
}

// Makes room for a decoder's text; false when memory is exhausted.
inline bool reserve_text(std::string &text, std::size_t size) {
  try {
    text.reserve(size);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// Fills order with 0 .. count-1 so that values[order[k]] does not increase with k; equal
// values keep their original order.
void sort(const int *values, int *order, int count);

char *decode_code128(const int *w, int n);
// EAN-13, EAN-8 and UPC-A.
char *decode_UPC(const int *w, int n);
// The 2- and 5-digit EAN/UPC add-on.
char *decode_UPC_addon(const int *w, int n);
char *decode_39(const int *w, int n);

}  // namespace tavu
