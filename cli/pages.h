// The pages of the programs' input files. Every input is opened once and read front to back, so
// that pipes and FIFOs are read like files, and is told apart by its content, whatever its name:
// PNM and PCX go to the engine's own readers, which read no more of it than its header declares;
// PNG goes to libpng, JPEG, TIFF, GIF, WebP, JPEG 2000 and BMP to Leptonica, PDF to poppler,
// each read whole into memory first; a file none of them knows goes to the converter program of
// its name's suffix (PostScript, fig, compressed PNM).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/pixel.h"
#include "imageio/leptonica.h"
#include "imageio/page_image.h"
#include "imageio/pdf.h"

namespace tavu {

// A PNM or PCX file is read by its name when its page is wanted (as the library's file entry
// reads it, straight into its page), or from its stream at once when it is no regular file or
// its name's suffix would call a converter; the other kinds are read whole into memory, or by
// the converter.
enum class input_kind { file, stream, png, image, pdf, converter };

// An input file and its pages.
struct input_file {
  std::string name;  // as given; "-" is standard input
  input_kind kind = input_kind::stream;
  int pages = 1;
  pix page{nullptr, 0, 0, 1};        // the page of a PNM or PCX file, read when it is opened
  std::vector<unsigned char> bytes;  // the whole file of a PNG, image or PDF
  image_pages image;                 // where the pages of an image lie
  pdf_document pdf;                  // a PDF is loaded once for all its pages
  bool damaged = false;  // pages were lost, and reported, in reading the file's structure

  input_file() = default;
  input_file(const input_file &) = delete;
  input_file &operator=(const input_file &) = delete;
  ~input_file();
};

// Larger files are refused: a PNG, image or PDF is held in memory whole.
constexpr long long MAX_INPUT_BYTES = 1LL << 30;

// The resolution PDF pages are rendered at when nothing else is asked.
constexpr int DEFAULT_PDF_DPI = 300;

// The file's name in messages.
const char *shown_name(const input_file &in);

// Opens name ("-" is standard input) and reads it into in: tells its kind, counts its pages.
// Throws fatal_error after a message naming the file when it holds no page to read; pages lost
// to a damaged structure are reported and set damaged.
void open_input(const char *name, input_file *in, int verbose);
// The same for a stream already open (in->name set).
void read_input(std::FILE *f, input_file *in, int verbose);

// Reads page index (from 0) into p (p->p owned by the caller) and returns its resolution; dpi is
// the resolution PDF pages are rendered at. The page of a PNM or PCX file is handed over once.
// Throws fatal_error after a message naming the file, and the page in a file of several.
page_resolution read_page(input_file &in, int index, int dpi, pix *p, int verbose);

// The first page of name, for the programs that read one page.
page_resolution read_first_page(const char *name, pix *p, int verbose);

}  // namespace tavu
