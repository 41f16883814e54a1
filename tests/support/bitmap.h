// Test helpers: pages drawn as ASCII art, and a job to run stages on.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/job.h"

namespace tavu::testing {

constexpr unsigned char INK = 0;
constexpr unsigned char PAPER = 255;

// A page from rows of text: '#' is ink, '.' paper. The pixels are owned by the object.
struct page {
  std::vector<unsigned char> data;
  pix p{nullptr, 0, 0, 1};

  page(std::initializer_list<const char *> rows) {
    std::vector<std::string> r(rows.begin(), rows.end());
    p.y = static_cast<int>(r.size());
    p.x = p.y ? static_cast<int>(r[0].size()) : 0;
    data.resize(static_cast<size_t>(p.x) * p.y);
    for (int y = 0; y < p.y; y++)
      for (int x = 0; x < p.x; x++) data[y * p.x + x] = r[y][x] == '#' ? INK : PAPER;
    p.p = data.data();
  }
  page(int w, int h, unsigned char v = PAPER) : data(static_cast<size_t>(w) * h, v) {
    p = pix{data.data(), w, h, 1};
  }
  unsigned char &at(int x, int y) { return data[y * p.x + x]; }
  // Inks the rectangle from (x0, y0) to (x1, y1), both corners included.
  void ink(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) at(x, y) = INK;
  }
};

// A job with its defaults, the threshold the stages see after binarisation, and JOB set.
struct job_fixture {
  job_t job;
  job_fixture() {
    JOB = &job;
    job_init(&job);
    job.cfg.cs = 160;
  }
  ~job_fixture() {
    // The pages of tests are owned by the tests.
    job.src.image.p = nullptr;
    list_and_data_free(&job.res.textlines, std::free);
    job_free(&job);
  }
};

}  // namespace tavu::testing
