#include "imageio/png.h"

#include <png.h>

#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  // Every byte of the compressed image is checked by its chunk's CRC, so the checksum of the
  // decompressed bytes finds nothing more, at the cost of a pass over the whole page.
#ifdef PNG_IGNORE_ADLER32
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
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

bool is_png(file_bytes file) {
  return file.size() >= SIGNATURE_BYTES && png_sig_cmp(file.data(), 0, SIGNATURE_BYTES) == 0;
}

page_resolution read_png(file_bytes file, pix *p, int verbose) {
  const page_resolution res = read_with_libpng(file, p, verbose);
  if (verbose) std::fprintf(stderr, "# PNG image x=%d y=%d dpi=%dx%d\n", p->x, p->y, res.x, res.y);
  return res;
}

}  // namespace tavu
