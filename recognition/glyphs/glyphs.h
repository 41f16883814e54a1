// The recognizers of the cascade, one per file, named by the characters they propose. Each
// proposes its candidates with setac and returns a code (the box's current character unless it
// is certain).
#pragma once

#include "engine/components.h"
#include "engine/pixel.h"

namespace tavu {

// What every recognizer gets: the glyph's box and its prepared cell.
struct glyph_ctx {
  tavu::box *box;
  pix *cell;      // the glyph alone, x 0..W-1, y 0..H-1 from the frame's top-left
  int cs;         // threshold of this attempt: black is below it
  int ascender;   // reaches into the ascender and capital zone
  int descender;  // reaches into the descender zone
  holes_t holes;  // over the frame on the page
};

// Whether the box, as its bounds are now, reaches into the ascender and capital zone and into
// the descender zone of its line.
bool reaches_ascender_zone(const box *b);
bool reaches_descender_zone(const box *b);

using recognizer = code_t (*)(const glyph_ctx *);

code_t glyph_eE(const glyph_ctx *g);
code_t glyph_f(const glyph_ctx *g);
code_t glyph_Bb(const glyph_ctx *g);
code_t glyph_Dd(const glyph_ctx *g);
code_t glyph_F(const glyph_ctx *g);
code_t glyph_Uu(const glyph_ctx *g);
code_t glyph_micro(const glyph_ctx *g);
code_t glyph_Vv(const glyph_ctx *g);
code_t glyph_rR(const glyph_ctx *g);
code_t glyph_m(const glyph_ctx *g);
code_t glyph_Tt(const glyph_ctx *g);
code_t glyph_sS(const glyph_ctx *g);
code_t glyph_gG(const glyph_ctx *g);
code_t glyph_xX(const glyph_ctx *g);
code_t glyph_yY(const glyph_ctx *g);
code_t glyph_zZ(const glyph_ctx *g);
code_t glyph_wW(const glyph_ctx *g);
code_t glyph_Aa(const glyph_ctx *g);
code_t glyph_cC(const glyph_ctx *g);
code_t glyph_L(const glyph_ctx *g);
code_t glyph_oO(const glyph_ctx *g);
code_t glyph_pP(const glyph_ctx *g);
code_t glyph_qQ(const glyph_ctx *g);
code_t glyph_ijIJ(const glyph_ctx *g);
code_t glyph_n(const glyph_ctx *g);
code_t glyph_M(const glyph_ctx *g);
code_t glyph_N(const glyph_ctx *g);
code_t glyph_h(const glyph_ctx *g);
code_t glyph_H(const glyph_ctx *g);
code_t glyph_k(const glyph_ctx *g);
code_t glyph_K(const glyph_ctx *g);
code_t ocr0n(const glyph_ctx *g);
code_t glyph_brackets(const glyph_ctx *g);
code_t glyph_symbols(const glyph_ctx *g);
code_t glyph_misc(const glyph_ctx *g);

}  // namespace tavu
