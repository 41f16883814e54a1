#include "imageio/pcx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/job.h"

namespace tavu {

int err = 0;

namespace {

constexpr int PCX_HEADER_SIZE = 128;
constexpr int PCX_RLE = 1;
// A byte from this value up is a run count in its low six bits.
constexpr int PCX_RUN_MIN = 192;
constexpr int PCX_RUN_COUNT = 0x3F;
// The 256 colours of an 8-bit picture end the file, after a marker byte.
constexpr long PCX_PALETTE_TAIL = 1 + 256 * 3;
// A 1-bit pixel of value 1.
constexpr unsigned char PCX_BIT_LIGHT = 240;
// The most a PCX stream that cannot seek is copied for: what the largest page needs.
constexpr long long MAX_PCX_STREAM = 2 * MAX_IMAGE_PIXELS + PCX_PALETTE_TAIL;
// Pixels no data reaches, in short rows or after a read error.
constexpr unsigned char PCX_UNREAD = 255;

constexpr int BMP_DATA_START = 1078;
constexpr int BMP_INFO_SIZE = 40;
constexpr int BMP_RESOLUTION = 256;
constexpr int BMP_COLOURS = 256;

struct free_delete {
  void operator()(void *q) const { std::free(q); }
};

struct file_close {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_close>;

[[noreturn]] void pcx_fatal(int line, const char *text) {
  std::fprintf(stderr, "ERROR pcx L%d: %s", line, text);
  std::string what = "pcx L" + std::to_string(line) + ": " + text;
  what.pop_back();
  throw fatal_error(what);
}

int le16(const unsigned char *b) {
  return b[0] | b[1] << 8;
}

void put_le(unsigned char *b, unsigned long v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Palette entry i: the two top bits give the grey level, bit 0x10 tints red and bit 0x20 blue.
void bmp_palette_entry(int i, unsigned char *bgr0) {
  constexpr int GREY = 0xC0;
  constexpr int TINT_RED = 0x10;
  constexpr int TINT_BLUE = 0x20;
  constexpr int TOP = 0x80;
  constexpr int FLOOR = 0x3F;
  const bool a = i & TINT_RED;
  const bool b = i & TINT_BLUE;
  const int grey = i & GREY;
  bgr0[0] = static_cast<unsigned char>((a ? grey & ~TOP : grey) | FLOOR);
  bgr0[1] = static_cast<unsigned char>((a || b ? grey & ~TOP : grey) | FLOOR);
  bgr0[2] = static_cast<unsigned char>((b ? grey & ~TOP : grey) | (a ? 0x40 : 0) | FLOOR);
  bgr0[3] = 0;
}

}  // namespace

int read_b(std::FILE *f) {
  const int c = std::getc(f);
  if (c == EOF) err = 1;
  return c;
}

void readpcx_file(std::FILE *f, pix *p, int verbose) {
  unsigned char h[PCX_HEADER_SIZE];
  if (std::fread(h, 1, sizeof h, f) != sizeof h) pcx_fatal(27, "read PCX header\n");
  if (h[0] != PCX_ZSOFT_SIGN) pcx_fatal(28, "no ZSoft sign\n");
  const int encoding = h[2];
  if (encoding > PCX_RLE) pcx_fatal(29, "unknown coding\n");
  const int bits = h[3];
  if (bits != 1 && bits != 8) pcx_fatal(31, "only 1 or 8 bits supported\n");
  const int width = le16(h + 8) - le16(h + 4) + 1;
  const int height = le16(h + 10) - le16(h + 6) + 1;
  const int planes = h[65];
  const int bytes_per_line = le16(h + 66);
  if (verbose) {
    std::fprintf(stderr,
                 "# PCX version=%d bits=%d x=%d y=%d HRes=%d VRes=%d\n"
                 "# NPlanes=%d BytesPerLine=%d Palette=%s",
                 h[1], bits, width, height, le16(h + 12), le16(h + 14), planes, bytes_per_line,
                 h[68] == 1 ? "1=color/bw" : "2=gray");
  }

  // The colours are not applied: the page keeps the palette indices as grey values. An 8-bit
  // picture must still carry its palette.
  if (bits == 8) {
    unsigned char tail[PCX_PALETTE_TAIL];
    const long data_start = std::ftell(f);
    if (data_start < 0 || std::fseek(f, -PCX_PALETTE_TAIL, SEEK_END) != 0 ||
        std::fread(tail, 1, sizeof tail, f) != sizeof tail ||
        std::fseek(f, data_start, SEEK_SET) != 0)
      pcx_fatal(47, "read palette\n");
  }

  if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE ||
      static_cast<long long>(width) * height > MAX_IMAGE_PIXELS)
    pcx_fatal(52, "no memory\n");
  const std::size_t n = static_cast<std::size_t>(width) * height;
  std::unique_ptr<unsigned char, free_delete> buffer(static_cast<unsigned char *>(std::malloc(n)));
  if (!buffer) pcx_fatal(52, "no memory\n");
  unsigned char *out = buffer.get();
  std::memset(out, PCX_UNREAD, n);

  err = 0;
  const int per_byte = 8 / bits;
  const int value_mask = (1 << bits) - 1;
  const long row_pixels = static_cast<long>(9 - bits) * bytes_per_line;
  for (int y = 0; y < height && !err; ++y) {
    for (int plane = 0; plane < planes && !err; ++plane) {
      const int shift = plane * bits;
      // A run never reaches beyond the row it starts in, however corrupt its count.
      for (long x = 0; x < row_pixels;) {
        int count = 1;
        int c = read_b(f);
        if (!err && encoding == PCX_RLE && c >= PCX_RUN_MIN) {
          count = c & PCX_RUN_COUNT;
          c = read_b(f);
        }
        if (err) {
          std::fprintf(stderr, "\nread error x=%ld y=%d\n", x, y);
          break;
        }
        for (int k = 0; k < count && x < row_pixels; ++k) {
          for (int j = 0; j < per_byte; ++j, ++x) {
            if (x >= width) continue;
            int v = (c >> (8 - bits - j * bits)) & value_mask;
            if (bits == 1 && v == 1) v = PCX_BIT_LIGHT;
            unsigned char &px = out[static_cast<std::size_t>(y) * width + x];
            if (plane == 0) {
              px = static_cast<unsigned char>(v);
            } else if (shift < 8) {
              px = static_cast<unsigned char>(px | v << shift);
            }
          }
        }
      }
    }
  }

  p->p = buffer.release();
  p->x = width;
  p->y = height;
  p->bpp = 1;
  if (verbose) std::fprintf(stderr, "\n");
}

void readpcx_stream(std::FILE *f, pix *p, int verbose) {
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    readpcx_file(f, p, verbose);
    return;
  }
  // A pipe cannot seek to the palette: the bytes the header can account for are copied into a
  // temporary file first, at most two per pixel byte of a run-length coded row, and the palette.
  unsigned char h[PCX_HEADER_SIZE];
  const std::size_t got = std::fread(h, 1, sizeof h, f);
  long long size = got;
  if (got == sizeof h) {
    const long long rows = std::max(0, le16(h + 10) - le16(h + 6) + 1);
    size += std::min(2LL * le16(h + 66) * h[65] * rows + PCX_PALETTE_TAIL, MAX_PCX_STREAM);
  }
  file_handle copy(std::tmpfile());
  if (!copy || std::fwrite(h, 1, got, copy.get()) != got) pcx_fatal(26, "open\n");
  char buffer[65536];
  for (long long left = size - static_cast<long long>(got); left > 0;) {
    const std::size_t n = std::fread(
        buffer, 1, static_cast<std::size_t>(std::min<long long>(left, sizeof buffer)), f);
    if (n == 0) break;
    if (std::fwrite(buffer, 1, n, copy.get()) != n) pcx_fatal(26, "open\n");
    left -= static_cast<long long>(n);
  }
  std::rewind(copy.get());
  readpcx_file(copy.get(), p, verbose);
}

void readpcx(const char *name, pix *p, int verbose) {
  file_handle f(std::fopen(name, "rb"));
  if (!f) pcx_fatal(26, "open\n");
  readpcx_file(f.get(), p, verbose);
}

// The debug images are always one byte per pixel, so bpp is not needed.
void writebmp(const char *name, const unsigned char *pixels, int x, int y, int /*bpp*/,
              int verbose) {
  const int w = (x + 3) / 4 * 4;
  const unsigned long size = static_cast<unsigned long>(w) * y;
  std::array<unsigned char, BMP_DATA_START> head{};
  head[0] = 'B';
  head[1] = 'M';
  put_le(&head[2], BMP_DATA_START + size, 4);
  put_le(&head[10], BMP_DATA_START, 4);
  put_le(&head[14], BMP_INFO_SIZE, 4);
  put_le(&head[18], w & 0xFFFF, 4);
  put_le(&head[22], y & 0xFFFF, 4);
  put_le(&head[26], 1, 2);
  put_le(&head[28], 8, 2);
  put_le(&head[34], size, 4);
  put_le(&head[38], BMP_RESOLUTION, 4);
  put_le(&head[42], BMP_RESOLUTION, 4);
  put_le(&head[46], BMP_COLOURS, 4);
  put_le(&head[50], BMP_COLOURS, 4);
  for (int i = 0; i < BMP_COLOURS; ++i) bmp_palette_entry(i, &head[54 + 4 * i]);

  if (verbose) std::fprintf(stderr, "# write BMP x=%d y=%d\n", w, y);
  // A symbolic link of that name is not followed: it may point at any file of the user.
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  file_handle f(fd >= 0 ? fdopen(fd, "wb") : nullptr);
  if (!f) {
    if (fd >= 0) close(fd);
    std::fprintf(stderr, " error opening file\n");
    pcx_fatal(120, "open\n");
  }
  if (std::fwrite(head.data(), 1, head.size(), f.get()) != head.size())
    pcx_fatal(121, "write head\n");
  const unsigned char filler[3] = {0, 0, 0};
  const std::size_t row = x;
  const std::size_t pad = w - x;
  for (int r = y - 1; r >= 0; --r) {
    if (std::fwrite(pixels + static_cast<std::size_t>(r) * row, 1, row, f.get()) != row)
      pcx_fatal(124, "write\n");
    if (pad && std::fwrite(filler, 1, pad, f.get()) != pad) pcx_fatal(126, "write\n");
  }
  // Buffered rows that cannot be flushed are a short write too.
  if (std::fclose(f.release()) != 0) pcx_fatal(124, "write\n");
}

}  // namespace tavu
