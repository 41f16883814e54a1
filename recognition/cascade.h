// The order in which the cascade asks the recognizers. The order is fixed: each recognizer
// relies on the ones before it having had their say.
#pragma once

#include "recognition/glyphs/glyphs.h"

namespace tavu {

struct cascade_step {
  const char *name;
  tavu::recognizer recognizer;
};

inline constexpr cascade_step cascade[] = {
    {"glyph_eE", glyph_eE},
    {"glyph_f", glyph_f},
    {"glyph_Bb", glyph_Bb},
    {"glyph_Dd", glyph_Dd},
    {"glyph_F", glyph_F},
    {"glyph_Uu", glyph_Uu},
    {"glyph_micro", glyph_micro},
    {"glyph_Vv", glyph_Vv},
    {"glyph_rR", glyph_rR},
    {"glyph_m", glyph_m},
    {"glyph_Tt", glyph_Tt},
    {"glyph_sS", glyph_sS},
    {"glyph_gG", glyph_gG},
    {"glyph_xX", glyph_xX},
    {"glyph_yY", glyph_yY},
    {"glyph_zZ", glyph_zZ},
    {"glyph_wW", glyph_wW},
    {"glyph_Aa", glyph_Aa},
    {"glyph_cC", glyph_cC},
    {"glyph_L", glyph_L},
    {"glyph_oO", glyph_oO},
    {"glyph_pP", glyph_pP},
    {"glyph_qQ", glyph_qQ},
    {"glyph_ijIJ", glyph_ijIJ},
    {"glyph_n", glyph_n},
    {"glyph_M", glyph_M},
    {"glyph_N", glyph_N},
    {"glyph_h", glyph_h},
    {"glyph_H", glyph_H},
    {"glyph_k", glyph_k},
    {"glyph_K", glyph_K},
    {"ocr0n", ocr0n},
    {"glyph_brackets", glyph_brackets},
    {"glyph_symbols", glyph_symbols},
    {"glyph_misc", glyph_misc},
};

}  // namespace tavu
