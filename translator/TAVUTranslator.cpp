#include "translator/TAVUTranslator.h"

#include <assert.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "tavu.h"

using tavu::job_t;

namespace {

constexpr const char *TRANSLATOR = "TAVU";

// Longest pixel row accepted: four bytes for each pixel of the widest page, generously padded.
constexpr uint32 MAX_ROW_BYTES = 8u * tavu::MAX_IMAGE_SIDE;

uint32 from_big_endian(const unsigned char *b) {
  return static_cast<uint32>(b[0]) << 24 | static_cast<uint32>(b[1]) << 16 |
         static_cast<uint32>(b[2]) << 8 | b[3];
}

float float_from_big_endian(const unsigned char *b) {
  uint32 bits = from_big_endian(b);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The number of pixels between two inclusive bounds, or 0 when they make no usable side.
int side_from_bounds(float low, float high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return 0;
  float extent = std::ceil(high - low);
  if (!std::isfinite(extent) || extent < 0 || extent >= tavu::MAX_IMAGE_SIDE) return 0;
  return static_cast<int>(extent) + 1;
}

void init_translator_names() {
  std::snprintf(translatorName, sizeof translatorName, "%s Image to Text Translator", TRANSLATOR);
  std::snprintf(translatorInfo, sizeof translatorInfo, "%s image to text translator v%d.%d.%d, %s",
                TRANSLATOR, translator_version_major(), translator_version_middle(),
                translator_version_minor(), __DATE__);
  std::snprintf(native_translator_file_name, sizeof native_translator_file_name, "%sTranslator",
                TRANSLATOR);
  std::snprintf(native_translator_window_title, sizeof native_translator_window_title,
                "%s Settings", TRANSLATOR);
}

// The names are complete before any export can be used.
const struct names_initialiser {
  names_initialiser() { init_translator_names(); }
} names_initialised;

}  // namespace

extern "C" {
char translatorName[32];
char translatorInfo[100];
int32 translatorVersion = 1;
translation_format inputFormats[2] = {
    {B_TRANSLATOR_BITMAP, B_TRANSLATOR_BITMAP, 0.5f, 0.5f, "image/x-be-bitmap", "Be Bitmap image"},
    {},
};
translation_format outputFormats[2] = {
    {TAVU_TEXT_TYPE, B_TRANSLATOR_BITMAP, 0.5f, 0.5f, "text/plain", "TAVU Text File"},
    {},
};
}

char native_translator_file_name[32];
char native_translator_window_title[32];

int translator_version_major() {
  return translatorVersion >> 8;
}
int translator_version_middle() {
  return (translatorVersion >> 4) & 0xF;
}
int translator_version_minor() {
  return translatorVersion & 0xF;
}

int read_picture(job_t *job, BPositionIO *stream) {
  // Written out rather than through assert: the message must name the function exactly as
  // hosts and their logs have always seen it, whatever the compiler calls it.
  if (!job) __assert_fail("job", __FILE__, __LINE__, "int read_picture(job_t *, BPositionIO *)");
  unsigned char header[BITMAP_HEADER_SIZE];
  ssize_t n = stream->Read(header, sizeof header);
  if (n < 0) return static_cast<int>(n);
  if (n < static_cast<ssize_t>(sizeof header)) return B_ERROR;

  const int width =
      side_from_bounds(float_from_big_endian(header + 4), float_from_big_endian(header + 12));
  const int height =
      side_from_bounds(float_from_big_endian(header + 8), float_from_big_endian(header + 16));
  const uint32 row_bytes = from_big_endian(header + 20);
  // The colour space (bytes 24..27) is not used: every pixel is taken as four bytes.
  if (width < 1 || height < 1 || static_cast<long long>(width) * height > tavu::MAX_IMAGE_PIXELS ||
      row_bytes < 4u * static_cast<uint32>(width) || row_bytes > MAX_ROW_BYTES)
    return B_ILLEGAL_DATA;

  auto *p = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(width) * height));
  std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[row_bytes]);
  if (!p || !row) {
    std::free(p);
    return B_NO_MEMORY;
  }
  for (int r = 0; r < height; r++) {
    ssize_t got = stream->Read(row.get(), row_bytes);
    if (got < 0) {
      std::free(p);
      return static_cast<int>(got);
    }
    // Rows the stream does not deliver are white paper.
    if (got < static_cast<ssize_t>(row_bytes)) std::memset(row.get() + got, 255, row_bytes - got);
    unsigned char *out = p + static_cast<size_t>(r) * width;
    for (int c = 0; c < width; c++) {
      const unsigned char *b = row.get() + 4 * c;
      out[c] = static_cast<unsigned char>((b[0] + b[1] + b[2]) / 3);
    }
  }
  job->src.image = tavu::pix{p, width, height, 1};
  return 0;
}

namespace {

// Writes all size bytes: B_OK, or the stream's error (B_IO_ERROR when it takes no byte).
status_t write_all(BPositionIO *stream, const char *data, size_t size) {
  while (size > 0) {
    const ssize_t n = stream->Write(data, size);
    if (n < 0) return static_cast<status_t>(n);
    if (n == 0) return B_IO_ERROR;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return B_OK;
}

}  // namespace

status_t print_output(const char *text, BPositionIO *stream) {
  // Written out, as in read_picture, so that the message names the function the same way
  // whatever the compiler calls it.
  if (!text)
    __assert_fail("text", __FILE__, __LINE__, "status_t print_output(const char *, BPositionIO *)");
  // The text starts where the destination stands; what it held before that is kept.
  const off_t start = stream->Position();
  status_t status = start < 0 ? static_cast<status_t>(start) : B_OK;
  const size_t len = std::strlen(text);
  if (status == B_OK) status = write_all(stream, text, len);
  if (status == B_OK) status = stream->SetSize(start + static_cast<off_t>(len));
  return status;
}

extern "C" {

status_t Identify(BPositionIO *source, const translation_format * /*in_format*/,
                  BMessage * /*extension*/, translator_info *out_info, uint32 out_type) {
  if (out_type != 0 && out_type != TAVU_TEXT_TYPE) return B_NO_TRANSLATOR;
  if (!source || !out_info) return B_BAD_VALUE;
  unsigned char header[BITMAP_HEADER_SIZE];
  ssize_t n = source->Read(header, sizeof header);
  if (n < 0) return static_cast<status_t>(n);
  // Anything shorter than a bitmap header is not a bitmap stream.
  if (n < static_cast<ssize_t>(sizeof header) || from_big_endian(header) != B_TRANSLATOR_BITMAP)
    return B_NO_TRANSLATOR;
  const translation_format &f = inputFormats[0];
  out_info->type = f.type;
  out_info->translator = 0;
  out_info->group = f.group;
  out_info->quality = f.quality;
  out_info->capability = f.capability;
  std::memcpy(out_info->name, f.name, sizeof out_info->name);
  std::memcpy(out_info->MIME, f.MIME, sizeof out_info->MIME);
  return B_OK;
}

status_t Translate(BPositionIO *source, const translator_info *in_info, BMessage * /*extension*/,
                   uint32 out_type, BPositionIO *destination) {
  if (out_type == 0) out_type = TAVU_TEXT_TYPE;
  if (!in_info || in_info->type != B_TRANSLATOR_BITMAP || out_type != TAVU_TEXT_TYPE)
    return B_NO_TRANSLATOR;
  if (!source || !destination) return B_BAD_VALUE;
  // The job record only carries the picture to the library, which recognises it.
  job_t job{};
  if (status_t r = read_picture(&job, source)) return r;
  std::unique_ptr<unsigned char, decltype(&std::free)> pixels(job.src.image.p, std::free);
  tavu_recogniser *recogniser = nullptr;
  char *text = nullptr;
  // Nothing below may end the host: a page the engine refuses, an exhausted memory or a failed
  // stage ends the translation instead.
  int r = tavu_open(nullptr, &recogniser);
  if (r == TAVU_OK)
    r = tavu_recognise_pixels(recogniser, pixels.get(), job.src.image.x, job.src.image.y,
                              static_cast<size_t>(job.src.image.x), 1);
  if (r == TAVU_OK) r = tavu_get_text(recogniser, &text);
  status_t status = r == TAVU_OK ? B_OK : r == TAVU_ERROR_NO_MEMORY ? B_NO_MEMORY : B_ERROR;
  if (status == B_OK) {
    try {
      status = print_output(text, destination);
    } catch (...) {
      status = B_NO_MEMORY;  // a memory stream that cannot grow
    }
  }
  tavu_free_text(text);
  tavu_close(recogniser);
  return status;
}

}  // extern "C"
