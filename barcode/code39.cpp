// Code 39: characters of five bars and four gaps, three of the nine elements wide, between
// start and stop characters '*'; and the 2-of-5 digit patterns.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "barcode/symbologies.h"

namespace tavu {

const char code39[] =
    "0..--..-..1-...-.-..2.-..-.-..3--....-.."
    "4..-.-.-..5-.-...-..6.--...-..7...--.-.."
    "8-..-..-..9.-.-..-..A-...-..-.B.-..-..-."
    "C--.....-.D..-.-..-.E-.-....-.F.--....-."
    "G...--..-.H-..-...-.I.-.-...-.J..--...-."
    "K-...-...-L.-..-...-M--......-N..-.-...-"
    "O-.-.....-P.--.....-Q...--...-R-..-....-"
    "S.-.-....-T..--....-U-...--...V.-..--..."
    "W--...-...X..-.--...Y-.-..-...Z.--..-..."
    "-...---....-..-.-... .-.-.-...*..--.-..."
    "$.....---./.....--.-+.....-.--%......---"
    "?xxxxxxxxx";

const char code25[] = "1-...-2.-..-3--...4..-.-5-.-..6.--..7...--8-..-.9.-.-.0..--.";

void sort(const int *values, int *order, int count) {
  for (int k = 0; k < count; k++) order[k] = k;
  for (int pass = 0; pass < count - 1; pass++)
    for (int k = 0; k + 1 < count - pass; k++)
      if (values[order[k]] < values[order[k + 1]]) std::swap(order[k], order[k + 1]);
}

namespace {

constexpr int ELEMENTS = 9;
constexpr int WIDE_ELEMENTS = 3;

// The check characters in the order of their values 0 .. 42; the start/stop character '*'
// has no check value.
constexpr char CHECK_CHARS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int CHECK_MODULUS = sizeof CHECK_CHARS - 1;

// Offset of element i (reading order bar, gap, bar, ...) in a record: bars first, then gaps.
int record_offset(int i) {
  return i % 2 == 0 ? 1 + i / 2 : 6 + (i - 1) / 2;
}

// The first record with a wide element at each of the three positions, or the no-match
// record.
int matching_record(const int (&wide)[WIDE_ELEMENTS]) {
  int p = 0;
  for (; p < CODE39_CHARS; p++) {
    const char *record = code39 + CODE39_RECORD * p;
    bool all = true;
    for (int i : wide) all = all && record[record_offset(i)] == '-';
    if (all) break;
  }
  return p;
}

int check_value(char c) {
  const char *v = std::strchr(CHECK_CHARS, c);
  return v ? static_cast<int>(v - CHECK_CHARS) : 0;
}

}  // namespace

char *decode_39(const int *w, int n) {
  if (n % 5 != 0 || n < 15) return nullptr;
  const long length = total_length(w, n);
  if (length <= 0) return nullptr;
  const int chars = n / 5;
  // Fifteen modules per character at a 3:1 ratio, and the gap between characters.
  const double m = static_cast<double>(length) / (16 * chars);

  const std::size_t text_size = chars + 1;
  std::string text;
  if (!reserve_text(text, text_size)) return nullptr;
  long double total = 0;
  int checksum = 0;
  for (int c = 0; c < chars; c++) {
    const int *e = w + 10 * c;
    int order[ELEMENTS];
    sort(e, order, ELEMENTS);
    for (int k = WIDE_ELEMENTS; k < ELEMENTS; k++) total += sqr(e[order[k]] / m - 1);
    const int p = matching_record({order[0], order[1], order[2]});
    const char ch = code39[CODE39_RECORD * p];
    if (c > 0 && c < chars - 2) checksum += check_value(ch);
    text += ch;
  }
  const char crc = CHECK_CHARS[checksum % CHECK_MODULUS];

  const std::size_t size = text_size + 256;
  char *element = static_cast<char *>(std::malloc(size));
  if (!element) return nullptr;
  std::snprintf(element, size,
                "<barcode type=\"39\" chars=\"%d\" code=\"%s\" crc=\"%c\" error=\"%.3f\" />", chars,
                text.c_str(), crc, static_cast<double>(total / (6 * chars)));
  return element;
}

}  // namespace tavu
