#include "imageio/leptonica.h"

#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>

#include "imageio/modules.h"

namespace tavu {

namespace {

// Leptonica looks at this many bytes to tell the format.
constexpr std::size_t SIGNATURE_BYTES = 12;

struct pix_destroy {
  void operator()(PIX *p) const { pixDestroy(&p); }
};
using pix_handle = std::unique_ptr<PIX, pix_destroy>;

// The image libraries below Leptonica (libpng, libjpeg, libtiff) write their complaints to
// descriptor 2 themselves. A file that cannot be read gets one message from the program, so
// while a page is decoded those complaints go to /dev/null, unless diagnostics are asked for.
class quiet_libraries {
 public:
  explicit quiet_libraries(int verbose) {
    if (verbose) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~quiet_libraries() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  quiet_libraries(const quiet_libraries &) = delete;
  quiet_libraries &operator=(const quiet_libraries &) = delete;

 private:
  int saved_ = -1;
};

int format_code(file_bytes file) {
  // Short files are padded with zeros, which start no signature, so that nothing is read past
  // their end.
  unsigned char head[SIGNATURE_BYTES] = {};
  std::copy_n(file.begin(), std::min(file.size(), SIGNATURE_BYTES), head);
  l_int32 format = IFF_UNKNOWN;
  if (findFileFormatBuffer(head, &format) != 0) return IFF_UNKNOWN;
  return format;
}

// The grey value of every sample of a depth of at most 8 bits: the mean of its colour when
// the page has a colour map, the sample scaled to 0..255 otherwise (a set bit is black).
void grey_table(PIX *page, int depth, unsigned char table[256]) {
  const int levels = 1 << depth;
  if (PIXCMAP *cmap = pixGetColormap(page)) {
    // Indices the map does not cover stay white.
    std::fill_n(table, 256, 255);
    const int n = std::min(pixcmapGetCount(cmap), levels);
    for (int i = 0; i < n; ++i) {
      l_int32 r = 0, g = 0, b = 0;
      pixcmapGetColor(cmap, i, &r, &g, &b);
      table[i] = static_cast<unsigned char>((r + g + b) / 3);
    }
    return;
  }
  if (depth == 1) {
    table[0] = 255;
    table[1] = 0;
    return;
  }
  for (int i = 0; i < levels; ++i) table[i] = static_cast<unsigned char>(i * 255 / (levels - 1));
}

// An RGB(A) word's grey: the mean of red, green and blue, laid over white by its alpha when the
// page has one (transparent paper is white, as a viewer shows it).
unsigned char rgb_grey(l_uint32 word, bool alpha) {
  const int r = (word >> L_RED_SHIFT) & 0xff;
  const int g = (word >> L_GREEN_SHIFT) & 0xff;
  const int b = (word >> L_BLUE_SHIFT) & 0xff;
  const int grey = (r + g + b) / 3;
  if (!alpha) return static_cast<unsigned char>(grey);
  const int a = (word >> L_ALPHA_SHIFT) & 0xff;
  return static_cast<unsigned char>((grey * a + 255 * (255 - a)) / 255);
}

// Copies a decoded page into the engine's grey bytes, row by row.
void copy_grey(PIX *page, unsigned char *out) {
  const std::size_t w = pixGetWidth(page);
  const std::size_t h = pixGetHeight(page);
  const int depth = pixGetDepth(page);
  const int wpl = pixGetWpl(page);
  const l_uint32 *data = pixGetData(page);
  const bool alpha = pixGetSpp(page) == 4;
  unsigned char table[256];
  if (depth <= 8) grey_table(page, depth, table);
  for (std::size_t y = 0; y < h; ++y) {
    const l_uint32 *line = data + y * wpl;
    unsigned char *row = out + y * w;
    switch (depth) {
      case 1:
        for (std::size_t x = 0; x < w; ++x) row[x] = table[GET_DATA_BIT(line, x)];
        break;
      case 2:
        for (std::size_t x = 0; x < w; ++x) row[x] = table[GET_DATA_DIBIT(line, x)];
        break;
      case 4:
        for (std::size_t x = 0; x < w; ++x) row[x] = table[GET_DATA_QBIT(line, x)];
        break;
      case 8:
        for (std::size_t x = 0; x < w; ++x) row[x] = table[GET_DATA_BYTE(line, x)];
        break;
      case 16:
        // The most significant byte, as the PNM reader keeps it.
        for (std::size_t x = 0; x < w; ++x) row[x] = GET_DATA_TWO_BYTES(line, x) >> 8;
        break;
      case 32:
        for (std::size_t x = 0; x < w; ++x) row[x] = rgb_grey(line[x], alpha);
        break;
    }
  }
}

// The fields of a TIFF, in its byte order; false for a field that would lie past the end.
struct tiff_fields {
  file_bytes file;
  bool big_endian = false;

  bool get(std::uint64_t at, int bytes, std::uint64_t *value) const {
    if (at > file.size() || static_cast<std::uint64_t>(bytes) > file.size() - at) return false;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | file[at + (big_endian ? i : bytes - 1 - i)];
    *value = v;
    return true;
  }
};

constexpr std::uint64_t TIFF_CLASSIC = 42;
constexpr std::uint64_t TIFF_BIG = 43;  // BigTIFF: eight-byte offsets and counts
constexpr std::uint64_t TAG_IMAGE_WIDTH = 256;
constexpr std::uint64_t TAG_IMAGE_LENGTH = 257;

// The bytes of a size field's value by its type: SHORT, LONG, LONG8.
int size_value_bytes(std::uint64_t type) {
  return type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
}

// Follows the chain of a TIFF's directories. libtiff would stop at the first broken directory
// and hide the pages lost after it; here the break is named.
image_pages tiff_pages(file_bytes file) {
  image_pages pages;
  tiff_fields t{file, !file.empty() && file[0] == 'M'};
  std::uint64_t version = 0, at = 0;
  const bool big = t.get(2, 2, &version) && version == TIFF_BIG;
  if ((version != TIFF_CLASSIC && !big) || !t.get(big ? 8 : 4, big ? 8 : 4, &at)) {
    pages.count = 0;
    pages.damage = "its header is cut short";
    return pages;
  }
  const int count_bytes = big ? 8 : 2, entry_bytes = big ? 20 : 12, offset_bytes = big ? 8 : 4;
  std::unordered_set<std::uint64_t> seen;
  while (at != 0 && pages.tiff.size() < static_cast<std::size_t>(INT_MAX)) {
    const std::string where = "directory " + std::to_string(pages.tiff.size() + 1);
    if (!seen.insert(at).second) {
      pages.damage = where + " loops back to an earlier one";
      break;
    }
    std::uint64_t entries = 0, next = 0;
    const std::uint64_t table = at + count_bytes;
    if (!t.get(at, count_bytes, &entries) || entries > file.size() / entry_bytes ||
        !t.get(table + entries * entry_bytes, offset_bytes, &next)) {
      pages.damage = where + " lies past the end of the file";
      break;
    }
    long long size[2] = {0, 0};  // width, length; the first of repeated tags counts
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t e = table + i * entry_bytes;
      std::uint64_t tag = 0, type = 0, count = 0, value = 0;
      t.get(e, 2, &tag);
      t.get(e + 2, 2, &type);
      t.get(e + 4, big ? 8 : 4, &count);
      const int bytes = size_value_bytes(type);
      if ((tag != TAG_IMAGE_WIDTH && tag != TAG_IMAGE_LENGTH) || count != 1 || bytes == 0) continue;
      t.get(e + (big ? 12 : 8), bytes, &value);
      long long &side = size[tag - TAG_IMAGE_WIDTH];
      if (side == 0) side = static_cast<long long>(std::min<std::uint64_t>(value, LLONG_MAX));
    }
    if (size[0] == 0 || size[1] == 0) {
      pages.damage = where + " states no page size";
      break;
    }
    pages.tiff.push_back({at, size[0], size[1]});
    at = next;
  }
  pages.count = static_cast<int>(pages.tiff.size());
  return pages;
}

// The page's size as its file states it, before anything is decoded.
bool page_header(file_bytes file, int format, const image_pages &pages, int index, long long *w,
                 long long *h) {
  if (L_FORMAT_IS_TIFF(format)) {
    if (index < 0 || index >= pages.count) return false;
    *w = pages.tiff[index].width;
    *h = pages.tiff[index].height;
    return true;
  }
  l_int32 pw = 0, ph = 0, bps = 0, spp = 0, cmap = 0, sub = 0;
  if (pixReadHeaderMem(file.data(), file.size(), &sub, &pw, &ph, &bps, &spp, &cmap) != 0)
    return false;
  *w = pw;
  *h = ph;
  return true;
}

PIX *decode_page(file_bytes file, int format, const image_pages &pages, int index) {
  if (L_FORMAT_IS_TIFF(format)) {
    std::size_t offset = pages.tiff[index].offset;
    return pixReadMemFromMultipageTiff(file.data(), file.size(), &offset);
  }
  // The luminance libjpeg computes, as the JPEG converter gave it.
  if (format == IFF_JFIF_JPEG)
    return pixReadMemJpeg(file.data(), file.size(), 0, 1, nullptr, L_JPEG_READ_LUMINANCE);
  return pixReadMem(file.data(), file.size());
}

}  // namespace

const char *leptonica_format(file_bytes file) {
  const int format = format_code(file);
  if (L_FORMAT_IS_TIFF(format)) return "TIFF";
  switch (format) {
    case IFF_PNG:
      return "PNG";
    case IFF_JFIF_JPEG:
      return "JPEG";
    case IFF_GIF:
      return "GIF";
    case IFF_WEBP:
      return "WebP";
    case IFF_JP2:
      return "JPEG 2000";
    case IFF_BMP:
      return "BMP";
  }
  return nullptr;
}

image_pages leptonica_pages(file_bytes file) {
  if (L_FORMAT_IS_TIFF(format_code(file))) return tiff_pages(file);
  return image_pages{};
}

page_resolution read_leptonica_page(file_bytes file, const image_pages &pages, int index, pix *p,
                                    int verbose) {
  const char *name = leptonica_format(file);
  if (!name) throw image_error("not an image in a known format");
  const int format = format_code(file);
  const std::string what = std::string(name) + " image";
  quiet_libraries quiet(verbose);
  long long w = 0, h = 0;
  if (!page_header(file, format, pages, index, &w, &h))
    throw image_error("truncated or damaged " + what);
  if (!page_size_fits(w, h))
    throw image_error(what + " of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels: too large");
  pix_handle page(decode_page(file, format, pages, index));
  if (!page) throw image_error("truncated or damaged " + what);
  // The header and the decoded page may disagree in a hostile file; the page counts.
  w = pixGetWidth(page.get());
  h = pixGetHeight(page.get());
  const int depth = pixGetDepth(page.get());
  constexpr int depths[] = {1, 2, 4, 8, 16, 32};
  if (!page_size_fits(w, h) ||
      std::find(std::begin(depths), std::end(depths), depth) == std::end(depths))
    throw image_error("unsupported " + what);
  unsigned char *out = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(w) * h));
  if (!out) throw image_error(what + ": out of memory");
  copy_grey(page.get(), out);
  *p = pix{out, static_cast<int>(w), static_cast<int>(h), 1};
  const page_resolution res{std::max(0, pixGetXRes(page.get())),
                            std::max(0, pixGetYRes(page.get()))};
  if (verbose)
    std::fprintf(stderr, "# %s page %d x=%d y=%d depth=%d dpi=%dx%d\n", what.c_str(), index + 1,
                 p->x, p->y, depth, res.x, res.y);
  return res;
}

}  // namespace tavu

const tavu::image_reader tavu_image_reader{tavu::leptonica_format, tavu::leptonica_pages,
                                           tavu::read_leptonica_page};
