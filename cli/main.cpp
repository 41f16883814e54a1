// tavu: recognises the text of page images and writes it to standard output.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/pages.h"
#include "engine/job.h"
#include "tavu.h"

namespace {

constexpr int EXIT_UNREADABLE = 1;
constexpr int EXIT_USAGE = 2;
constexpr int MAX_THRESHOLD = 254;

// Resolutions PDF pages may be rendered at; the engine's page limits bound them further.
constexpr int MIN_DPI = 10;
constexpr int MAX_DPI = 2400;

const char *const usage_text =
    "Usage: tavu [OPTION]... [FILE]...\n"
    "Recognise the printed text of each image FILE and write it to standard output.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -o, --output=FILE       write the text to FILE instead of standard output\n"
    "  -f, --format=NAME       output encoding: latin1, tex, html, xml, ncr, utf8 (default)\n"
    "                          or ascii, or its number 0 to 6; or the structured formats\n"
    "                          hocr, alto or tsv (words with their boxes and confidences)\n"
    "  -t, --threshold=N       grey threshold 1 to 254 (0: chosen automatically)\n"
    "  -s, --space-width=N     width of a word space in pixels, up to 32767 (0: from the pitch)\n"
    "  -d, --dust-size=N       objects of at most N pixels are dust (-1: automatic)\n"
    "  -m, --mode=BITS         mode bits, decimal or 0x hexadecimal; or the switches:\n"
    "      --db                use the character database (0x02)\n"
    "      --zoning            find text lines in zones, for several columns (0x04)\n"
    "      --no-compare        do not compare unknown cells with known ones (0x08)\n"
    "      --no-divide         do not divide touching characters (0x10)\n"
    "      --no-context        no context correction (0x20)\n"
    "      --cluster           cluster same-shaped characters (0x40)\n"
    "      --teach             ask on the console for unknown characters (0x80)\n"
    "      --db-only           recognise with the database only (0x100)\n"
    "      --invert            the page is light print on dark: invert it (0x200)\n"
    "      --no-invert         never invert a page found to be light on dark (0x400)\n"
    "      --no-turn           never turn a page found to be turned (0x800)\n"
    "      --no-adaptive       do not even out an uneven background (0x1000)\n"
    "      --upscale           enlarge a page of small text first (0x2000)\n"
    "      --no-despeckle      keep isolated specks (0x4000)\n"
    "      --no-thicken        keep the broken strokes of thin print (0x8000)\n"
    "  -r, --rotate=N          turn the page clockwise by N degrees (0, 90, 180, 270) first\n"
    "  -n, --digits-only       recognise digits only\n"
    "  -c, --chars=SET         characters that may be recognised, e.g. a-z0-9\n"
    "  -p, --db-path=DIR       directory of the character database (default ./db/)\n"
    "  -l, --list-chars=SET    characters whose shapes -v 2 lists (default _: unknown)\n"
    "  -v, --verbose=BITS      diagnostics on standard error, 1 to 63\n"
    "      --pages=LIST        read only these pages of each file, from 1: 1-3,7 or 2-\n"
    "      --dpi=N             render PDF pages at N dots per inch (default 300)\n"
    "  -j, --jobs=N            recognise N pages at once, in worker processes\n"
    "      --progress=FILE     write progress lines to FILE (- for standard output)\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "The texts of two pages, or of two files, are parted by a line holding a form feed.\n"
    "Exit status: 0 success, 1 an input could not be read, 2 usage error.\n";

[[noreturn]] void usage_error(const std::string &message) {
  std::fprintf(stderr, "tavu: %s\nTry 'tavu --help' for more information.\n", message.c_str());
  std::exit(EXIT_USAGE);
}

// A whole number given in decimal or, with 0x, in hexadecimal, within [low, high].
int number_option(const char *option, const char *value, long low, long high) {
  errno = 0;
  char *end = nullptr;
  long v = std::strtol(value, &end, 0);
  if (errno || end == value || *end || v < low || v > high)
    usage_error(std::string("invalid value '") + value + "' for " + option);
  return static_cast<int>(v);
}

int format_option(const char *value) {
  static const char *const names[] = {"latin1", "tex", "html", "xml", "ncr", "utf8", "ascii"};
  for (int i = 0; i < 7; i++)
    if (std::strcmp(value, names[i]) == 0) return i;
  return number_option("--format", value, 0, 6);
}

// Pages first to last, from 1.
struct page_range {
  int first, last;
};

// A list of pages and ranges, "1-3,7" or "2-" (to the end).
std::vector<page_range> pages_option(const char *value) {
  std::vector<page_range> ranges;
  const std::string list = value;
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const std::size_t dash = item.find('-');
    // Decimal page numbers from 1.
    auto page = [&](const std::string &digits) {
      errno = 0;
      const long v = std::strtol(digits.c_str(), nullptr, 10);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || errno ||
          v < 1 || v > INT_MAX)
        usage_error(std::string("invalid value '") + value + "' for --pages");
      return static_cast<int>(v);
    };
    page_range r;
    r.first = page(item.substr(0, dash));
    r.last = dash == std::string::npos ? r.first
             : dash + 1 == item.size() ? INT_MAX
                                       : page(item.substr(dash + 1));
    if (r.last < r.first) usage_error(std::string("invalid value '") + value + "' for --pages");
    ranges.push_back(r);
    start = end + 1;
  }
  return ranges;
}

// The pages of a file of n pages that the list names, in the file's order; the first page the
// list names beyond the file's end is reported.
std::vector<int> chosen_pages(const std::vector<page_range> &ranges, int n, int *missing) {
  std::vector<int> pages;
  *missing = 0;
  if (ranges.empty()) {
    for (int i = 1; i <= n; ++i) pages.push_back(i);
    return pages;
  }
  for (const page_range &r : ranges) {
    for (int i = r.first; i <= std::min(r.last, n); ++i) pages.push_back(i);
    const int beyond = std::max(r.first, n + 1);
    if ((r.first > n || (r.last != INT_MAX && r.last > n)) && (!*missing || beyond < *missing))
      *missing = beyond;
  }
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

// Writes a text the library gave and releases it.
void put_text(char *text, std::FILE *out) {
  if (text) std::fputs(text, out);
  tavu_free_text(text);
}

void out_of_memory(const char *name) {
  if (name)
    std::fprintf(stderr, "tavu: %s: out of memory\n", name);
  else
    std::fprintf(stderr, "tavu: out of memory\n");
}

enum long_only : int {
  OPT_DB = 256,
  OPT_ZONING,
  OPT_NO_COMPARE,
  OPT_NO_DIVIDE,
  OPT_NO_CONTEXT,
  OPT_CLUSTER,
  OPT_TEACH,
  OPT_DB_ONLY,
  OPT_PROGRESS,
  OPT_INVERT,
  OPT_NO_INVERT,
  OPT_NO_TURN,
  OPT_NO_ADAPTIVE,
  OPT_UPSCALE,
  OPT_NO_DESPECKLE,
  OPT_NO_THICKEN,
  OPT_PAGES,
  OPT_DPI,
};

// The option getopt stopped at, as the user wrote it.
std::string option_name(const char *arg) {
  if (optopt) return std::string("-") + static_cast<char>(optopt);
  std::string name = arg;
  return name.substr(0, name.find('='));
}

// Where a file's bytes live, so that a file reached by two names (a link, "-" for standard
// input, /dev/fd/N) is recognised as one.
struct file_identity {
  dev_t device;
  ino_t inode;
};

// The identity of name ("-": standard input) when writing to it could destroy data: a regular
// file or a block device. Pipes, terminals and other devices lose nothing by being written.
std::optional<file_identity> identity(const char *name) {
  struct stat st;
  const int r = std::strcmp(name, "-") == 0 ? fstat(STDIN_FILENO, &st) : stat(name, &st);
  if (r != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) return std::nullopt;
  return file_identity{st.st_dev, st.st_ino};
}

// A file the program writes must be none of the files it reads: writing truncates it first.
void refuse_writing_an_input(const char *what, const char *name,
                             const std::vector<const char *> &inputs) {
  const std::optional<file_identity> written = identity(name);
  if (!written) return;
  for (const char *f : inputs) {
    const std::optional<file_identity> read = identity(f);
    if (read && read->device == written->device && read->inode == written->inode)
      usage_error(std::string(what) + " '" + name + "' is also an input");
  }
}

// Descriptors 0 to 2 that the caller left closed are opened on /dev/null, so that no file the
// program opens takes their place: messages for standard error would go into the output file.
void open_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Writes text to standard output and ends the program: 0, or 1 when it could not be written.
[[noreturn]] void print_and_exit(const char *text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tavu: error writing to standard output: %s\n", std::strerror(errno));
    std::exit(EXIT_UNREADABLE);
  }
  std::exit(0);
}

// Opens a file and counts its pages; false after the message.
bool open_file(const char *name, int verbose, tavu::input_file *in) {
  try {
    tavu::open_input(name, in, verbose);
    return true;
  } catch (const tavu::fatal_error &) {
  } catch (const std::bad_alloc &) {
    out_of_memory(name);
  }
  return false;
}

struct free_delete {
  void operator()(unsigned char *p) const { std::free(p); }
};

// Recognises page index of a file and writes its lines, or adds it to the document; false when
// the page could not be read.
bool recognise(tavu::input_file &in, int index, int dpi, int verbose, tavu_recogniser *r,
               tavu_document *doc, std::FILE *out) {
  int status;
  if (in.kind == tavu::input_kind::file) {
    // Read by the library straight into its page.
    status = tavu_recognise_file(r, in.name.c_str());
  } else {
    tavu::pix p{nullptr, 0, 0, 1};
    tavu::page_resolution res;
    try {
      res = tavu::read_page(in, index, dpi, &p, verbose);
    } catch (const tavu::fatal_error &) {
      return false;  // the reader has written its message
    } catch (const std::bad_alloc &) {
      out_of_memory(tavu::shown_name(in));
      return false;
    }
    const std::unique_ptr<unsigned char, free_delete> pixels(p.p);
    status = tavu_recognise_page(r, p.p, p.x, p.y, p.x, 1, in.name.c_str(), res.x, res.y);
  }
  // Any other failure: the reader or the stage has written its message.
  if (status == TAVU_ERROR_NO_MEMORY) out_of_memory(tavu::shown_name(in));
  if (status != TAVU_OK) return false;
  char *text = nullptr;
  if (doc ? tavu_document_add(doc, r, &text) : tavu_get_text(r, &text)) {
    out_of_memory(tavu::shown_name(in));
    return false;
  }
  put_text(text, out);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  open_standard_descriptors();
  static const option options[] = {
      {"output", required_argument, nullptr, 'o'},
      {"format", required_argument, nullptr, 'f'},
      {"threshold", required_argument, nullptr, 't'},
      {"space-width", required_argument, nullptr, 's'},
      {"dust-size", required_argument, nullptr, 'd'},
      {"mode", required_argument, nullptr, 'm'},
      {"db", no_argument, nullptr, OPT_DB},
      {"zoning", no_argument, nullptr, OPT_ZONING},
      {"no-compare", no_argument, nullptr, OPT_NO_COMPARE},
      {"no-divide", no_argument, nullptr, OPT_NO_DIVIDE},
      {"no-context", no_argument, nullptr, OPT_NO_CONTEXT},
      {"cluster", no_argument, nullptr, OPT_CLUSTER},
      {"teach", no_argument, nullptr, OPT_TEACH},
      {"db-only", no_argument, nullptr, OPT_DB_ONLY},
      {"invert", no_argument, nullptr, OPT_INVERT},
      {"no-invert", no_argument, nullptr, OPT_NO_INVERT},
      {"no-turn", no_argument, nullptr, OPT_NO_TURN},
      {"no-adaptive", no_argument, nullptr, OPT_NO_ADAPTIVE},
      {"upscale", no_argument, nullptr, OPT_UPSCALE},
      {"no-despeckle", no_argument, nullptr, OPT_NO_DESPECKLE},
      {"no-thicken", no_argument, nullptr, OPT_NO_THICKEN},
      {"rotate", required_argument, nullptr, 'r'},
      {"digits-only", no_argument, nullptr, 'n'},
      {"chars", required_argument, nullptr, 'c'},
      {"db-path", required_argument, nullptr, 'p'},
      {"list-chars", required_argument, nullptr, 'l'},
      {"verbose", required_argument, nullptr, 'v'},
      {"progress", required_argument, nullptr, OPT_PROGRESS},
      {"pages", required_argument, nullptr, OPT_PAGES},
      {"dpi", required_argument, nullptr, OPT_DPI},
      {"jobs", required_argument, nullptr, 'j'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  tavu_options o;
  tavu_options_init(&o);
  int document = 0;  // a TAVU_FORMAT_, or 0 for text in an encoding
  const char *output = nullptr, *progress_file = nullptr;
  std::vector<page_range> ranges;
  int dpi = tavu::DEFAULT_PDF_DPI, jobs = 1;
  opterr = 0;
  for (int c;
       (c = getopt_long(argc, argv, ":o:f:t:s:d:m:nc:p:l:v:r:j:hV", options, nullptr)) != -1;) {
    switch (c) {
      case 'o':
        output = optarg;
        break;
      case 'f':
        if (std::strcmp(optarg, "hocr") == 0)
          document = TAVU_FORMAT_HOCR;
        else if (std::strcmp(optarg, "alto") == 0)
          document = TAVU_FORMAT_ALTO;
        else if (std::strcmp(optarg, "tsv") == 0)
          document = TAVU_FORMAT_TSV;
        else
          o.encoding = format_option(optarg), document = 0;
        break;
      case 't':
        // At 255 every grey value would be ink: the page would be one dark object.
        o.threshold = number_option("--threshold", optarg, 0, MAX_THRESHOLD);
        break;
      case 's':
        // A space wider than any page is no space; the pitch stage multiplies the width by
        // a line height.
        o.space_width = number_option("--space-width", optarg, 0, TAVU_MAX_SIDE);
        break;
      case 'd':
        o.dust_size = number_option("--dust-size", optarg, -1, INT_MAX);
        break;
      case 'm':
        o.mode = number_option("--mode", optarg, 0, INT_MAX);
        break;
      case OPT_DB:
        o.mode |= TAVU_MODE_DB;
        break;
      case OPT_ZONING:
        o.mode |= TAVU_MODE_ZONING;
        break;
      case OPT_NO_COMPARE:
        o.mode |= TAVU_MODE_NO_COMPARE;
        break;
      case OPT_NO_DIVIDE:
        o.mode |= TAVU_MODE_NO_DIVIDE;
        break;
      case OPT_NO_CONTEXT:
        o.mode |= TAVU_MODE_NO_CONTEXT;
        break;
      case OPT_CLUSTER:
        o.mode |= TAVU_MODE_CLUSTER;
        break;
      case OPT_TEACH:
        o.mode |= TAVU_MODE_TEACH;
        break;
      case OPT_DB_ONLY:
        o.mode |= TAVU_MODE_DB_ONLY;
        break;
      case OPT_INVERT:
        o.mode |= TAVU_MODE_INVERT;
        break;
      case OPT_NO_INVERT:
        o.mode |= TAVU_MODE_NO_INVERT_DETECT;
        break;
      case OPT_NO_TURN:
        o.mode |= TAVU_MODE_NO_TURN_DETECT;
        break;
      case OPT_NO_ADAPTIVE:
        o.mode |= TAVU_MODE_NO_ADAPTIVE;
        break;
      case OPT_UPSCALE:
        o.mode |= TAVU_MODE_UPSCALE;
        break;
      case OPT_NO_DESPECKLE:
        o.mode |= TAVU_MODE_NO_DESPECKLE;
        break;
      case OPT_NO_THICKEN:
        o.mode |= TAVU_MODE_NO_THICKEN;
        break;
      case 'r':
        o.turn = number_option("--rotate", optarg, 0, 270);
        if (o.turn % 90) usage_error(std::string("invalid value '") + optarg + "' for --rotate");
        break;
      case 'n':
        o.digits_only = 1;
        break;
      case 'c':
        o.chars = optarg;
        break;
      case 'p':
        o.db_path = optarg;
        break;
      case 'l':
        o.list_chars = optarg;
        break;
      case 'v':
        o.verbose = number_option("--verbose", optarg, 0, INT_MAX);
        break;
      case OPT_PROGRESS:
        progress_file = optarg;
        break;
      case OPT_PAGES:
        ranges = pages_option(optarg);
        break;
      case OPT_DPI:
        dpi = number_option("--dpi", optarg, MIN_DPI, MAX_DPI);
        break;
      case 'j':
        jobs = number_option("--jobs", optarg, 1, tavu::MAX_JOBS);
        break;
      case 'h':
        print_and_exit(usage_text);
      case 'V':
        print_and_exit("tavu 0.0.1\n");
      case ':':
        usage_error("option '" + option_name(argv[optind - 1]) + "' requires a value");
      default:
        usage_error("unknown option '" + option_name(argv[optind - 1]) + "'");
    }
  }
  std::vector<const char *> files(argv + optind, argv + argc);
  if (files.empty()) files.push_back("-");
  // The questions of several pages at once would meet on one console.
  if (jobs > 1 && (o.mode & TAVU_MODE_TEACH)) usage_error("--teach cannot run with -j above 1");

  if (output) refuse_writing_an_input("output file", output, files);
  if (progress_file && std::strcmp(progress_file, "-") != 0)
    refuse_writing_an_input("progress file", progress_file, files);
  if (o.verbose & TAVU_VERBOSE_DEBUG_IMAGES)
    for (const char *image : {TAVU_DEBUG_IMAGES})
      refuse_writing_an_input("debug image", image, files);

  // The progress file is opened first: when it cannot be, the output file is left untouched.
  if (progress_file && tavu_set_progress_file(progress_file) != TAVU_OK) return EXIT_UNREADABLE;
  std::FILE *out = stdout;
  if (output) {
    out = std::fopen(output, "wb");
    if (!out) {
      std::fprintf(stderr, "tavu: cannot open '%s' for writing: %s\n", output,
                   std::strerror(errno));
      return EXIT_UNREADABLE;
    }
  }

  tavu_recogniser *r = nullptr;
  tavu_document *doc = nullptr;
  char *text = nullptr;
  if (tavu_open(&o, &r) != TAVU_OK || (document && tavu_document_begin(document, &doc, &text))) {
    out_of_memory(nullptr);
    return EXIT_UNREADABLE;
  }
  put_text(text, out);
  tavu::batch run;
  // The library keeps a structured document in this process: its pages are recognised here.
  run.jobs = doc ? 1 : jobs;
  bool any_page = false;
  run.take_page = [&](const std::string &output) {
    if (!doc && any_page) std::fputs("\f\n", out);
    std::fwrite(output.data(), 1, output.size(), out);
    any_page = true;
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    const char *name = files[f];
    // Shared by the file's pages; the workers have their own copy of it.
    auto in = std::make_shared<tavu::input_file>();
    bool opened = false;
    int missing = 0;
    std::vector<int> pages;
    tavu::batch_own(&run, [&] {
      opened = open_file(name, o.verbose, in.get());
      if (!opened) return false;
      pages = chosen_pages(ranges, in->pages, &missing);
      if (missing)
        std::fprintf(stderr, "tavu: %s: no page %d (%d in all)\n", tavu::shown_name(*in), missing,
                     in->pages);
      return missing == 0 && !in->damaged;
    });
    if (!opened) continue;
    const int verbose = o.verbose, workers = run.jobs;
    for (int page : pages) {
      const std::string shown = tavu::shown_name(*in);
      const std::string label = in->pages > 1 ? shown + ": page " + std::to_string(page) : shown;
      const std::string where = "file " + std::to_string(f + 1) + " of " +
                                std::to_string(files.size()) + ", page " + std::to_string(page) +
                                " of " + std::to_string(in->pages) + ": " + shown;
      tavu::batch_page(&run, label, [=](std::FILE *text_out) {
        tavu_progress_note(where.c_str());
        // The per-cent lines of pages recognised at once would be mixed up in one file.
        if (workers > 1) tavu_set_progress_file(nullptr);
        return recognise(*in, page - 1, dpi, verbose, r, doc, text_out);
      });
    }
  }
  tavu::batch_finish(&run);
  const int status = run.failed ? EXIT_UNREADABLE : 0;
  tavu_close(r);
  if (doc) {
    if (tavu_document_end(doc, &text) != TAVU_OK) {
      out_of_memory(nullptr);
      return EXIT_UNREADABLE;
    }
    put_text(text, out);
  }

  if (std::fflush(out) != 0 || std::ferror(out) || (out != stdout && std::fclose(out) != 0)) {
    std::fprintf(stderr, "tavu: error writing the text: %s\n", std::strerror(errno));
    return EXIT_UNREADABLE;
  }
  if (progress_file && tavu_set_progress_file(nullptr) != TAVU_OK) {
    std::fprintf(stderr, "tavu: error writing the progress to '%s'\n", progress_file);
    return EXIT_UNREADABLE;
  }
  return status;
}
