// Glyphs for the recognizer tests: rendered from real fonts (tests/fixtures/glyphs, made by
// tools/render_glyphs.py) or drawn as ASCII art, each prepared as the classification driver
// prepares a cell, so that one recognizer runs without the pipeline.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "recognition/candidates.h"
#include "recognition/glyphs/glyphs.h"
#include "recognition/ocr0.h"
#include "tests/support/bitmap.h"

namespace tavu::testing {

struct glyph {
  job_fixture fixture;  // JOB and cs 160 for every measurement
  std::vector<unsigned char> page_pixels, cell_pixels;
  pix page{nullptr, 0, 0, 1}, cell{nullptr, 0, 0, 1};
  box b{};
  glyph_ctx ctx{};

  // rows: '#' ink, '.' paper; m1..m4: the text line's bounds in the same rows.
  glyph(const std::vector<std::string> &rows, int m1, int m2, int m3, int m4) {
    page.y = static_cast<int>(rows.size());
    page.x = page.y ? static_cast<int>(rows[0].size()) : 0;
    page_pixels.resize(static_cast<size_t>(page.x) * page.y);
    int x0 = page.x, x1 = -1, y0 = page.y, y1 = -1;
    for (int y = 0; y < page.y; y++)
      for (int x = 0; x < page.x; x++) {
        const bool ink = rows[y][x] == '#';
        page_pixels[y * page.x + x] = ink ? INK : PAPER;
        if (!ink) continue;
        if (y1 < 0) b.x = x, b.y = y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    page.p = page_pixels.data();
    b.x0 = x0, b.x1 = x1, b.y0 = y0, b.y1 = y1;
    b.c = b.ac = CODE_UNKNOWN;
    b.line = 1;
    b.m1 = m1, b.m2 = m2, b.m3 = m3, b.m4 = m4;
    b.p = &page;
    prepare();
  }

  // Cuts the cell from the frame as the classification driver does, and builds the context.
  void prepare() {
    const int dx = b.x1 - b.x0 + 1, dy = b.y1 - b.y0 + 1;
    cell_pixels.assign(static_cast<size_t>(dx) * dy, 0);
    cell.p = cell_pixels.data();
    copybox(&page, b.x0, b.y0, dx, dy, &cell, dx * dy);
    ctx = make_glyph_ctx(&b, &cell, fixture.job.cfg.cs);
  }

  int weight(int code) { return testac(&b, code); }
};

// A glyph drawn as ASCII art; its line bounds are given in its rows.
inline std::unique_ptr<glyph> art(std::initializer_list<const char *> rows, int m1, int m2, int m3,
                                  int m4) {
  return std::make_unique<glyph>(std::vector<std::string>(rows.begin(), rows.end()), m1, m2, m3,
                                 m4);
}

// The glyph of code rendered in font (a file of tests/fixtures/glyphs without ".txt", for
// example "NimbusSans-Regular-14"); null when the fixture does not hold it.
inline std::unique_ptr<glyph> rendered(const std::string &font, int code) {
  std::ifstream in(std::string(TAVU_FIXTURES) + "/glyphs/" + font + ".txt");
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "glyph U+%04X", code);
  for (std::string line; std::getline(in, line);) {
    if (line != wanted) continue;
    int m[4];
    std::getline(in, line);
    if (std::sscanf(line.c_str(), "bounds %d %d %d %d", &m[0], &m[1], &m[2], &m[3]) != 4) break;
    std::vector<std::string> rows;
    while (std::getline(in, line) && line != "end") rows.push_back(line);
    return std::make_unique<glyph>(rows, m[0], m[1], m[2], m[3]);
  }
  ADD_FAILURE() << "no glyph U+" << std::hex << code << " in " << font;
  return nullptr;
}

// The six fonts and sizes of the fixtures.
inline const std::vector<std::string> &fonts() {
  static const std::vector<std::string> all = {"NimbusRoman-Regular-8",  "NimbusRoman-Regular-14",
                                               "NimbusSans-Regular-8",   "NimbusSans-Regular-14",
                                               "NimbusMonoPS-Regular-8", "NimbusMonoPS-Regular-14"};
  return all;
}

// What a recognizer makes of a glyph: the code it returns, and the weights of codes among its
// candidates (0: not proposed); with `only`, it proposes no other code (none at all: it refuses
// the glyph); with `ordered`, the candidates are the list, best first, in this order.
struct glyph_reading {
  code_t result;
  std::vector<std::pair<code_t, int>> candidates;
  bool only = true;
  bool ordered = false;
};

// The glyph proposed alone as code with weight, and the box's character returned, which the
// proposal has become; with weight 0, nothing proposed. With a result, that code is returned
// instead.
inline glyph_reading proposes(code_t code, int weight) {
  return {weight ? code : CODE_UNKNOWN, {{code, weight}}};
}
inline glyph_reading proposes(code_t code, int weight, code_t result) {
  return {result, {{code, weight}}};
}
// Code among the candidates with weight (0: not among them), whatever else is proposed, and
// result returned.
inline glyph_reading weighs(code_t code, int weight, code_t result) {
  return {result, {{code, weight}}, false};
}
// No candidate, and the box's character returned unchanged.
inline glyph_reading refused(code_t character = CODE_UNKNOWN) {
  return {character, {}};
}
// The candidate list written out, best first, as "7:100 1:97" ("" for none), and the best
// candidate returned.
inline glyph_reading listed(const std::string &list) {
  glyph_reading r{CODE_UNKNOWN, {}, true, true};
  char code;
  int weight, n;
  for (const char *p = list.c_str(); std::sscanf(p, " %c:%d%n", &code, &weight, &n) == 2; p += n)
    r.candidates.emplace_back(static_cast<code_t>(code), weight);
  if (!r.candidates.empty()) r.result = r.candidates.front().first;
  return r;
}

// Runs the recognizer on the glyph and expects the reading.
inline void expect_reading(recognizer r, glyph &g, const glyph_reading &want) {
  EXPECT_EQ(r(&g.ctx), want.result);
  int proposed = 0;
  for (const auto &[code, weight] : want.candidates) {
    EXPECT_EQ(g.weight(code), weight) << "code " << code;
    if (weight > 0) proposed++;
  }
  if (want.only) {
    EXPECT_EQ(g.b.num_ac, proposed);
  }
  if (want.ordered) {
    for (int k = 0; k < g.b.num_ac && k < proposed; k++) {
      EXPECT_EQ(g.b.tac[k], want.candidates[k].first) << "candidate " << k;
    }
  }
}

// What a test changes in a rendered glyph before the recognizer runs (its box's character, its
// dots).
using glyph_setup = std::function<void(glyph &)>;

// The reading of the glyph of letter rendered in font.
inline void expect_reading(recognizer r, const std::string &font, int letter,
                           const glyph_reading &want, const glyph_setup &setup = nullptr) {
  char name[16];
  std::snprintf(name, sizeof name, letter > 32 && letter < 127 ? " %c" : " U+%04X", letter);
  SCOPED_TRACE(font + name);
  auto g = rendered(font, letter);
  ASSERT_TRUE(g);
  if (setup) setup(*g);
  expect_reading(r, *g, want);
}

// The same reading of the glyph of letter in every font.
inline void expect_reading(recognizer r, int letter, const glyph_reading &want) {
  for (const std::string &font : fonts()) expect_reading(r, font, letter, want);
}

// The readings of the glyph of letter in each font, in the order of fonts().
inline void expect_readings(recognizer r, int letter, const std::vector<glyph_reading> &per_font,
                            const glyph_setup &setup = nullptr) {
  ASSERT_EQ(per_font.size(), fonts().size());
  for (size_t f = 0; f < per_font.size(); f++)
    expect_reading(r, fonts()[f], letter, per_font[f], setup);
}

// The weight a recognizer gives the glyph's own code (0: none) and the code it returns, whatever
// else it proposes.
struct own_weight {
  int weight;
  code_t result;
};

// Per font, in the order of fonts(): the weight of letter and the code returned.
template <size_t N>
void expect_readings(recognizer r, int letter, const own_weight (&per_font)[N]) {
  ASSERT_EQ(N, fonts().size());
  for (size_t f = 0; f < N; f++)
    expect_reading(r, fonts()[f], letter, weighs(letter, per_font[f].weight, per_font[f].result));
}

// In every font, each letter is proposed alone as itself with the weight.
inline void expect_reads(recognizer r, std::initializer_list<int> letters, int weight = 100) {
  for (const int letter : letters) expect_reading(r, letter, proposes(letter, weight));
}

// In every font, each look-alike is refused: the recognizer proposes nothing and returns the box's
// character, set to `character` before it runs.
inline void expect_refuses(recognizer r, std::initializer_list<int> lookalikes,
                           code_t character = CODE_UNKNOWN) {
  for (const std::string &font : fonts())
    for (const int letter : lookalikes)
      expect_reading(r, font, letter, refused(character), [&](glyph &g) { g.b.c = character; });
}

}  // namespace tavu::testing
