#include "database/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_set>

#include "imageio/pnm.h"
#include "output/debug.h"
#include "recognition/candidates.h"

namespace tavu {

namespace {

constexpr const char *DEFAULT_DB_PATH = "./db/";
constexpr const char *LIST_NAME = "db.lst";

// Texts of patterns and answers of the dialogue are at most this long.
constexpr std::size_t MAX_TEXT = 39;
// Up to this distance a pattern names the box.
constexpr int ACCEPT_DISTANCE = 5;
// Larger than any distance, so that the first pattern always becomes the best so far.
constexpr int NO_DISTANCE = 1000;
// The alternative character of a loaded pattern.
constexpr code_t PATTERN_AC = '_';
// A line of the list is read up to this many characters; a pattern file name is shorter.
constexpr std::size_t MAX_LIST_LINE = 255;
// A pattern is a character cell: one image of at most 2048 x 2048 pixels, and all of them
// together at most 64 million pixels, however many lines the list holds.
constexpr long long MAX_PATTERN_PIXELS = 1LL << 22;
constexpr long long MAX_DATABASE_PIXELS = 1LL << 26;
// Pattern files of one second beyond the first are numbered up to this count.
constexpr int MAX_NAME_COUNTER = 100000;

struct free_delete {
  void operator()(void *q) const { std::free(q); }
};
struct file_close {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_close>;

const char *db_dir() {
  return JOB->cfg.db_path ? JOB->cfg.db_path : DEFAULT_DB_PATH;
}

// Reads one line of any length without its line end; false at the end of the file. Only the
// first max characters are kept; the rest of the line is read and dropped, so that it cannot
// be taken for the next line.
bool read_line(std::FILE *f, std::string &line, std::size_t max) {
  line.clear();
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n')
    if (line.size() < max) line += static_cast<char>(c);
  return c != EOF || !line.empty();
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal number at the start of s: the number of digits it takes, and its value
// (saturated far above any 16-bit code).
int read_hex(const char *s, unsigned long long &value) {
  constexpr unsigned long long SATURATED = 0xFFFFFFFFull;
  value = 0;
  int n = 0;
  for (int v; (v = hex_value(static_cast<unsigned char>(s[n]))) >= 0; n++)
    value = value > SATURATED ? value : value * 16 + v;
  return n;
}

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';';
}

// One line of the list: a pattern file name and the character (or text) it stands for.
struct list_entry {
  std::string file;
  code_t c = 0;
  bool has_text = false;
  std::string text;
};

// A pattern file name stays inside the database directory: not absolute, no ".." step.
bool inside_directory(const std::string &name) {
  if (name[0] == '/') return false;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

list_entry parse_list_line(const std::string &line) {
  list_entry e;
  std::size_t i = 0;
  while (i < line.size() && !is_separator(line[i])) i++;
  e.file = line.substr(0, i);
  if (i < line.size()) i++;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
  const char *meaning = line.c_str() + i;
  if (meaning[0] == '"') {
    const char *end = std::strchr(meaning + 1, '"');
    const std::size_t n = end ? static_cast<std::size_t>(end - meaning - 1) : 0;
    if (n >= 1 && n <= MAX_TEXT) {
      e.has_text = true;
      e.text.assign(meaning + 1, n);
    }
    return e;
  }
  e.c = static_cast<unsigned char>(meaning[0]);
  unsigned long long value;
  // Codes beyond the 16 bits of a character are no code at all.
  if (read_hex(meaning, value) > 3 && value != 0 && value <= 0xFFFF)
    e.c = static_cast<code_t>(value);
  return e;
}

bool is_digit_or_ascii_letter(code_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Creates a new, empty pattern file in dir with a name from the current time that no file
// has yet: "db_T.pbm" for the first one of a second, then "db_T_1.pbm", "db_T_2.pbm", ....
// The name is taken with O_EXCL, so that an existing file is never overwritten, and the file is
// written through the descriptor that took it: a link put in its place meanwhile is never
// followed. name is the file's name relative to dir, or the last one tried when no file could
// be created (null).
file_handle create_pattern_file(const std::string &dir, std::string &name) {
  const unsigned long now = static_cast<unsigned long>(std::time(nullptr));
  for (int counter = 0; counter <= MAX_NAME_COUNTER; counter++) {
    char buffer[64];
    if (counter == 0)
      std::snprintf(buffer, sizeof buffer, "db_%lu.pbm", now);
    else
      std::snprintf(buffer, sizeof buffer, "db_%lu_%d.pbm", now, counter);
    name = buffer;
    const int fd = open((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (std::FILE *f = fdopen(fd, "wb")) return file_handle(f);
      close(fd);
      unlink((dir + name).c_str());
      break;
    }
    if (errno != EEXIST) break;
  }
  return nullptr;
}

// A copy of s for a box's obj, or null when memory is exhausted.
char *copy_text(const std::string &s) {
  auto *copy = static_cast<char *>(std::malloc(s.size() + 1));
  if (copy) std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

void replace_obj(box *b, char *text) {
  std::free(b->obj);
  b->obj = text;
}

// Shows the box and asks until the answer is one the dialogue understands; at the end of the
// input the answer is empty.
std::string ask_for_char(box *b) {
  std::string answer;
  for (;;) {
    out_x(b);
    std::fprintf(stderr,
                 "The upper char was not recognized. Enter correct ASCII char, \"string\" or 4 "
                 "to 8 digit hex unicode: ");
    read_line(stdin, answer, MAX_TEXT);
    const std::size_t n = answer.size();
    unsigned long long value;
    const int digits = read_hex(answer.c_str(), value);
    if (n == 0 || n == 1 || n == 4) return answer;
    // A value beyond 16 bits would be cut to another character.
    if (n >= 5 && n <= 8 && digits >= 4 && value <= 0xFFFF) return answer;
    if (n > 1 && answer.front() == '"' && answer.back() == '"') return answer;
    std::fprintf(stderr, "invalid input\n");
  }
}

// The interactive teaching of a box that no pattern fits.
code_t teach(box *b) {
  const std::string answer = ask_for_char(b);
  const std::size_t n = answer.size();
  if (n == 0 || answer == "\"\"") return CODE_UNKNOWN;
  code_t result;
  if (n == 1) {
    result = static_cast<unsigned char>(answer[0]);
  } else if (answer.front() == '"' && answer.back() == '"') {
    if (char *text = copy_text(answer.substr(1, n - 2))) replace_obj(b, text);
    result = CODE_PICTURE;
  } else {
    unsigned long long value;
    read_hex(answer.c_str(), value);
    result = static_cast<code_t>(value);
  }
  std::fprintf(stderr, " Store the pattern? 0=no 1=into_memory 2=to_database: ");
  std::string store;
  read_line(stdin, store, MAX_TEXT);
  if (store[0] == '1' || store[0] == '2') {
    b->c = result;
    b->num_ac = 0;
    list_app(&JOB->res.patterns, b);
    // A pattern the user asked to keep that the database cannot take ends the run, so that
    // the failure is not mistaken for a stored pattern.
    if (store[0] == '2' && store_db(b) > 0) throw fatal_error("pattern not stored");
  }
  return result;
}

}  // namespace

int load_db() {
  job_t *job = JOB;
  const std::string dir = db_dir();
  if (job->cfg.verbose)
    std::fprintf(stderr, "# load database %s %s ... ", dir.c_str(),
                 job->cfg.db_path ? job->cfg.db_path : "(null)");
  const std::string list_name = dir + LIST_NAME;
  // Only a regular file is a list: a directory holds none, and a FIFO or a device could block
  // or never end. Opening without waiting keeps a FIFO from blocking the check.
  const int fd = open(list_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  file_handle list(fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r")
                                                                         : nullptr);
  if (!list) {
    if (fd >= 0) close(fd);
    std::fprintf(stderr, " DB %s not found\n", list_name.c_str());
    return 1;
  }
  int lines = 0;
  long long pixels_left = MAX_DATABASE_PIXELS;
  std::string line;
  while (read_line(list.get(), line, MAX_LIST_LINE)) {
    // A list edited on another system ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const list_entry e = parse_list_line(line);
    // A blank line names no file; reading the directory itself would end the program.
    if (e.file.empty()) continue;
    if (!inside_directory(e.file)) {
      std::fprintf(stderr, " DB %s: pattern file %s is outside %s\n", list_name.c_str(),
                   e.file.c_str(), dir.c_str());
      throw fatal_error("pattern file outside the database");
    }
    lines++;
    std::unique_ptr<pix, free_delete> image(static_cast<pix *>(std::malloc(sizeof(pix))));
    if (!image) {
      std::fprintf(stderr, "malloc error in load_db pix\n");
      continue;
    }
    // Patterns are raw or plain PNM only: a name is never handed to a converter program.
    {
      file_handle pattern(open_picture((dir + e.file).c_str(), true));
      readpgm_file(pattern.get(), image.get(), 0, std::min(MAX_PATTERN_PIXELS, pixels_left));
    }
    std::unique_ptr<unsigned char, free_delete> pixels(image->p);
    pixels_left -= static_cast<long long>(image->x) * image->y;
    box *b = malloc_box(nullptr);
    if (!b) {
      std::fprintf(stderr, "malloc error in load_db box1\n");
      continue;
    }
    b->x0 = 0;
    b->x1 = image->x - 1;
    b->y0 = 0;
    b->y1 = image->y - 1;
    b->x = 1;
    b->y = 1;
    b->c = e.c;
    b->ac = PATTERN_AC;
    b->line = -1;
    b->p = image.get();
    if (e.has_text && !(b->obj = copy_text(e.text))) {
      std::fprintf(stderr, "malloc error in load_db box1\n");
      free_box(b);
      continue;
    }
    if (list_app(&job->res.patterns, b)) {
      free_box(b);
      continue;
    }
    pixels.release();
    image.release();
  }
  if (job->cfg.verbose) std::fprintf(stderr, " %d chars loaded\n", lines);
  return 0;
}

int store_db(box *b) {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  const std::string dir = db_dir();
  if (verbose) std::fprintf(stderr, "# expand database %s ... ", dir.c_str());
  const std::string list_name = dir + LIST_NAME;
  file_handle list(std::fopen(list_name.c_str(), "a"));
  if (!list) {
    std::fprintf(stderr, " could not access %s\n", list_name.c_str());
    return 1;
  }
  std::string file;
  file_handle pattern = create_pattern_file(dir, file);
  if (!pattern) {
    std::fprintf(stderr, " could not access %s\n", (dir + file).c_str());
    return 1;
  }
  const std::string path = dir + file;
  if (verbose) std::fprintf(stderr, "add file %s to database", path.c_str());
  // Until the list line is written, a failure leaves no pattern file behind.
  struct pattern_file_guard {
    const std::string &path;
    bool keep = false;
    ~pattern_file_guard() {
      if (!keep) unlink(path.c_str());
    }
  } guard{path};

  const long long w = static_cast<long long>(b->x1) - b->x0 + 1;
  const long long h = static_cast<long long>(b->y1) - b->y0 + 1;
  if (w <= 0 || h <= 0 || w * h > MAX_IMAGE_PIXELS) return -1;
  const int size = static_cast<int>(w * h);
  std::unique_ptr<unsigned char, free_delete> pixels(
      static_cast<unsigned char *>(std::malloc(size)));
  if (!pixels) {
    std::fprintf(stderr, "\nFATAL: malloc failed, skip store_db");
    return 2;
  }
  pix window{pixels.get(), 0, 0, 1};
  if (copybox(b->p, b->x0, b->y0, static_cast<int>(w), static_cast<int>(h), &window, size))
    return -1;
  // The bitmap keeps what the engine counts as dark; dark pixels just below the threshold
  // would otherwise be written as paper.
  const int cs = job->cfg.cs;
  if (cs > 0)
    for (int i = 0; i < size; i++) window.p[i] = window.p[i] < cs ? 0 : 255;
  writepbm_file(pattern.get(), &window);
  if (std::fclose(pattern.release()) != 0) {
    std::fprintf(stderr, " could not access %s\n", path.c_str());
    return 1;
  }

  int written;
  if (b->obj)
    written = std::fprintf(list.get(), "%s \"%s\"\n", file.c_str(), b->obj);
  else if (is_digit_or_ascii_letter(b->c))
    written = std::fprintf(list.get(), "%s %c\n", file.c_str(), b->c);
  else
    written = std::fprintf(list.get(), "%s %04x\n", file.c_str(), b->c);
  if (written < 0 || std::fclose(list.release()) != 0) {
    std::fprintf(stderr, " could not access %s\n", list_name.c_str());
    return 1;
  }
  guard.keep = true;
  if (verbose) std::fprintf(stderr, " char stored\n");
  return 0;
}

int distance2(const pix *p1, const box *box1, const pix *p2, const box *box2, int cs) {
  const int w1 = box1->x1 - box1->x0 + 1, h1 = box1->y1 - box1->y0 + 1;
  const int w2 = box2->x1 - box2->x0 + 1, h2 = box2->y1 - box2->y0 + 1;
  // An empty window (a cell that earlier stages shrank to nothing) resembles nothing; the
  // proportions below would divide by its size.
  if (w1 < 1 || h1 < 1 || w2 < 1 || h2 < 1) return 100;
  int bad = 0, good = 0;
  if (std::abs(w1 - w2) > w1 / 16 + 1 || std::abs(h1 - h2) > h1 / 16 + 1) bad = 1;
  // A descender or an ascender that only one of the two has.
  if (box1->m4 > 0 && box2->m4 > 0) {
    if (2 * box1->y1 > box1->m3 + box1->m4 && 2 * box2->y1 < box2->m3 + box2->m4) bad += 128;
    if (2 * box1->y0 > box1->m1 + box1->m2 && 2 * box2->y0 < box2->m1 + box2->m2) bad += 128;
  }
  auto dark = [cs](const pix *p, int x, int y) { return pixel(p, x, y) < cs; };
  const int sy = h1 > 32 ? h1 / 32 : 1;
  const int sx = w1 > 16 ? w1 / 16 : 1;
  // Neighbour offsets of a differing sample, in each box's own scale.
  const int nx1 = w1 / 32 + 1, ny1 = h1 / 32 + 1;
  const int nx2 = w2 / 32 + 1, ny2 = h2 / 32 + 1;
  for (int a = 0; a < h1; a += sy)
    for (int b = 0; b < w1; b += sx) {
      const int x1 = box1->x0 + b, y1 = box1->y0 + a;
      const int x2 = box2->x0 + b * w2 / w1, y2 = box2->y0 + a * h2 / h1;
      if (dark(p1, x1, y1) == dark(p2, x2, y2)) {
        good += 16;
        continue;
      }
      bad += 4;
      int differing = 0;
      for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
          if ((i || j) &&
              dark(p1, x1 + i * nx1, y1 + j * ny1) != dark(p2, x2 + i * nx2, y2 + j * ny2))
            differing++;
      if (differing - 1 > 0) bad += 16 * (differing - 1);
    }
  long long d = bad + good ? bad * 100 / (bad + good) : 99;
  d += std::llabs(static_cast<long long>(w1) * h2 - static_cast<long long>(w2) * h1) * 10 /
       (static_cast<long long>(h1) * h2);
  return d > 100 ? 100 : static_cast<int>(d);
}

code_t ocr_db(box *b) {
  job_t *job = JOB;
  code_t result = CODE_UNKNOWN;
  int best = NO_DISTANCE;
  const box *best_pattern = nullptr;
  if (job->res.patterns.start) {
    if (job->cfg.verbose) std::fprintf(stderr, "\n DEBUG: ocr_db");
    list_for_each<box>(&job->res.patterns, [&](box *pattern) {
      const int d = distance2(pattern->p, pattern, b->p, b, job->cfg.cs);
      if (d < best) {
        best = d;
        result = pattern->c;
        best_pattern = pattern;
      }
      return d > 0;
    });
    if (job->cfg.verbose)
      std::fprintf(stderr, " dist=%4d c= %c 0x%02x %s", best,
                   result >= 33 && result <= 126 ? result : '~', result,
                   best_pattern && best_pattern->obj ? best_pattern->obj : "");
    // 0 (a pattern that stands for a text) and the unknown code are no candidates.
    if (best_pattern && result != 0 && result != CODE_UNKNOWN) setac(b, result, 100 - best);
    if (best <= ACCEPT_DISTANCE) {
      if (best_pattern->obj)
        if (char *text = copy_text(best_pattern->obj)) replace_obj(b, text);
    } else {
      result = CODE_UNKNOWN;
    }
  }
  if ((job->cfg.mode & MODE_TEACH) && result == CODE_UNKNOWN) result = teach(b);
  return result;
}

void free_patterns(job_t *job) {
  std::unordered_set<const void *> page_boxes;
  list_for_each(&job->res.boxes, [&](void *b) { page_boxes.insert(b); });
  list_for_each<box>(&job->res.patterns, [&](box *b) {
    if (page_boxes.count(b)) return;
    if (b->p) std::free(b->p->p);
    std::free(b->p);
    free_box(b);
  });
  list_free(&job->res.patterns);
  list_init(&job->res.patterns);
}

}  // namespace tavu
