// Code 128: symbols of three bars and three gaps, eleven modules each, a start symbol that
// selects the code set, a check symbol and the stop pattern.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "barcode/symbologies.h"
#include "engine/job.h"

namespace tavu {

const char *const code128[CODE128_NO_MATCH + 1] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112", "???"};

namespace {

constexpr int CHECK_MODULUS = 103;

// Symbol values with a meaning of their own.
constexpr int SHIFT = 98;
constexpr int CODE_C = 99;
constexpr int CODE_B_OR_FNC4 = 100;  // Code B in sets A and C
constexpr int CODE_A_OR_FNC4 = 101;  // Code A in sets B and C
constexpr int START_B = 104;
constexpr int START_C = 105;

// A symbol whose every pattern is off by this much matches nothing.
constexpr long double NO_MATCH_ERROR = 1e8L;

enum code_set { SET_NONE, SET_A, SET_B, SET_C };

void append_char(std::string &text, int c) {
  if (c < 32) {
    text += '^';
    text += static_cast<char>(c + 64);
  } else {
    text += static_cast<char>(c);
  }
}

// Start A, B and C all begin with a bar of two modules followed by two of one module.
bool start_bar_fits(const int *w) {
  return 4 * w[1] <= 3 * w[0] && 4 * w[2] <= 3 * w[0] && 3 * (w[1] + w[2]) <= 4 * w[0] &&
         3 * w[0] <= 4 * (w[1] + w[2]);
}

}  // namespace

char *decode_code128(const int *w, int n) {
  if ((n - 1) % 3 != 0 || n < 10) return nullptr;
  const long length = total_length(w, n);
  if (length < (n - 1) * 11 / 3 + 2 || !start_bar_fits(w)) return nullptr;

  const std::size_t text_size = 2 * ((n - 7) / 3) + 1;
  std::string text;
  if (!reserve_text(text, text_size)) return nullptr;
  // Eleven modules per symbol and the two of the stop's final bar.
  const double m = 3.0 * length / (11 * (n - 1) + 6);
  const int symbols = (n - 1) / 3;
  code_set set = SET_A, shift = SET_NONE;
  long long checksum = 0;
  int crc = 0;
  long double total = 0;
  for (int k = 0; k < symbols; k++) {
    const int *s = w + 6 * k;
    int v = CODE128_NO_MATCH;
    long double best = NO_MATCH_ERROR;
    for (int j = 0; j <= CODE128_STOP; j++) {
      long double e = 0;
      for (int i = 0; i < 6; i++) e += sqr((code128[j][i] - '0') - s[i] / m);
      if (e < best) best = e, v = j;
    }
    if (v == CODE128_NO_MATCH) {
      if (JOB->cfg.verbose) std::fprintf(stderr, " %s=%02d? ", text.c_str(), v);
      continue;
    }
    total += best;
    if (k == 0) {
      set = v == START_B ? SET_B : v == START_C ? SET_C : SET_A;
      checksum = v;
    } else if (k < symbols - 2) {
      const code_set use = shift != SET_NONE ? shift : set;
      shift = SET_NONE;
      checksum += static_cast<long long>(v) * k;
      switch (use) {
        case SET_A:
          if (v < 64)
            append_char(text, v + 32);
          else if (v <= 95)
            append_char(text, v - 64);
          else if (v == CODE_B_OR_FNC4)
            set = SET_B;
          else if (v == CODE_C)
            set = SET_C;
          else if (v == SHIFT)
            shift = SET_B;
          break;
        case SET_B:
          if (v <= 95)
            append_char(text, v + 32);
          else if (v == CODE_A_OR_FNC4)
            set = SET_A;
          else if (v == CODE_C)
            set = SET_C;
          else if (v == SHIFT)
            shift = SET_A;
          break;
        default:  // set C
          if (v <= 99) {
            text += static_cast<char>('0' + v / 10);
            text += static_cast<char>('0' + v % 10);
          } else if (v == CODE_B_OR_FNC4) {
            set = SET_B;
          } else if (v == CODE_A_OR_FNC4) {
            set = SET_A;
          }
          break;
      }
    } else if (k == symbols - 2) {
      // The mathematical remainder, so that a hopeless read still gives 0 .. 102.
      const long long r = (checksum - v + CHECK_MODULUS) % CHECK_MODULUS;
      crc = static_cast<int>(r < 0 ? r + CHECK_MODULUS : r);
    }
  }

  const std::size_t size = text_size + 256;
  char *element = static_cast<char *>(std::malloc(size));
  if (!element) return nullptr;
  std::snprintf(
      element, size, "<barcode type=\"128\" chars=\"%d\" code=\"%s\" crc=\"%d\" error=\"%.3f\" />",
      static_cast<int>(text.size()), text.c_str(), crc, static_cast<double>(total / (n - 1)));
  return element;
}

}  // namespace tavu
