// The C interface of libtavu.so as its users see it: this test includes nothing but tavu.h and
// links nothing but the library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tavu.h"

namespace {

// TAVU_FIXTURES must come from the build as a string literal naming a directory, without a slash
// at its end, since the paths below append "/pages/" and the like. Two tests also pass the
// directory itself as a file that cannot be opened.
const std::string FIXTURES = TAVU_FIXTURES;

// A deleter type without state keeps recogniser_ptr as small as a plain pointer. unique_ptr does
// not call it for null, so a failed open needs no special case.
struct recogniser_closer {
  void operator()(tavu_recogniser *r) const { tavu_close(r); }
};
using recogniser_ptr = std::unique_ptr<tavu_recogniser, recogniser_closer>;

// EXPECT and not ASSERT, because the ASSERT macros return without a value and so need a void
// function. After a failed open the test goes on with whatever the call left in r.
recogniser_ptr open_recogniser(const tavu_options *o = nullptr) {
  tavu_recogniser *r = nullptr;
  EXPECT_EQ(tavu_open(o, &r), TAVU_OK);
  return recogniser_ptr(r);
}

// The library's text, released.
std::string take(char *text) {
  // The copy is made before the release. Null becomes "(null)", since building a std::string from
  // a null pointer is undefined; a comparison then fails with a readable value.
  std::string s = text ? text : "(null)";
  tavu_free_text(text);
  return s;
}

std::string text_of(tavu_recogniser *r) {
  // Starting from null means that a call that fails without storing anything ends as "(null)" in
  // take, not as a read through an uninitialised pointer.
  char *text = nullptr;
  EXPECT_EQ(tavu_get_text(r, &text), TAVU_OK) << tavu_error(r);
  return take(text);
}

// A grey page read from a raw PGM file (gzip-compressed when its name ends in .gz).
struct grey_page {
  int width = 0, height = 0;
  // One byte per pixel, row after row from the top, with no padding: pixel (x, y) is at y * width
  // + x.
  std::vector<unsigned char> pixels;
};

// Loads the whole file into memory first, so that plain and compressed pages share one parser. The
// header must hold just the four fields, as a comment line in it would stop the number extraction.
grey_page read_pgm(const std::string &path) {
  // The length test comes first because size() - 3 wraps around for a shorter path, and compare
  // would then throw out_of_range.
  const bool gz = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
  std::string data;
  if (gz) {
    // Needs a gzip program on the path. If popen fails, the loop is not entered, data stays empty
    // and the check of the magic reports the file.
    std::FILE *p = popen(("gzip -cd '" + path + "'").c_str(), "r");
    char buf[65536];
    for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) data.append(buf, n);
    if (p) pclose(p);
  } else {
    std::ifstream f(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(f), {});
  }
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  grey_page g;
  in >> magic >> g.width >> g.height >> maxval;
  // Skips exactly the one whitespace byte that ends the header. Skipping whitespace in general
  // would also swallow leading pixels whose values happen to be those of a space or a newline.
  in.get();
  EXPECT_EQ(magic, "P5") << path;
  // The cast comes before the multiplication, so the product is computed in size_t and not in int.
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char *>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  // A read that gets fewer bytes than width * height sets the fail bit, so a truncated page is
  // caught here; extra bytes at the end go unnoticed.
  EXPECT_TRUE(in) << path;
  return g;
}

std::string page(const char *name) {
  return FIXTURES + "/pages/" + name;
}

TEST(Api, OptionsOutOfRangeAreRefused) {
  const struct {
    const char *what;
    // Lambdas without captures convert to this plain function pointer. Each one spoils a single
    // field of otherwise initialised options, so a refusal can be put down to that field.
    void (*set)(tavu_options &);
  } cases[] = {
      {"threshold -1", [](tavu_options &o) { o.threshold = -1; }},
      {"threshold 255", [](tavu_options &o) { o.threshold = 255; }},
      {"dust size -2", [](tavu_options &o) { o.dust_size = -2; }},
      {"space width -1", [](tavu_options &o) { o.space_width = -1; }},
      {"space width 32768", [](tavu_options &o) { o.space_width = TAVU_MAX_SIDE + 1; }},
      {"mode -1", [](tavu_options &o) { o.mode = -1; }},
      {"encoding -1", [](tavu_options &o) { o.encoding = -1; }},
      {"encoding 7", [](tavu_options &o) { o.encoding = TAVU_ENCODING_ASCII + 1; }},
      {"verbose -1", [](tavu_options &o) { o.verbose = -1; }},
      {"turn -2", [](tavu_options &o) { o.turn = -2; }},
      {"turn 45", [](tavu_options &o) { o.turn = 45; }},
      {"turn 360", [](tavu_options &o) { o.turn = 360; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tavu_options o;
    tavu_options_init(&o);
    c.set(o);
    // Any value the caller left there is replaced by null.
    tavu_recogniser *r = reinterpret_cast<tavu_recogniser *>(&o);
    EXPECT_EQ(tavu_open(&o, &r), TAVU_ERROR_ARGUMENT);
    EXPECT_EQ(r, nullptr);
  }
  // Without a place for the handle the call must fail too, even though null options are accepted
  // elsewhere.
  EXPECT_EQ(tavu_open(nullptr, nullptr), TAVU_ERROR_ARGUMENT);
}

// Several rows describe images far larger than the 16 bytes of px, so the library has to refuse
// them before it reads a pixel.
TEST(Api, BadPixelsAreRefusedWithTheirReason) {
  const unsigned char px[16] = {};
  // The rows also pin the order of the checks. With 5 channels, 8 row bytes are fewer than the 10
  // needed, yet the message is about the channels. 20000 x 20000 has sides within the limit but
  // 400,000,000 pixels, above 2^28 = 268,435,456. In the row before the last, 4 x 3 = 12 exceeds
  // 11.
  const struct {
    const void *pixels;
    int width, height;
    size_t row_bytes;
    int channels;
    const char *message;
  } cases[] = {
      {nullptr, 2, 2, 2, 1, "no pixels"},
      {px, 0, 2, 2, 1, "width or height is not 1 to 32767"},
      {px, 2, -1, 2, 1, "width or height is not 1 to 32767"},
      {px, TAVU_MAX_SIDE + 1, 1, 40000, 1, "width or height is not 1 to 32767"},
      {px, 20000, 20000, 20000, 1, "more than 2^28 pixels"},
      {px, 2, 2, 2, 0, "channels is not 1 to 4"},
      {px, 2, 2, 8, 5, "channels is not 1 to 4"},
      {px, 4, 2, 11, 3, "row bytes is less than width times channels"},
      {px, 2, 3, SIZE_MAX / 2, 1, "row bytes is too large"},
  };
  recogniser_ptr r = open_recogniser();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(tavu_recognise_pixels(r.get(), c.pixels, c.width, c.height, c.row_bytes, c.channels),
              TAVU_ERROR_ARGUMENT);
    // One recogniser serves the whole table, so this also shows that a new failure replaces the
    // message of the one before.
    EXPECT_STREQ(tavu_error(r.get()), c.message);
  }
  EXPECT_EQ(tavu_recognise_pixels(nullptr, px, 2, 2, 2, 1), TAVU_ERROR_ARGUMENT);
}

TEST(Api, FilesThatCannotBeReadGiveTheReadersMessage) {
  const std::string missing = FIXTURES + "/errors/missing.pgm";
  // The second case is a directory, which must give the same message as a file that does not
  // exist.
  const struct {
    std::string path;
    const char *message, *stderr_text;
  } cases[] = {
      {missing, "pnm L201: opening file", "\nERROR pnm L201: opening file"},
      {FIXTURES, "pnm L201: opening file", "\nERROR pnm L201: opening file"},
      {FIXTURES + "/errors/notpnm.pgm", "pnm L215: first byte should be P in PNM-files",
       "\nERROR pnm L215: first byte should be P in PNM-files"},
  };
  recogniser_ptr r = open_recogniser();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tavu_recognise_file(r.get(), c.path.c_str()), TAVU_ERROR_INPUT);
    // rfind with position 0 can match only at the start, so this is a prefix test; whatever
    // follows the prefix is left unchecked.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind(c.stderr_text, 0), 0u);
    EXPECT_EQ(std::string(tavu_error(r.get())).rfind(c.message, 0), 0u) << tavu_error(r.get());
    // The page of a failed recognition is gone.
    char *text = nullptr;
    EXPECT_EQ(tavu_get_text(r.get(), &text), TAVU_ERROR_NO_PAGE);
    EXPECT_EQ(text, nullptr);
  }
  // A null name is a wrong argument, not unreadable input, so the status differs from that of the
  // files above.
  EXPECT_EQ(tavu_recognise_file(r.get(), nullptr), TAVU_ERROR_ARGUMENT);
  EXPECT_STREQ(tavu_error(r.get()), "no file name");
  EXPECT_EQ(tavu_recognise_file(nullptr, missing.c_str()), TAVU_ERROR_ARGUMENT);
}

TEST(Api, ARecognitionTheEngineStopsFails) {
  ::testing::internal::CaptureStderr();
  recogniser_ptr r = open_recogniser();
  EXPECT_EQ(tavu_recognise_file(r.get(), (FIXTURES + "/errors/many-lines.pbm.gz").c_str()),
            TAVU_ERROR_FAILED);
  EXPECT_STREQ(tavu_error(r.get()), "more than 1023 text lines");

  // A database whose list names a pattern that is no image.
  tavu_options o;
  tavu_options_init(&o);
  o.mode = TAVU_MODE_DB;
  // db_path points into this string, so it has to be a named variable; a temporary would be gone
  // at the end of the statement.
  const std::string db = FIXTURES + "/database/bad";
  o.db_path = db.c_str();
  recogniser_ptr with_db = open_recogniser(&o);
  // The blank page itself is readable, as ResultsNeedAPageAndAPlace shows, so the failure comes
  // from the database. That is why the status is FAILED and not INPUT, although the message is the
  // one a bad input file gives.
  EXPECT_EQ(tavu_recognise_file(with_db.get(), page("blank.pgm").c_str()), TAVU_ERROR_FAILED);
  EXPECT_STREQ(tavu_error(with_db.get()), "pnm L215: first byte should be P in PNM-files");
  ::testing::internal::GetCapturedStderr();
}

// The order matters: the first checks need a recogniser that has not read a page yet, and the
// later ones need the blank page it reads halfway through.
TEST(Api, ResultsNeedAPageAndAPlace) {
  recogniser_ptr r = open_recogniser();
  char *text = nullptr;
  tavu_page *p = nullptr;
  EXPECT_EQ(tavu_get_text(r.get(), &text), TAVU_ERROR_NO_PAGE);
  EXPECT_STREQ(tavu_error(r.get()), "no page has been recognised");
  EXPECT_EQ(tavu_get_page(r.get(), &p), TAVU_ERROR_NO_PAGE);
  EXPECT_EQ(tavu_get_text(nullptr, &text), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_get_page(nullptr, &p), TAVU_ERROR_ARGUMENT);
  // Releasing nothing does nothing.
  tavu_close(nullptr);
  tavu_free_text(nullptr);
  tavu_free_page(nullptr);
  tavu_options_init(nullptr);
  // Without a recogniser the message is an empty string and not null, so a caller can print it
  // unconditionally.
  EXPECT_STREQ(tavu_error(nullptr), "");
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(tavu_recognise_file(r.get(), page("blank.pgm").c_str()), TAVU_OK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# no boxes found - stopped\n");
  // The failed tavu_get_text above left a message; a successful recognition must clear it.
  EXPECT_STREQ(tavu_error(r.get()), "");
  EXPECT_EQ(tavu_get_text(r.get(), nullptr), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_get_page(r.get(), nullptr), TAVU_ERROR_ARGUMENT);
  // A blank page is a page without text.
  EXPECT_EQ(text_of(r.get()), "");
  ASSERT_EQ(tavu_get_page(r.get(), &p), TAVU_OK);
  EXPECT_EQ(p->width, 40);
  EXPECT_EQ(p->height, 30);
  EXPECT_EQ(p->word_count, 0u);
  tavu_free_page(p);
}

TEST(Api, DocumentsRefuseBadArguments) {
  tavu_document *d = nullptr;
  char *text = nullptr;
  EXPECT_EQ(tavu_document_begin(0, &d, &text), TAVU_ERROR_ARGUMENT);
  // Together with 0 this brackets the format range from both sides, TAVU_FORMAT_TSV being the last
  // valid value.
  EXPECT_EQ(tavu_document_begin(TAVU_FORMAT_TSV + 1, &d, &text), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_document_begin(TAVU_FORMAT_HOCR, nullptr, &text), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_document_begin(TAVU_FORMAT_HOCR, &d, nullptr), TAVU_ERROR_ARGUMENT);
  ASSERT_EQ(tavu_document_begin(TAVU_FORMAT_TSV, &d, &text), TAVU_OK);
  EXPECT_EQ(take(text).rfind("level\tpage_num", 0), 0u);
  recogniser_ptr r = open_recogniser();
  // The refusals from here on must leave the document usable, since tavu_document_end still has to
  // succeed on it.
  EXPECT_EQ(tavu_document_add(d, r.get(), &text), TAVU_ERROR_NO_PAGE);
  EXPECT_EQ(tavu_document_add(nullptr, r.get(), &text), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_document_add(d, nullptr, &text), TAVU_ERROR_ARGUMENT);
  EXPECT_EQ(tavu_document_end(nullptr, &text), TAVU_ERROR_ARGUMENT);
  ASSERT_EQ(tavu_document_end(d, &text), TAVU_OK);
  // The end of a TSV document adds nothing, but it is still an empty string to be released: a null
  // would have come back from take as "(null)".
  EXPECT_EQ(take(text), "");
}

TEST(Api, StatusesHaveTheirTexts) {
  const int statuses[] = {TAVU_OK,           TAVU_ERROR_ARGUMENT,  TAVU_ERROR_INPUT,
                          TAVU_ERROR_FAILED, TAVU_ERROR_NO_MEMORY, TAVU_ERROR_NO_PAGE};
  std::vector<std::string> seen;
  for (int s : statuses) {
    const std::string t = tavu_status_text(s);
    // Looks the text up among those already seen before adding it, so two statuses sharing a text
    // would fail at the second one.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), t), 0) << t;
    seen.push_back(t);
  }
  EXPECT_STREQ(tavu_status_text(99), "unknown status");
  // Compares the version compiled into the library with the one in the header this test was built
  // against.
  EXPECT_STREQ(tavu_version(), TAVU_VERSION);
}

TEST(Api, AProgressFileThatCannotBeOpenedFails) {
  ::testing::internal::CaptureStderr();
  // The fixtures directory exists, but a directory cannot be opened for writing, so this fails
  // whatever the user's permissions.
  EXPECT_EQ(tavu_set_progress_file(FIXTURES.c_str()), TAVU_ERROR_FAILED);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "could not open " + FIXTURES + " for progress output\n");
  // The setting takes no recogniser, so it is not tied to one; null is valid and means no progress
  // file.
  EXPECT_EQ(tavu_set_progress_file(nullptr), TAVU_OK);
}

TEST(Api, PixelsInEveryLayoutReadLikeTheFile) {
  const std::string file = page("pangram-sans.pgm.gz");
  recogniser_ptr r = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(r.get(), file.c_str()), TAVU_OK);
  const std::string expected = text_of(r.get());
  // Guards the comparisons below: without it, a recogniser that read nothing from any layout would
  // pass with equal but empty texts.
  EXPECT_NE(expected.find("quick"), std::string::npos) << expected;

  const grey_page g = read_pgm(file);
  for (int channels = 1; channels <= 4; channels++) {
    SCOPED_TRACE(channels);
    // Rows padded by three bytes; a colour pixel's colours spread around its grey, so only
    // their mean is the grey; alpha and the padding are noise.
    const size_t row_bytes = static_cast<size_t>(g.width) * channels + 3;
    // The fill value stays in the three padding bytes of each row, so a reader that ignored
    // row_bytes would take them for pixels.
    std::vector<unsigned char> px(row_bytes * g.height, 0x5a);
    for (int y = 0; y < g.height; y++)
      for (int x = 0; x < g.width; x++) {
        unsigned char *p = &px[y * row_bytes + static_cast<size_t>(x) * channels];
        const int grey = g.pixels[static_cast<size_t>(y) * g.width + x];
        const int low = grey > 0 ? 1 : 0, high = grey < 255 ? 1 : 0;
        p[0] = static_cast<unsigned char>(grey);
        if (channels == 2) p[1] = 0;
        if (channels >= 3) {
          p[0] = static_cast<unsigned char>(grey - low);
          p[1] = static_cast<unsigned char>(grey + high);
          p[2] = static_cast<unsigned char>(grey + low - high);
        }
        if (channels == 4) p[3] = 0;
      }
    // Copied after the page is filled and before the call, padding included, so a write anywhere
    // in the buffer shows up.
    const std::vector<unsigned char> before = px;
    ASSERT_EQ(tavu_recognise_pixels(r.get(), px.data(), g.width, g.height, row_bytes, channels),
              TAVU_OK);
    EXPECT_EQ(text_of(r.get()), expected);
    EXPECT_EQ(px, before);  // the caller's pixels are not changed
  }
}

// A page the program read from a file of another format: it keeps the file's name, and the
// progress file tells which page it is.
TEST(Api, APageReadByTheCallerKeepsItsName) {
  const std::string file = page("pangram-sans.pgm.gz");
  recogniser_ptr r = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(r.get(), file.c_str()), TAVU_OK);
  const std::string expected = text_of(r.get());
  const grey_page g = read_pgm(file);
  // mkstemp writes the generated name over the six X characters, so this must be a writable array
  // and not a pointer to a literal.
  char progress[] = "/tmp/tavu-progress-XXXXXX";
  const int fd = mkstemp(progress);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed; the library opens the file by itself.
  close(fd);
  // The calls must come in this order: set the file, write the note, recognise the page, then end
  // the output with null before the file is read back.
  ASSERT_EQ(tavu_set_progress_file(progress), TAVU_OK);
  EXPECT_EQ(tavu_progress_note("file 1 of 1, page 2 of 3: scan.tif"), TAVU_OK);
  ASSERT_EQ(tavu_recognise_page(r.get(), g.pixels.data(), g.width, g.height, g.width, 1, "scan.tif",
                                300, 300),
            TAVU_OK);
  EXPECT_EQ(tavu_set_progress_file(nullptr), TAVU_OK);
  EXPECT_EQ(text_of(r.get()), expected);
  std::ifstream lines(progress);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "# file 1 of 1, page 2 of 3: scan.tif");
  std::remove(progress);

  tavu_document *doc = nullptr;
  char *text = nullptr;
  ASSERT_EQ(tavu_document_begin(TAVU_FORMAT_HOCR, &doc, &text), TAVU_OK);
  // The text is of no interest here, but begin, add and end each hand out one that the caller has
  // to release.
  take(text);
  ASSERT_EQ(tavu_document_add(doc, r.get(), &text), TAVU_OK);
  // The name stands in quotes inside an hOCR attribute, so the quotes appear as entities.
  EXPECT_NE(take(text).find("image &quot;scan.tif&quot;"), std::string::npos);
  ASSERT_EQ(tavu_document_end(doc, &text), TAVU_OK);
  take(text);

  // The name is null as well, but the message checked next shows that the negative resolution is
  // what gets refused.
  EXPECT_EQ(tavu_recognise_page(r.get(), g.pixels.data(), g.width, g.height, g.width, 1, nullptr,
                                -1, 300),
            TAVU_ERROR_ARGUMENT);
  EXPECT_STREQ(tavu_error(r.get()), "a resolution is negative");
  EXPECT_EQ(tavu_progress_note(nullptr), TAVU_ERROR_ARGUMENT);
}

TEST(Api, ImagesInMemoryReadLikeTheirFiles) {
  const std::string file = page("pangram-serif.pgm.gz");
  recogniser_ptr r = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(r.get(), file.c_str()), TAVU_OK);
  const std::string expected = text_of(r.get());
  const grey_page g = read_pgm(file);
  // The newline after 255 is the single whitespace byte that ends the header; the pixels must
  // follow it directly. They are appended as a range, so zero bytes among them are kept.
  std::string pnm = "P5\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n255\n";
  pnm.append(g.pixels.begin(), g.pixels.end());
  ASSERT_EQ(tavu_recognise_memory(r.get(), pnm.data(), pnm.size()), TAVU_OK);
  EXPECT_EQ(text_of(r.get()), expected);

  const struct {
    std::string data;
    const char *message;
  } bad[] = {
      {"", "pnm L213: read"},
      {"hello", "pnm L215: first byte should be P in PNM-files"},
      {"\x0a\x05\x01\x03", "pcx L27: read PCX header"},  // a PCX sign, then too short
  };
  for (const auto &c : bad) {
    SCOPED_TRACE(c.message);
    ::testing::internal::CaptureStderr();
    // For the empty string, data() is a valid pointer with size 0, which counts as bad input. The
    // null pointer below is a wrong argument instead.
    EXPECT_EQ(tavu_recognise_memory(r.get(), c.data.data(), c.data.size()), TAVU_ERROR_INPUT);
    ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(tavu_error(r.get()), c.message);
  }
  EXPECT_EQ(tavu_recognise_memory(r.get(), nullptr, 4), TAVU_ERROR_ARGUMENT);
  EXPECT_STREQ(tavu_error(r.get()), "no data");
  EXPECT_EQ(tavu_recognise_memory(nullptr, pnm.data(), pnm.size()), TAVU_ERROR_ARGUMENT);
}

TEST(Api, AnUpsideDownPageTurnedBackReadsLikeTheUprightOne) {
  const std::string file = page("pangram-serif.pgm.gz");
  recogniser_ptr upright = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(upright.get(), file.c_str()), TAVU_OK);
  grey_page g = read_pgm(file);
  // Reversing the row-major array is a half turn: index y * w + x becomes (h - 1 - y) * w + (w - 1
  // - x). In a page 3 wide and 2 high, pixel (1, 0) moves from index 1 to index 4, which is (1,
  // 1).
  std::reverse(g.pixels.begin(), g.pixels.end());
  // The turn the options ask for, not the one the engine would find by itself.
  tavu_options o;
  tavu_options_init(&o);
  o.mode = TAVU_MODE_NO_TURN_DETECT;
  std::string read[2];
  for (int turn : {0, 180}) {
    o.turn = turn;
    recogniser_ptr r = open_recogniser(&o);
    ASSERT_EQ(tavu_recognise_pixels(r.get(), g.pixels.data(), g.width, g.height,
                                    static_cast<size_t>(g.width), 1),
              TAVU_OK);
    // Turn 0 goes to read[0] and turn 180 to read[1].
    read[turn / 180] = text_of(r.get());
  }
  EXPECT_EQ(read[1], text_of(upright.get()));
  // If the two were equal, the engine would have righted the page without being asked, and the
  // check above would prove nothing about the turn option.
  EXPECT_NE(read[0], read[1]);
}

TEST(Api, TheTextComesInTheRecognisersEncoding) {
  const std::string file = page("accents-german-utf8.pgm.gz");
  std::ifstream truth(page("accents-german-utf8.txt"));
  const std::string utf8((std::istreambuf_iterator<char>(truth)), {});
  tavu_options o;
  tavu_options_init(&o);
  o.encoding = TAVU_ENCODING_NCR;
  recogniser_ptr ncr = open_recogniser(&o), utf = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(utf.get(), file.c_str()), TAVU_OK);
  ASSERT_EQ(tavu_recognise_file(ncr.get(), file.c_str()), TAVU_OK);
  // Compared byte for byte with the truth file, line ends included; it also shows that UTF-8 is
  // the encoding of default options.
  EXPECT_EQ(text_of(utf.get()), utf8);
  const std::string refs = text_of(ncr.get());
  EXPECT_NE(refs.find("&#"), std::string::npos);
  // 0xC3 is the lead byte of the German umlauts and the sharp s in UTF-8, so its absence shows
  // that they were not written as UTF-8 beside the references.
  EXPECT_EQ(refs.find("\xc3"), std::string::npos);  // no UTF-8 byte
}

// The words drawn on a page, with their ink boxes.
struct drawn_word {
  std::string text;
  int x0, y0, x1, y1;
};

std::vector<drawn_word> drawn_words(const std::string &path) {
  std::ifstream f(path);
  std::vector<drawn_word> words;
  // Stops at the first record that does not parse, so a word must not contain spaces. The records
  // must be in reading order, because the page's words are matched to them by index.
  for (drawn_word w; f >> w.text >> w.x0 >> w.y0 >> w.x1 >> w.y1;) words.push_back(w);
  return words;
}

TEST(Api, ThePageHoldsTheWordsWithTheirBoxes) {
  const std::string dir = FIXTURES + "/structured/";
  recogniser_ptr r = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(r.get(), (dir + "words-1.pgm.gz").c_str()), TAVU_OK);
  tavu_page *p = nullptr;
  ASSERT_EQ(tavu_get_page(r.get(), &p), TAVU_OK);
  const std::vector<drawn_word> drawn = drawn_words(dir + "words-1.boxes");
  // ASSERT, because the loop below uses the page's word index on drawn and would run past its end
  // if the counts differed.
  ASSERT_EQ(p->word_count, drawn.size());
  ASSERT_EQ(p->block_count, 1u);
  EXPECT_EQ(p->blocks[0].first_line, 0u);
  EXPECT_EQ(p->blocks[0].line_count, p->line_count);
  // Checks that the lines divide the words without gaps or overlaps: each line must start where
  // the one before ended. Lines of 3 and 2 words start at 0 and 3 and leave 5 here, which must
  // equal word_count.
  size_t next_word = 0;
  for (size_t l = 0; l < p->line_count; l++) {
    const tavu_line &line = p->lines[l];
    EXPECT_EQ(line.first_word, next_word);
    next_word += line.word_count;
    for (size_t i = line.first_word; i < next_word; i++) {
      const tavu_word &w = p->words[i];
      const drawn_word &d = drawn[i];
      SCOPED_TRACE(d.text);
      EXPECT_STREQ(w.text, d.text.c_str());
      for (auto [got, want] :
           {std::pair{w.box.x0, d.x0}, {w.box.y0, d.y0}, {w.box.x1, d.x1}, {w.box.y1, d.y1}})
        EXPECT_LE(std::abs(got - want), 2);
      EXPECT_GE(w.box.x0, line.box.x0);
      EXPECT_LE(w.box.x1, line.box.x1);
      EXPECT_EQ(w.barcode, nullptr);
      EXPECT_GT(w.confidence, 0);
      EXPECT_LE(w.confidence, 100);
    }
    // Letters without descenders stand on the base line.
    EXPECT_GE(line.baseline, line.box.y0);
    EXPECT_LE(line.baseline, line.box.y1);
  }
  EXPECT_EQ(next_word, p->word_count);
  tavu_free_page(p);
}

TEST(Api, ABarcodeIsAWordWithItsSymbologyAndCheck) {
  recogniser_ptr r = open_recogniser();
  ASSERT_EQ(tavu_recognise_file(r.get(), page("barcode-markup.pgm.gz").c_str()), TAVU_OK);
  tavu_page *p = nullptr;
  ASSERT_EQ(tavu_get_page(r.get(), &p), TAVU_OK);
  int barcodes = 0;
  for (size_t i = 0; i < p->word_count; i++) {
    const tavu_word &w = p->words[i];
    // A null symbology marks an ordinary word, which must then have no check result either.
    if (!w.barcode) {
      EXPECT_EQ(w.check, nullptr);
      continue;
    }
    barcodes++;
    EXPECT_STREQ(w.barcode, "Code 128");
    EXPECT_STREQ(w.check, "ok");
    // The text is the plain content: the markup characters in it are not escaped here.
    EXPECT_STREQ(w.text, "a&b<c\"d");
  }
  // Without this count the test would also pass on a page where no barcode was found.
  EXPECT_EQ(barcodes, 1);
  tavu_free_page(p);
}

TEST(Api, EightThreadsReadWhatEachPageReadsAlone) {
  const char *names[] = {"pangram-sans.pgm.gz",  "pangram-serif.pgm.gz", "pangram-mono.pgm.gz",
                         "digits-sans.pgm.gz",   "ascii-serif.pgm.gz",   "latin1-mono.pgm.gz",
                         "barcode-ean13.pgm.gz", "paragraphs.pgm.gz"};
  std::vector<grey_page> pages;
  std::vector<std::string> alone;
  recogniser_ptr r = open_recogniser();
  for (const char *name : names) {
    pages.push_back(read_pgm(page(name)));
    // This reference holds only until the next push_back, which may move the pages, so it is taken
    // afresh in each round.
    const grey_page &g = pages.back();
    ASSERT_EQ(tavu_recognise_pixels(r.get(), g.pixels.data(), g.width, g.height,
                                    static_cast<size_t>(g.width), 1),
              TAVU_OK);
    alone.push_back(text_of(r.get()));
  }
  // Each thread reads its page twice on a recogniser of its own.
  constexpr int ROUNDS = 2;
  // Sized before the threads start, so the outer vector does not change while they run. Thread i
  // appends to read[i] alone, so no lock is needed.
  std::vector<std::vector<std::string>> read(pages.size());
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it; the rest is captured by
  // reference and outlives the threads, which are joined below.
  for (size_t i = 0; i < pages.size(); i++)
    threads.emplace_back([&, i] {
      const grey_page &g = pages[i];
      tavu_recogniser *mine = nullptr;
      // A failure inside a thread is not reported on the spot: it leaves fewer than ROUNDS texts
      // in read[i], and the comparison after the join shows it.
      if (tavu_open(nullptr, &mine) != TAVU_OK) return;
      for (int round = 0; round < ROUNDS; round++) {
        char *text = nullptr;
        if (tavu_recognise_pixels(mine, g.pixels.data(), g.width, g.height,
                                  static_cast<size_t>(g.width), 1) == TAVU_OK &&
            tavu_get_text(mine, &text) == TAVU_OK)
          read[i].push_back(take(text));
      }
      tavu_close(mine);
    });
  // The results may be read only after the joins, which make the threads' writes visible here.
  for (std::thread &t : threads) t.join();
  for (size_t i = 0; i < pages.size(); i++) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(read[i], std::vector<std::string>(ROUNDS, alone[i]));
  }
}

}  // namespace
