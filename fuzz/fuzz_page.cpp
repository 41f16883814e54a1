// Fuzz target: a whole page collaged from digits, bars, frames, blocks and noise, up to
// 1600 x 1600 pixels, recognised under fuzzed settings with a character database, its modes and
// the teaching dialogue, whose answers come from the input.
//
// Input: SETTINGS_BYTES of settings, then a count and that many elements of ELEMENT_BYTES, then
// the answers the teaching dialogue reads from standard input.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "fuzz/quiet.h"
#include "output/lines.h"

namespace {

constexpr int MAX_SIDE = 1600;
constexpr int MAX_ELEMENTS = 64;
constexpr std::size_t SETTINGS_BYTES = 10;
constexpr std::size_t ELEMENT_BYTES = 6;

// Every mode bit, the database and teaching included.
constexpr int FUZZED_MODES = tavu::MODE_USE_DB | tavu::MODE_ZONING | tavu::MODE_NO_COMPARE |
                             tavu::MODE_NO_DIVIDE | tavu::MODE_NO_CONTEXT | tavu::MODE_CLUSTER |
                             tavu::MODE_TEACH | tavu::MODE_DB_ONLY;
// Every diagnostic but the debug images, which would be written into the working directory.
constexpr int FUZZED_VERBOSE[] = {tavu::VERBOSE_DETAIL,
                                  tavu::VERBOSE_SHAPES | tavu::VERBOSE_PATTERNS,
                                  tavu::VERBOSE_RECOGNITION, tavu::VERBOSE_LINES};

// The digits 0 to 9 in 3 x 5 pixels, one row of three bits per entry, top row first.
constexpr uint8_t DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The database directory (with a trailing '/') and the list it starts every execution with.
std::string directory;
std::string initial_list;

struct canvas {
  int w, h;
  std::vector<unsigned char> p;
  void fill(int x0, int y0, int x1, int y1, unsigned char v) {
    for (int y = std::max(0, y0); y < std::min(h, y1); y++)
      for (int x = std::max(0, x0); x < std::min(w, x1); x++)
        p[static_cast<std::size_t>(y) * w + x] = v;
  }
};

// A digit scaled by s with its top left corner at (x, y).
void draw_digit(canvas &c, int d, int x, int y, int s, unsigned char ink) {
  for (int r = 0; r < 5; r++)
    for (int k = 0; k < 3; k++)
      if (DIGITS[d][r] >> (2 - k) & 1)
        c.fill(x + k * s, y + r * s, x + (k + 1) * s, y + (r + 1) * s, ink);
}

// One element: kind, position, size and a parameter, each a byte; positions and sizes are
// fractions of the page.
void draw_element(canvas &c, const uint8_t *e) {
  const int x = e[1] * c.w / 256, y = e[2] * c.h / 256;
  const int w = 1 + e[3] * c.w / 256, h = 1 + e[4] * c.h / 256;
  const int param = e[5];
  const unsigned char ink = static_cast<unsigned char>(param & 0x80 ? param & 0x3F : 0);
  switch (e[0] % 6) {
    case 0:  // a block of ink
      c.fill(x, y, x + w, y + h, ink);
      break;
    case 1: {  // a frame of line width 1 to 8
      const int t = 1 + (param & 7);
      c.fill(x, y, x + w, y + t, ink);
      c.fill(x, y + h - t, x + w, y + h, ink);
      c.fill(x, y, x + t, y + h, ink);
      c.fill(x + w - t, y, x + w, y + h, ink);
      break;
    }
    case 2: {  // noise: every pixel of the block ink or paper
      uint32_t state = 0x9E3779B9u * (param + 1);
      for (int yy = std::max(0, y); yy < std::min(c.h, y + h); yy++)
        for (int xx = std::max(0, x); xx < std::min(c.w, x + w); xx++) {
          state = state * 1664525u + 1013904223u;
          if (state >> 31) c.p[static_cast<std::size_t>(yy) * c.w + xx] = ink;
        }
      break;
    }
    case 3: {  // bars of widths 1 to 4 modules, as a barcode has them
      for (int bx = x, k = 0; bx < x + w; k++) {
        const int bar = 1 + ((param >> (k % 4 * 2)) & 3) + (k % 3 == 0);
        if (k % 2 == 0) c.fill(bx, y, bx + bar, y + h, ink);
        bx += bar;
      }
      break;
    }
    default: {  // a line of digits, scale 1 to 16
      const int s = 1 + (param & 15);
      for (int i = 0, dx = x; dx < x + w && i < 200; i++, dx += 4 * s)
        draw_digit(c, (param + i * 7) % 10, dx, y, s, 0);
      break;
    }
  }
}

// A side of 1 to MAX_SIDE pixels, small ones more often: a large page takes seconds.
int page_side(int v) {
  v %= MAX_SIDE + 1;
  return std::min(MAX_SIDE, 1 + v * v / MAX_SIDE);
}

void write_file(const std::string &name, const std::string &content) {
  if (std::FILE *f = std::fopen((directory + name).c_str(), "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
}

// Puts the database back as it started: taught patterns are removed, the list rewritten.
void reset_database() {
  if (DIR *d = opendir(directory.c_str())) {
    while (dirent *e = readdir(d))
      if (std::strncmp(e->d_name, "db_", 3) == 0) unlink((directory + e->d_name).c_str());
    closedir(d);
  }
  write_file("db.lst", initial_list);
}

// A pattern per digit at two sizes, as teaching would have stored them.
void make_database() {
  for (int d = 0; d < 10; d++)
    for (int s : {2, 5}) {
      std::string pbm = "P1\n" + std::to_string(3 * s) + " " + std::to_string(5 * s) + "\n";
      for (int y = 0; y < 5 * s; y++) {
        for (int x = 0; x < 3 * s; x++) pbm += (DIGITS[d][y / s] >> (2 - x / s) & 1) ? "1 " : "0 ";
        pbm += "\n";
      }
      const std::string name = "p" + std::to_string(d) + "_" + std::to_string(s) + ".pbm";
      write_file(name, pbm);
      initial_list += name + " " + std::to_string(d) + "\n";
    }
  initial_list += "p8_5.pbm \"eight\"\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  char templ[] = "/tmp/tavu-fuzz-page-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  directory = std::string(templ) + "/";
  make_database();
  std::atexit([] {
    if (DIR *d = opendir(directory.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') unlink((directory + e->d_name).c_str());
      closedir(d);
    }
    rmdir(directory.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < SETTINGS_BYTES + 1) return 0;
  canvas c;
  c.w = page_side(data[6] << 8 | data[7]);
  c.h = page_side(data[8] << 8 | data[9]);
  c.p.assign(static_cast<std::size_t>(c.w) * c.h, 255);
  const int count = std::min<int>(data[SETTINGS_BYTES] % (MAX_ELEMENTS + 1),
                                  static_cast<int>((size - SETTINGS_BYTES - 1) / ELEMENT_BYTES));
  const uint8_t *e = data + SETTINGS_BYTES + 1;
  for (int i = 0; i < count; i++, e += ELEMENT_BYTES) draw_element(c, e);
  const std::size_t rest = static_cast<std::size_t>(data + size - e);

  reset_database();
  // The teaching dialogue reads its answers from the rest of the input.
  std::FILE *answers =
      rest ? fmemopen(const_cast<uint8_t *>(e), rest, "r") : std::fopen("/dev/null", "r");
  if (!answers) return 0;
  std::FILE *console = stdin;
  stdin = answers;

  tavu::job_t job;
  tavu::JOB = &job;
  tavu::job_init(&job);
  job.cfg.mode = (data[0] << 8 | data[1]) & FUZZED_MODES;
  job.cfg.output_format = (data[2] & 7) % 7;
  job.cfg.digits_only = data[2] >> 3 & 1;
  job.cfg.verbose = 0;
  for (int i = 0; i < 4; i++)
    if (data[2] & (0x10 << i)) job.cfg.verbose |= FUZZED_VERBOSE[i];
  job.cfg.cs = data[3] == 255 ? 254 : data[3];
  job.cfg.space_width = data[4] & 0x80 ? data[4] & 0x7F : 0;
  job.cfg.dust_size = data[5] == 255 ? -1 : data[5];
  job.cfg.db_path = directory.c_str();
  job.src.image = tavu::pix{static_cast<unsigned char *>(std::malloc(c.p.size())), c.w, c.h, 1};
  if (job.src.image.p) {
    std::memcpy(job.src.image.p, c.p.data(), c.p.size());
    try {
      tavu::pgm2asc(&job);
      for (int i = 0; tavu::getTextLine(i); i++) {
      }
    } catch (const tavu::fatal_error &) {
    }
  }
  tavu::free_textlines();
  tavu::free_patterns(&job);
  tavu::job_free(&job);
  stdin = console;
  std::fclose(answers);
  return 0;
}
