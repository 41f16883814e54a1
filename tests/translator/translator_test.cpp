/*
 * Drives the translator's entry points and two of its helpers, read_picture and print_output,
 * mostly on bitmap streams built byte by byte in memory. The builders stack up: put32 and putf
 * write header fields, bitmap joins them with pixel data, page_stream draws a page, and streams
 * pairs such a source with an empty destination. Tests then compare the returned status, the grey
 * page or the written text with what is expected. The job they read into comes from job_fixture,
 * which also sets the global JOB. The last test loads the built add-on itself and looks at its
 * exported symbols.
 */
#include "translator/TAVUTranslator.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pgm2asc.h"
#include "output/lines.h"
#include "tests/support/bitmap.h"

namespace {

// Appends the most significant byte first, so the stream has the same byte order on every host: 40
// becomes 0, 0, 0, 40.
void put32(std::vector<unsigned char> &s, uint32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<unsigned char>(v >> shift));
}
// Copies the bits of the float instead of converting its value; a cast would turn 1.5 into 1.
void putf(std::vector<unsigned char> &s, float f) {
  uint32 v;
  std::memcpy(&v, &f, 4);
  put32(s, v);
}

// A bitmap stream header followed by data.
std::vector<unsigned char> bitmap(float right, float bottom, uint32 row_bytes,
                                  const std::vector<unsigned char> &pixels = {}) {
  // The header is eight fields of four bytes, 32 in all. Tests that cut the stream or make it fail
  // at an offset count on that size.
  std::vector<unsigned char> s;
  put32(s, B_TRANSLATOR_BITMAP);
  putf(s, 0);
  putf(s, 0);
  putf(s, right);
  putf(s, bottom);
  put32(s, row_bytes);
  put32(s, B_RGB32);
  // The data size stays 0 even when pixels follow, so these tests also expect the reader to work
  // without it.
  put32(s, 0);
  s.insert(s.end(), pixels.begin(), pixels.end());
  return s;
}

// A page of width x height white BGRA pixels with ink where draw says so.
std::vector<unsigned char> page_stream(int w, int h, bool (*ink)(int x, int y)) {
  std::vector<unsigned char> px;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Equal colour bytes make the mean exactly 0 or 255, so the page reaches the engine in pure
      // black and white.
      unsigned char g = ink(x, y) ? 0 : 255;
      px.insert(px.end(), {g, g, g, 255});
    }
  // Bounds name the last column and row, not the size: a page 60 wide has right = 59 and rows of
  // 240 bytes.
  return bitmap(static_cast<float>(w - 1), static_cast<float>(h - 1), 4u * w, px);
}

struct streams {
  BMallocIO source, destination;
  explicit streams(const std::vector<unsigned char> &data) {
    source.Write(data.data(), data.size());
    // Writing leaves the position at the end; without the rewind the translator would find no
    // header.
    source.Seek(0, SEEK_SET);
  }
  std::string text() const {
    // The length is passed explicitly because the buffer has no terminating NUL.
    return std::string(static_cast<const char *>(destination.Buffer()), destination.BufferLength());
  }
};

translator_info bits_info() {
  translator_info info{};
  info.type = B_TRANSLATOR_BITMAP;
  return info;
}

TEST(Translator, ExportedNamesAndTables) {
  EXPECT_STREQ(translatorName, "TAVU Image to Text Translator");
  EXPECT_EQ(std::string(translatorInfo),
            std::string("TAVU image to text translator v0.0.1, ") + __DATE__);
  EXPECT_EQ(translatorVersion, 1);
  EXPECT_STREQ(native_translator_file_name, "TAVUTranslator");
  EXPECT_STREQ(native_translator_window_title, "TAVU Settings");
  EXPECT_EQ(inputFormats[0].type, 0x62697473u);
  EXPECT_STREQ(inputFormats[0].MIME, "image/x-be-bitmap");
  // An entry of type 0 ends the table.
  EXPECT_EQ(inputFormats[1].type, 0u);
  EXPECT_EQ(outputFormats[0].type, TAVU_TEXT_TYPE);
  EXPECT_EQ(outputFormats[0].group, B_TRANSLATOR_BITMAP);
  EXPECT_STREQ(outputFormats[0].name, "TAVU Text File");
  EXPECT_EQ(outputFormats[1].type, 0u);
}

TEST(Translator, IdentifyAcceptsBitmapStreams) {
  // An output type of 0 leaves the choice to the translator, so it must be accepted like the text
  // type.
  for (uint32 out : {0u, TAVU_TEXT_TYPE}) {
    streams s(bitmap(9, 4, 40));
    translator_info info{};
    EXPECT_EQ(Identify(&s.source, nullptr, nullptr, &info, out), B_OK);
    EXPECT_EQ(info.type, B_TRANSLATOR_BITMAP);
    EXPECT_EQ(info.group, B_TRANSLATOR_BITMAP);
    EXPECT_FLOAT_EQ(info.quality, 0.5f);
    EXPECT_FLOAT_EQ(info.capability, 0.5f);
    EXPECT_STREQ(info.name, "Be Bitmap image");
    EXPECT_STREQ(info.MIME, "image/x-be-bitmap");
  }
}

TEST(Translator, IdentifyRefusesOtherStreamsAndTypes) {
  // As long as a real header, so the refusal comes from the content and not from the length.
  streams other(std::vector<unsigned char>(32, 'x'));
  translator_info info{};
  EXPECT_EQ(Identify(&other.source, nullptr, nullptr, &info, 0), B_NO_TRANSLATOR);
  streams s(bitmap(9, 4, 40));
  EXPECT_EQ(Identify(&s.source, nullptr, nullptr, &info, four_cc("TEXT")), B_NO_TRANSLATOR);
  EXPECT_EQ(s.source.Position(), 0);  // refused without reading
  std::vector<unsigned char> short_header = bitmap(9, 4, 40);
  // Keeps the type and the bounds but ends before the row length.
  short_header.resize(20);
  streams cut(short_header);
  EXPECT_EQ(Identify(&cut.source, nullptr, nullptr, &info, 0), B_NO_TRANSLATOR);
}

TEST(Translator, ShortSourceFailsAndWritesNothing) {
  std::vector<unsigned char> data = bitmap(9, 4, 40);
  // One byte short of the header.
  data.resize(31);
  streams s(data);
  translator_info info = bits_info();
  EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_ERROR);
  EXPECT_EQ(s.destination.BufferLength(), 0u);
}

TEST(Translator, WrongTypesAreNotTranslated) {
  streams s(bitmap(9, 4, 40));
  translator_info info = bits_info();
  EXPECT_EQ(Translate(&s.source, &info, nullptr, four_cc("TEXT"), &s.destination), B_NO_TRANSLATOR);
  // The output type below is 0, so only the input type can cause this refusal.
  info.type = four_cc("PNG ");
  EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_NO_TRANSLATOR);
}

TEST(Translator, PixelsBecomeTheMeanOfTheirThreeColourBytes) {
  tavu::testing::job_fixture f;
  // The first pixel gives (30 + 60 + 91) / 3 = 60, rounded down. The fourth byte must not count:
  // with it the second pixel would drop from 255 to 191.
  std::vector<unsigned char> px = {30, 60, 91, 255, 255, 255, 255, 0, 9, 9, 9, 9};
  streams s(bitmap(1.5f, 0, 12, px));  // bounds rounded up: width 3
  ASSERT_EQ(read_picture(&f.job, &s.source), 0);
  tavu::pix &img = f.job.src.image;
  EXPECT_EQ(img.x, 3);
  EXPECT_EQ(img.y, 1);
  EXPECT_EQ(img.bpp, 1);
  EXPECT_EQ(img.p[0], 60);
  EXPECT_EQ(img.p[1], 255);
  EXPECT_EQ(img.p[2], 9);
  // The fixture clears the image pointer without freeing it, so the test releases the pixels.
  std::free(img.p);
}

TEST(Translator, BoundsGiveTheSize) {
  tavu::testing::job_fixture f;
  // Each bound is rounded up and one is added: 9.5 gives 10 + 1 = 11 columns, 4.2 gives 5 + 1 = 6
  // rows, and 11 pixels need 44 bytes.
  streams s(bitmap(9.5f, 4.2f, 44));
  ASSERT_EQ(read_picture(&f.job, &s.source), 0);
  EXPECT_EQ(f.job.src.image.x, 11);
  EXPECT_EQ(f.job.src.image.y, 6);
  // The stream ended after the header: the missing rows are paper.
  for (int i = 0; i < 66; i++) EXPECT_EQ(f.job.src.image.p[i], 255);
  std::free(f.job.src.image.p);
}

TEST(Translator, MalformedHeadersAreRefused) {
  const float nan = std::nanf("");
  // Each entry breaks one rule and keeps the others plausible, so that one check cannot hide
  // another. The row lengths of the two oversized pages fit their widths, 40001 * 4 = 160004 and
  // 20001 * 4 = 80004, while a bottom of -1.5 rounds up to -1 and gives height 0.
  struct {
    float right, bottom;
    uint32 row_bytes;
  } cases[] = {
      {nan, 4, 40},  // bounds not finite
      {INFINITY, 4, 40},
      {-2, 4, 40},            // no width
      {9, -1.5f, 40},         // no height
      {9, 4, 39},             // rows shorter than four bytes a pixel
      {40000, 4, 160004},     // wider than any page
      {20000, 20000, 80004},  // too many pixels
      {9, 4, 0xFFFFFFF0u},    // absurd row length
  };
  for (const auto &c : cases) {
    tavu::testing::job_fixture f;
    streams s(bitmap(c.right, c.bottom, c.row_bytes));
    EXPECT_EQ(read_picture(&f.job, &s.source), B_ILLEGAL_DATA) << c.right << " " << c.bottom;
    EXPECT_EQ(f.job.src.image.p, nullptr);
    translator_info info = bits_info();
    // read_picture has already moved past the header, so Translate needs the source rewound.
    s.source.Seek(0, SEEK_SET);
    EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_ILLEGAL_DATA);
    EXPECT_EQ(s.destination.BufferLength(), 0u);
  }
}

TEST(Translator, TheTextFollowsWhatTheDestinationHeldBeforeItsPosition) {
  const struct {
    off_t position;
    const char *expected;
  } cases[] = {{0, "ab\nc\n"},  // SetSize cuts what lies beyond the text
               {10, "0123456789ab\nc\n"},
               {3, "012ab\nc\n"},
               {12, "0123456789\0\0ab\nc\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.position);
    BMallocIO out;
    out.Write("0123456789", 10);
    out.Seek(c.position, SEEK_SET);
    EXPECT_EQ(print_output("ab\nc\n", &out), B_OK);
    // The text is 5 bytes, so the stream must end at position + 5: from 3 it ends at 8 and the old
    // bytes 8 and 9 are gone. From 12, the gap after the ten old bytes is filled with two NULs,
    // which is why both strings are built with a length.
    EXPECT_EQ(std::string(static_cast<const char *>(out.Buffer()), out.BufferLength()),
              std::string(c.expected, c.position + 5));
  }
}

// A memory stream whose reads or writes fail from a position on.
struct failing_stream : BMallocIO {
  // -1 means that the stream does not fail.
  off_t read_from = -1, write_from = -1;
  ssize_t ReadAt(off_t pos, void *buffer, size_t size) override {
    // Only the start of a call is compared, so a read beginning before read_from succeeds whole
    // even if it runs past it.
    return read_from >= 0 && pos >= read_from ? B_IO_ERROR : BMallocIO::ReadAt(pos, buffer, size);
  }
  ssize_t WriteAt(off_t pos, const void *buffer, size_t size) override {
    return write_from >= 0 && pos >= write_from ? B_IO_ERROR
                                                : BMallocIO::WriteAt(pos, buffer, size);
  }
};

TEST(Translator, StreamErrorsAreTheTranslationsStatus) {
  // Five blocks, each 6 wide and 8 high, one in every 12 columns. The lambda captures nothing, so
  // it converts to the function pointer page_stream takes.
  auto ink = [](int x, int y) { return y >= 6 && y < 14 && x % 12 >= 3 && x % 12 < 9; };
  const std::vector<unsigned char> data = page_stream(60, 20, ink);
  translator_info info = bits_info();
  {
    SCOPED_TRACE("source fails after the header");
    failing_stream source;
    source.Write(data.data(), data.size());
    source.Seek(0, SEEK_SET);
    // The header and five of the twenty rows lie before the failure. Unlike a stream that merely
    // ends, which leaves the missing rows as paper, a read error must stop the translation.
    source.read_from = 32 + 4 * 60 * 5;
    BMallocIO destination;
    EXPECT_EQ(Translate(&source, &info, nullptr, 0, &destination), B_IO_ERROR);
    EXPECT_EQ(destination.BufferLength(), 0u);
  }
  {
    SCOPED_TRACE("destination fails");
    streams s(data);
    failing_stream destination;
    destination.write_from = 0;
    EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &destination), B_IO_ERROR);
  }
  const std::string read_only = ::testing::TempDir() + "tavu-read-only.txt";
  // Creates the empty file, since opening it with O_RDONLY does not.
  std::fclose(std::fopen(read_only.c_str(), "w"));
  const struct {
    const char *what, *path;
    int flags;
  } files[] = {{"a full disk", "/dev/full", O_WRONLY},
               {"a file open for reading", read_only.c_str(), O_RDONLY}};
  for (const auto &file : files) {
    SCOPED_TRACE(file.what);
    streams s(data);
    BFile destination(file.path, file.flags);
    // Both files open without error, so the failure can only show up when the text is written.
    ASSERT_EQ(destination.InitCheck(), B_OK);
    EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &destination), B_IO_ERROR);
  }
  std::remove(read_only.c_str());
}

TEST(Translator, APageTheEngineRefusesGivesAnError) {
  // More one-letter lines than the line table holds.
  streams s(page_stream(40, 28 * 1100, [](int x, int y) {
    // One 10 x 10 square in each band of 28 rows gives 1100 lines against a limit of 1023.
    return x >= 10 && x < 20 && y % 28 >= 10 && y % 28 < 20;
  }));
  translator_info info = bits_info();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_ERROR);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR lines: more than 1023 text lines on the page\n");
  EXPECT_EQ(s.destination.BufferLength(), 0u);
}

TEST(Translator, AnEmptyFirstLineIsWrittenToAnEmptyStream) {
  BMallocIO out;  // no buffer yet: the first write copies no byte
  print_output("\na\n", &out);
  EXPECT_EQ(std::string(static_cast<const char *>(out.Buffer()), out.BufferLength()), "\na\n");
}

TEST(Translator, BlankPageGivesAnEmptyText) {
  streams s(page_stream(20, 10, [](int, int) { return false; }));
  translator_info info = bits_info();
  ::testing::internal::CaptureStderr();
  // Finding no text is a success, not an error. What the engine prints meanwhile is captured and
  // dropped.
  EXPECT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_OK);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.destination.BufferLength(), 0u);
}

TEST(Translator, TheTextIsWhatTheEngineReadsFromTheGreyPage) {
  auto ink = [](int x, int y) { return y >= 6 && y < 14 && x % 12 >= 3 && x % 12 < 9; };
  streams s(page_stream(60, 20, ink));
  translator_info info = bits_info();
  ASSERT_EQ(Translate(&s.source, &info, nullptr, 0, &s.destination), B_OK);

  // The same page given to the engine directly, with the translator's settings.
  tavu::testing::job_fixture f;
  std::vector<unsigned char> grey(60 * 20);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 60; x++) grey[y * 60 + x] = ink(x, y) ? 0 : 255;
  f.job.src.image = tavu::pix{grey.data(), 60, 20, 1};
  // The fixture has set cs to 160; leaving it would compare two readings made with different
  // settings.
  f.job.cfg.cs = 0;
  f.job.cfg.output_format = tavu::FORMAT_UTF8;
  tavu::pgm2asc(&f.job);
  std::string expected;
  for (int i = 0; const char *line = tavu::getTextLine(i); i++)
    expected += std::string(line) + "\n";
  EXPECT_EQ(s.text(), expected);
  // Without this, two empty readings would pass as equal.
  EXPECT_FALSE(expected.empty());
}

TEST(Translator, AddOnExportsTheKitNamesOnly) {
  // RTLD_NOW resolves the functions at load time, so an unresolved one fails here and not at its
  // first call.
  void *m = dlopen(TAVU_ADDON, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(m, nullptr) << dlerror();
  for (const char *name : {"translatorName", "translatorInfo", "translatorVersion", "inputFormats",
                           "outputFormats", "Identify", "Translate"})
    EXPECT_NE(dlsym(m, name), nullptr) << name;
  // The first name is the mangled form of tavu::pgm2asc(tavu::job_t *); engine symbols must stay
  // hidden inside the add-on.
  for (const char *name : {"_ZN4tavu7pgm2ascEPNS_5job_tE", "read_picture", "JOB"})
    EXPECT_EQ(dlsym(m, name), nullptr) << name;
  dlclose(m);
}

}  // namespace
