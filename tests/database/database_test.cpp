/*
 * Exercises the pattern database end to end: loading the list and its pattern files, comparing
 * shapes, naming a box by its closest pattern, asking the user, and storing new patterns. Each
 * test sets the cfg of a job fixture first, because load_db, ocr_db and store_db take no job as
 * argument, and then looks at the job's res lists or at the files written. Pages are drawn from
 * text rows, answers come from a replaced standard input and messages from captured standard
 * error. A replacement of fopen lets one test exchange a file in the middle of a store.
 */
#include "database/database.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "imageio/pnm.h"
#include "recognition/candidates.h"
#include "tests/support/bitmap.h"

// Another process's link put in the place of a new pattern file between its creation and its
// writing: while race_victim names a file, every pattern file opened by name for writing is first
// replaced by a link to it.
namespace {
// While this is empty the fopen below passes every call through unchanged.
std::string race_victim;
}  // namespace

// A definition in the executable is found before the C library's, so calls from the code under
// test arrive here too. RTLD_NEXT looks up the next definition; asking for the default one would
// find this function again and recurse without end.
extern "C" std::FILE *fopen(const char *path, const char *mode) {
  using fopen_fn = std::FILE *(*)(const char *, const char *);
  static const auto real = reinterpret_cast<fopen_fn>(dlsym(RTLD_NEXT, "fopen"));
  // The list itself, db.lst, has no "/db_" in its path and is never replaced, nor is a file opened
  // for reading or appending.
  if (!race_victim.empty() && mode[0] == 'w' && std::strstr(path, "/db_")) {
    // symlink() fails when the name exists, so the file has to go first.
    unlink(path);
    if (symlink(race_victim.c_str(), path) != 0) std::abort();
  }
  return real(path, mode);
}

namespace tavu {
namespace {

namespace fs = std::filesystem;
using testing::page;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

const std::string FIXTURES = std::string(TAVU_FIXTURES) + "/database/";
const char *const PROMPT =
    "The upper char was not recognized. Enter correct ASCII char, \"string\" or 4 to 8 digit "
    "hex unicode: ";
const char *const STORE_QUESTION = " Store the pattern? 0=no 1=into_memory 2=to_database: ";

// A job whose patterns are released before the job itself, as the program does.
struct db_job : testing::job_fixture {
  ~db_job() { free_patterns(&job); }
};

// A fresh directory, removed with everything in it. Its name ends with '/', as a database path.
struct temp_dir {
  std::string path;
  temp_dir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string and not a literal.
    std::string templ = ::testing::TempDir() + "tavu-db-XXXXXX";
    path = mkdtemp(templ.data());
    path += '/';
  }
  ~temp_dir() { fs::remove_all(path); }
};

// Standard input read from text for the lifetime of the object.
struct stdin_from {
  // The text goes through a real file because the code under test reads the C stream stdin. Only
  // one such object should live at a time, since there is one stdin to replace.
  explicit stdin_from(const std::string &text) {
    std::string name = ::testing::TempDir() + "tavu-stdin-XXXXXX";
    const int fd = mkstemp(name.data());
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    EXPECT_NE(std::freopen(name.c_str(), "r", stdin), nullptr);
    // The open stream keeps the file's contents readable after its name is gone, so nothing is
    // left behind in the temporary directory.
    std::remove(name.c_str());
  }
  // Any later read gets end of file at once instead of waiting for a terminal.
  ~stdin_from() { std::freopen("/dev/null", "r", stdin); }
};

using rows = std::vector<const char *>;

// A page drawn from rows that a table holds: '#' ink, '.' paper.
struct drawn : page {
  // The first row sets the width, so all rows must be equally long and there must be at least one.
  explicit drawn(const rows &r)
      : page(static_cast<int>(std::strlen(r[0])), static_cast<int>(r.size())) {
    for (int y = 0; y < p.y; y++)
      for (int x = 0; x < p.x; x++) at(x, y) = r[y][x] == '#' ? testing::INK : testing::PAPER;
  }
};

// Keeps the order of the list, which lets tests compare the result index by index with the lines
// of db.lst.
std::vector<box *> patterns(job_t &job) {
  std::vector<box *> v;
  list_for_each<box>(&job.res.patterns, [&](box *b) { v.push_back(b); });
  return v;
}

// The corners are inclusive: width 3 at x0 = 0 gives x1 = 2. A width or height of 0 gives x1 = x0
// - 1 or y1 = y0 - 1, which the test of empty windows relies on.
box frame(int x0, int y0, int w, int h) {
  box b{};
  b.x0 = x0;
  b.x1 = x0 + w - 1;
  b.y0 = y0;
  b.y1 = y0 + h - 1;
  b.c = b.ac = CODE_UNKNOWN;
  return b;
}

// A pattern made like a loaded one, with its own copy of the image art.
box *add_pattern(job_t &job, const page &art, code_t c, const char *text = nullptr) {
  // Header and pixels are both copied, because the art is often a temporary page that is gone when
  // the call returns.
  auto *image = static_cast<pix *>(std::malloc(sizeof(pix)));
  *image = art.p;
  // The copied header still points at the pixels of the art until this line gives it a block of
  // its own.
  image->p = static_cast<unsigned char *>(std::malloc(art.data.size()));
  std::memcpy(image->p, art.data.data(), art.data.size());
  box *b = malloc_box(nullptr);
  *b = frame(0, 0, image->x, image->y);
  // These values and the ones below are those that the first LoadDb test expects of a loaded
  // pattern.
  b->x = b->y = 1;
  b->c = c;
  b->ac = '_';
  b->line = -1;
  b->p = image;
  b->obj = text ? strdup(text) : nullptr;
  list_app(&job.res.patterns, b);
  return b;
}

// A box of the page covering the whole of pg, owned by res.boxes.
box *add_page_box(job_t &job, page &pg) {
  box *b = malloc_box(nullptr);
  *b = frame(0, 0, pg.p.x, pg.p.y);
  // Only borrowed: the page must stay alive as long as anything reads the box's pixels, so tests
  // keep it in a named variable.
  b->p = &pg.p;
  list_app(&job.res.boxes, b);
  return b;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string &name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A final newline adds no empty last element, so the size is the number of records in a list file.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> v;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) v.push_back(line);
  return v;
}

int count_of(const std::string &text, const std::string &what) {
  int n = 0;
  // The search resumes one character after the start of the last match, so overlapping matches
  // would count as well.
  for (auto i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) n++;
  return n;
}

TEST(LoadDb, ReadsEveryFormOfListLine) {
  db_job f;
  const std::string dir = FIXTURES + "lines/";
  f.job.cfg.db_path = dir.c_str();
  // At this level load_db prints its summary line; the tests that leave verbose alone expect no
  // output from a successful load.
  f.job.cfg.verbose = VERBOSE_DETAIL;
  CaptureStderr();
  EXPECT_EQ(load_db(), 0);
  EXPECT_EQ(GetCapturedStderr(), "# load database " + dir + " " + dir + " ...  8 chars loaded\n");

  // A line that stands for a text has c = 0 and the text in obj; a line that stands for a
  // character has no obj.
  struct expected {
    code_t c;
    const char *obj;
    int w, h;
  };
  const expected want[] = {
      {'a', nullptr, 4, 5},     // "db_1.pbm a"
      {0xE9, nullptr, 5, 6},    // "db_2.pbm 00e9"
      {0x263A, nullptr, 6, 7},  // "db_3.pbm 263a"
      {0, "fi", 9, 8},          // "db_4.pbm \"fi\""
      {'a', nullptr, 4, 5},     // "db_1.pbm,abc": three hex digits are a character
      {'0', nullptr, 5, 6},     // "db_2.pbm;\t0000": the number 0 is a character
      {0, nullptr, 6, 7},       // a text of more than 39 characters is dropped
      {'1', nullptr, 9, 8},     // "db_4.pbm 12345": no 16-bit code
  };
  const std::vector<box *> got = patterns(f.job);
  // Stops the test on a wrong count, since the loop below indexes want by the position in got.
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); i++) {
    SCOPED_TRACE(i);
    const box *b = got[i];
    EXPECT_EQ(b->c, want[i].c);
    if (want[i].obj)
      EXPECT_STREQ(b->obj, want[i].obj);
    else
      EXPECT_EQ(b->obj, nullptr);
    EXPECT_EQ(b->p->x, want[i].w);
    EXPECT_EQ(b->p->y, want[i].h);
    EXPECT_EQ(b->x0, 0);
    EXPECT_EQ(b->x1, want[i].w - 1);
    EXPECT_EQ(b->y0, 0);
    EXPECT_EQ(b->y1, want[i].h - 1);
    EXPECT_EQ(b->x, 1);
    EXPECT_EQ(b->y, 1);
    EXPECT_EQ(b->ac, '_');
    EXPECT_EQ(b->line, -1);
    EXPECT_EQ(b->m4, 0);
    EXPECT_EQ(b->num_ac, 0);
  }
  // pixel() leaves out the mark bits, so white paper reads as 255 & ~MARK_BITS and not as 255.
  EXPECT_EQ(pixel(got[0]->p, 0, 0), 0);                 // the frame is ink
  EXPECT_EQ(pixel(got[0]->p, 1, 1), 255 & ~MARK_BITS);  // its inside paper
}

// On Linux a directory can be opened for reading with fopen, so a successful open alone does not
// show that there is a list. Both cases must give the same message and return 1 without throwing.
TEST(LoadDb, MissingListIsReported) {
  for (bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "db.lst is a directory" : "no db.lst");
    db_job f;
    temp_dir dir;
    if (directory) fs::create_directory(dir.path + "db.lst");
    f.job.cfg.db_path = dir.path.c_str();
    CaptureStderr();
    EXPECT_EQ(load_db(), 1);
    EXPECT_EQ(GetCapturedStderr(), " DB " + dir.path + "db.lst not found\n");
    EXPECT_EQ(f.job.res.patterns.n, 0);
  }
}

TEST(LoadDb, UnreadablePatternThrowsAndKeepsWhatWasLoaded) {
  db_job f;
  const std::string dir = FIXTURES + "bad/";
  f.job.cfg.db_path = dir.c_str();
  CaptureStderr();
  EXPECT_THROW(load_db(), fatal_error);
  // Ends the capture, which would otherwise still be active when the next test starts its own; the
  // text is not compared here.
  GetCapturedStderr();
  // The pattern before the bad one stays and is released with the others.
  ASSERT_EQ(f.job.res.patterns.n, 1);
  EXPECT_EQ(patterns(f.job)[0]->c, 'a');
}

TEST(LoadDb, PatternFilesAreBoundedPnmFilesInsideTheDirectory) {
  // The smallest plain bitmap, one ink pixel. It is also written under the name dot.png, where the
  // contents and not the suffix decide that it loads.
  const std::string dot = "P1\n1 1\n1\n";
  // 2048 x 1024 pixels: 32 of them fill the database.
  const std::string wide = "P4\n2048 1024\n" + std::string(256 * 1024, '\0');
  struct load_case {
    const char *what;
    std::string list;
    int loaded;         // patterns loaded, or -1 when the run ends with the message
    std::string error;  // the end of the message; DIR stands for the directory
  };
  // One file listed 33 times counts 33 times: 2048 x 1024 is 2 Mi pixels, 32 of them make 64 Mi,
  // and the last line goes over the limit.
  std::string many_wide;
  for (int i = 0; i < 33; i++) many_wide += "wide.pbm w\n";
  const load_case cases[] = {
      {"CR LF line ends", "dot.pbm\r\ndot.pbm a\r\n", 2, ""},
      {"a folder inside", "sub/dot.pbm a\n", 1, ""},
      {"a PNM file with a converter suffix", "dot.png a\n", 1, ""},
      {"a step out of the directory", "../dot.pbm a\n", -1,
       " DB DIRdb.lst: pattern file ../dot.pbm is outside DIR\n"},
      {"an absolute name", "/dev/zero a\n", -1,
       " DB DIRdb.lst: pattern file /dev/zero is outside DIR\n"},
      {"a link to a device", "zero a\n", -1, "\nERROR pnm L201: opening file DIRzero\n"},
      {"a FIFO", "fifo a\n", -1, "\nERROR pnm L201: opening file DIRfifo\n"},
      // Only the first 255 characters of a line are kept.
      {"a line without end", std::string(100000, 'x') + " a\n", -1,
       "\nERROR pnm L201: opening file DIR" + std::string(255, 'x') + "\n"},
      {"a pattern larger than any cell", "huge.pbm a\n", -1, "\nERROR pnm L246: memory failed\n"},
      {"patterns beyond the database's size", many_wide, -1, "\nERROR pnm L246: memory failed\n"},
  };
  for (const load_case &c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    // An ofstream creates no directories, so the folder must exist before sub/dot.pbm is written.
    fs::create_directory(dir.path + "sub");
    for (const char *name : {"dot.pbm", "sub/dot.pbm", "dot.png"})
      std::ofstream(dir.path + name) << dot;
    // A header without any pixel data: 4096 x 4096 must be refused from the stated size, before
    // the missing data could be noticed.
    std::ofstream(dir.path + "huge.pbm") << "P4\n4096 4096\n";
    std::ofstream(dir.path + "wide.pbm") << wide;
    fs::create_symlink("/dev/zero", dir.path + "zero");
    // Opening a FIFO that has no writer blocks, so load_db has to reject it without waiting for
    // one.
    ASSERT_EQ(mkfifo((dir.path + "fifo").c_str(), 0600), 0);
    std::ofstream(dir.path + "db.lst") << c.list;
    db_job f;
    f.job.cfg.db_path = dir.path.c_str();
    CaptureStderr();
    if (c.loaded >= 0) {
      EXPECT_EQ(load_db(), 0);
      EXPECT_EQ(GetCapturedStderr(), "");
      EXPECT_EQ(f.job.res.patterns.n, c.loaded);
    } else {
      // The exception ends the run on the first bad line, so the number of patterns loaded is not
      // checked in this branch.
      EXPECT_THROW(load_db(), fatal_error);
      std::string expected = c.error;
      for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;)
        expected.replace(at, 3, dir.path);
      const std::string err = GetCapturedStderr();
      // Compares only the end of the output. With 10 characters captured and 30 expected, min()
      // makes the start 0; without it the unsigned subtraction would wrap and substr would throw.
      EXPECT_EQ(err.substr(err.size() - std::min(err.size(), expected.size())), expected);
    }
  }
}

TEST(LoadDb, ListThatIsNoRegularFileIsNotRead) {
  // A FIFO without a writer would block the run, a device would never end.
  temp_dir dir;
  ASSERT_EQ(mkfifo((dir.path + "db.lst").c_str(), 0600), 0);
  db_job f;
  f.job.cfg.db_path = dir.path.c_str();
  CaptureStderr();
  EXPECT_EQ(load_db(), 1);
  EXPECT_EQ(GetCapturedStderr(), " DB " + dir.path + "db.lst not found\n");
}

// The first two cases differ in the share of unequal pixels, 2 of 10 against 2 of 9, and land on 5
// and 6. These are the two sides of the limit up to which ocr_db accepts a pattern, and the same
// shapes return in its test below.
TEST(Distance2, SamplesTheGridAndWeighsTheSize) {
  struct distance_case {
    const char *what;
    rows one, two;
    int distance;
  };
  const distance_case cases[] = {
      // One isolated differing pixel costs 4 against 16 for every equal one.
      {"2 of 10 differ",
       {
           "#####",
           "#####",
       },
       {
           ".####",
           "####.",
       },
       5},
      {"2 of 9 differ",
       {
           "###",
           "###",
           "###",
       },
       {
           ".##",
           "###",
           "##.",
       },
       6},
      // Equal pixels, but 2 x 2 against 3 x 2: 10 * |4 - 6| / 4.
      {"other proportions",
       {
           "##",
           "##",
       },
       {
           "###",
           "###",
       },
       5},
      // Ink against paper everywhere, with 8 differing neighbours each.
      {"ink and paper",
       {
           "###",
           "###",
           "###",
       },
       {
           "...",
           "...",
           "...",
       },
       100},
  };
  for (const distance_case &c : cases) {
    SCOPED_TRACE(c.what);
    testing::job_fixture f;
    drawn one(c.one), two(c.two);
    const box b1 = frame(0, 0, one.p.x, one.p.y), b2 = frame(0, 0, two.p.x, two.p.y);
    // 160 is the grey threshold between ink and paper. Each window covers its whole drawing, so
    // nothing outside the rows takes part.
    EXPECT_EQ(distance2(&one.p, &b1, &two.p, &b2, 160), c.distance);
  }
}

TEST(Distance2, BoxWithItselfIsZero) {
  testing::job_fixture f;
  // A ring 40 x 70 on a larger page, so that the grid steps are above 1.
  page pg(60, 90);
  // Ink walls 7 pixels wide at the sides and 8 high at top and bottom, filling exactly the frame
  // set below: x from 5 to 44, y from 10 to 79.
  for (int y = 10; y < 80; y++)
    for (int x = 5; x < 45; x++)
      if (x < 12 || x >= 38 || y < 18 || y >= 72) pg.at(x, y) = testing::INK;
  box b = frame(5, 10, 40, 70);
  b.m1 = 10, b.m2 = 20, b.m3 = 79, b.m4 = 85;
  EXPECT_EQ(distance2(&pg.p, &b, &pg.p, &b, 160), 0);
}

// An empty window offers no pixels to compare. It must give the worst value, 100, because a
// distance of 0 would make it a perfect match for every pattern.
TEST(Distance2, EmptyWindowIsFarFromEverything) {
  testing::job_fixture f;
  drawn pg({
      "###",
      "###",
  });
  const box full = frame(0, 0, 3, 2);
  // Earlier stages can leave a cell with y1 = y0 - 1 or x1 = x0 - 1.
  for (const box &empty : {frame(0, 1, 3, 0), frame(1, 0, 0, 2), frame(1, 1, -2, -3)}) {
    // Tried in both positions, as either argument may be the empty one. The last frame has x1 = -2
    // and y1 = -3, beyond the single step below x0 and y0 of the other two.
    EXPECT_EQ(distance2(&pg.p, &empty, &pg.p, &full, 160), 100);
    EXPECT_EQ(distance2(&pg.p, &full, &pg.p, &empty, 160), 100);
  }
}

// The weight left in the box is 100 minus the distance: 0 gives 100, 5 gives 95, 6 gives 94.
TEST(OcrDb, AcceptsUpToDistanceFive) {
  struct ocr_case {
    const char *what;
    rows pattern_rows, box_rows;
    code_t result;
    int weight;
  };
  const ocr_case cases[] = {
      {"identical",
       {
           "#####",
           "#####",
       },
       {
           "#####",
           "#####",
       },
       'a',
       100},
      {"distance 5",
       {
           "#####",
           "#####",
       },
       {
           ".####",
           "####.",
       },
       'a',
       95},
      // Not accepted, but still the best candidate.
      {"distance 6",
       {
           "###",
           "###",
           "###",
       },
       {
           ".##",
           "###",
           "##.",
       },
       CODE_UNKNOWN,
       94},
  };
  for (const ocr_case &c : cases) {
    SCOPED_TRACE(c.what);
    db_job f;
    drawn art(c.pattern_rows);
    add_pattern(f.job, art, 'a');
    drawn pg(c.box_rows);
    box *b = add_page_box(f.job, pg);
    // The return value and the box can differ. At distance 6 ocr_db returns CODE_UNKNOWN, while
    // the box still holds 'a' as its candidate with weight 94.
    EXPECT_EQ(ocr_db(b), c.result);
    EXPECT_EQ(testac(b, 'a'), c.weight);
    EXPECT_EQ(b->c, 'a');
  }
}

// The box lies at distance 5 from the first pattern and 0 from the second. Both are within the
// limit, so a search that stopped at the first acceptable pattern would answer 'b'.
TEST(OcrDb, TakesTheClosestPatternAndItsText) {
  db_job f;
  f.job.cfg.verbose = VERBOSE_DETAIL;
  add_pattern(f.job,
              page({
                  "#####",
                  "#####",
              }),
              'b');
  add_pattern(f.job,
              page({
                  ".####",
                  "####.",
              }),
              0, "fi");
  page pg({
      ".####",
      "####.",
  });
  box *b = add_page_box(f.job, pg);
  CaptureStderr();
  // A pattern standing for a text names no character.
  EXPECT_EQ(ocr_db(b), 0);
  EXPECT_EQ(GetCapturedStderr(), "\n DEBUG: ocr_db dist=   0 c= ~ 0x00 fi");
  EXPECT_STREQ(b->obj, "fi");
  // With no character to name, no candidate is entered either; the text in obj is the whole
  // result.
  EXPECT_EQ(b->num_ac, 0);
}

TEST(OcrDb, TeachingTakesTheAnswerFromStandardInput) {
  // The input is a script: lines answering the question for the character, then, if a usable
  // answer came, one line answering whether to store it.
  struct teach_case {
    const char *input;
    code_t result;
    const char *obj;
    int prompts;  // the question is repeated after each invalid answer
    bool stored;  // kept as a pattern in memory
    bool asked_to_store;
  };
  // A single character stands for itself, four hex digits for a code, and quoted text gives
  // CODE_PICTURE with the text in obj. "xyz" is none of these and is asked again, as is 0001f600,
  // which does not fit 16 bits. An empty line or end of input gives up without the question about
  // storing.
  const teach_case cases[] = {
      {"x\n1\n", 'x', nullptr, 1, true, true},
      {"0041\n1\n", 0x41, nullptr, 1, true, true},
      {"\"ab\"\n1\n", CODE_PICTURE, "ab", 1, true, true},
      {"xyz\nx\n0\n", 'x', nullptr, 2, false, true},
      {"0001f600\n263a\n1\n", 0x263A, nullptr, 2, true, true},
      {"\"\"\n", CODE_UNKNOWN, nullptr, 1, false, false},
      {"\n", CODE_UNKNOWN, nullptr, 1, false, false},
      {"", CODE_UNKNOWN, nullptr, 1, false, false},  // end of input
  };
  for (const teach_case &c : cases) {
    SCOPED_TRACE(c.input);
    db_job f;
    f.job.cfg.mode = MODE_USE_DB | MODE_TEACH;
    page pg({
        "..#..",
        ".###.",
        "#####",
    });
    box *b = add_page_box(f.job, pg);
    // A weak candidate from before the question. It shows what teaching changes: storing replaces
    // it, while giving up or answering 0 leaves 'q' in the box, even where ocr_db returns 'x'.
    setac(b, 'q', 40);
    std::string err;
    code_t result;
    {
      stdin_from answers(c.input);
      CaptureStderr();
      result = ocr_db(b);
      err = GetCapturedStderr();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(count_of(err, PROMPT), c.prompts);
    // Every question but the last was followed by an invalid answer, so two prompts go with one
    // complaint.
    EXPECT_EQ(count_of(err, "invalid input\n"), c.prompts - 1);
    EXPECT_EQ(count_of(err, "# list box dots="), c.prompts);  // the box is shown with each question
    EXPECT_EQ(count_of(err, STORE_QUESTION), c.asked_to_store ? 1 : 0);
    if (c.obj)
      EXPECT_STREQ(b->obj, c.obj);
    else
      EXPECT_EQ(b->obj, nullptr);
    const std::vector<box *> kept = patterns(f.job);
    if (c.stored) {
      ASSERT_EQ(kept.size(), 1u);
      // The list holds the page's own box and not a copy. The same box is then in res.boxes as
      // well, which matters when the patterns are freed.
      EXPECT_EQ(kept[0], b);
      EXPECT_EQ(b->c, c.result);
      EXPECT_EQ(b->num_ac, 0);
    } else {
      EXPECT_TRUE(kept.empty());
      EXPECT_EQ(b->c, 'q');
    }
  }
}

// Follows one shape through three stages: taught by an answer, found again in memory by the same
// job, and found by a second job that knows only the files.
TEST(OcrDb, TaughtPatternRecognisesTheSameShapeAgain) {
  db_job f;
  temp_dir dir;
  f.job.cfg.db_path = dir.path.c_str();
  f.job.cfg.mode = MODE_USE_DB | MODE_TEACH;
  page pg({
      "#...#",
      ".#.#.",
      "..#..",
      ".#.#.",
      "#...#",
  });
  box *b = add_page_box(f.job, pg);
  {
    // Answer 2 writes the pattern to the directory and also keeps it in memory, which the second
    // box below depends on.
    stdin_from answers("x\n2\n");
    CaptureStderr();
    EXPECT_EQ(ocr_db(b), 'x');
    GetCapturedStderr();
  }
  const std::vector<std::string> list = lines_of(read_file(dir.path + "db.lst"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].substr(list[0].size() - 2), " x");
  // A second box of the same shape is named by the pattern in memory, without a question.
  box *again = add_page_box(f.job, pg);
  CaptureStderr();
  EXPECT_EQ(ocr_db(again), 'x');
  // Teaching is still switched on, so a failed match would have printed the question here.
  EXPECT_EQ(GetCapturedStderr(), "");

  // And by the stored one in the next job.
  db_job next;
  next.job.cfg.db_path = dir.path.c_str();
  // The new job starts without patterns; its directory has to be set before this call.
  ASSERT_EQ(load_db(), 0);
  page pg2({
      "#...#",
      ".#.#.",
      "..#..",
      ".#.#.",
      "#...#",
  });
  box *third = add_page_box(next.job, pg2);
  EXPECT_EQ(ocr_db(third), 'x');
  // The full weight means distance 0: the shape came back from the file without a changed pixel.
  EXPECT_EQ(testac(third, 'x'), 100);
}

TEST(StoreDb, WritesEveryFormOfListLineAndReadsItBack) {
  struct store_case {
    code_t c;
    const char *obj;
    // Letters and digits are written as themselves. Other codes, even the printable '!', become
    // four hex digits, and a text is put in quotes.
    const char *line_end;  // the list line after the file name
    // Differs from c only for the text, which is stored with CODE_PICTURE but read back as 0.
    code_t loaded;
  };
  const store_case cases[] = {
      {'x', nullptr, " x", 'x'},          {'Q', nullptr, " Q", 'Q'},
      {'7', nullptr, " 7", '7'},          {'!', nullptr, " 0021", '!'},
      {0xE9, nullptr, " 00e9", 0xE9},     {0x263A, nullptr, " 263a", 0x263A},
      {CODE_PICTURE, "ab", " \"ab\"", 0},
  };
  temp_dir dir;
  {
    testing::job_fixture f;
    f.job.cfg.db_path = dir.path.c_str();
    page pg({
        "##.",
        "#.#",
        ".##",
    });
    box *b = add_page_box(f.job, pg);
    for (const store_case &c : cases) {
      b->c = c.c;
      // The box owns its text, so the old one is freed before it is replaced; free() accepts the
      // null of the cases without text. The last text is left to the box.
      std::free(b->obj);
      b->obj = c.obj ? strdup(c.obj) : nullptr;
      EXPECT_EQ(store_db(b), 0);
    }
  }
  const std::vector<std::string> list = lines_of(read_file(dir.path + "db.lst"));
  ASSERT_EQ(list.size(), std::size(cases));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.size(); i++) {
    SCOPED_TRACE(list[i]);
    const std::string end = cases[i].line_end;
    // Guards the subtractions below, which would wrap around for a line shorter than its expected
    // end.
    ASSERT_GT(list[i].size(), end.size());
    EXPECT_EQ(list[i].substr(list[i].size() - end.size()), end);
    names.push_back(list[i].substr(0, list[i].size() - end.size()));
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(names.back().rfind("db_", 0), 0u);
    EXPECT_TRUE(fs::exists(dir.path + names.back()));
  }
  // Seven patterns stored within a second or two: every one has a file of its own.
  std::sort(names.begin(), names.end());
  // unique() removes only neighbouring duplicates, which is why the names are sorted first.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  // Seven pattern files and db.lst make 8 entries; anything more would be a leftover of storing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()),
            static_cast<long>(std::size(cases)) + 1);

  db_job f;
  f.job.cfg.db_path = dir.path.c_str();
  ASSERT_EQ(load_db(), 0);
  const std::vector<box *> got = patterns(f.job);
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i]->c, cases[i].loaded);
    EXPECT_EQ(got[i]->p->x, 3);
    EXPECT_EQ(got[i]->p->y, 3);
    // The first row is "##.", so x = 1 is ink and x = 2 paper. A row of 3 pixels does not fill a
    // byte, and this pair shows that the bits come back in the right order.
    EXPECT_EQ(pixel(got[i]->p, 1, 0), 0);
    EXPECT_EQ(pixel(got[i]->p, 2, 0), 255 & ~MARK_BITS);
  }
}

TEST(StoreDb, NeverOverwritesAPatternFile) {
  temp_dir dir;
  // Files already named for this second and the next ones.
  const unsigned long now = static_cast<unsigned long>(std::time(nullptr));
  // Three seconds are covered because the clock may move on between taking the time and the calls
  // of store_db.
  for (unsigned long t : {now, now + 1, now + 2})
    std::ofstream(dir.path + "db_" + std::to_string(t) + ".pbm") << "keep";
  testing::job_fixture f;
  f.job.cfg.db_path = dir.path.c_str();
  page pg({
      "#.",
      ".#",
  });
  box *b = add_page_box(f.job, pg);
  b->c = 'z';
  ASSERT_EQ(store_db(b), 0);
  // The second call must avoid the file of the first as well as the ones prepared above.
  ASSERT_EQ(store_db(b), 0);
  for (unsigned long t : {now, now + 1, now + 2})
    EXPECT_EQ(read_file(dir.path + "db_" + std::to_string(t) + ".pbm"), "keep");
  const std::vector<std::string> list = lines_of(read_file(dir.path + "db.lst"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[0], list[1]);
  for (const std::string &line : list) {
    const std::string name = line.substr(0, line.find(' '));
    // Position 2 holds the underscore of "db_", so a search from 3 finds only a second one, the
    // mark of a name with a number added.
    EXPECT_NE(name.find('_', 3), std::string::npos) << name;  // db_T_N.pbm
    // The header takes 7 bytes and the eighth is the first row: "#." is the bits 10, padded with
    // zeros to 0x80.
    EXPECT_EQ(read_file(dir.path + name).substr(0, 8), "P4\n2 2\n\x80");
  }
}

TEST(StoreDb, KeepsInkTheEngineSeesBelowItsThreshold) {
  temp_dir dir;
  testing::job_fixture f;
  f.job.cfg.db_path = dir.path.c_str();
  page pg(2, 1, 255);
  // A cut at the middle grey of 128 would write this pixel as paper and give a zero byte; at 160
  // it is ink, the 0x80 expected below.
  pg.at(0, 0) = 140;  // dark at the threshold 160
  box *b = add_page_box(f.job, pg);
  b->c = 'i';
  ASSERT_EQ(store_db(b), 0);
  // at(0) throws if nothing was listed, where indexing an empty vector would be undefined.
  const std::string line = lines_of(read_file(dir.path + "db.lst")).at(0);
  EXPECT_EQ(read_file(dir.path + line.substr(0, line.find(' '))), "P4\n2 1\n\x80");
}

TEST(StoreDb, APatternFileReplacedByALinkIsNotWrittenThrough) {
  temp_dir dir;
  const std::string victim = dir.path + "victim.txt";
  std::ofstream(victim) << "keep";
  testing::job_fixture f;
  f.job.cfg.db_path = dir.path.c_str();
  page pg({"#"});
  box *b = add_page_box(f.job, pg);
  b->c = 'i';
  // Set only around store_db, so that no other fopen is touched. Opening the new file by name for
  // writing would now follow the link and truncate victim.txt.
  race_victim = victim;
  const int stored = store_db(b);
  race_victim.clear();
  // The store still counts as successful; what matters is that the linked file keeps its text.
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(read_file(victim), "keep");
}

TEST(OcrDb, TeachingIntoAnUnwritableDatabaseFails) {
  temp_dir dir;
  // The directory is never created, and opening a file for writing does not create one.
  const std::string missing = dir.path + "missing/";
  db_job f;
  f.job.cfg.db_path = missing.c_str();
  f.job.cfg.mode = MODE_USE_DB | MODE_TEACH;
  page pg({"#"});
  box *b = add_page_box(f.job, pg);
  stdin_from answers("x\n2\n");
  CaptureStderr();
  EXPECT_THROW(ocr_db(b), fatal_error);
  // Searched for and not compared whole, because the prompts and the drawn box are in the same
  // output.
  EXPECT_NE(GetCapturedStderr().find(" could not access " + missing + "db.lst\n"),
            std::string::npos);
}

TEST(StoreDb, UnwritableDatabaseIsReported) {
  testing::job_fixture f;
  temp_dir dir;
  const std::string missing = dir.path + "missing/";
  f.job.cfg.db_path = missing.c_str();
  page pg({"#"});
  box *b = add_page_box(f.job, pg);
  b->c = 'i';
  CaptureStderr();
  // Called directly, store_db reports the failure by returning 1; it is ocr_db that turns it into
  // an exception in the test above.
  EXPECT_EQ(store_db(b), 1);
  EXPECT_EQ(GetCapturedStderr(), " could not access " + missing + "db.lst\n");
  EXPECT_FALSE(fs::exists(missing));
}

TEST(FreePatterns, ReleasesLoadedPatternsButLeavesTaughtBoxesToTheJob) {
  testing::job_fixture f;
  const std::string dir = FIXTURES + "lines/";
  f.job.cfg.db_path = dir.c_str();
  f.job.cfg.mode = MODE_USE_DB | MODE_TEACH;
  ASSERT_EQ(load_db(), 0);
  page pg({
      "#.#",
      ".#.",
      "#.#",
  });
  box *b = add_page_box(f.job, pg);
  {
    stdin_from answers("k\n1\n");
    CaptureStderr();
    EXPECT_EQ(ocr_db(b), 'k');
    GetCapturedStderr();
  }
  // Eight patterns from the list lines and the one just taught.
  ASSERT_EQ(f.job.res.patterns.n, 9);
  // The taught box is in two lists, patterns and boxes. Freeing it here would leave res.boxes with
  // a dangling pointer, which the last check would read and the job would release again.
  free_patterns(&f.job);
  EXPECT_EQ(f.job.res.patterns.n, 0);
  EXPECT_EQ(f.job.res.patterns.start, nullptr);
  // The taught box still belongs to the page and is released with it.
  ASSERT_EQ(f.job.res.boxes.n, 1);
  EXPECT_EQ(static_cast<box *>(f.job.res.boxes.start->data)->c, 'k');
}

}  // namespace
}  // namespace tavu
