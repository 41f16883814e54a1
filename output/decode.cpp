// Character codes in the seven output encodings.
#include "output/decode.h"

#include <cstdio>
#include <iterator>

#include "engine/job.h"
#include "engine/pixel.h"

namespace tavu {
namespace {

// Turns a 16-bit character code into the byte string that stands for it in one of seven output
// encodings. The entry point at the end takes a slot from a shared ring, cuts the code to 16 bits
// and hands both to one function per encoding. These functions try their cases in order, roughly
// from characters that stand for themselves through fixed texts and tables to a numeric form that
// takes whatever is left. A result is either a string literal, which stays valid for good, or text
// built in the slot, which a later call overwrites. No path returns null, but code 0 gives an
// empty string in several encodings.
constexpr int RING_SLOTS = 8;
// The longest text built here is the TeX fallback for 65535, "\symbol{65535}", with 14 characters
// and the terminator. A longer pattern has to be checked against this size, because snprintf would
// cut it and the direct byte writes have no check.
constexpr int SLOT_SIZE = 32;

// Built results live here; callers copy them before eight further calls.
char ring[RING_SLOTS][SLOT_SIZE];
// Index of the slot handed out last, not of the next free one.
int ring_pos = 0;

// With codes limited to 16 bits, three UTF-8 bytes are enough and the numeric fallbacks have a
// bounded length.
constexpr unsigned CODE_MASK = 0xFFFF;
constexpr unsigned LATIN1_LAST = 255;
constexpr unsigned ASCII_LAST = 0x7F;
constexpr unsigned UTF8_TWO_BYTE_LAST = 0x7FF;

constexpr unsigned LIGATURE_FIRST = 0xFB00;
constexpr unsigned LIGATURE_LAST = 0xFB06;
// Indexed by the distance from LIGATURE_FIRST, so the order is fixed: 0xFB03 gives index 3, "ffi".
// The last two codes share the spelling "st".
constexpr const char *LIGATURES[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

// Advances before it hands out, wrapping from slot 7 to slot 0. Several results can therefore be
// used in one expression, as out_b does with three decoded codes in a single fprintf.
char *next_slot() {
  ring_pos = (ring_pos + 1) % RING_SLOTS;
  char *slot = ring[ring_pos];
  // Only the first three bytes are cleared; the rest may still hold an older, longer text. Any
  // function that fills three bytes has to write its own terminator.
  slot[0] = slot[1] = slot[2] = '\0';
  return slot;
}

// Code 0 produces an empty string here, and codes above 127 become one raw byte, which only the
// Latin-1 output makes use of.
const char *single_byte(char *slot, unsigned c) {
  slot[0] = static_cast<char>(c);
  slot[1] = '\0';
  return slot;
}

// Returns null outside the range so that callers can go on to their next case. Latin-1 and TeX use
// it; the other encodings keep the ligature as a single code.
const char *ligature(unsigned c) {
  if (c >= LIGATURE_FIRST && c <= LIGATURE_LAST) return LIGATURES[c - LIGATURE_FIRST];
  return nullptr;
}

bool is_unknown_or_picture(unsigned c) {
  return c == CODE_UNKNOWN || c == CODE_PICTURE;
}

// ISO-8859-1: Latin-1 as it is, typographic signs spelled in ASCII.
const char *punctuation_latin1(unsigned c) {
  switch (c) {
    case 0x2010:
    case 0x2027:
      return "-";
    case 0x2012:
    case 0x2013:
      return "--";
    case 0x2014:
      return "---";
    case 0x2018:
      return "`";
    case 0x2019:
      return "'";
    case 0x201A:
      return ",";
    case 0x201B:
    case 0x201F:
      return "~";
    case 0x201C:
      return "``";
    case 0x201D:
      return "''";
    case 0x201E:
      return ",,";
    case 0x2020:
      return "+";
    case 0x2021:
    case 0x2022:
    case 0x2023:
      return "*";
    case 0x2026:
      return "...";
    case 0x2030:
      return "%%";
    case 0x2039:
      return "<";
    case 0x203A:
      return ">";
    case 0x20AC:
      return "EUR";
    default:
      return nullptr;
  }
}

const char *decode_latin1(unsigned c, char *slot) {
  if (c <= LATIN1_LAST) return single_byte(slot, c);
  // The remaining steps see only codes above 255. Each helper answers null for a code it does not
  // know, and the hexadecimal form catches the rest: 0x0416 becomes "\code(0416)".
  if (const char *s = punctuation_latin1(c)) return s;
  if (is_unknown_or_picture(c)) return "_";
  if (const char *s = ligature(c)) return s;
  std::snprintf(slot, SLOT_SIZE, "\\code(%04x)", c);
  return slot;
}

// TeX.
bool tex_plain(unsigned c) {
  // The gaps in these ranges are the characters special to TeX, 35 to 38, 92, 94, 95, 123, 125 and
  // 126, which tex_fixed spells out. A character taken out of this test needs an entry there, or
  // it ends up as a \symbol number.
  return (c >= 32 && c <= 34) || (c >= 39 && c <= 91) || c == 93 || (c >= 96 && c <= 122) ||
         c == 124;
}

// CODE_UNKNOWN and CODE_PICTURE are labels in this switch, so they must differ from each other and
// from every other label or the code does not compile.
const char *tex_fixed(unsigned c) {
  switch (c) {
    case 35:
      return "\\#";
    case 36:
      return "\\$";
    case 37:
      return "\\%";
    case 38:
      return "\\&";
    case 92:
      return "$\\backslash$";
    case 94:
      return "\\^{}";
    case 95:
    case CODE_UNKNOWN:
      return "\\_";
    case 123:
      return "\\{";
    case 125:
      return "\\}";
    case 126:
      return "\\~{}";
    // No TeX form.
    case 160:
    case 208:
    case 222:
    case 240:
    case 254:
    // The codes 938 to 944 lie between the two Greek tables and 970 to 974 behind the second, so
    // without these labels they would be written as \symbol numbers.
    case 938:
    case 939:
    case 940:
    case 941:
    case 942:
    case 943:
    case 944:
    case 970:
    case 971:
    case 972:
    case 973:
    case 974:
    case 976:
    case 978:
    case 979:
    case 980:
    case 0x2011:
    case 0x2015:
    case 0x201B:
    case 0x201F:
    case 0x2030:
      return "~";
    // Latin-1 signs.
    case 161:
      return "!'";
    case 162:
      return "\\textcent";
    case 163:
      return "\\pounds";
    case 164:
      return "\\textcurrency";
    case 165:
      return "\\textyen";
    case 166:
      return "\\textbrokenbar";
    case 167:
      return "\\S";
    case 168:
      return "\"";
    case 169:
      return "\\copyright";
    case 170:
      return "$^{\\underbar{a}}$";
    case 171:
      return "\\flqq{}";
    case 172:
      return "$\\lnot$";
    case 173:
    case 0x2027:
      return "\\-";
    case 174:
      return "\\textregistered";
    case 175:
      return "\\textasciimacron";
    case 176:
      return "$^{o}$";
    case 177:
      return "$\\pm$";
    case 178:
      return "$^{2}$";
    case 179:
      return "$^{3}$";
    case 180:
      return "\\( \\prime \\)";
    case 181:
      return "$\\mu$";
    case 182:
      return "\\P";
    case 183:
      return "$\\cdot$";
    case 184:
      return "\\,";
    case 185:
      return "$^{1}$";
    case 186:
      return "$^{\\underbar{o}}$";
    case 187:
      return "\\frqq{}";
    case 188:
      return "\\( 1\\over 4 \\)";
    case 189:
      return "\\( 1\\over 2 \\)";
    case 190:
      return "\\( 3\\over 4 \\)";
    case 191:
      return "?'";
    case 215:
      return "$\\times$";
    case 247:
      return "$\\div$";
    // Latin-1 letters without an accent command.
    case 197:
      return "\\AA";
    case 198:
      return "\\AE";
    case 199:
      return "\\C";
    case 216:
      return "\\O";
    case 223:
      return "\\ss";
    case 229:
      return "\\aa";
    case 230:
      return "\\ae";
    case 231:
      return "\\c";
    case 248:
      return "\\o";
    // Carons.
    case 268:
      return "\\v{C}";
    case 269:
      return "\\v{c}";
    case 282:
      return "\\v{E}";
    case 283:
      return "\\v{e}";
    case 352:
      return "\\v{S}";
    case 353:
      return "\\v{s}";
    case 381:
      return "\\v{Z}";
    case 382:
      return "\\v{z}";
    // Greek variants.
    case 977:
      return "\\( \\vartheta \\)";
    case 981:
      return "\\( \\phi \\)";
    case 982:
      return "\\( \\varpi \\)";
    // Punctuation.
    case 0x2010:
      return "-";
    case 0x2012:
    case 0x2013:
      return "--";
    case 0x2014:
      return "---";
    case 0x2018:
      return "`";
    case 0x2019:
      return "'";
    case 0x201A:
      return "\\glq{}";
    case 0x201C:
      return "``";
    case 0x201D:
      return "''";
    case 0x201E:
      return "\\glqq{}";
    case 0x2020:
      return "\\dag";
    case 0x2021:
      return "\\ddag";
    case 0x2022:
      return "$\\bullet$";
    case 0x2023:
      return "$\\blacktriangleright$";
    case 0x2026:
      return "\\ldots";
    case 0x2039:
      return "\\flq{}";
    case 0x203A:
      return "\\frq{}";
    case 0x20AC:
      return "\\euro";
    case CODE_PICTURE:
      return "(PICTURE)";
    default:
      return nullptr;
  }
}

// Accented Latin-1 letters 192..255 are written as backslash, accent, base letter. A '.' in
// the accent row marks a code handled by the fixed texts above.
constexpr unsigned TEX_LETTERS_FIRST = 192;
// Read in parallel with TEX_BASE at the same index. Code 233 has index 41, where the rows hold '
// and e, giving \'e.
constexpr char TEX_ACCENT[] =
    "`'^~\"..."    // 192..199
    "`'^\"`'^\""   // 200..207
    ".~`'^~\"."    // 208..215
    ".`'^\"'.."    // 216..223
    "`'^~\"..."    // 224..231
    "`'^\"`'^\""   // 232..239
    ".~`'^~\"."    // 240..247
    ".`'^\"'.\"";  // 248..255
constexpr char TEX_BASE[] =
    "AAAAAAAC"
    "EEEEIIII"
    ".NOOOOO."
    ".UUUUY.."
    "aaaaaaac"
    "eeeeiiii"
    ".nooooo."
    ".uuuuy.y";
// The 64 letters and the terminating null of the literal make 65, hence the 2. A character lost or
// added in a row would shift all the letters after it.
static_assert(sizeof TEX_ACCENT == LATIN1_LAST - TEX_LETTERS_FIRST + 2);
static_assert(sizeof TEX_BASE == LATIN1_LAST - TEX_LETTERS_FIRST + 2);

constexpr unsigned GREEK_CAPITAL_FIRST = 913;
constexpr unsigned GREEK_CAPITAL_LAST = 937;
// 930 is not assigned.
constexpr const char *TEX_GREEK_CAPITALS[] = {
    "A",
    "B",
    "\\( \\Gamma \\)",
    "\\( \\Delta \\)",
    "E",
    "Z",
    "H",
    "\\( \\Theta \\)",
    "I",
    "K",
    "\\( \\Lambda \\)",
    "M",
    "N",
    "\\( \\Xi \\)",
    "O",
    "\\( \\Pi \\)",
    "P",
    nullptr,
    "\\( \\Sigma \\)",
    "T",
    "\\( \\Upsilon \\)",
    "\\( \\Phi \\)",
    "\\( \\Chi \\)",
    "\\( \\Psi \\)",
    "\\( \\Omega \\)",
};
// Code 930 keeps its place as a null entry; without it, Sigma and all later capitals would move
// down by one.
static_assert(std::size(TEX_GREEK_CAPITALS) == GREEK_CAPITAL_LAST - GREEK_CAPITAL_FIRST + 1);

constexpr unsigned GREEK_SMALL_FIRST = 945;
constexpr unsigned GREEK_SMALL_LAST = 969;
// The entry at index 17, code 962, is the final sigma, so the ordinary sigma follows at 963. Code
// 966 gives \varphi, while the variant 981 gives \phi in tex_fixed.
constexpr const char *TEX_GREEK_SMALL[] = {
    "\\( \\alpha \\)",   "\\( \\beta \\)",     "\\( \\gamma \\)",   "\\( \\delta \\)",
    "\\( \\epsilon \\)", "\\( \\zeta \\)",     "\\( \\eta \\)",     "\\( \\theta \\)",
    "\\( \\iota \\)",    "\\( \\kappa \\)",    "\\( \\lambda \\)",  "\\( \\mu \\)",
    "\\( \\nu \\)",      "\\( \\xi \\)",       "\\( \\omicron \\)", "\\( \\pi \\)",
    "\\( \\rho \\)",     "\\( \\varsigma \\)", "\\( \\sigma \\)",   "\\( \\tau \\)",
    "\\( \\upsilon \\)", "\\( \\varphi \\)",   "\\( \\chi \\)",     "\\( \\psi \\)",
    "\\( \\omega \\)",
};
static_assert(std::size(TEX_GREEK_SMALL) == GREEK_SMALL_LAST - GREEK_SMALL_FIRST + 1);

const char *decode_tex(unsigned c, char *slot) {
  // Without this test code 0 would reach the fallback and print as \symbol{0}.
  if (c == 0) return "";
  if (tex_plain(c)) return single_byte(slot, c);
  if (const char *s = tex_fixed(c)) return s;
  // The test for '.' keeps a placeholder from being written as an accent command.
  if (c >= TEX_LETTERS_FIRST && c <= LATIN1_LAST && TEX_ACCENT[c - TEX_LETTERS_FIRST] != '.') {
    slot[0] = '\\';
    slot[1] = TEX_ACCENT[c - TEX_LETTERS_FIRST];
    slot[2] = TEX_BASE[c - TEX_LETTERS_FIRST];
    slot[3] = '\0';
    return slot;
  }
  // The null check lets the unassigned 930 pass on to the numeric form.
  if (c >= GREEK_CAPITAL_FIRST && c <= GREEK_CAPITAL_LAST &&
      TEX_GREEK_CAPITALS[c - GREEK_CAPITAL_FIRST])
    return TEX_GREEK_CAPITALS[c - GREEK_CAPITAL_FIRST];
  if (c >= GREEK_SMALL_FIRST && c <= GREEK_SMALL_LAST)
    return TEX_GREEK_SMALL[c - GREEK_SMALL_FIRST];
  if (const char *s = ligature(c)) return s;
  std::snprintf(slot, SLOT_SIZE, "\\symbol{%u}", c);
  return slot;
}

// HTML and XML share the markup characters.
bool markup_plain(unsigned c) {
  // Leaves out the quotes, the ampersand and the angle brackets, which markup_fixed escapes, as
  // well as control codes and 127.
  return c == 32 || c == 33 || (c >= 35 && c <= 37) || (c >= 40 && c <= 59) || c == 61 ||
         (c >= 63 && c <= 126);
}

// Both markup encodings call this before their own tables, so line breaks, escapes and the mark
// for an unknown character are the same in HTML and XML.
const char *markup_fixed(unsigned c) {
  switch (c) {
    case 0:
      return "";
    case 10:
    case 12:
    case 13:
      return "<br />";
    case 34:
      return "&quot;";
    case 38:
      return "&amp;";
    case 39:
      return "&apos;";
    case 60:
      return "&lt;";
    case 62:
      return "&gt;";
    case 160:
      return "<nobr />";
    case CODE_UNKNOWN:
      return "_";
    default:
      return nullptr;
  }
}

// The table starts at 161 because markup_fixed has already answered 160.
constexpr unsigned HTML_ENTITY_FIRST = 161;
constexpr const char *HTML_LATIN1[] = {
    "&iexcl;",  "&cent;",   "&pound;",  "&curren;", "&yen;",    "&brvbar;", "&sect;",   "&uml;",
    "&copy;",   "&ordf;",   "&laquo;",  "&not;",    "&shy;",    "&reg;",    "&macr;",   "&deg;",
    "&plusmn;", "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  "&para;",   "&middot;", "&cedil;",
    "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", "&frac12;", "&frac34;", "&iquest;", "&Agrave;",
    "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",  "&Ccedil;", "&Egrave;",
    "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",  "&Iuml;",   "&ETH;",
    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;", "&Ouml;",   "&times;",  "&Oslash;",
    "&Ugrave;", "&Uacute;", "&Ucirc;",  "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",  "&agrave;",
    "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;", "&egrave;",
    "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",  "&iuml;",   "&eth;",
    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",   "&divide;", "&oslash;",
    "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",
};
// Entries are found by position: code 233 has index 72, "&eacute;". The check catches a missing or
// surplus entry, but not two that are swapped.
static_assert(std::size(HTML_LATIN1) == LATIN1_LAST - HTML_ENTITY_FIRST + 1);

// Named forms for some codes above Latin-1. The picture mark is an HTML comment, so a browser
// displays nothing for it.
const char *html_extra(unsigned c) {
  switch (c) {
    case 258:
      return "&Abreve;";
    case 259:
      return "&abreve;";
    case 268:
      return "&Ccaron;";
    case 269:
      return "&ccaron;";
    case 282:
      return "&Ecaron;";
    case 283:
      return "&ecaron;";
    case 352:
      return "&Scaron;";
    case 353:
      return "&scaron;";
    case 381:
      return "&Zcaron;";
    case 382:
      return "&zcaron;";
    case 462:
      return "&acaron;";
    case 0x20AC:
      return "&euro;";
    case CODE_PICTURE:
      return "<!--PICTURE-->";
    default:
      return nullptr;
  }
}

const char *decode_html(unsigned c, char *slot) {
  if (markup_plain(c)) return single_byte(slot, c);
  if (const char *s = markup_fixed(c)) return s;
  if (c >= HTML_ENTITY_FIRST && c <= LATIN1_LAST) return HTML_LATIN1[c - HTML_ENTITY_FIRST];
  if (const char *s = html_extra(c)) return s;
  // Decimal reference for everything without a name: 0x2014 becomes "&#8212;".
  std::snprintf(slot, SLOT_SIZE, "&#%u;", c);
  return slot;
}

// XML predefines only the five markup entities, so Latin-1 letters go out as numbers instead of
// the HTML names. The hexadecimal number has at least three digits: 233 becomes "&#x0e9;".
const char *decode_xml(unsigned c, char *slot) {
  if (markup_plain(c)) return single_byte(slot, c);
  if (const char *s = markup_fixed(c)) return s;
  if (c == CODE_PICTURE) return "(PICTURE)";
  std::snprintf(slot, SLOT_SIZE, "&#x%03x;", c);
  return slot;
}

// No character is exempt: 'A' becomes "&#65;", code 0 becomes "&#0;", and unknown characters and
// pictures appear under their own code numbers.
const char *decode_ncr(unsigned c, char *slot) {
  std::snprintf(slot, SLOT_SIZE, "&#%u;", c);
  return slot;
}

const char *decode_utf8(unsigned c, char *slot) {
  // This has to come first, since the two marks are ordinary numbers and would otherwise be
  // encoded as if they were characters.
  if (is_unknown_or_picture(c)) return "_";
  if (c <= ASCII_LAST) return single_byte(slot, c);
  if (c <= UTF8_TWO_BYTE_LAST) {
    // The top five bits go into the lead byte and the low six into the second: 233 becomes C3 A9.
    slot[0] = static_cast<char>(0xC0 | (c >> 6));
    slot[1] = static_cast<char>(0x80 | (c & 0x3F));
    slot[2] = '\0';
    return slot;
  }
  // Four, six and six bits are spread over three bytes: 0x20AC becomes E2 82 AC.
  slot[0] = static_cast<char>(0xE0 | (c >> 12));
  slot[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  slot[2] = static_cast<char>(0x80 | (c & 0x3F));
  slot[3] = '\0';
  return slot;
}

// Used for the listings on standard error. Codes that are not printable stay visible as numbers: 0
// gives "(0x00)" instead of an empty string, and 233 gives "(0xe9)".
const char *decode_ascii(unsigned c, char *slot) {
  if (c == 10 || (c >= 32 && c <= 127)) return single_byte(slot, c);
  if (is_unknown_or_picture(c)) return "(?)";
  if (c <= LATIN1_LAST)
    std::snprintf(slot, SLOT_SIZE, "(0x%02x)", c);
  else
    std::snprintf(slot, SLOT_SIZE, "(0x%04x)", c);
  return slot;
}

}  // namespace

const char *decode(int code, int format) {
  // A slot is taken on every call, even when the answer turns out to be a literal, so the lifetime
  // of a built text is counted in calls and not in built texts.
  char *slot = next_slot();
  // The conversion to unsigned makes the mask well defined for negative codes: -1 becomes 0xFFFF.
  // Higher bits are dropped, so 0x1F600 is treated as 0xF600.
  const unsigned c = static_cast<unsigned>(code) & CODE_MASK;
  switch (format) {
    case FORMAT_ISO8859_1:
      return decode_latin1(c, slot);
    case FORMAT_TEX:
      return decode_tex(c, slot);
    case FORMAT_HTML:
      return decode_html(c, slot);
    case FORMAT_XML:
      return decode_xml(c, slot);
    case FORMAT_NCR:
      return decode_ncr(c, slot);
    case FORMAT_ASCII:
      return decode_ascii(c, slot);
    default:
      return decode_utf8(c, slot);
  }
}

}  // namespace tavu
