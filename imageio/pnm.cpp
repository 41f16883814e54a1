#include "imageio/pnm.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/job.h"

extern char **environ;

namespace tavu {

namespace {

struct converter_entry {
  const char *suffix;
  const char *command;
};

// Searched in this order. The programs come with the Debian packages gzip, bzip2,
// libjpeg-turbo-progs (djpeg), netpbm (giftopnm, bmptoppm, tifftopnm, pngtopnm, pstopnm; pstopnm
// also needs ghostscript) and fig2dev.
constexpr converter_entry xlist[] = {
    {".pnm.gz", "gzip -cd"},
    {".pbm.gz", "gzip -cd"},
    {".pgm.gz", "gzip -cd"},
    {".ppm.gz", "gzip -cd"},
    {".pnm.bz2", "bzip2 -cd"},
    {".pbm.bz2", "bzip2 -cd"},
    {".pgm.bz2", "bzip2 -cd"},
    {".ppm.bz2", "bzip2 -cd"},
    {".jpg", "djpeg -gray -pnm"},
    {".jpeg", "djpeg -gray -pnm"},
    {".gif", "giftopnm"},
    {".bmp", "bmptoppm"},
    {".tiff", "tifftopnm"},
    {".png", "pngtopnm"},
    {".ps", "pstopnm -stdout -portrait -pgm"},
    {".eps", "pstopnm -stdout -portrait -pgm"},
    {".fig", "fig2dev -L ppm -m 3"},
};

// A header, its comments included, is at most this long; real ones take a few dozen bytes.
constexpr long long MAX_HEADER_BYTES = 1 << 20;
// Plain samples may take this many characters each on average, comments included, on top of
// MAX_HEADER_BYTES; "65535 " takes six.
constexpr long long MAX_PLAIN_SAMPLE_BYTES = 64;
// A converter still running after this many seconds is stopped.
constexpr int CONVERTER_SECONDS = 15;

struct free_delete {
  void operator()(void *q) const { std::free(q); }
};
using pixel_buffer = std::unique_ptr<unsigned char, free_delete>;

struct file_close {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_close>;

void pnm_report(int line, const char *text) {
  std::fprintf(stderr, "\nERROR pnm L%d: %s", line, text);
}

[[noreturn]] void pnm_fatal(int line, const std::string &text) {
  pnm_report(line, text.c_str());
  std::string what = "pnm L" + std::to_string(line) + ": " + text;
  if (!what.empty() && what.back() == '\n') what.pop_back();
  throw fatal_error(what);
}

// Closes a written file; a failing close means buffered data never reached the file.
void close_written(file_handle f, int line) {
  if (std::fclose(f.release()) != 0) pnm_fatal(line, "write\n");
}

bool is_white(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// What read_char_counted returns when its limit is passed.
constexpr int TOO_LONG = -2;

// read_char that also counts the bytes it consumes, for the header length; TOO_LONG once more
// than limit bytes are consumed, inside a comment too.
int read_char_counted(std::FILE *f, long long &consumed, long long limit) {
  bool comment = false;
  for (;;) {
    if (consumed >= limit) return TOO_LONG;
    int c = std::getc(f);
    if (c == EOF) {
      if (std::ferror(f)) pnm_fatal(87, "read ferror\n");
      pnm_report(86, "read feof\n");
      return EOF;
    }
    ++consumed;
    if (c == '#') comment = true;
    // The line end of a comment is white space: it ends a number written right before it.
    if (!comment || c == '\n' || c == '\r') return c;
  }
}

// The standard output of a converter program, started without a shell so that no character of
// the file name can act as command syntax. The converter runs in a process group of its own,
// which is ended when the stream is closed or when it runs out of time: a converter that never
// ends (an endless input, a looping PostScript program) cannot keep the reader waiting.
class converter_pipe {
 public:
  converter_pipe(const char *command, const char *name, int verbose) {
    std::vector<std::string> args;
    for (const char *s = command; *s;) {
      const char *end = std::strchr(s, ' ');
      if (!end) end = s + std::strlen(s);
      args.emplace_back(s, end);
      s = *end ? end + 1 : end;
    }
    // A leading '-' would make the converter read the name as an option.
    args.push_back(name[0] == '-' ? std::string("./") + name : std::string(name));
    if (verbose) std::fprintf(stderr, "# popen( %s %s )\n", command, args.back().c_str());

    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string failure = std::string("opening pipe ") + command + "\n";
    int fds[2];
    if (pipe(fds) != 0) pnm_fatal(210, failure);
    // Other programs started later must not inherit the read end.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc == 0) {
      rc = posix_spawnattr_init(&attributes);
      if (rc == 0) {
        rc = posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (rc == 0) rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        if (rc == 0) rc = posix_spawnattr_setpgroup(&attributes, 0);
        if (rc == 0) rc = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
      }
      posix_spawn_file_actions_destroy(&actions);
    }
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pnm_fatal(210, failure);
    }
    f_ = fdopen(fds[0], "rb");
    if (!f_) {
      close(fds[0]);
      end_converter();
      pnm_fatal(210, failure);
    }
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(CONVERTER_SECONDS),
                          [this] { return closed_; })) {
        timed_out_ = true;
        kill(-pid_, SIGKILL);
      }
    });
  }

  // Closing the read end first lets a converter that still writes end on a broken pipe; the
  // rest of the group is not needed any more.
  ~converter_pipe() {
    std::fclose(f_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    done_.notify_one();
    watchdog_.join();
    end_converter();
  }

  converter_pipe(const converter_pipe &) = delete;
  converter_pipe &operator=(const converter_pipe &) = delete;

  std::FILE *stream() const { return f_; }
  bool timed_out() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timed_out_;
  }

 private:
  void end_converter() {
    kill(-pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }

  std::FILE *f_ = nullptr;
  pid_t pid_ = -1;
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool closed_ = false, timed_out_ = false;
};

// The characters of plain samples, counted against a budget: a stream of endless white space,
// comments or digits (a small compressed file can hold gigabytes of them) ends with an error.
struct plain_stream {
  std::FILE *f;
  long long consumed, limit;
  int next(int line) {
    const int c = read_char_counted(f, consumed, limit);
    if (c == TOO_LONG) pnm_fatal(line, "unexpected char\n");
    return c;
  }
};

// The next plain sample: white space, digits and the white character that ends them. Values far
// above any maximum saturate instead of overflowing.
long long read_plain_number(plain_stream &in, int line) {
  int c;
  do c = in.next(line);
  while (is_white(c));
  if (!is_digit(c)) pnm_fatal(line, "unexpected char\n");
  long long v = 0;
  for (; is_digit(c); c = in.next(line)) {
    if (v <= INT_MAX) v = v * 10 + (c - '0');
  }
  if (!is_white(c)) pnm_fatal(line, "unexpected char\n");
  return v;
}

// A plain sample scaled to 0..255; values above the maximum count as the maximum.
int scale_sample(long long v, int maximum) {
  if (v > maximum) v = maximum;
  return static_cast<int>(v * 255 / maximum);
}

}  // namespace

const char *testsuffix(const char *name) {
  const std::size_t n = std::strlen(name);
  for (const converter_entry &e : xlist) {
    const std::size_t m = std::strlen(e.suffix);
    if (n >= m && std::strcmp(name + n - m, e.suffix) == 0) return e.command;
  }
  return nullptr;
}

int read_char(std::FILE *f) {
  long long consumed = 0;
  return read_char_counted(f, consumed, LLONG_MAX);
}

void readpgm_file(std::FILE *f, pix *p, int verbose, long long max_pixels) {
  long long head = 0;
  const int c1 = std::getc(f);
  if (c1 == EOF) pnm_fatal(213, "read\n");
  const int type = std::getc(f);
  if (type == EOF) pnm_fatal(214, "read\n");
  head = 2;
  if (c1 != 'P') pnm_fatal(215, "first byte should be P in PNM-files\n");
  if (type < '1' || type > '6') pnm_fatal(217, "no PNM\n");

  const bool bitmap = type == '1' || type == '4';
  // Width, height and maximum; the bitmaps have none and take 1.
  long long number[3] = {0, 0, bitmap ? 1 : 0};
  const long long limit[3] = {MAX_IMAGE_SIDE, MAX_IMAGE_SIDE, INT_MAX};
  const int last_state = bitmap ? 4 : 6;
  for (int state = 0; state < last_state;) {
    const int c = read_char_counted(f, head, MAX_HEADER_BYTES);
    if (c == TOO_LONG) pnm_fatal(230, "header too long\n");
    if (state % 2 == 0) {
      if (is_white(c)) continue;
      ++state;
    }
    if (is_digit(c)) {
      long long &v = number[state / 2];
      v = v * 10 + (c - '0');
      if (v > limit[state / 2]) pnm_fatal(246, "memory failed\n");
    } else if (is_white(c)) {
      ++state;
    } else {
      pnm_fatal(229, "unexpected character\n");
    }
  }
  const int nx = static_cast<int>(number[0]);
  const int ny = static_cast<int>(number[1]);
  const int maximum = static_cast<int>(number[2]);

  if (verbose) {
    std::fprintf(stderr, "# PNM P%c x=%d y=%d c=%d head=%lld", type, nx, ny, maximum, head);
    if (type == '4' && nx % 8 != 0) std::fprintf(stderr, " PBM2PGM nx %d", (nx + 7) / 8 * 8);
  }
  // The sample formulas divide by the maximum.
  if (maximum == 0) pnm_fatal(229, "unexpected character\n");
  if (nx < 1 || ny < 1 || static_cast<long long>(nx) * ny > std::min(max_pixels, MAX_IMAGE_PIXELS))
    pnm_fatal(246, "memory failed\n");

  int sample_bytes = 1;
  if (maximum > 255) sample_bytes = 2;
  if (maximum > 65535) sample_bytes = 3;
  if (maximum > 16777215) sample_bytes = 4;

  const std::size_t w = nx;
  const std::size_t h = ny;
  const std::size_t n = w * h;
  pixel_buffer buffer(static_cast<unsigned char *>(std::malloc(n)));
  if (!buffer) pnm_fatal(246, "memory failed\n");
  unsigned char *out = buffer.get();
  plain_stream plain{f, 0, MAX_HEADER_BYTES + static_cast<long long>(n) * MAX_PLAIN_SAMPLE_BYTES};

  switch (type) {
    case '5':
      if (sample_bytes == 1) {
        if (std::fread(out, w, h, f) != h) pnm_fatal(249, "read\n");
      } else {
        // Deep samples are stored most significant byte first; that byte is kept.
        std::vector<unsigned char> row(w * sample_bytes);
        for (std::size_t y = 0; y < h; ++y) {
          if (std::fread(row.data(), row.size(), 1, f) != 1) pnm_fatal(252, "read\n");
          for (std::size_t x = 0; x < w; ++x) out[y * w + x] = row[x * sample_bytes];
        }
      }
      break;
    case '2':
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<unsigned char>(scale_sample(read_plain_number(plain, 257), maximum));
      }
      break;
    case '1':
      for (std::size_t i = 0; i < n;) {
        const int c = plain.next(264);
        if (is_white(c)) continue;
        if (!is_digit(c)) pnm_fatal(264, "unexpected char\n");
        out[i++] = c == '0' ? 255 : 0;
      }
      break;
    case '3':
      for (std::size_t i = 0; i < n; ++i) {
        int sum = 0;
        for (int k = 0; k < 3; ++k) {
          const long long v = read_plain_number(plain, 268);
          // Up to 255 the values are grey levels already; deeper ones are scaled to fit a byte.
          sum += maximum > 255 ? scale_sample(v, maximum)
                               : static_cast<int>(v > maximum ? maximum : v);
        }
        out[i] = static_cast<unsigned char>(sum / 3);
      }
      break;
    case '6': {
      std::vector<unsigned char> row(w * 3 * sample_bytes);
      for (std::size_t y = 0; y < h; ++y) {
        if (std::fread(row.data(), row.size(), 1, f) != 1) pnm_fatal(275, "read\n");
        for (std::size_t x = 0; x < w; ++x) {
          const unsigned char *rgb = &row[x * 3 * sample_bytes];
          out[y * w + x] =
              static_cast<unsigned char>((rgb[0] + rgb[sample_bytes] + rgb[2 * sample_bytes]) / 3);
        }
      }
      break;
    }
    case '4': {
      const std::size_t bpl = (w + 7) / 8;
      if (std::fread(out, bpl, h, f) != h) pnm_fatal(283, "read\n");
      // Backwards, so that no packed byte is overwritten before its last pixel is expanded.
      for (std::size_t y = h; y-- > 0;) {
        for (std::size_t x = w; x-- > 0;) {
          const bool set = (out[y * bpl + x / 8] >> (7 - x % 8)) & 1;
          out[y * w + x] = set ? 0 : 255;
        }
      }
      break;
    }
  }

  p->p = buffer.release();
  p->x = nx;
  p->y = ny;
  p->bpp = 1;
  if (verbose) std::fprintf(stderr, "\n");
}

std::FILE *open_picture(const char *name, bool regular_only) {
  // Opened without waiting, so that a FIFO without a writer cannot block the check below; a
  // FIFO is then read like a file, waiting for its data.
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  // A directory opens, but cannot be read.
  if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      (regular_only && !S_ISREG(st.st_mode)) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    if (fd >= 0) close(fd);
    pnm_fatal(201, std::string("opening file ") + name + "\n");
  }
  std::FILE *f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    pnm_fatal(201, std::string("opening file ") + name + "\n");
  }
  return f;
}

void readpgm(const char *name, pix *p, int verbose) {
  if (std::strcmp(name, "-") == 0) {
    readpgm_file(stdin, p, verbose);
    return;
  }
  if (const char *command = testsuffix(name)) {
    // A converter given a device, a FIFO or a socket could read or copy it without end.
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
      pnm_fatal(201, std::string("opening file ") + name + "\n");
    converter_pipe converter(command, name, verbose);
    try {
      readpgm_file(converter.stream(), p, verbose);
    } catch (const fatal_error &) {
      if (converter.timed_out())
        pnm_report(211, (std::string("converter ") + command + " stopped after " +
                         std::to_string(CONVERTER_SECONDS) + " s\n")
                            .c_str());
      throw;
    }
    return;
  }
  file_handle f(open_picture(name));
  readpgm_file(f.get(), p, verbose);
}

void writepgm(const char *name, pix *p) {
  const std::size_t n = static_cast<std::size_t>(p->x) * p->y;
  if (p->bpp == 3) {
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char *rgb = p->p + 3 * i;
      p->p[i] = static_cast<unsigned char>((rgb[0] + rgb[1] + rgb[2]) / 3);
    }
    p->bpp = 1;
  }
  file_handle f(std::fopen(name, "wb"));
  if (!f) pnm_fatal(304, "open\n");
  if (std::fprintf(f.get(), "P5\n%d %d\n255\n", p->x, p->y) < 0 ||
      std::fwrite(p->p, 1, n, f.get()) != n)
    pnm_fatal(312, "write\n");
  close_written(std::move(f), 312);
}

void writeppm(const char *name, pix *p) {
  // Marking bits turn the red, green or blue byte of a grey pixel into this value.
  constexpr unsigned char MARK_COLOUR = 64;
  constexpr int MARK_RED = 0x04;
  constexpr int MARK_GREEN = 0x02;
  constexpr int MARK_BLUE = 0x01;

  const std::size_t w = p->x;
  const std::size_t h = p->y;
  file_handle f(std::fopen(name, "wb"));
  if (!f) pnm_fatal(320, "open\n");
  if (p->bpp == 3) {
    if (std::fprintf(f.get(), "P6\n%d %d\n255\n", p->x, p->y) < 0 ||
        std::fwrite(p->p, 3, w * h, f.get()) != w * h)
      pnm_fatal(329, "write\n");
    close_written(std::move(f), 329);
    return;
  }
  if (std::fprintf(f.get(), "P6\n%d %d\n255\n", p->x, p->y) < 0) pnm_fatal(332, "write\n");
  std::vector<unsigned char> row(3 * w);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const unsigned char grey = p->p[y * w + x];
      row[3 * x] = grey & MARK_RED ? MARK_COLOUR : grey;
      row[3 * x + 1] = grey & MARK_GREEN ? MARK_COLOUR : grey;
      row[3 * x + 2] = grey & MARK_BLUE ? MARK_COLOUR : grey;
    }
    if (std::fwrite(row.data(), 1, row.size(), f.get()) != row.size()) pnm_fatal(332, "write\n");
  }
  close_written(std::move(f), 332);
}

void writepbm_file(std::FILE *f, pix *p) {
  constexpr int DARK_BELOW = 128;
  const std::size_t w = p->x;
  const std::size_t h = p->y;
  const std::size_t bpl = (w + 7) / 8;
  // Every packed byte lies at or before the first pixel it packs, so packing forwards in place
  // never overwrites a pixel that is still to be read.
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t xb = 0; xb < bpl; ++xb) {
      unsigned char bits = 0;
      for (std::size_t x = xb * 8; x < w && x < xb * 8 + 8; ++x) {
        const unsigned char *px = p->p + (y * w + x) * (p->bpp == 3 ? 3 : 1);
        const int grey = p->bpp == 3 ? (px[0] + px[1] + px[2]) / 3 : px[0];
        if (grey < DARK_BELOW) bits |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
      p->p[y * bpl + xb] = bits;
    }
  }
  if (std::fprintf(f, "P4\n%d %d\n", p->x, p->y) < 0 || std::fwrite(p->p, 1, bpl * h, f) != bpl * h)
    pnm_fatal(352, "write\n");
}

void writepbm(const char *name, pix *p) {
  file_handle f(std::fopen(name, "wb"));
  if (!f) pnm_fatal(350, "open\n");
  writepbm_file(f.get(), p);
  close_written(std::move(f), 352);
}

}  // namespace tavu
