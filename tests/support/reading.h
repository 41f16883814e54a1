// Test helpers: a fixture page read through the whole engine, and the character error rate of
// a reading.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pgm2asc.h"
#include "imageio/pnm.h"
#include "output/lines.h"
#include "output/page.h"

namespace tavu::testing {

// A grey page: width, height and the pixels row after row.
struct grey_page {
  int w = 0, h = 0;
  std::vector<unsigned char> v;
  unsigned char &at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
};

inline grey_page fixture_page(const std::string &name) {
  pix p{nullptr, 0, 0, 1};
  readpgm((std::string(TAVU_FIXTURES) + "/" + name).c_str(), &p, 0);
  grey_page g{p.x, p.y, std::vector<unsigned char>(p.p, p.p + static_cast<size_t>(p.x) * p.y)};
  std::free(p.p);
  return g;
}

inline std::string fixture_text(const std::string &name) {
  std::ifstream f(std::string(TAVU_FIXTURES) + "/" + name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// What the engine reads from the page, and the page model it assembled.
struct reading {
  std::string text;
  page_model page;
};

inline reading read_page(const grey_page &g, int mode = 0, int turn = -1) {
  job_t job;
  JOB = &job;
  job_init(&job);
  job.cfg.mode = mode;
  job.cfg.turn = turn;
  job.cfg.output_format = FORMAT_UTF8;
  // The engine owns the page it reads, and may replace it.
  job.src.image = pix{static_cast<unsigned char *>(std::malloc(g.v.size())), g.w, g.h, 1};
  std::memcpy(job.src.image.p, g.v.data(), g.v.size());
  pgm2asc(&job);
  reading r;
  for (int i = 0; const char *line = getTextLine(i); i++) r.text += std::string(line) + "\n";
  if (job.res.page) r.page = *job.res.page;
  free_textlines();
  job_free(&job);
  return r;
}

// Edit distance over the length of the truth, in per cent.
inline double error_rate(const std::string &truth, const std::string &got) {
  std::vector<size_t> prev(got.size() + 1), row(got.size() + 1);
  for (size_t j = 0; j <= got.size(); j++) prev[j] = j;
  for (size_t i = 1; i <= truth.size(); i++) {
    row[0] = i;
    for (size_t j = 1; j <= got.size(); j++)
      row[j] = std::min({prev[j - 1] + (truth[i - 1] != got[j - 1]), prev[j] + 1, row[j - 1] + 1});
    prev.swap(row);
  }
  return truth.empty() ? 0 : 100.0 * prev[got.size()] / truth.size();
}

}  // namespace tavu::testing
