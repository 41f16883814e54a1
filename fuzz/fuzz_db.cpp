// Fuzz target: a database directory, its "db.lst" and pattern files, through load_db; then a
// cell, and every pattern as a cell, is compared with every pattern loaded. List names may
// name anything; the loader must keep to the directory.
//
// The input is split at each line "--": the first part is "db.lst", the following parts are the
// pattern files "1", "2", ... of the directory.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "database/database.h"
#include "engine/job.h"
#include "fuzz/quiet.h"

namespace {

constexpr std::string_view SEPARATOR = "\n--\n";
constexpr int MAX_PATTERN_FILES = 16;
// The threshold of a page after its binarisation.
constexpr int CS = 160;

// The database directory, with a trailing '/', made once per process.
std::string directory;

void write_file(const std::string &name, std::string_view content) {
  if (std::FILE *f = std::fopen((directory + name).c_str(), "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
}

void clear_directory() {
  unlink((directory + "db.lst").c_str());
  for (int i = 1; i <= MAX_PATTERN_FILES; i++) unlink((directory + std::to_string(i)).c_str());
}

// A cell of the page the patterns are compared with: an 'o' with its line bounds.
const char *const CELL[] = {
    "........", "..####..", ".##..##.", "##....##", "##....##",
    "##....##", ".##..##.", "..####..", "........",
};

void compare_cell_with_patterns() {
  constexpr int W = 8, H = 9;
  unsigned char pixels[W * H];
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) pixels[y * W + x] = CELL[y][x] == '#' ? 0 : 255;
  tavu::pix page{pixels, W, H, 1};
  tavu::box *b = tavu::malloc_box(nullptr);
  if (!b) return;
  b->x0 = 0;
  b->x1 = W - 1;
  b->y0 = 1;
  b->y1 = H - 2;
  b->x = 2;
  b->y = 1;
  b->c = tavu::CODE_UNKNOWN;
  b->m1 = 0;
  b->m2 = 1;
  b->m3 = H - 2;
  b->m4 = H - 1;
  b->p = &page;
  tavu::ocr_db(b);
  tavu::free_box(b);
}

// Every pattern as a cell of the page against every pattern: cells of any size and shape, empty
// and one-pixel ones included.
void compare_patterns_with_each_other() {
  list_for_each<tavu::box>(&tavu::JOB->res.patterns, [](tavu::box *pattern) {
    tavu::box *b = tavu::malloc_box(pattern);
    if (!b) return;
    b->c = tavu::CODE_UNKNOWN;
    b->obj = nullptr;
    tavu::ocr_db(b);
    tavu::free_box(b);
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  char templ[] = "/tmp/tavu-fuzz-db-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  directory = std::string(templ) + "/";
  std::atexit([] {
    clear_directory();
    rmdir(directory.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::string_view list = input.substr(0, input.find(SEPARATOR));

  clear_directory();
  write_file("db.lst", list);
  std::size_t at = list.size();
  for (int i = 1; i <= MAX_PATTERN_FILES && at < input.size(); i++) {
    at += SEPARATOR.size();
    const std::size_t end = std::min(input.find(SEPARATOR, at), input.size());
    write_file(std::to_string(i), input.substr(at, end - at));
    at = end;
  }

  tavu::job_t job;
  tavu::JOB = &job;
  tavu::job_init(&job);
  job.cfg.db_path = directory.c_str();
  job.cfg.cs = CS;
  try {
    if (tavu::load_db() == 0) {
      compare_cell_with_patterns();
      compare_patterns_with_each_other();
    }
  } catch (const tavu::fatal_error &) {
  }
  tavu::free_patterns(&job);
  tavu::job_free(&job);
  return 0;
}
