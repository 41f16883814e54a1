// Composition of a base character with a diacritic modifier into one precomposed code.
#pragma once

namespace tavu {

// Switches on the warnings about undefined compositions; nothing in the system sets it.
extern int warn;

// Modifier codes.
constexpr int MOD_DIAERESIS = 168;
constexpr int MOD_ACUTE_ACCENT = 180;
constexpr int MOD_CIRCUMFLEX_ACCENT = 94;
constexpr int MOD_GRAVE_ACCENT = 96;
constexpr int MOD_TILDE = 126;
constexpr int MOD_MACRON = 175;
constexpr int MOD_CEDILLA = 184;
constexpr int MOD_CARON = 711;
constexpr int MOD_BREVE = 728;
constexpr int MOD_DOT_ABOVE = 729;
constexpr int MOD_RING_ABOVE = 730;
constexpr int MOD_LIGATURE_E = 101;  // also 69 ('E')
constexpr int MOD_GREEK = 103;

int compose(int main, int modifier);

}  // namespace tavu
