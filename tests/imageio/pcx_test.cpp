/*
 * Feeds hand-built PCX files to the reader and compares pixels, stderr text and failures, then
 * checks the bytes that writebmp puts into a file. pcx_header makes a valid 128-byte header; the
 * cases append rows to it, plus palette_tail at 8 bits, or damage a field. read_stream goes
 * through a temporary file, while one test uses a pipe, which cannot seek. A successful read
 * leaves a buffer in p.p that the test frees; after a fatal error it stays null.
 */
#include "imageio/pcx.h"

#include <gtest/gtest.h>
#include <stdlib.h>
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
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "tavu-pcx-XXXXXX").string();
    path_ = mkdtemp(templ.data());
    old_cwd_ = fs::current_path();
    fs::current_path(path_);
  }
  ~TempDir() {
    // Leaves the directory before it is removed, and takes an error code for the removal so that a
    // failure there does not throw from the destructor.
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
  fs::path old_cwd_;
};

void set16(std::string &b, int offset, int v) {
  b[offset] = static_cast<char>(v & 0xFF);
  b[offset + 1] = static_cast<char>(v >> 8 & 0xFF);
}

int get32(const std::string &b, int offset) {
  int v = 0;
  // The cast keeps bytes from 0x80 on from being sign-extended and setting all higher bits.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[offset + i]);
  return v;
}

// A PCX header of one plane at the origin, 300 dpi, palette type colour or black and white.
std::string pcx_header(int bits, int encoding, int width, int height, int bytes_per_line) {
  std::string h(128, '\0');
  h[0] = tavu::PCX_ZSOFT_SIGN;
  h[1] = 5;
  h[2] = static_cast<char>(encoding);
  h[3] = static_cast<char>(bits);
  // The header holds the last column and row, so a width of 10 is stored as 9. Offsets 4 and 6,
  // the first ones, stay 0.
  set16(h, 8, width - 1);
  set16(h, 10, height - 1);
  set16(h, 12, 300);
  set16(h, 14, 300);
  h[65] = 1;
  set16(h, 66, bytes_per_line);
  h[68] = 1;
  return h;
}

// The colours an 8-bit file ends with, after their marker byte.
const std::string palette_tail = "\x0C"s + std::string(768, '\x11');

constexpr int RAW = 0;
constexpr int RLE = 1;

struct file_close {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

// The temporary file vanishes when f closes it, also when the reader throws. The rewind is needed
// between writing and reading the same stream.
void read_stream(const std::string &data, tavu::pix *p, int verbose = 0) {
  std::unique_ptr<std::FILE, file_close> f(std::tmpfile());
  std::fwrite(data.data(), 1, data.size(), f.get());
  std::rewind(f.get());
  tavu::readpcx_file(f.get(), p, verbose);
}

std::vector<unsigned char> pixels_of(const tavu::pix &p) {
  return std::vector<unsigned char>(p.p, p.p + static_cast<std::size_t>(p.x) * p.y);
}

// Runs f, which must throw fatal_error, and returns what it wrote to stderr.
template <class F>
std::string fatal_stderr(F f) {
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

constexpr unsigned char L = 240;  // a set 1-bit pixel
constexpr unsigned char U = 255;  // a pixel no data reached

TEST(ReadPcx, DecodesRawAndRunLengthData) {
  // The two high bits of a run byte mark it and the low six count: C1 80 40 gives 80 40, so pixels
  // 0 and 9 are set. FF 00 states 63 zero bytes, of which the row takes two, and C2 FF then starts
  // the next row. At 8 bits the value C8 has its high bits set too, so it needs a run of one, C1
  // C8.
  const struct {
    const char *what;
    std::string data;
    int x, y;
    std::vector<unsigned char> pixels;
  } cases[] = {
      {"1 bit raw", pcx_header(1, RAW, 10, 2, 2) + "\x80\x40\xFF\xC0"s, 10, 2, {L, 0, 0, 0, 0, 0, 0,
                                                                                0, 0, L, L, L, L, L,
                                                                                L, L, L, L, L, L}},
      {"1 bit runs",
       pcx_header(1, RLE, 10, 1, 2) + "\xC1\x80\x40"s,
       10,
       1,
       {L, 0, 0, 0, 0, 0, 0, 0, 0, L}},
      {"a run stops at the end of its row",
       pcx_header(1, RLE, 10, 2, 2) + "\xFF\x00\xC2\xFF"s,
       10,
       2,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L, L, L, L, L, L, L, L, L, L}},
      {"8 bits raw",
       pcx_header(8, RAW, 3, 1, 4) + "\x0A\x14\x1E\x00"s + palette_tail,
       3,
       1,
       {10, 20, 30}},
      {"8 bits runs",
       pcx_header(8, RLE, 3, 2, 4) + "\xC3\x07\x00\xC1\xC8\x05\x06\x00"s + palette_tail,
       3,
       2,
       {7, 7, 7, 200, 5, 6}},
      {"no bytes per line", pcx_header(1, RAW, 2, 1, 0), 2, 1, {U, U}},
      {"rows shorter than the width",
       pcx_header(1, RAW, 10, 1, 1) + "\x80"s,
       10,
       1,
       {L, 0, 0, 0, 0, 0, 0, 0, U, U}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tavu::pix p{nullptr, 0, 0, 0};
    read_stream(c.data, &p);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.bpp, 1);
    // The 8-bit values come back as stored although the palette's colours are all 0x11, and the
    // fourth byte that pads each row is dropped.
    EXPECT_EQ(pixels_of(p), c.pixels);
    std::free(p.p);
  }
}

TEST(ReadPcx, VerboseHeaderLines) {
  tavu::pix p{nullptr, 0, 0, 0};
  testing::internal::CaptureStderr();
  read_stream(pcx_header(1, RAW, 10, 2, 2) + "\x80\x40\xFF\xC0"s, &p, 1);
  // x and y are the size, 10 by 2, not the stored last column and row, 9 and 1.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# PCX version=5 bits=1 x=10 y=2 HRes=300 VRes=300\n"
            "# NPlanes=1 BytesPerLine=2 Palette=1=color/bw\n");
  std::free(p.p);
}

TEST(ReadPcx, TruncatedDataEndsTheDecoding) {
  tavu::pix p{nullptr, 0, 0, 0};
  testing::internal::CaptureStderr();
  read_stream(pcx_header(1, RAW, 10, 2, 2) + "\x80\x40"s, &p);
  // Two rows are declared and one is there. The lack is found at the start of row 1 and reported
  // without a throw, so row 0 is kept and row 1 stays at its fill value.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nread error x=0 y=1\n");
  EXPECT_EQ(tavu::err, 1);
  EXPECT_EQ(pixels_of(p), (std::vector<unsigned char>{L, 0, 0, 0, 0, 0, 0, 0, 0, L,
                                                      U, U, U, U, U, U, U, U, U, U}));
  std::free(p.p);
}

TEST(ReadPcx, ErrorsAreFatal) {
  std::string sign = pcx_header(1, RAW, 2, 1, 2);
  sign[0] = 11;
  std::string reversed = pcx_header(1, RAW, 2, 1, 2);
  // This makes the width 1 - 5 + 1 = -3, refused with the same text as sizes that are too large.
  set16(reversed, 4, 5);  // xmin 5 beyond xmax 1
  const struct {
    std::string data;
    const char *expected;
  } cases[] = {
      {"\x0A\x05\x01\x01"s, "ERROR pcx L27: read PCX header\n"},
      {sign, "ERROR pcx L28: no ZSoft sign\n"},
      {pcx_header(1, 2, 2, 1, 2), "ERROR pcx L29: unknown coding\n"},
      {pcx_header(4, RAW, 2, 1, 2), "ERROR pcx L31: only 1 or 8 bits supported\n"},
      {pcx_header(8, RAW, 3, 1, 4) + "\x0A\x14\x1E\x00"s, "ERROR pcx L47: read palette\n"},
      {reversed, "ERROR pcx L52: no memory\n"},
      {pcx_header(1, RAW, 40000, 1, 5000), "ERROR pcx L52: no memory\n"},
      {pcx_header(1, RAW, 32767, 32767, 4096), "ERROR pcx L52: no memory\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expected);
    tavu::pix p{nullptr, 0, 0, 0};
    EXPECT_EQ(fatal_stderr([&] { read_stream(c.data, &p); }), c.expected);
    EXPECT_EQ(p.p, nullptr);
  }
  tavu::pix p{nullptr, 0, 0, 0};
  EXPECT_EQ(fatal_stderr([&] { tavu::readpcx("no/such/file.pcx", &p, 0); }),
            "ERROR pcx L26: open\n");
}

TEST(ReadPcx, StreamThatCannotSeekIsReadOnceUpToWhatItsHeaderDeclares) {
  const struct {
    const char *what;
    std::string data;
    std::vector<unsigned char> pixels;
  } cases[] = {
      // The palette at the end needs the whole stream.
      {"8 bits with its palette",
       pcx_header(8, RAW, 3, 1, 4) + "\x0A\x14\x1E\x00"s + palette_tail,
       {10, 20, 30}},
      // Bytes far beyond what the header can account for are not read.
      {"1 bit and much more data",
       pcx_header(1, RAW, 10, 1, 2) + "\x80\x40"s + std::string(50000, 'x'),
       {240, 0, 0, 0, 0, 0, 0, 0, 0, 240}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Everything is written before anything is read, so the data must fit into the pipe's buffer,
    // 65536 bytes by default on Linux, or write would block.
    ASSERT_EQ(write(fds[1], c.data.data(), c.data.size()), static_cast<ssize_t>(c.data.size()));
    close(fds[1]);
    std::unique_ptr<std::FILE, file_close> f(fdopen(fds[0], "rb"));
    tavu::pix p{nullptr, 0, 0, 0};
    tavu::readpcx_stream(f.get(), &p, 0);
    EXPECT_EQ(pixels_of(p), c.pixels);
    std::free(p.p);
    // At most 901 bytes may be taken: the header, twice a row of 2 bytes and the 769 of the
    // palette. The first file is just that long; the second has 50130 bytes, so 49229 are left.
    const long left = static_cast<long>(c.data.size()) - (128 + 2 * 2 + 769);
    if (left > 0) {
      std::string rest(static_cast<std::size_t>(left) + 1, '\0');
      EXPECT_EQ(std::fread(rest.data(), 1, rest.size(), f.get()), static_cast<std::size_t>(left));
    }
  }
}

std::string read_file(const char *name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriteBmp, HeaderPaletteAndPaddedRowsBottomFirst) {
  TempDir dir;
  const unsigned char image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  testing::internal::CaptureStderr();
  tavu::writebmp("out.bmp", image, 5, 2, 1, 1);
  // The width of 5 is raised to 8, as BMP rows fill whole units of 4 bytes, and the header states
  // the padded width.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# write BMP x=8 y=2\n");
  const std::string bmp = read_file("out.bmp");
  // 14 bytes of file header, 40 of info header and 256 * 4 of palette make 1078; two rows of 8
  // follow.
  ASSERT_EQ(bmp.size(), 1078u + 16u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  const struct {
    int offset, value;
  } fields[] = {{2, 1094}, {6, 0},   {10, 1078}, {14, 40},  {18, 8},   {22, 2},  {26, 1 | 8 << 16},
                {30, 0},   {34, 16}, {38, 256},  {42, 256}, {46, 256}, {50, 256}};
  for (const auto &f : fields) EXPECT_EQ(get32(bmp, f.offset), f.value) << "offset " << f.offset;

  // Entries are stored as blue, green, red and a zero, so FF in the third byte is red.
  const struct {
    int entry;
    std::string bgr0;
  } palette[] = {
      {0x00, "\x3F\x3F\x3F\x00"s}, {0xC0, "\xFF\xFF\xFF\x00"s},
      {0xD0, "\x7F\x7F\xFF\x00"s},  // red tint
      {0xE0, "\xFF\x7F\x7F\x00"s},  // blue tint
      {0x40, "\x7F\x7F\x7F\x00"s},
  };
  for (const auto &e : palette) EXPECT_EQ(bmp.substr(54 + 4 * e.entry, 4), e.bgr0) << e.entry;

  EXPECT_EQ(bmp.substr(1078), "\x06\x07\x08\x09\x0A\x00\x00\x00\x01\x02\x03\x04\x05\x00\x00\x00"s);
}

TEST(WriteBmp, OpenAndWriteErrorsAreFatal) {
  TempDir dir;
  const unsigned char image[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(fatal_stderr([&] { tavu::writebmp("no/such/dir/out.bmp", image, 5, 1, 1, 0); }),
            " error opening file\nERROR pcx L120: open\n");
  // A symbolic link of the image's name is not followed to the file it names.
  { std::ofstream("kept.txt") << "earlier"; }
  fs::create_symlink("kept.txt", "link.bmp");
  EXPECT_EQ(fatal_stderr([&] { tavu::writebmp("link.bmp", image, 5, 1, 1, 0); }),
            " error opening file\nERROR pcx L120: open\n");
  // Unchanged text shows that the open failed before it could empty the file.
  EXPECT_EQ(read_file("kept.txt"), "earlier");
  // A full device takes the buffered bytes but fails when they are flushed.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(fatal_stderr([&] { tavu::writebmp("/dev/full", image, 5, 1, 1, 0); }),
              "ERROR pcx L124: write\n");
  }
}

}  // namespace
