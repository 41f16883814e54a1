// Glyphs for the recognizer tests: rendered from real fonts (tests/fixtures/glyphs, made by
// tools/render_glyphs.py) or drawn as ASCII art, each prepared as the classification driver
// prepares a cell, so that one recognizer runs without the pipeline.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "recognition/candidates.h"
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

}  // namespace tavu::testing
