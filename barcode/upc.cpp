// EAN-13, EAN-8 and UPC-A, and the 2- and 5-digit add-on: digits of two bars in seven modules
// between guard bars of one module. The parities of the first six digits tell the leading
// digit of an EAN-13.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "barcode/symbologies.h"

namespace tavu {

const char *const codeUPC[UPC_PATTERNS + 1] = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",  // set A
    "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113",  // set B
    "????"};

namespace {

// A guard element may be off its nominal width by this much, as the squared relative error.
constexpr long double GUARD_TOLERANCE = 0.4L;

bool guard_fits(int w, double m) {
  return sqr(w / m - 1) <= GUARD_TOLERANCE;
}

bool guards_fit(const int *w, int from, int to, double m) {
  for (int i = from; i <= to; i++)
    if (!guard_fits(w[i], m)) return false;
  return true;
}

// The closest pattern for the four widths from s; its error is added to total.
int closest_digit_pattern(const int *s, double m, long double &total) {
  int best_j = UPC_PATTERNS;
  long double best = 0;
  for (int j = 0; j < UPC_PATTERNS; j++) {
    long double e = 0;
    for (int i = 0; i < 4; i++) e += sqr((codeUPC[j][i] - '0') - s[i] / m);
    if (best_j == UPC_PATTERNS || e < best) best = e, best_j = j;
  }
  total += best;
  return best_j;
}

// The leading digit of an EAN-13 for each parity pattern of the first six digits (1 even).
int leading_digit(int parities) {
  switch (parities) {
    case 0b001011:
      return 1;
    case 0b001101:
      return 2;
    case 0b001110:
      return 3;
    case 0b010011:
      return 4;
    case 0b011001:
      return 5;
    case 0b011100:
      return 6;
    case 0b010101:
      return 7;
    case 0b010110:
      return 8;
    case 0b011010:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

char *decode_UPC(const int *w, int n) {
  if (n % 2 != 0 || n < 10 || (n - 6) % 4 != 0) return nullptr;
  const long length = total_length(w, n);
  if (length < 7 * (n - 6) / 2 + 11) return nullptr;
  // Seven modules per digit and eleven of the guards: 95 for 30 bars, 67 for 22.
  const double m = 2.0 * length / (7 * (n - 6) + 22);
  if (!guards_fit(w, 0, 2, m) || !guards_fit(w, n - 3, n + 1, m) ||
      !guards_fit(w, 2 * n - 4, 2 * n - 2, m))
    return nullptr;

  const std::size_t text_size = (n - 6) / 2 + 1;
  std::string text;
  if (!reserve_text(text, text_size)) return nullptr;
  long double total = 0;
  int checksum = 0, parities = 0, position = 0;
  for (int i = 3; i < 2 * n - 4; i += 4) {
    if (i == n - 3) i = n + 2;  // over the centre guard
    const int j = closest_digit_pattern(w + i, m, total);
    const int digit = j % 10;
    checksum += position % 2 == 0 ? 3 * digit : digit;
    if (position < 6) parities |= (j / 10) << (5 - position);
    text += static_cast<char>('0' + digit);
    position++;
  }
  // Read from the other end, the parities come out inverted.
  if (parities & 0b100000) parities ^= 0b111111;
  const int lead = leading_digit(parities);
  const int crc = (10 - (checksum + lead) % 10) % 10;

  const std::size_t size = text_size + 256;
  char *element = static_cast<char *>(std::malloc(size));
  if (!element) return nullptr;
  std::snprintf(element, size,
                "<barcode type=\"UPC\" chars=\"%d\" code=\"%d%s\" crc=\"%d\" error=\"%.3f\" />",
                static_cast<int>(text.size()) + 1, lead, text.c_str(), crc,
                static_cast<double>(total / (2 * (n - 6))));
  return element;
}

char *decode_UPC_addon(const int *w, int n) {
  if (n != 7 && n != 16) return nullptr;
  const int digits = n / 3;
  const long length = total_length(w, n);
  if (length <= 0) return nullptr;
  // Four modules of the start guard, seven per digit and two per separator.
  const double m = static_cast<double>(length) / (9 * digits + 2);
  if (!guard_fits(w[0], m) || !guard_fits(w[1], m) || sqr(w[2] / (2 * m) - 1) > GUARD_TOLERANCE)
    return nullptr;
  for (int k = 1; k < digits; k++)
    if (!guard_fits(w[6 * k + 1], m) || !guard_fits(w[6 * k + 2], m)) return nullptr;

  const std::size_t text_size = digits + 1;
  std::string text;
  if (!reserve_text(text, text_size)) return nullptr;
  long double total = 0;
  for (int i = 3; i < 2 * n - 1; i += 6)
    text += static_cast<char>('0' + closest_digit_pattern(w + i, m, total) % 10);

  const std::size_t size = text_size + 256;
  char *element = static_cast<char *>(std::malloc(size));
  if (!element) return nullptr;
  std::snprintf(
      element, size, "<barcode type=\"UPC_addon\" chars=\"%d\" code=\"%s\" error=\"%.3f\" />",
      static_cast<int>(text.size()), text.c_str(), static_cast<double>(total / (2 * n - 12)));
  return element;
}

}  // namespace tavu
