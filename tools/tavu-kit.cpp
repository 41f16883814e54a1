// tavu-kit: a small host that drives the translator add-on the way the Translation Kit does:
// it loads the module, looks its exports up by name, identifies a bitmap stream, translates it
// into a memory stream and writes the text to standard output. With --config it asks for the
// configuration view instead and prints its view tree.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cli/pages.h"
#include "engine/job.h"
#include "imageio/modules.h"
#include "platform/interface.h"
#include "platform/streams.h"
#include "platform/translation.h"

namespace {

using identify_fn = status_t (*)(BPositionIO *, const translation_format *, BMessage *,
                                 translator_info *, uint32);
using translate_fn = status_t (*)(BPositionIO *, const translator_info *, BMessage *, uint32,
                                  BPositionIO *);
using make_config_fn = status_t (*)(BMessage *, BView **, BRect *);

constexpr const char *USAGE =
    "Usage: tavu-kit [--addon PATH] FILE | tavu-kit [--addon PATH] --config";
constexpr const char *HELP =
    "Reads FILE (- for standard input) through the translator add-on, as the Translation Kit\n"
    "does, and writes its text to standard output; with --config prints the add-on's\n"
    "information view. A bitmap stream is passed to the add-on as it is, any other image is\n"
    "read like tavu reads it.\n"
    "\n"
    "  --addon PATH   the add-on to load (default: TAVUTranslator.so next to this program,\n"
    "                 or the installed one)\n"
    "  --config       print the view tree of the add-on's MakeConfig\n"
    "  --help         show this help and exit\n"
    "  --             end of the options\n"
    "\n"
    "Exit status: 0 success, 1 failure (the status name and code on standard error).\n";

// Ends the program through std::exit, so callers need no return after it; destructors of their
// local objects do not run.
[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "tavu-kit: %s\n", message.c_str());
  std::exit(1);
}

// The cast to unsigned shows a negative status as its 32-bit pattern, so -1 prints as 0xffffffff.
[[noreturn]] void fail_status(const char *what, status_t s) {
  std::fprintf(stderr, "tavu-kit: %s: %s (0x%08x)\n", what, status_name(s),
               static_cast<unsigned>(s));
  std::exit(1);
}

// Shifting the bytes out makes the order independent of the host's: 0x01020304 is written as 01 02
// 03 04. The bitmap stream's header is made of such words.
void put_big_endian(BPositionIO &s, uint32 v) {
  unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  s.Write(b, 4);
}

// Copies the float's bit pattern into an integer, without converting the value, so 1.0f goes out
// as 3f 80 00 00.
void put_float(BPositionIO &s, float f) {
  uint32 v;
  std::memcpy(&v, &f, sizeof v);
  put_big_endian(s, v);
}

// A grey page as a bitmap stream of four bytes per pixel.
void bitmap_stream(const tavu::pix &page, BMallocIO &s) {
  // Rows carry no padding: a page 100 pixels wide gives 400 bytes per row. The header fields below
  // must keep this order, since the add-on picks them out by byte offset.
  const uint32 row_bytes = 4u * static_cast<uint32>(page.x);
  put_big_endian(s, B_TRANSLATOR_BITMAP);
  put_float(s, 0);
  put_float(s, 0);
  // The bounds are inclusive, so a page 100 pixels wide has 99 as its right edge. The add-on adds
  // the one back when it works out the side.
  put_float(s, static_cast<float>(page.x - 1));
  put_float(s, static_cast<float>(page.y - 1));
  put_big_endian(s, row_bytes);
  put_big_endian(s, B_RGB32);
  put_big_endian(s, row_bytes * static_cast<uint32>(page.y));
  std::string row(row_bytes, '\0');
  for (int y = 0; y < page.y; y++) {
    for (int x = 0; x < page.x; x++) {
      const char g = static_cast<char>(page.p[static_cast<size_t>(y) * page.x + x]);
      // With the same grey in all three colour bytes, the add-on's mean of them, 3g / 3, gives
      // back exactly g.
      row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = g;
      row[4 * x + 3] = static_cast<char>(255);
    }
    s.Write(row.data(), row.size());
  }
}

// One line per view, indented by its depth: name, frame (left top right bottom) and, for a string
// view, its text.
void print_view_tree(const BView &view, int depth) {
  const BRect f = view.Frame();
  // The empty string padded to a width of 2 * depth makes the indent: a child of the root, at
  // depth 1, starts after two spaces.
  std::printf("%*s%s %g %g %g %g", 2 * depth, "", view.Name(), f.left, f.top, f.right, f.bottom);
  if (auto *text = dynamic_cast<const BStringView *>(&view)) std::printf(" \"%s\"", text->Text());
  std::printf("\n");
  for (int32 i = 0; i < view.CountChildren(); i++) print_view_tree(*view.ChildAt(i), depth + 1);
}

// Needs only the MakeConfig export, so it works without the translation functions being looked up.
int show_config(void *module) {
  auto make_config = reinterpret_cast<make_config_fn>(dlsym(module, "MakeConfig"));
  if (!make_config) fail("the add-on does not export MakeConfig");
  BView *view = nullptr;
  BRect extent;
  if (status_t s = make_config(nullptr, &view, &extent); s != B_OK) fail_status("MakeConfig", s);
  // B_OK alone does not prove that there is a view, and the tree printer dereferences it.
  if (!view) fail("MakeConfig gave no view");
  std::printf("extent %g %g %g %g\n", extent.left, extent.top, extent.right, extent.bottom);
  print_view_tree(*view, 0);
  // The host owns the view.
  delete view;
  // Standard output is buffered, so a failed write may show only at the flush.
  if (std::fflush(stdout) != 0) fail("error writing the view tree");
  return 0;
}

// A regular file that starts like a bitmap stream, opened: the add-on reads it where it lies,
// taking only the rows its header declares. Null for any other file.
std::unique_ptr<BFile> open_bitmap_stream(const char *name) {
  struct stat st;
  // Standard input, pipes and devices are left to the image reader, because the add-on's source
  // has to be rewound between Identify and Translate.
  if (std::strcmp(name, "-") == 0 || stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto f = std::make_unique<BFile>(name, O_RDONLY);
  unsigned char magic[4];
  // A file shorter than four bytes fails the read count and is treated as no bitmap stream. Only
  // the top byte needs the cast to unsigned: the others fit in an int after their shift, while
  // 0x80 or more shifted by 24 would not.
  if (f->InitCheck() != B_OK || f->ReadAt(0, magic, 4) != 4 ||
      (static_cast<uint32>(magic[0]) << 24 | magic[1] << 16 | magic[2] << 8 | magic[3]) !=
          B_TRANSLATOR_BITMAP)
    return nullptr;
  return f;
}

}  // namespace

// Parses the options, loads the add-on, then either prints its view or runs Identify and Translate
// over one source: the file itself when it is a bitmap stream, otherwise a stream built in memory
// from the decoded page.
int main(int argc, char **argv) {
  std::string addon = tavu::installed_module("TAVUTranslator.so");
  const char *file = nullptr;
  bool config = false;
  bool options = true;
  for (int i = 1; i < argc; i++) {
    // An argument is a FILE when it follows "--", has no leading dash, or is a lone "-".
    if (!options || argv[i][0] != '-' || !argv[i][1]) {
      if (file) fail(std::string("only one FILE is read\n") + USAGE);
      file = argv[i];
    } else if (std::strcmp(argv[i], "--") == 0) {
      options = false;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("%s\n%s", USAGE, HELP);
      if (std::fflush(stdout) != 0) fail("error writing the help");
      // When --addon is the last argument it has no path to take and falls through to the unknown
      // option message.
      return 0;
    } else if (std::strcmp(argv[i], "--addon") == 0 && i + 1 < argc) {
      addon = argv[++i];
    } else if (std::strncmp(argv[i], "--addon=", 8) == 0) {
      addon = argv[i] + 8;
    } else if (std::strcmp(argv[i], "--config") == 0) {
      config = true;
    } else {
      fail(std::string("unknown option '") + argv[i] + "'\n" + USAGE);
    }
  }
  // Exactly one of --config and FILE must be given; the two sides are equal when both or neither
  // are.
  if (config == (file != nullptr))
    fail(std::string(config ? "--config reads no FILE\n" : "no FILE given\n") + USAGE);

  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a translation.
  void *module = dlopen(addon.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) fail(std::string("cannot load the add-on: ") + dlerror());
  if (config) return show_config(module);
  // The data exports are checked too, although only the two functions are called below.
  for (const char *name : {"translatorName", "translatorInfo", "translatorVersion", "inputFormats",
                           "outputFormats", "Identify", "Translate"})
    if (!dlsym(module, name)) fail(std::string("the add-on does not export ") + name);
  auto identify = reinterpret_cast<identify_fn>(dlsym(module, "Identify"));
  auto translate = reinterpret_cast<translate_fn>(dlsym(module, "Translate"));

  BMallocIO converted;
  std::unique_ptr<BFile> stream_file = open_bitmap_stream(file);
  // Does not own its stream: both candidates are declared before it in this scope and outlive the
  // calls that use it.
  BPositionIO *source = stream_file.get();
  if (!source) {
    source = &converted;
    tavu::job_t reader;
    tavu::JOB = &reader;
    tavu::job_init(&reader);
    try {
      tavu::read_first_page(file, &reader.src.image, 0);
    } catch (const tavu::fatal_error &) {
      return 1;
    }
    // Must come before job_free, since it copies the pixels out of the job's image.
    bitmap_stream(reader.src.image, converted);
    tavu::job_free(&reader);
  }

  translator_info info{};
  // Building the stream in memory leaves its position at the end, and Identify reads from the
  // current position.
  source->Seek(0, SEEK_SET);
  // Type 0 asks for no particular output. Identify fills info, which Translate then checks for the
  // bitmap type.
  if (status_t s = identify(source, nullptr, nullptr, &info, 0); s != B_OK)
    fail_status("Identify", s);
  BMallocIO destination;
  // Identify has consumed the header, which Translate reads again from the start.
  source->Seek(0, SEEK_SET);
  if (status_t s = translate(source, &info, nullptr, 0, &destination); s != B_OK)
    fail_status("Translate", s);
  // An empty text has no buffer at all.
  if (destination.BufferLength())
    std::fwrite(destination.Buffer(), 1, destination.BufferLength(), stdout);
  if (std::fflush(stdout) != 0) fail("error writing the text");
  return 0;
}
