/*
 * Each format test feeds character codes to decode() through expect_table() and compares the
 * returned text with a fixed expectation. The rows sit mostly at the edges of a format's rules:
 * the first and last code of a range, characters the format must escape, and the two marker codes
 * CODE_UNKNOWN and CODE_PICTURE. The last three tests look at the memory behind the returned
 * pointer instead. Built texts share a ring of eight slots, so a result holds only until the
 * eighth later call that builds one.
 */
#include "output/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/job.h"
#include "engine/pixel.h"

namespace tavu {
namespace {

// One table row. The expectation is a std::string, so comparing it with the const char * from
// decode() compares characters; two plain pointers would be compared by address.
struct decode_case {
  // An int rather than a 16-bit type, so that a row can also hold a value that is too wide, such
  // as 0x1263A in the numeric reference table.
  int code;
  std::string expected;
};

// Runs one table against one format. Each result is compared before the next call, so the rows
// cannot disturb each other although decode() reuses its buffers.
void expect_table(int format, const std::vector<decode_case> &cases) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the wrong rows. The code
  // is printed in hexadecimal: a failing 0x263A shows up as "code 263a".
  for (const decode_case &c : cases)
    EXPECT_EQ(decode(c.code, format), c.expected) << "code " << std::hex << c.code;
}

// A code up to 0xFF stays a single byte, so 0xE9 gives "\xE9". Typographic codes above that get an
// ASCII spelling, for example 0x2014 as "---", and ligatures are split into their letters. A code
// without a spelling becomes \code() with four lower-case hex digits, padded with zeros: 0x0100
// gives 0100. The neighbours 0x2010 and 0x2011 show that replacements are chosen per code and not
// for a whole range.
TEST(Decode, Latin1) {
  expect_table(FORMAT_ISO8859_1, {
                                     {0, ""},
                                     {'A', "A"},
                                     {0xE9, "\xE9"},
                                     {0xFF, "\xFF"},
                                     {0x2010, "-"},
                                     {0x2013, "--"},
                                     {0x2014, "---"},
                                     {0x2018, "`"},
                                     {0x201C, "``"},
                                     {0x201E, ",,"},
                                     {0x201F, "~"},
                                     {0x2022, "*"},
                                     {0x2026, "..."},
                                     {0x2027, "-"},
                                     {0x2030, "%%"},
                                     {0x203A, ">"},
                                     {0x20AC, "EUR"},
                                     {CODE_UNKNOWN, "_"},
                                     {CODE_PICTURE, "_"},
                                     {0xFB00, "ff"},
                                     {0xFB03, "ffi"},
                                     {0xFB04, "ffl"},
                                     {0xFB06, "st"},
                                     {0x0100, "\\code(0100)"},
                                     {0x2011, "\\code(2011)"},
                                     {0x263A, "\\code(263a)"},
                                 });
}

// Characters with a meaning in TeX are escaped, and accented letters are put together from an
// accent command and the base letter. Greek capitals that look like Latin ones use the Latin
// letter (913 gives "A"), while the others need math mode. Codes without a rule end up as
// \symbol{} with the decimal number, so 0x263A gives 9786. Code 930 is a hole between two Greek
// capitals and must take that way too.
TEST(Decode, Tex) {
  // Backslashes and quotes are doubled up by C++ here: "\\\"A" stands for the three characters
  // \"A. CODE_UNKNOWN needs "\\_", since a bare underscore is special in TeX, whereas the other
  // formats that print a mark for it can use "_" or "(?)".
  expect_table(FORMAT_TEX, {
                               {0, ""},
                               {'"', "\""},
                               {'a', "a"},
                               {'[', "["},
                               {'|', "|"},
                               {'#', "\\#"},
                               {'%', "\\%"},
                               {'\\', "$\\backslash$"},
                               {'^', "\\^{}"},
                               {'_', "\\_"},
                               {'{', "\\{"},
                               {'~', "\\~{}"},
                               {1, "\\symbol{1}"},
                               {127, "\\symbol{127}"},
                               {160, "~"},
                               {168, "\""},
                               {170, "$^{\\underbar{a}}$"},
                               {173, "\\-"},
                               {180, "\\( \\prime \\)"},
                               {184, "\\,"},
                               {189, "\\( 1\\over 2 \\)"},
                               {191, "?'"},
                               {0xC0, "\\`A"},
                               {0xC1, "\\'A"},
                               {0xC2, "\\^A"},
                               {0xC3, "\\~A"},
                               {0xC4, "\\\"A"},
                               {0xC5, "\\AA"},
                               {0xC7, "\\C"},
                               {0xCF, "\\\"I"},
                               {0xD0, "~"},
                               {0xD1, "\\~N"},
                               {0xD6, "\\\"O"},
                               {0xD7, "$\\times$"},
                               {0xD8, "\\O"},
                               {0xDD, "\\'Y"},
                               {0xDE, "~"},
                               {0xDF, "\\ss"},
                               {0xE4, "\\\"a"},
                               {0xE8, "\\`e"},
                               {0xF1, "\\~n"},
                               {0xF7, "$\\div$"},
                               {0xFC, "\\\"u"},
                               {0xFD, "\\'y"},
                               {0xFE, "~"},
                               {0xFF, "\\\"y"},
                               {269, "\\v{c}"},
                               {381, "\\v{Z}"},
                               {913, "A"},
                               {915, "\\( \\Gamma \\)"},
                               {929, "P"},
                               {930, "\\symbol{930}"},
                               {931, "\\( \\Sigma \\)"},
                               {937, "\\( \\Omega \\)"},
                               {938, "~"},
                               {945, "\\( \\alpha \\)"},
                               {962, "\\( \\varsigma \\)"},
                               {966, "\\( \\varphi \\)"},
                               {969, "\\( \\omega \\)"},
                               {977, "\\( \\vartheta \\)"},
                               {981, "\\( \\phi \\)"},
                               {0x201A, "\\glq{}"},
                               {0x201E, "\\glqq{}"},
                               {0x2023, "$\\blacktriangleright$"},
                               {0x2027, "\\-"},
                               {0x2030, "~"},
                               {0x20AC, "\\euro"},
                               {CODE_UNKNOWN, "\\_"},
                               {CODE_PICTURE, "(PICTURE)"},
                               {0xFB02, "fl"},
                               {0x263A, "\\symbol{9786}"},
                           });
}

// Codes 10, 12 and 13 each turn into a line break of their own, so a CR LF pair would give two.
// Codes with a named entity use the name, even above Latin-1 as with 258 and 462; the rest fall
// back to a decimal reference. Ligatures are not split as in the Latin-1 and TeX formats: 0xFB01
// becomes 64257. A picture turns into a comment, which a browser does not show.
TEST(Decode, Html) {
  expect_table(FORMAT_HTML, {
                                {0, ""},
                                {10, "<br />"},
                                {12, "<br />"},
                                {13, "<br />"},
                                {9, "&#9;"},
                                {' ', " "},
                                {'"', "&quot;"},
                                {'&', "&amp;"},
                                {'\'', "&apos;"},
                                {'<', "&lt;"},
                                {'=', "="},
                                {'>', "&gt;"},
                                {'~', "~"},
                                {127, "&#127;"},
                                {160, "<nobr />"},
                                {161, "&iexcl;"},
                                {170, "&ordf;"},
                                {173, "&shy;"},
                                {183, "&middot;"},
                                {184, "&cedil;"},
                                {208, "&ETH;"},
                                {215, "&times;"},
                                {222, "&THORN;"},
                                {223, "&szlig;"},
                                {240, "&eth;"},
                                {247, "&divide;"},
                                {254, "&thorn;"},
                                {255, "&yuml;"},
                                {258, "&Abreve;"},
                                {462, "&acaron;"},
                                {0x20AC, "&euro;"},
                                {CODE_UNKNOWN, "_"},
                                {CODE_PICTURE, "<!--PICTURE-->"},
                                {0xFB01, "&#64257;"},
                                {0x263A, "&#9786;"},
                            });
}

// XML predefines only five entity names, so 0xE9 cannot use a name as in HTML and becomes a
// numeric reference. The number is hexadecimal with at least three digits: 7 gives 007, 0xE9 gives
// 0e9 and 0x263A keeps its four digits. The picture mark is plain text here, not a comment.
TEST(Decode, Xml) {
  expect_table(FORMAT_XML, {
                               {0, ""},
                               {13, "<br />"},
                               {7, "&#x007;"},
                               {'&', "&amp;"},
                               {'>', "&gt;"},
                               {'z', "z"},
                               {160, "<nobr />"},
                               {0xE9, "&#x0e9;"},
                               {CODE_UNKNOWN, "_"},
                               {CODE_PICTURE, "(PICTURE)"},
                               {0x263A, "&#x263a;"},
                           });
}

// This format has no exceptions: code 0, plain letters and the markers become decimal references
// as well. The expected texts therefore also fix the values of the markers, 57344 (0xE000) for
// CODE_UNKNOWN and 57345 (0xE001) for CODE_PICTURE. Changing either constant breaks these rows.
TEST(Decode, NumericReferencesForEveryCode) {
  expect_table(FORMAT_NCR, {
                               {0, "&#0;"},
                               {0x41, "&#65;"},
                               {CODE_UNKNOWN, "&#57344;"},
                               {CODE_PICTURE, "&#57345;"},
                               {0xFFFF, "&#65535;"},
                               // Codes are taken as unsigned 16-bit values.
                               {0x1263A, "&#9786;"},
                           });
}

// The rows sit on both sides of each change in length: 0x7F is the last code with one byte, 0x80
// to 0x7FF take two, and 0x800 to 0xFFFF take three. For 0xE9 the upper bits 00011 go into C3 and
// the lower six, 101001, into A9. The markers are caught before encoding and give "_", otherwise
// they would come out as private-use characters.
TEST(Decode, Utf8) {
  expect_table(FORMAT_UTF8, {
                                {0, ""},
                                {'A', "A"},
                                {0x7F, "\x7F"},
                                {0x80, "\xC2\x80"},
                                {0xE9, "\xC3\xA9"},
                                {0x7FF, "\xDF\xBF"},
                                {0x800, "\xE0\xA0\x80"},
                                {0x20AC, "\xE2\x82\xAC"},
                                {0xFB01, "\xEF\xAC\x81"},
                                {0xFFFF, "\xEF\xBF\xBF"},
                                {CODE_UNKNOWN, "_"},
                                {CODE_PICTURE, "_"},
                            });
}

// Newline and the codes from space to 127 pass unchanged. Others are written in parentheses as
// hex, with two digits up to 0xFF and four from 0x100 on. Code 0 is visible here, where most
// formats give an empty text. The messages expected from setac() show codes in this same form.
TEST(Decode, Ascii) {
  expect_table(FORMAT_ASCII, {
                                 {0, "(0x00)"},
                                 {7, "(0x07)"},
                                 {10, "\n"},
                                 {13, "(0x0d)"},
                                 {' ', " "},
                                 {127, "\x7F"},
                                 {128, "(0x80)"},
                                 {0xE9, "(0xe9)"},
                                 {0x100, "(0x0100)"},
                                 {0x263A, "(0x263a)"},
                                 {CODE_UNKNOWN, "(?)"},
                                 {CODE_PICTURE, "(?)"},
                             });
}

// A format number that decode() does not know must not fail or return nothing; it gives the same
// text as FORMAT_UTF8, including "_" for a picture. The values cover small, negative and large
// numbers.
TEST(Decode, UnknownFormatsAreUtf8) {
  for (int format : {7, 9, -1, 1000}) {
    EXPECT_EQ(decode(0xE9, format), std::string("\xC3\xA9")) << "format " << format;
    EXPECT_EQ(decode(0x20AC, format), std::string("\xE2\x82\xAC")) << "format " << format;
    EXPECT_EQ(decode(CODE_PICTURE, format), std::string("_")) << "format " << format;
  }
}

// Fixes how long a caller may keep a pointer from decode(). Code that collects more than eight
// built results before using them has to copy the texts.
TEST(Decode, BuiltResultSurvivesSevenCallsAndIsOverwrittenByTheEighth) {
  // Takes one slot of the ring; the pointer is kept without copying the text.
  const char *first = decode(0xE9, FORMAT_UTF8);
  // The text "(0x263a)" has to be built, so each of these calls uses up a slot. Together with the
  // first call all eight slots are now taken, and the first text is still whole.
  for (int i = 0; i < 7; ++i) decode(0x263A, FORMAT_ASCII);
  EXPECT_EQ(first, std::string("\xC3\xA9"));
  const char *ninth = decode('Z', FORMAT_UTF8);
  // Both sides are const char *, so this compares addresses: the ring has come round to the first
  // slot.
  EXPECT_EQ(first, ninth);
  // The old pointer now reads the new text, which is what a caller would see after holding a
  // result too long.
  EXPECT_EQ(first, std::string("Z"));
}

// Texts that do not depend on the code's value are constants, so a pointer to one stays good
// however many calls follow.
TEST(Decode, FixedTextsAreNotTakenFromTheRing) {
  const char *fixed = decode(CODE_PICTURE, FORMAT_HTML);
  // Sixteen built results go round the ring of eight twice, so a fixed text that did sit in a slot
  // would have been overwritten.
  for (int i = 0; i < 16; ++i) decode(0x263A, FORMAT_TEX);
  EXPECT_EQ(fixed, std::string("<!--PICTURE-->"));
}

// A short result must not leave the tail of an earlier, longer one in its slot.
TEST(Decode, BuiltResultsAreTerminatedInAReusedSlot) {
  struct reuse_case {
    int code;
    int format;
    std::string expected;
  };
  // The rows cover the different ways in which a short text is built: two and three UTF-8 bytes, a
  // TeX accent, a single plain character, and the empty text for code 0.
  const reuse_case cases[] = {
      {0x20AC, FORMAT_UTF8, "\xE2\x82\xAC"}, {0xE9, FORMAT_UTF8, "\xC3\xA9"},
      {0xE4, FORMAT_TEX, "\\\"a"},           {'x', FORMAT_ASCII, "x"},
      {0xE9, FORMAT_ISO8859_1, "\xE9"},      {0, FORMAT_ISO8859_1, ""},
  };
  for (const reuse_case &c : cases) {
    // Fills all eight slots with the 13 characters of "\symbol{9786}", so that whichever slot
    // comes next holds a longer text. If 0xE9 were then written without its terminator, the result
    // would read "\xE9" followed by "symbol{9786}".
    for (int i = 0; i < 8; ++i) decode(0x263A, FORMAT_TEX);
    EXPECT_EQ(decode(c.code, c.format), c.expected)
        << "code " << std::hex << c.code << " format " << c.format;
  }
}

}  // namespace
}  // namespace tavu
