#include "barcode/symbologies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/barcode/barcode_widths.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;
using testing::widths_of_dump;

using decoder = char *(*)(const int *, int);

// The element of a decoder as a string; "(null)" when it refuses.
std::string element(decoder d, const std::vector<int> &w) {
  char *e = d(w.data(), static_cast<int>(w.size() / 2));
  std::string s = e ? e : "(null)";
  std::free(e);
  return s;
}

// Bars as an encoder renders them (module dumps of zint), decoded at several scales.
struct symbol_case {
  const char *what;
  decoder d;
  const char *dump;
  const char *expected;
};

const symbol_case SYMBOLS[] = {
    {"Code 128 set B", decode_code128, "D2 18 A2 1A 4F 4C 75 8",
     R"(<barcode type="128" chars="2" code="Hi" crc="0" error="0.000" />)"},
    {"Code 128 set C, two digits per symbol", decode_code128, "D3 96 72 2C 71 68 DD 8E B",
     R"(<barcode type="128" chars="6" code="123456" crc="0" error="0.000" />)"},
    {"Code 128 switch from C to B gives no text", decode_code128, "D3 96 72 2C 5E EA 31 EB B1 D6",
     R"(<barcode type="128" chars="5" code="1234A" crc="0" error="0.000" />)"},
    {"Code 128 switches from B to C and back", decode_code128,
     "D2 12 C2 43 5D EB 39 16 2F 74 2C 84 DD EB 1D 6",
     R"(<barcode type="128" chars="8" code="ab1234cd" crc="0" error="0.000" />)"},
    {"Code 128 switch from C to A", decode_code128, "D3 96 72 2C 75 E9 61 D9 31 D6",
     R"(<barcode type="128" chars="6" code="1234^A" crc="0" error="0.000" />)"},
    // Start B, 'a', Shift, 65 read in set A (control A), 66 read in set B again.
    {"Code 128 shift from B", decode_code128, "D2 12 C3 D1 4B 09 0D B3 31 D6",
     R"(<barcode type="128" chars="4" code="a^Ab" crc="0" error="0.000" />)"},
    // Start A, control A, Shift, 'a' read in set B, control B read in set A again.
    {"Code 128 shift from A", decode_code128, "D0 92 C3 D1 4B 09 0D EB B1 D6",
     R"(<barcode type="128" chars="5" code="^Aa^B" crc="0" error="0.000" />)"},
    {"Code 128 control character in set A", decode_code128, "D0 94 63 DD 4F 4C 75 8",
     R"(<barcode type="128" chars="3" code="A^M" crc="0" error="0.000" />)"},
    {"EAN-13", decode_UPC, "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A",
     R"(<barcode type="UPC" chars="13" code="5901234123457" crc="0" error="0.000" />)"},
    {"EAN-13 leading digit 4", decode_UPC, "A3 59 93 7A 75 CA A8 44 91 D3 96 6A",
     R"(<barcode type="UPC" chars="13" code="4012345678901" crc="0" error="0.000" />)"},
    {"UPC-A has the leading digit 0", decode_UPC, "A3 5E AF 1A 34 6A B6 74 CD 72 76 CA",
     R"(<barcode type="UPC" chars="13" code="0036000291452" crc="0" error="0.000" />)"},
    {"EAN-8", decode_UPC, "A2 D7 BD 6E A9 DC A2 5C A",
     R"(<barcode type="UPC" chars="9" code="096385074" crc="0" error="0.000" />)"},
    {"2-digit add-on", decode_UPC_addon, "B3 29 3",
     R"(<barcode type="UPC_addon" chars="2" code="12" error="0.000" />)"},
    {"5-digit add-on, both parities", decode_UPC_addon, "B7 29 34 EA 2D 62",
     R"(<barcode type="UPC_addon" chars="5" code="52495" error="0.000" />)"},
    // Narrow and wide in the ratio 1:2, against a module estimate made for 1:3: every narrow
    // element is 16K / (13K - 1) modules wide.
    {"Code 39 with its check character", decode_39, "96 D6 D2 B5 A5 59 6D 65 6C AA CB 59 AA 96 D",
     R"(<barcode type="39" chars="9" code="*CODE39W*" crc="W" error="0.058" />)"},
};

TEST(Decoders, EncodedSymbols) {
  job_fixture f;
  for (const symbol_case &c : SYMBOLS)
    for (int scale : {1, 2, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(scale));
      EXPECT_EQ(element(c.d, widths_of_dump(c.dump, scale)), c.expected);
    }
}

// Mirrored, every left-hand digit turns from one parity set to the other; the parities read
// inverted still select the leading digit.
TEST(Decoders, InvertedParitiesGiveTheSameLeadingDigit) {
  job_fixture f;
  std::vector<int> w = widths_of_dump("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 2);
  for (int i = 3; i < 27; i += 4) std::reverse(w.begin() + i, w.begin() + i + 4);
  EXPECT_EQ(element(decode_UPC, w),
            R"(<barcode type="UPC" chars="13" code="5901234123457" crc="0" error="0.000" />)");
}

// Widths halfway between two patterns match the first of them. "Hi" with 'H' halfway between
// the values 0 (212222, the space) and 1 (222122, '!'):
TEST(Decoders, TiesGoToTheFirstPattern) {
  job_fixture f;
  std::vector<int> w = widths_of_dump("D2 18 A2 1A 4F 4C 75 8", 2);
  const int halfway[] = {4, 3, 4, 3, 4, 4};
  for (int i = 0; i < 6; i++) w[6 + i] = halfway[i];
  EXPECT_EQ(element(decode_code128, w),
            R"(<barcode type="128" chars="2" code=" i" crc="63" error="0.033" />)");

  // EAN-13 5901234123457 with the 9 halfway between the set A patterns of 0 (3211) and 1 (2221).
  w = widths_of_dump("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 2);
  const int halfway_digit[] = {5, 4, 3, 2};
  for (int i = 0; i < 4; i++) w[3 + i] = halfway_digit[i];
  EXPECT_EQ(element(decode_UPC, w),
            R"(<barcode type="UPC" chars="13" code="5001234123457" crc="7" error="0.010" />)");
}

TEST(Decoders, WrongCheckGivesNonZeroCrc) {
  job_fixture f;
  // "Hi" with the check value 85 (124211) instead of 84.
  std::vector<int> w = widths_of_dump("D2 18 A2 1A 4F 4C 75 8", 2);
  const int value85[] = {1, 2, 4, 2, 1, 1};
  for (int i = 0; i < 6; i++) w[18 + i] = 2 * value85[i];
  EXPECT_EQ(element(decode_code128, w),
            R"(<barcode type="128" chars="2" code="Hi" crc="102" error="0.000" />)");

  // EAN-13 5901234123457 with the check digit 8 (1213).
  w = widths_of_dump("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 2);
  const int digit8[] = {1, 2, 1, 3};
  for (int i = 0; i < 4; i++) w[52 + i] = 2 * digit8[i];
  EXPECT_EQ(element(decode_UPC, w),
            R"(<barcode type="UPC" chars="13" code="5901234123458" crc="9" error="0.000" />)");

  // Code 39 AB1 with the check character L instead of M.
  w = widths_of_dump("96 D6 A5 AD 2D A5 6D A9 4B 68", 2);
  const int l[] = {1, 1, 2, 1, 1, 1, 1, 2, 2};  // nnwnnnnww
  for (int i = 0; i < 9; i++) w[40 + i] = 2 * l[i];
  EXPECT_EQ(element(decode_39, w),
            R"(<barcode type="39" chars="6" code="*AB1L*" crc="M" error="0.061" />)");
}

// One bar half a module too wide and the next gap half a module too narrow leave the module
// estimate alone and add 2 * 0.5^2 to the total error, which each decoder divides by its own
// count of compared widths (Code 39, whose narrow elements alone count, is covered above).
TEST(Decoders, ErrorIsDividedByTheComparedWidths) {
  job_fixture f;
  struct {
    const char *what;
    decoder d;
    const char *dump;
    int bar;  // index of the widened bar
    const char *error;
  } cases[] = {
      {"Code 128: n - 1 = 15", decode_code128, "D2 18 A2 1A 4F 4C 75 8", 6, "0.033"},
      {"EAN-13: 2 (n - 6) = 48", decode_UPC, "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 4, "0.010"},
      {"5-digit add-on: 2n - 12 = 20", decode_UPC_addon, "B7 29 34 EA 2D 62", 4, "0.025"},
      {"2-digit add-on: 2n - 12 = 2", decode_UPC_addon, "B3 29 3", 4, "0.250"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> w = widths_of_dump(c.dump, 2);
    w[c.bar]++;
    w[c.bar + 1]--;
    const std::string e = element(c.d, w);
    EXPECT_NE(e.find(std::string("error=\"") + c.error + "\""), std::string::npos) << e;
  }
}

TEST(Decoders, Code39WithoutMatchingRecordIsQuestionMark) {
  job_fixture f;
  // The first data character with its three outer bars wide: no character has three wide bars.
  std::vector<int> w = widths_of_dump("96 D6 A5 AD 2D A5 6D A9 4B 68", 2);
  const int three_wide_bars[] = {4, 2, 4, 2, 4, 2, 2, 2, 2};
  for (int i = 0; i < 9; i++) w[10 + i] = three_wide_bars[i];
  const std::string e = element(decode_39, w);
  EXPECT_NE(e.find(R"(code="*?B1M*")"), std::string::npos) << e;
}

TEST(Decoders, StartAndGuardChecks) {
  job_fixture f;
  // Code 128 whose first bar is as narrow as the next gap.
  std::vector<int> w = widths_of_dump("D2 18 A2 1A 4F 4C 75 8", 2);
  w[0] = 2;
  EXPECT_EQ(element(decode_code128, w), "(null)");

  const char *ean13 = "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A";
  for (int guard : {1, 29, 57}) {  // start, centre and end guard
    SCOPED_TRACE(guard);
    w = widths_of_dump(ean13, 2);
    w[guard] = 6;
    EXPECT_EQ(element(decode_UPC, w), "(null)");
  }

  const char *addon5 = "B7 29 34 EA 2D 62";
  for (int guard : {0, 2, 7, 26}) {  // start guard (its double bar too), separators
    SCOPED_TRACE(guard);
    w = widths_of_dump(addon5, 2);
    w[guard] += 3;
    EXPECT_EQ(element(decode_UPC_addon, w), "(null)");
  }
}

// Widths that no real barcode has (all zero, all one pixel) must neither crash a decoder nor
// produce an element of infinite or undefined error.
TEST(Decoders, DegenerateWidths) {
  job_fixture f;
  for (decoder d : {decode_code128, decode_UPC, decode_UPC_addon, decode_39})
    for (int n = 1; n <= 46; n++) {
      SCOPED_TRACE(n);
      EXPECT_EQ(element(d, std::vector<int>(2 * n, 0)), "(null)");
      std::vector<int> ones(2 * n, 1);
      ones.back() = 0;
      const std::string e = element(d, ones);
      EXPECT_EQ(e.find("nan"), std::string::npos) << e;
      EXPECT_EQ(e.find("inf"), std::string::npos) << e;
    }
}

TEST(Decoders, SortIsStableAndNonIncreasing) {
  const int values[] = {4, 4, 4, 9, 2, 4};
  int order[6];
  sort(values, order, 6);
  const int expected[] = {3, 0, 1, 2, 5, 4};
  for (int k = 0; k < 6; k++) EXPECT_EQ(order[k], expected[k]) << k;
}

}  // namespace
}  // namespace tavu
