#include "cli/pages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "cli/input.h"
#include "engine/job.h"
#include "imageio/modules.h"
#include "imageio/pcx.h"
#include "imageio/png.h"
#include "imageio/pnm.h"

namespace tavu {

namespace {

// The first bytes tell the formats apart: a PDF's header may stand anywhere in its first
// kilobyte.
constexpr std::size_t HEAD_BYTES = 1024;

struct file_closer {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// The message of a file, or of one page of a file of several, that cannot be read.
[[noreturn]] void unreadable(const input_file &in, int index, const std::string &reason) {
  if (index >= 0 && in.pages > 1)
    std::fprintf(stderr, "%s: %s: page %d: %s\n", program_invocation_short_name, shown_name(in),
                 index + 1, reason.c_str());
  else
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, shown_name(in),
                 reason.c_str());
  throw fatal_error(reason);
}

// Reads up to n more bytes of f onto the end of in->bytes; false at the end of the stream.
bool read_more(std::FILE *f, std::size_t n, input_file *in) {
  const std::size_t had = in->bytes.size();
  in->bytes.resize(had + n);
  const std::size_t got = std::fread(in->bytes.data() + had, 1, n, f);
  in->bytes.resize(had + got);
  if (std::ferror(f)) unreadable(*in, -1, std::strerror(errno));
  return got == n;
}

// Reads the rest of f, up to the bound.
void read_rest(std::FILE *f, input_file *in) {
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    if (st.st_size > MAX_INPUT_BYTES) unreadable(*in, -1, "more than 1 GiB: too large");
    in->bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  constexpr std::size_t CHUNK = 1 << 20;
  while (read_more(f, CHUNK, in))
    if (in->bytes.size() > static_cast<std::size_t>(MAX_INPUT_BYTES))
      unreadable(*in, -1, "more than 1 GiB: too large");
}

bool is_pnm_or_pcx(int first) {
  return first == 'P' || first == PCX_ZSOFT_SIGN;
}

// Counts the pages of a file in memory, loading a PDF.
void find_pages(input_file *in, const char *format, int verbose) {
  const file_bytes file(in->bytes);
  if (in->kind == input_kind::pdf) {
    in->pdf = pdf_module().open(file, verbose);
    in->pages = pdf_module().page_count(in->pdf);
    return;
  }
  if (in->kind != input_kind::image) return;
  in->image = image_module().pages(file);
  in->pages = in->image.count;
  if (in->image.damage.empty()) return;
  const std::string reason = "damaged " + std::string(format) + " image: " + in->image.damage;
  if (in->pages == 0) unreadable(*in, -1, reason);
  std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, shown_name(*in),
               reason.c_str());
  in->damaged = true;
}

}  // namespace

input_file::~input_file() {
  std::free(page.p);
}

const char *shown_name(const input_file &in) {
  return in.name == "-" ? "standard input" : in.name.c_str();
}

void open_input(const char *name, input_file *in, int verbose) {
  in->name = name;
  const bool standard_input = std::strcmp(name, "-") == 0;
  file_ptr opened(standard_input ? nullptr : open_picture(name));
  read_input(standard_input ? stdin : opened.get(), in, verbose);
}

void read_input(std::FILE *f, input_file *in, int verbose) {
  const int first = std::getc(f);
  if (first != EOF) std::ungetc(first, f);
  // PNM and PCX, and an empty file, which the PNM reader reports.
  if (first == EOF || is_pnm_or_pcx(first)) {
    struct stat st;
    if (in->name != "-" && !testsuffix(in->name.c_str()) && fstat(fileno(f), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      in->kind = input_kind::file;
      return;
    }
    in->kind = input_kind::stream;
    if (first == PCX_ZSOFT_SIGN)
      readpcx_stream(f, &in->page, verbose);
    else
      readpgm_file(f, &in->page, verbose);
    return;
  }
  read_more(f, HEAD_BYTES, in);
  try {
    const file_bytes head(in->bytes);
    const char *format = nullptr;
    if (is_pdf(head)) {
      in->kind = input_kind::pdf;
    } else if (is_png(head)) {
      in->kind = input_kind::png;
    } else if ((format = image_module().format(head))) {
      in->kind = input_kind::image;
    } else if (in->name != "-" && testsuffix(in->name.c_str())) {
      // The converter reads the file itself.
      in->kind = input_kind::converter;
      in->bytes = {};
      return;
    } else {
      // The PNM reader says what is wrong with it.
      std::FILE *rest = fmemopen(in->bytes.data(), in->bytes.size(), "rb");
      if (!rest) unreadable(*in, -1, std::strerror(errno));
      file_ptr closing(rest);
      readpgm_file(rest, &in->page, verbose);
      return;
    }
    read_rest(f, in);
    find_pages(in, format, verbose);
  } catch (const image_error &e) {
    unreadable(*in, -1, e.what());
  }
}

page_resolution read_page(input_file &in, int index, int dpi, pix *p, int verbose) {
  try {
    switch (in.kind) {
      case input_kind::file:
        read_image(in.name.c_str(), p, verbose);
        return {};
      case input_kind::stream:
        *p = std::exchange(in.page, pix{nullptr, 0, 0, 1});
        return {};
      case input_kind::converter:
        readpgm(in.name.c_str(), p, verbose);
        return {};
      case input_kind::png:
        return read_png(in.bytes, p, verbose);
      case input_kind::image:
        return image_module().read(in.bytes, in.image, index, p, verbose);
      case input_kind::pdf:
        return pdf_module().render(in.pdf, index, dpi, p);
    }
  } catch (const image_error &e) {
    unreadable(in, index, e.what());
  }
  return {};
}

page_resolution read_first_page(const char *name, pix *p, int verbose) {
  input_file in;
  open_input(name, &in, verbose);
  return read_page(in, 0, DEFAULT_PDF_DPI, p, verbose);
}

}  // namespace tavu
