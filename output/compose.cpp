// Composition of a base character with a diacritic modifier into one precomposed code.
#include "output/compose.h"

#include <cstdio>
#include <span>

#include "engine/pixel.h"

namespace tavu {

int warn = 0;

namespace {

constexpr int MOD_NONE = 0;
// Treated like no modifier at all: the base is returned before any lookup.
constexpr int MOD_SPACE = 32;
// Plain ASCII signs that recognizers report for a diacritic they could not tell apart.
constexpr int MOD_QUOTATION_MARK = 34;
constexpr int MOD_APOSTROPHE = 39;
constexpr int MOD_LIGATURE_CAPITAL_E = 69;

constexpr int ASCII_LAST = 127;

// Both members are int because results go beyond one byte, such as 376 for Y with diaeresis, and a
// base may itself be a composed code such as 230.
struct composition {
  int base;
  int result;
};

constexpr composition DIAERESIS[] = {
    {'O', 214}, {'A', 196}, {'E', 203}, {'I', 207}, {'U', 220}, {'Y', 376},
    {'a', 228}, {'e', 235}, {'i', 239}, {'o', 246}, {'u', 252}, {'y', 255},
};

constexpr composition ACUTE_ACCENT[] = {
    {'O', 211}, {'A', 193}, {'C', 262}, {'E', 201}, {'G', 500}, {'I', 205}, {'L', 313},
    {'N', 323}, {'R', 340}, {'S', 346}, {'U', 218}, {'Y', 221}, {'Z', 377}, {'a', 225},
    {'c', 263}, {'e', 233}, {'g', 501}, {'i', 237}, {'l', 314}, {'n', 324}, {'o', 243},
    {'r', 341}, {'s', 347}, {'u', 250}, {'y', 253}, {'z', 378}, {198, 508}, {230, 509},
};

constexpr composition CIRCUMFLEX_ACCENT[] = {
    {'O', 212}, {'A', 194}, {'C', 264}, {'E', 202}, {'G', 284}, {'H', 292}, {'I', 206}, {'J', 308},
    {'S', 348}, {'U', 219}, {'W', 372}, {'Y', 374}, {'a', 226}, {'c', 265}, {'e', 234}, {'g', 285},
    {'h', 293}, {'i', 238}, {'j', 309}, {'o', 244}, {'s', 349}, {'u', 251}, {'w', 373}, {'y', 375},
};

constexpr composition GRAVE_ACCENT[] = {
    {'O', 210}, {'A', 192}, {'E', 200}, {'I', 204}, {'N', 504}, {'U', 217},
    {'a', 224}, {'e', 232}, {'i', 236}, {'n', 505}, {'o', 242}, {'u', 249},
};

constexpr composition TILDE[] = {
    {'O', 213}, {'A', 195}, {'I', 296}, {'N', 209}, {'U', 360},
    {'a', 227}, {'i', 297}, {'n', 241}, {'o', 245}, {'u', 361},
};

// A space is a real base here and yields 713, a macron standing alone.
constexpr composition MACRON[] = {
    {' ', 713}, {'A', 256}, {'E', 274}, {'I', 298}, {'O', 332}, {'U', 362}, {'Y', 562}, {'a', 257},
    {'e', 275}, {'i', 299}, {'o', 333}, {'u', 363}, {'y', 563}, {198, 482}, {230, 483},
};

constexpr composition CEDILLA[] = {
    {'C', 199},
    {'c', 231},
};

constexpr composition CARON[] = {
    {'O', 465}, {'A', 461}, {'C', 268}, {'E', 282}, {'I', 463}, {'S', 352}, {'U', 467}, {'Z', 381},
    {'a', 462}, {'c', 269}, {'e', 283}, {'i', 464}, {'o', 466}, {'s', 353}, {'u', 468}, {'z', 382},
};

constexpr composition BREVE[] = {
    {'A', 258}, {'E', 276}, {'G', 286}, {'I', 300}, {'O', 334}, {'U', 364},
    {'a', 259}, {'e', 277}, {'g', 287}, {'i', 301}, {'o', 335}, {'u', 365},
};

// Results may fall back into ASCII: a comma with a dot above becomes a semicolon, a full stop
// becomes a colon.
constexpr composition DOT_ABOVE[] = {
    {',', ';'}, {'.', ':'}, {'A', 550}, {'C', 266}, {'E', 278}, {'G', 288},
    {'I', 304}, {'O', 558}, {'Z', 379}, {'a', 551}, {'c', 267}, {'e', 279},
    {'g', 289}, {'o', 559}, {'z', 380}, {305, 'i'},  // dotless i
};

constexpr composition RING_ABOVE[] = {
    {'A', 197},
    {'U', 366},
    {'a', 229},
    {'u', 367},
};

// The case of the result follows the base alone, since compose() maps a capital E modifier to the
// same row: 'a' with 'E' gives 230.
constexpr composition LIGATURE_E[] = {
    {'O', 338},
    {'A', 198},
    {'a', 230},
    {'o', 339},
};

// The base Latin letter names the Greek letter; '&' stands for the final sigma.
constexpr composition GREEK[] = {
    {'&', 962}, {'A', 913}, {'B', 914}, {'G', 915}, {'D', 916}, {'E', 917}, {'Z', 918},
    {'H', 919}, {'Q', 920}, {'I', 921}, {'K', 922}, {'L', 923}, {'M', 924}, {'N', 925},
    {'X', 926}, {'O', 927}, {'P', 928}, {'R', 929}, {'S', 931}, {'T', 932}, {'Y', 933},
    {'F', 934}, {'C', 935}, {'V', 936}, {'W', 937}, {'a', 945}, {'b', 946}, {'g', 947},
    {'d', 948}, {'e', 949}, {'z', 950}, {'h', 951}, {'q', 952}, {'i', 953}, {'k', 954},
    {'l', 955}, {'m', 956}, {'n', 957}, {'x', 958}, {'o', 959}, {'p', 960}, {'r', 961},
    {'s', 963}, {'t', 964}, {'y', 965}, {'f', 966}, {'c', 967}, {'v', 968}, {'w', 969},
};

struct modifier_row {
  int modifier;
  const char *name;  // as the warnings name it; the ligature message has no name
  // A view, not a copy: the tables differ in length and have static storage, so the span stays
  // valid for the whole run.
  std::span<const composition> entries;
};

// A table is reachable only through its row here; a new modifier needs both.
constexpr modifier_row ROWS[] = {
    {MOD_DIAERESIS, "DIAERESIS", DIAERESIS},
    {MOD_ACUTE_ACCENT, "ACUTE_ACCENT", ACUTE_ACCENT},
    {MOD_CIRCUMFLEX_ACCENT, "CIRCUMFLEX_ACCENT", CIRCUMFLEX_ACCENT},
    {MOD_GRAVE_ACCENT, "GRAVE_ACCENT", GRAVE_ACCENT},
    {MOD_TILDE, "TILDE", TILDE},
    {MOD_MACRON, "MACRON", MACRON},
    {MOD_CEDILLA, "CEDILLA", CEDILLA},
    {MOD_CARON, "CARON", CARON},
    {MOD_BREVE, "BREVE", BREVE},
    {MOD_DOT_ABOVE, "DOT_ABOVE", DOT_ABOVE},
    {MOD_RING_ABOVE, "RING_ABOVE", RING_ABOVE},
    {MOD_LIGATURE_E, nullptr, LIGATURE_E},
    {MOD_GREEK, "GREEK", GREEK},
};

// Linear search; null means the modifier has no table, which compose() must test before using the
// row.
const modifier_row *find_row(int modifier) {
  for (const modifier_row &row : ROWS)
    if (row.modifier == modifier) return &row;
  return nullptr;
}

void report_undefined(const modifier_row &row, int main) {
  const unsigned code = static_cast<unsigned>(main);
  switch (row.modifier) {
    case MOD_DIAERESIS:
      std::fprintf(stderr, " COMPOSE: DIAERESIS+%04x (%c) not defined\n", code, main);
      break;
    // Needs its own case because this row's name is null and the default branch prints the name
    // with %s.
    case MOD_LIGATURE_E:
      std::fprintf(stderr, " COMPOSE: %04x+e/E not defined\n", code);
      break;
    case MOD_GREEK:
      std::fprintf(stderr, " COMPOSE: GREEK %04x not defined\n", code);
      break;
    default:
      std::fprintf(stderr, " COMPOSE: %s+%04x not defined\n", row.name, code);
      break;
  }
}

}  // namespace

int compose(int main, int modifier) {
  // Comes first so that these two codes pass through untouched, without a warning, whatever the
  // modifier.
  if (main == CODE_UNKNOWN || main == CODE_PICTURE) return main;
  // Only a notice: the lookup still runs, and 230 with an acute accent goes on to give 509.
  if (main > ASCII_LAST && modifier != MOD_NONE && modifier != MOD_SPACE && warn)
    std::fprintf(stderr, "# Warning compose %04x + %04x>127\n", static_cast<unsigned>(modifier),
                 static_cast<unsigned>(main));
  if (modifier == MOD_NONE || modifier == MOD_SPACE) return main;

  if (modifier == MOD_APOSTROPHE) {
    std::fprintf(stderr, "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT");
    modifier = MOD_ACUTE_ACCENT;
  } else if (modifier == MOD_QUOTATION_MARK) {
    modifier = MOD_DIAERESIS;
  } else if (modifier == MOD_LIGATURE_CAPITAL_E) {
    modifier = MOD_LIGATURE_E;
  }

  const modifier_row *row = find_row(modifier);
  if (!row) {
    std::fprintf(stderr, " COMPOSE: modifier %04x not defined\n", static_cast<unsigned>(modifier));
    return main;
  }
  // A zero read where a capital O carries the accent.
  const int base = main == '0' ? 'O' : main;
  // The scan uses the substituted base, so '0' with a diaeresis gives 214. Without a match the
  // original is reported and returned: '0' with a cedilla stays '0' and does not become 'O'.
  for (const composition &entry : row->entries)
    if (entry.base == base) return entry.result;
  if (warn) report_undefined(*row, main);
  return main;
}

}  // namespace tavu
