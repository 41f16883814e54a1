#include "imageio/png.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tavu {

namespace {

constexpr std::size_t SIGNATURE_BYTES = 8;
constexpr double METRES_PER_INCH = 0.0254;

// What libpng's callbacks need; libpng ends a failed read with a long jump, so nothing here
// may have a destructor.
struct png_source {
  file_bytes file;
  std::size_t at;
  int verbose;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto *s = static_cast<png_source *>(png_get_io_ptr(png));
  if (n > s->file.size() - s->at) png_error(png, "the file ends inside the image");
  std::memcpy(out, s->file.data() + s->at, n);
  s->at += n;
}

void report(png_structp png, png_const_charp message) {
  const auto *s = static_cast<const png_source *>(png_get_error_ptr(png));
  if (s->verbose) std::fprintf(stderr, "# libpng: %s\n", message);
}

[[noreturn]] void fail(png_structp png, png_const_charp message) {
  report(png, message);
  png_longjmp(png, 1);
}

// A grey value laid over white paper by its opacity.
unsigned char over_white(int grey, int alpha) {
  return static_cast<unsigned char>((grey * alpha + 255 * (255 - alpha)) / 255);
}

// The engine's grey bytes of a row of 8-bit samples in channels (grey, grey and alpha, RGB,
// RGBA).
void grey_row(const unsigned char *in, int channels, std::size_t w, unsigned char *out) {
  for (std::size_t x = 0; x < w; ++x, in += channels) {
    switch (channels) {
      case 2:
        out[x] = over_white(in[0], in[1]);
        break;
      case 3:
        out[x] = static_cast<unsigned char>((in[0] + in[1] + in[2]) / 3);
        break;
      case 4:
        out[x] = over_white((in[0] + in[1] + in[2]) / 3, in[3]);
        break;
    }
  }
}

int dots_per_inch(png_uint_32 per_metre) {
  const double dpi = std::round(per_metre * METRES_PER_INCH);
  return dpi > 0 && dpi < INT_MAX ? static_cast<int>(dpi) : 0;
}

std::uint32_t big_endian(const unsigned char *b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

struct decompressor_free {
  void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

struct free_delete {
  void operator()(unsigned char *q) const { std::free(q); }
};

// Filter types of PNG rows.
enum row_filter { FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_AVERAGE, FILTER_PAETH };

int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of a row of one-byte pixels; up is the row above (zeros for the first). out
// may lie before in, over the same bytes: each byte is read before it can be written over.
bool unfilter(int filter, const unsigned char *in, const unsigned char *up, std::size_t w,
              unsigned char *out) {
  switch (filter) {
    case FILTER_NONE:
      std::memmove(out, in, w);
      return true;
    case FILTER_SUB:
      out[0] = in[0];
      for (std::size_t x = 1; x < w; ++x) out[x] = static_cast<unsigned char>(in[x] + out[x - 1]);
      return true;
    case FILTER_UP:
      for (std::size_t x = 0; x < w; ++x) out[x] = static_cast<unsigned char>(in[x] + up[x]);
      return true;
    case FILTER_AVERAGE:
      out[0] = static_cast<unsigned char>(in[0] + up[0] / 2);
      for (std::size_t x = 1; x < w; ++x)
        out[x] = static_cast<unsigned char>(in[x] + (out[x - 1] + up[x]) / 2);
      return true;
    case FILTER_PAETH:
      out[0] = static_cast<unsigned char>(in[0] + up[0]);
      for (std::size_t x = 1; x < w; ++x)
        out[x] = static_cast<unsigned char>(in[x] + paeth(out[x - 1], up[x], up[x - 1]));
      return true;
  }
  return false;
}

// The decoding proper, through libpng. Returns the message of the failure, or null; the buffers it
// allocates are in out and work, for the caller to free either way.
const char *libpng_decode(png_structp png, png_infop info, pix *p, page_resolution *res,
                          unsigned char **out, unsigned char **work, png_bytepp *rows) {
  if (setjmp(png_jmpbuf(png))) return "truncated or damaged PNG image";
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (!page_size_fits(w, h)) return nullptr;

  // Every kind of sample becomes 8 bits in 1 to 4 channels; transparency becomes an alpha
  // channel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  if (channels < 1 || channels > 4 || row_bytes != static_cast<std::size_t>(w) * channels)
    return "unsupported PNG image";

  *out = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(w) * h));
  // Grey pages are decoded into the page itself; the others into a copy that is then turned
  // into grey.
  if (channels > 1) *work = static_cast<unsigned char *>(std::malloc(row_bytes * h));
  *rows = static_cast<png_bytepp>(std::malloc(h * sizeof(png_bytep)));
  if (!*out || (channels > 1 && !*work) || !*rows) return "PNG image: out of memory";
  unsigned char *image = channels > 1 ? *work : *out;
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = image + y * row_bytes;
  // What follows the image data is not needed: a file cut short after it still gives its page.
  png_read_image(png, *rows);
  if (channels > 1)
    for (png_uint_32 y = 0; y < h; ++y) grey_row((*rows)[y], channels, w, *out + y * w);

  png_uint_32 xres = 0, yres = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  if (png_get_pHYs(png, info, &xres, &yres, &unit) && unit == PNG_RESOLUTION_METER)
    *res = page_resolution{dots_per_inch(xres), dots_per_inch(yres)};
  *p = pix{*out, static_cast<int>(w), static_cast<int>(h), 1};
  *out = nullptr;
  return nullptr;
}

// Any PNG, through libpng.
page_resolution read_with_libpng(file_bytes file, pix *p, int verbose) {
  png_source source{file, 0, verbose};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, fail, report);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw image_error("PNG image: out of memory");
  }
  png_set_read_fn(png, &source, read_bytes);
  // The engine's limits are checked below, with their own message.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  pix page{nullptr, 0, 0, 0};
  page_resolution res;
  unsigned char *out = nullptr, *work = nullptr;
  png_bytepp rows = nullptr;
  const char *failure = libpng_decode(png, info, &page, &res, &out, &work, &rows);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(out);
  std::free(work);
  std::free(rows);
  if (failure) throw image_error(failure);
  if (!page.p)
    throw image_error("PNG image of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels: too large");
  *p = page;
  return res;
}

}  // namespace

bool decode_grey_png(file_bytes file, pix *p, page_resolution *res) {
  constexpr std::size_t IHDR_BYTES = 13, PHYS_BYTES = 9;
  std::size_t at = SIGNATURE_BYTES;
  std::uint32_t w = 0, h = 0;
  std::vector<unsigned char> data;  // the image data chunks, joined
  page_resolution stated;
  for (bool first = true;; first = false) {
    if (file.size() - at < 12) return false;
    const std::uint32_t n = big_endian(&file[at]);
    const unsigned char *type = &file[at + 4];
    if (n > file.size() - at - 12 ||
        libdeflate_crc32(0, type, 4 + std::size_t{n}) != big_endian(type + 4 + n))
      return false;
    const unsigned char *body = type + 4;
    const std::string name(reinterpret_cast<const char *>(type), 4);
    at += 12 + std::size_t{n};
    if (first) {
      // 8-bit grey, deflate, the standard filters, not interlaced.
      if (name != "IHDR" || n != IHDR_BYTES || body[8] != 8 || body[9] != 0 || body[10] != 0 ||
          body[11] != 0 || body[12] != 0)
        return false;
      w = big_endian(body);
      h = big_endian(body + 4);
      if (!page_size_fits(w, h)) return false;
    } else if (name == "IDAT") {
      data.insert(data.end(), body, body + n);
    } else if (!data.empty()) {
      break;  // what follows the image data is not needed
    } else if (name == "pHYs" && n == PHYS_BYTES && body[8] == PNG_RESOLUTION_METER) {
      stated =
          page_resolution{dots_per_inch(big_endian(body)), dots_per_inch(big_endian(body + 4))};
    } else if (name == "tRNS" || (name[0] >= 'A' && name[0] <= 'Z')) {
      // Transparency, and any other critical chunk before the image data.
      return false;
    }
  }
  // The rows are unfiltered in place, each moved up by its filter byte and those before it: a
  // row is written only over bytes already read.
  const std::size_t row = std::size_t{w} + 1;  // the filter byte, then the samples
  std::unique_ptr<unsigned char, free_delete> image(
      static_cast<unsigned char *>(std::malloc(row * h)));
  std::unique_ptr<libdeflate_decompressor, decompressor_free> inflater(
      libdeflate_alloc_decompressor());
  std::size_t got = 0;
  if (!image || !inflater ||
      libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), image.get(), row * h,
                                 &got) != LIBDEFLATE_SUCCESS ||
      got != row * h)
    return false;
  const std::vector<unsigned char> zeros(w, 0);
  unsigned char *out = image.get();
  for (std::size_t y = 0; y < h; ++y) {
    const unsigned char *in = out + y * row;
    const unsigned char *up = y ? out + (y - 1) * w : zeros.data();
    if (!unfilter(in[0], in + 1, up, w, out + y * w)) return false;
  }
  // The filter bytes are no longer needed; should the buffer not shrink, it stays as it is.
  if (auto *fitted = static_cast<unsigned char *>(std::realloc(out, std::size_t{w} * h))) {
    static_cast<void>(image.release());
    image.reset(fitted);
  }
  *p = pix{image.release(), static_cast<int>(w), static_cast<int>(h), 1};
  *res = stated;
  return true;
}

bool is_png(file_bytes file) {
  return file.size() >= SIGNATURE_BYTES && png_sig_cmp(file.data(), 0, SIGNATURE_BYTES) == 0;
}

page_resolution read_png(file_bytes file, pix *p, int verbose) {
  page_resolution res;
  if (!decode_grey_png(file, p, &res)) res = read_with_libpng(file, p, verbose);
  if (verbose) std::fprintf(stderr, "# PNG image x=%d y=%d dpi=%dx%d\n", p->x, p->y, res.x, res.y);
  return res;
}

}  // namespace tavu
