/*
 * Checks the reading and writing of PNM pictures and the converters started for other formats.
 * Parser cases go through read_stream, which feeds bytes to readpgm_file from an unnamed temporary
 * file; cases about names and pipes call readpgm inside a TempDir, where relative names land in a
 * scratch directory. Failures go through fatal_stderr, which demands a fatal_error and returns the
 * text written before it. Working directory, PATH and stderr belong to the whole process, so the
 * helpers put them back when a test ends. Pixels from a successful read are released by the test
 * with free.
 */
#include "imageio/pnm.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/job.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// A fresh directory, made the working directory while the test runs, removed afterwards.
class TempDir {
 public:
  // mkdtemp replaces the X's in place and therefore needs the writable string. The old working
  // directory is noted before the change, so that the destructor can return to it.
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "tavu-pnm-XXXXXX").string();
    path_ = mkdtemp(templ.data());
    old_cwd_ = fs::current_path();
    fs::current_path(path_);
  }
  // Leaves the directory before removing it. The error_code form of remove_all reports a failure
  // in ec, where a throw from a destructor would end the process.
  ~TempDir() {
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path &path() const { return path_; }

 private:
  fs::path path_;
  fs::path old_cwd_;
};

// PATH replaced while the test runs.
class PathOverride {
 public:
  explicit PathOverride(const std::string &path) {
    // The old value is copied at once, because setenv may invalidate the pointer that getenv
    // returned.
    if (const char *old = std::getenv("PATH")) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

// Tries each colon-separated entry of PATH in turn, so that tests can skip when a tool is absent.
// An empty entry leaves just the program name, which means the working directory; for this reason
// the loop also runs with start equal to the size, as after a final colon.
bool on_path(const char *program) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// on return.
void write_file(const fs::path &name, const std::string &data) {
  std::ofstream(name, std::ios::binary) << data;
}

std::string read_file(const fs::path &name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The test image of the file tests: 2 x 2 grey levels.
const std::string small_pgm = "P5\n2 2\n255\n\x10\x20\x30\x40"s;
const std::vector<unsigned char> small_pixels = {0x10, 0x20, 0x30, 0x40};

// Must run inside a TempDir, since it writes small.pgm to the working directory. The name goes
// into a shell command as it stands and so has to be a plain word. A failed ASSERT leaves this
// helper but not the test that called it.
void gzip_small_pgm(const std::string &name) {
  write_file("small.pgm", small_pgm);
  ASSERT_EQ(std::system(("gzip -c small.pgm > " + name).c_str()), 0);
}

// Counts one byte per pixel. The cast comes before the product, so the multiplication is done in
// size_t and not in int.
std::vector<unsigned char> pixels_of(const tavu::pix &p) {
  return std::vector<unsigned char>(p.p, p.p + static_cast<std::size_t>(p.x) * p.y);
}

// As the deleter of a unique_ptr it closes the stream even when the reader throws.
struct file_close {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

void read_stream(const std::string &data, tavu::pix *p, int verbose = 0) {
  std::unique_ptr<std::FILE, file_close> f(std::tmpfile());
  std::fwrite(data.data(), 1, data.size(), f.get());
  // After the write the position is at the end of the data; without going back the reader would
  // find nothing.
  std::rewind(f.get());
  tavu::readpgm_file(f.get(), p, verbose);
}

// Runs f, which must throw fatal_error, and returns what it wrote to stderr.
template <class F>
std::string fatal_stderr(F f) {
  // The handler merely sets a flag, so that the capture is closed on both paths; googletest allows
  // one stderr capture at a time, and one left open would break the next. Exceptions other than
  // fatal_error are not caught here.
  testing::internal::CaptureStderr();
  bool thrown = false;
  try {
    f();
  } catch (const tavu::fatal_error &) {
    thrown = true;
  }
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(thrown) << out;
  return out;
}

// The size test comes first because the subtraction would wrap for a tail longer than s.
bool ends_with(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct good_case {
  const char *what;
  std::string data;
  int x, y;
  std::vector<unsigned char> pixels;
};

// A set bit or a 1 is black, so P1 "0 1 0" gives 255 0 255, and its digits may stand without
// blanks. Samples are scaled to 255 and cut: 500 of 1000 gives 127, while 2000 clamps to 255.
// Colour is averaged: (30 + 60 + 90) / 3 = 60. Ten P4 pixels take two bytes a row, so in 0x80 0x40
// columns 0 and 9 are dark and the last six bits are padding.
TEST(ReadPgm, ReadsEveryType) {
  const good_case cases[] = {
      {"P1 with a comment", "P1\n# two rows\n3 2\n0 1 0\n110\n", 3, 2, {255, 0, 255, 0, 0, 255}},
      {"P2 scaled by the maximum", "P2\n2 1\n100\n0 100\n", 2, 1, {0, 255}},
      {"P2 above the maximum clamps", "P2\n3 1\n1000\n0 500 2000\n", 3, 1, {0, 127, 255}},
      {"P3 unscaled", "P3\n2 1\n255\n255 0 0 10 20 30\n", 2, 1, {85, 20}},
      {"P3 deep is scaled", "P3\n1 1\n1000\n1000 500 0\n", 1, 1, {127}},
      {"P4 padded rows", "P4\n10 2\n\x80\x40\xFF\xC0"s, 10, 2, {0,   255, 255, 255, 255, 255, 255,
                                                                255, 255, 0,   0,   0,   0,   0,
                                                                0,   0,   0,   0,   0,   0}},
      {"P5 comment in the header",
       "P5 # comment\n 3 2 255\n\x01\x02\x03\x04\x05\x06"s,
       3,
       2,
       {1, 2, 3, 4, 5, 6}},
      {"P5 deep keeps the high byte", "P5\n2 1\n65535\n\x12\x34\xAB\xCD"s, 2, 1, {0x12, 0xAB}},
      {"P6", "P6\n2 1\n255\n\x1E\x3C\x5A\xFF\xFF\xFE"s, 2, 1, {60, 254}},
      // A comment's line end is the white space after the number before it.
      {"P5 comment right after the maximum", "P5\n2 1\n255#c\n\x01\x02"s, 2, 1, {1, 2}},
      {"P2 comment right after a sample", "P2\n2 1\n255\n12#c\n34\n", 2, 1, {12, 34}},
      {"P6 deep keeps the high bytes", "P6\n1 1\n65535\n\x30\x01\x60\x02\x90\xFF"s, 1, 1, {0x60}},
  };
  for (const good_case &c : cases) {
    SCOPED_TRACE(c.what);
    // The fields start at zero, so the values expected below must have been set by the reader.
    tavu::pix p{nullptr, 0, 0, 0};
    read_stream(c.data, &p);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.bpp, 1);
    EXPECT_EQ(pixels_of(p), c.pixels);
    std::free(p.p);
  }
}

// head counts the bytes before the pixels: "P4\n10 1\n" has 8, and a comment counts too, which
// makes 22 in the second case. nx is the P4 row width rounded up to whole bytes, 10 becoming 16.
TEST(ReadPgm, VerboseHeaderLine) {
  const struct {
    std::string data;
    const char *expected;
  } cases[] = {
      {"P4\n10 1\n\x80\x40"s, "# PNM P4 x=10 y=1 c=1 head=8 PBM2PGM nx 16\n"},
      {"P5 # comment\n 3 2 255\n\x01\x02\x03\x04\x05\x06"s, "# PNM P5 x=3 y=2 c=255 head=22\n"},
  };
  for (const auto &c : cases) {
    tavu::pix p{nullptr, 0, 0, 0};
    testing::internal::CaptureStderr();
    read_stream(c.data, &p, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    std::free(p.p);
  }
}

// The messages are compared to the letter, including the number after L, so these are part of what
// the reader promises. Sizes are tried just past their bounds: a side of 32768, or one byte less
// than the pixels need, such as 3 bytes for two deep P5 samples. Numbers too long for an integer
// must end in an error and not wrap round to a small size.
TEST(ReadPgm, ErrorsAreFatalAndLeaveThePixUntouched) {
  // Comes in front of the caller's own message when the input ends in the middle of the header or
  // the samples.
  const std::string feof = "\nERROR pnm L86: read feof\n";
  // Data holding a zero byte needs the s suffix, since a plain literal would be cut at the first
  // zero.
  const struct {
    std::string data;
    std::string expected;
  } cases[] = {
      {"", "\nERROR pnm L213: read\n"},
      {"P", "\nERROR pnm L214: read\n"},
      {"Q5\n1 1\n255\n\x00"s, "\nERROR pnm L215: first byte should be P in PNM-files\n"},
      {"P7\n1 1\n255\n\x00"s, "\nERROR pnm L217: no PNM\n"},
      {"P5\n3 x\n255\n", "\nERROR pnm L229: unexpected character\n"},
      {"P5\n3 2", feof + "\nERROR pnm L229: unexpected character\n"},
      {"P5\n1 1\n0\n\x00"s, "\nERROR pnm L229: unexpected character\n"},
      {"P2\n1 1\n0\n0\n", "\nERROR pnm L229: unexpected character\n"},
      {"P2\n0 1\n255\n", "\nERROR pnm L246: memory failed\n"},
      {"P4\n8 0\n", "\nERROR pnm L246: memory failed\n"},
      {"P5\n32768 1\n255\n", "\nERROR pnm L246: memory failed\n"},
      // Within the side limit but too many pixels: refused before the data is looked at.
      {"P5\n32767 32767\n255\n", "\nERROR pnm L246: memory failed\n"},
      {"P5\n99999999999999999999999 1\n255\n", "\nERROR pnm L246: memory failed\n"},
      {"P5\n1 1\n99999999999999999999\n", "\nERROR pnm L246: memory failed\n"},
      {"P5\n3 2\n255\n\x01\x02\x03\x04\x05"s, "\nERROR pnm L249: read\n"},
      {"P5\n2 1\n65535\n\x01\x02\x03"s, "\nERROR pnm L252: read\n"},
      {"P2\n2 1\n100\n0 100", feof + "\nERROR pnm L257: unexpected char\n"},
      {"P2\n2 2\n255\n1 2 3\n", feof + "\nERROR pnm L257: unexpected char\n"},
      {"P2\n2 1\n255\n1 -2\n", "\nERROR pnm L257: unexpected char\n"},
      {"P1\n2 1\n0x\n", "\nERROR pnm L264: unexpected char\n"},
      {"P1\n2 1\n0", feof + "\nERROR pnm L264: unexpected char\n"},
      {"P3\n1 1\n255\n1 2 y\n", "\nERROR pnm L268: unexpected char\n"},
      {"P6\n2 1\n255\n\x01\x02\x03\x04\x05"s, "\nERROR pnm L275: read\n"},
      {"P6\n1 1\n65535\n\x01\x02\x03\x04\x05"s, "\nERROR pnm L275: read\n"},
      {"P4\n10 2\n\x80\x40\xFF"s, "\nERROR pnm L283: read\n"},
      // Endless blanks, comments or digits, as a small compressed file can hold them.
      {"P5\n" + std::string(1 << 20, ' '), "\nERROR pnm L230: header too long\n"},
      {"P5\n#" + std::string(1 << 20, 'c'), "\nERROR pnm L230: header too long\n"},
      {"P2\n1 1\n255\n" + std::string((1 << 20) + 64, ' ') + "1\n",
       "\nERROR pnm L257: unexpected char\n"},
      {"P1\n1 1\n" + std::string((1 << 20) + 64, '\n') + "1\n",
       "\nERROR pnm L264: unexpected char\n"},
      {"P3\n1 1\n255\n1 2 " + std::string((1 << 20) + 200, '0') + "3\n",
       "\nERROR pnm L268: unexpected char\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    tavu::pix p{nullptr, 0, 0, 0};
    EXPECT_EQ(fatal_stderr([&] { read_stream(c.data, &p); }), c.expected);
    // The caller can tell from the null pointer that there is nothing to free.
    EXPECT_EQ(p.p, nullptr);
    EXPECT_EQ(p.x, 0);
  }
}

// The match is tied to the end of the name and to the letter case: "img.gz.pgm" and "a.PNG" get no
// converter, and "png" lacks the dot. A null command in the table stands for none.
TEST(ReadPgm, ConverterChosenByTheEndOfTheName) {
  const struct {
    const char *name;
    const char *command;
  } cases[] = {
      {"img.pgm.gz", "gzip -cd"},
      {"img.gz.pgm", nullptr},
      {"img.pnm.bz2", "bzip2 -cd"},
      {"photo.jpeg", "djpeg -gray -pnm"},
      {"photo.jpg", "djpeg -gray -pnm"},
      {"a.gif", "giftopnm"},
      {"a.bmp", "bmptoppm"},
      {"a.tiff", "tifftopnm"},
      {"a.tif", nullptr},
      {"a.png", "pngtopnm"},
      {"a.PNG", nullptr},
      {"page.eps", "pstopnm -stdout -portrait -pgm"},
      {"page.ps", "pstopnm -stdout -portrait -pgm"},
      {"a.fig", "fig2dev -L ppm -m 3"},
      {"png", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const char *command = tavu::testsuffix(c.name);
    if (c.command) {
      ASSERT_NE(command, nullptr);
      EXPECT_STREQ(command, c.command);
    } else {
      EXPECT_EQ(command, nullptr);
    }
  }
}

TEST(ReadPgm, FileWithoutConverterSuffixIsReadDirectly) {
  TempDir dir;
  // The name contains ".gz" but ends in ".pgm", so the plain bytes must reach the parser without a
  // pass through gzip.
  write_file("img.gz.pgm", small_pgm);
  tavu::pix p{nullptr, 0, 0, 0};
  tavu::readpgm("img.gz.pgm", &p, 0);
  EXPECT_EQ(pixels_of(p), small_pixels);
  std::free(p.p);

  EXPECT_EQ(fatal_stderr([&] { tavu::readpgm("missing.pgm", &p, 0); }),
            "\nERROR pnm L201: opening file missing.pgm\n");
  // A directory opens like a file but has nothing to read.
  fs::create_directory("dir.pgm");
  EXPECT_EQ(fatal_stderr([&] { tavu::readpgm("dir.pgm", &p, 0); }),
            "\nERROR pnm L201: opening file dir.pgm\n");
}

TEST(ReadPgm, CompressedFileThroughGzip) {
  if (!on_path("gzip")) GTEST_SKIP() << "gzip is not installed";
  TempDir dir;
  gzip_small_pgm("img.pgm.gz");
  tavu::pix p{nullptr, 0, 0, 0};
  // Started after the file has been compressed, so the text holds just what readpgm causes: the
  // command line first, then the header line with its 11 bytes.
  testing::internal::CaptureStderr();
  tavu::readpgm("img.pgm.gz", &p, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# popen( gzip -cd img.pgm.gz )\n# PNM P5 x=2 y=2 c=255 head=11\n");
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(pixels_of(p), small_pixels);
  std::free(p.p);
}

// Each name would do something else if a shell parsed it: run touch, open a quote, or split at a
// blank. "-n.pgm.gz" would look like an option to gzip. The pixels must still arrive, which shows
// that the converter got the exact name.
TEST(ReadPgm, HostileFileNamesAreNeverExecuted) {
  if (!on_path("gzip") || !on_path("pngtopnm")) GTEST_SKIP() << "gzip or pngtopnm missing";
  TempDir dir;
  gzip_small_pgm("small.pgm.gz");
  const char *existing[] = {
      "x;touch PWNED.pgm.gz",
      "$(touch PWNED).pgm.gz",
      "`touch PWNED`.pgm.gz",
      "a 'b\" c.pgm.gz",
      "-n.pgm.gz",
      "x|touch PWNED&.pgm.gz",
  };
  for (const char *name : existing) {
    SCOPED_TRACE(name);
    // Copies without a shell, so a file called PWNED could come from nowhere but readpgm.
    fs::copy_file("small.pgm.gz", name);
    tavu::pix p{nullptr, 0, 0, 0};
    tavu::readpgm(name, &p, 0);
    EXPECT_EQ(pixels_of(p), small_pixels);
    std::free(p.p);
  }
  // A missing file starts no converter.
  const char *missing[] = {"x;touch PWNED.png", "$(touch PWNED).png", "'; touch PWNED; '.png"};
  for (const char *name : missing) {
    SCOPED_TRACE(name);
    tavu::pix p{nullptr, 0, 0, 0};
    EXPECT_EQ(fatal_stderr([&] { tavu::readpgm(name, &p, 0); }),
              std::string("\nERROR pnm L201: opening file ") + name + "\n");
  }
  // A shell would have created "PWNED" or "PWNED.png".
  for (const fs::directory_entry &e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("PWNED", 0), 0u) << e.path();
}

TEST(ReadPgm, ConverterIsGivenRegularFilesOnly) {
  TempDir dir;
  // A FIFO without a writer, or a device, would keep a converter reading or copying forever.
  ASSERT_EQ(mkfifo("fifo.tiff", 0600), 0);
  // A link is judged by what it points to; looking at the link alone would not reveal the device.
  fs::create_symlink("/dev/zero", "zero.ps");
  fs::create_directory("folder.png");
  // The expected error is the one for opening the file, not the one for the pipe, so the test
  // needs no converter installed and has no skip.
  for (const char *name : {"fifo.tiff", "zero.ps", "folder.png"}) {
    SCOPED_TRACE(name);
    tavu::pix p{nullptr, 0, 0, 0};
    EXPECT_EQ(fatal_stderr([&] { tavu::readpgm(name, &p, 0); }),
              std::string("\nERROR pnm L201: opening file ") + name + "\n");
  }
}

TEST(ReadPgm, MissingConverterIsFatal) {
  TempDir dir;
  fs::create_directory("empty");
  // The file has to exist, or the opening error would come first; its content is not read, as no
  // converter starts.
  write_file("img.pgm.gz", "");
  // An empty directory as the whole PATH hides gzip even where it is installed. Declared after
  // dir, it is undone before the directory goes away.
  PathOverride path((dir.path() / "empty").string());
  tavu::pix p{nullptr, 0, 0, 0};
  EXPECT_EQ(fatal_stderr([&] { tavu::readpgm("img.pgm.gz", &p, 0); }),
            "\nERROR pnm L210: opening pipe gzip -cd\n");
  EXPECT_EQ(p.p, nullptr);
}

TEST(ReadPgm, ErrorWhileTheConverterStillWrites) {
  if (!on_path("gzip")) GTEST_SKIP() << "gzip is not installed";
  TempDir dir;
  // Much more than a pipe holds, so the converter is still writing when the reader gives up.
  write_file("big.pgm", "Q5\n" + std::string(1 << 20, 'x'));
  ASSERT_EQ(std::system("gzip -c big.pgm > big.pgm.gz"), 0);
  tavu::pix p{nullptr, 0, 0, 0};
  // Just the end is compared, because gzip may put a message of its own in front when its pipe
  // closes.
  EXPECT_TRUE(ends_with(fatal_stderr([&] { tavu::readpgm("big.pgm.gz", &p, 0); }),
                        "\nERROR pnm L215: first byte should be P in PNM-files\n"));
}

TEST(WritePgm, RoundTripAndColourToGrey) {
  TempDir dir;
  unsigned char grey[] = {0, 17, 128, 200, 254, 255};
  // The pixels are an array of the test, so p is not freed, unlike the picture read back below.
  tavu::pix p{grey, 3, 2, 1};
  tavu::writepgm("out.pgm", &p);
  EXPECT_EQ(read_file("out.pgm"), "P5\n3 2\n255\n\x00\x11\x80\xC8\xFE\xFF"s);
  tavu::pix back{nullptr, 0, 0, 0};
  tavu::readpgm("out.pgm", &back, 0);
  EXPECT_EQ(back.x, 3);
  EXPECT_EQ(back.y, 2);
  EXPECT_EQ(pixels_of(back), std::vector<unsigned char>(grey, grey + 6));
  std::free(back.p);

  unsigned char rgb[] = {30, 60, 90, 255, 255, 254};
  tavu::pix colour{rgb, 2, 1, 3};
  tavu::writepgm("colour.pgm", &colour);
  EXPECT_EQ(read_file("colour.pgm"), "P5\n2 1\n255\n\x3C\xFE"s);
  // Writing colour turns the caller's picture itself to grey, so it cannot be used as RGB
  // afterwards. The means are (30 + 60 + 90) / 3 = 0x3C and 764 / 3, cut to 0xFE.
  EXPECT_EQ(colour.bpp, 1);
}

// Ten columns take two bytes per row with the unused low bits zero. Row 0 is dark at 0 and 9,
// giving 0x80 0x40; row 1 is dark throughout, giving 0xFF 0xC0. A value of 127 still counts as
// dark.
TEST(WritePbm, PacksInPlaceMostSignificantBitFirst) {
  TempDir dir;
  std::vector<unsigned char> image(20, 255);
  image[0] = image[9] = 0;                           // row 0: columns 0 and 9 dark
  for (int x = 0; x < 10; ++x) image[10 + x] = 127;  // row 1: all just dark
  tavu::pix p{image.data(), 10, 2, 1};
  tavu::writepbm("out.pbm", &p);
  const std::string packed = "\x80\x40\xFF\xC0"s;
  EXPECT_EQ(read_file("out.pbm"), "P4\n10 2\n" + packed);
  // The packed rows overwrite the start of the grey pixels, so after writepbm the buffer no longer
  // holds the picture.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), packed);

  unsigned char rgb[] = {0, 0, 255, 200, 200, 200};  // (r + g + b) / 3: 85 dark, 200 light
  tavu::pix colour{rgb, 2, 1, 3};
  tavu::writepbm("colour.pbm", &colour);
  EXPECT_EQ(read_file("colour.pbm"), "P4\n2 1\n\x80"s);
}

// 0x85 keeps its value in green with red and blue at 0x40, while 0x82 keeps it in red and blue
// with green at 0x40. 0x80 stays grey, and pictures with three bytes per pixel are written
// unchanged.
TEST(WritePpm, MarkingBitsShowInColour) {
  TempDir dir;
  unsigned char grey[] = {0x85, 0x82, 0x80};
  tavu::pix p{grey, 3, 1, 1};
  tavu::writeppm("out.ppm", &p);
  EXPECT_EQ(read_file("out.ppm"), "P6\n3 1\n255\n\x40\x85\x40\x82\x40\x82\x80\x80\x80"s);

  unsigned char rgb[] = {1, 2, 3};
  tavu::pix colour{rgb, 1, 1, 3};
  tavu::writeppm("colour.ppm", &colour);
  EXPECT_EQ(read_file("colour.ppm"), "P6\n1 1\n255\n\x01\x02\x03"s);
}

TEST(WritePnm, OpenAndWriteErrorsAreFatal) {
  TempDir dir;
  const struct {
    void (*write)(const char *, tavu::pix *);
    const char *open_error;
    const char *write_error;
  } cases[] = {
      {tavu::writepgm, "\nERROR pnm L304: open\n", "\nERROR pnm L312: write\n"},
      {tavu::writeppm, "\nERROR pnm L320: open\n", "\nERROR pnm L332: write\n"},
      {tavu::writepbm, "\nERROR pnm L350: open\n", "\nERROR pnm L352: write\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.open_error);
    // Made anew for each writer, since writepbm changes the pixels it is given.
    unsigned char image[] = {0, 255};
    tavu::pix p{image, 2, 1, 1};
    EXPECT_EQ(fatal_stderr([&] { c.write("no/such/dir/out", &p); }), c.open_error);
    // A full device takes the buffered bytes but fails when they are flushed.
    if (fs::exists("/dev/full")) {
      EXPECT_EQ(fatal_stderr([&] { c.write("/dev/full", &p); }), c.write_error);
    }
  }
}

}  // namespace
