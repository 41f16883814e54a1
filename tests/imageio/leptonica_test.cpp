/*
 * Builds small images and hand-made TIFFs in memory, gives their bytes to the Leptonica reader and
 * checks pixels, resolutions, page counts and messages. Most tests encode a PIX with Leptonica
 * itself and pass the bytes to read, which lists the pages and then decodes one of them. Where a
 * test needs a directory at a known offset, make_tiff lays the file out by hand and set_word
 * overwrites single fields in it. For files that must be refused, reason turns the exception into
 * its text.
 */
#include "imageio/leptonica.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

struct pix_destroy {
  void operator()(PIX *p) const { pixDestroy(&p); }
};
using pix_handle = std::unique_ptr<PIX, pix_destroy>;

// The page a reader filled, freed with it.
struct read_page {
  tavu::pix image{nullptr, 0, 0, 1};
  tavu::page_resolution res;
  read_page() = default;
  // Leaves o with an empty pix, so that one object alone frees the buffer. Declaring the moves
  // also removes the implicit copies, which would free it twice.
  read_page(read_page &&o) noexcept : image(std::exchange(o.image, {})), res(o.res) {}
  // Swapping passes the old buffer to the temporary on the right, whose destructor frees it; this
  // lets the colour test reuse one variable for several files.
  read_page &operator=(read_page &&o) noexcept {
    std::swap(image, o.image);
    res = o.res;
    return *this;
  }
  ~read_page() { std::free(image.p); }
  int at(int x, int y) const { return image.p[y * image.x + x]; }
};

read_page read(const bytes &file, int index = 0) {
  read_page page;
  page.res = tavu::read_leptonica_page(file, tavu::leptonica_pages(file), index, &page.image, 0);
  return page;
}

// An 8-bit grey page drawn from rows of values.
pix_handle grey_page(const std::vector<std::vector<int>> &rows) {
  pix_handle p(pixCreate(rows[0].size(), rows.size(), 8));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) pixSetPixel(p.get(), x, y, rows[y][x]);
  return p;
}

// Leptonica allocates the encoded buffer and leaves it to the caller, so it is copied into a
// vector and freed here.
bytes encode(PIX *p, int format) {
  l_uint8 *data = nullptr;
  std::size_t size = 0;
  EXPECT_EQ(pixWriteMem(&data, &size, p, format), 0) << "format " << format;
  bytes file(data, data + size);
  std::free(data);
  return file;
}

// A TIFF of several pages, written through a file: Leptonica appends pages only to files.
bytes multipage_tiff(const std::vector<PIX *> &pages) {
  // mkstemp replaces the six X in place, so the name has to be a writable string that ends in
  // them.
  std::string name = (fs::temp_directory_path() / "tavu-tiff-XXXXXX").string();
  const int fd = mkstemp(name.data());
  EXPECT_GE(fd, 0);
  close(fd);
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pixWriteTiff(name.c_str(), pages[i], IFF_TIFF_LZW, i == 0 ? "w" : "a"), 0);
  std::ifstream in(name, std::ios::binary);
  bytes file((std::istreambuf_iterator<char>(in)), {});
  fs::remove(name);
  return file;
}

std::string reason(const bytes &file, int index = 0) {
  try {
    read(file, index);
  } catch (const tavu::image_error &e) {
    return e.what();
  }
  return "read";
}

TEST(LeptonicaFormat, TellsTheFormatsByContent) {
  // The JPEG 2000 writer wants a few pixels more than the others.
  pix_handle page(pixCreate(16, 16, 8));
  const struct {
    int format;
    const char *name;
  } cases[] = {{IFF_PNG, "PNG"}, {IFF_JFIF_JPEG, "JPEG"}, {IFF_TIFF_LZW, "TIFF"},
               {IFF_GIF, "GIF"}, {IFF_WEBP, "WebP"},      {IFF_JP2, "JPEG 2000"},
               {IFF_BMP, "BMP"}};
  for (const auto &c : cases) {
    const char *name = tavu::leptonica_format(encode(page.get(), c.format));
    ASSERT_NE(name, nullptr) << c.name;
    EXPECT_STREQ(name, c.name);
  }
  // What the engine reads itself, PDF, and files too short for any signature.
  const std::string others[] = {"P5\n1 1\n255\n\x7f", "\x0a\x05\x01\x08", "%PDF-1.4\n", "\x89PN",
                                ""};
  for (const std::string &o : others)
    EXPECT_EQ(tavu::leptonica_format(bytes(o.begin(), o.end())), nullptr) << o;
}

TEST(LeptonicaRead, LosslessFormatsKeepEveryGreyValue) {
  const std::vector<std::vector<int>> rows = {{0, 17, 128}, {200, 254, 255}};
  pix_handle page = grey_page(rows);
  // JPEG is absent because its lossy coding would change the values; the colour test compares it
  // with a tolerance instead.
  for (int format : {IFF_PNG, IFF_TIFF_LZW, IFF_BMP, IFF_GIF}) {
    read_page got = read(encode(page.get(), format));
    ASSERT_EQ(got.image.x, 3) << format;
    ASSERT_EQ(got.image.y, 2) << format;
    EXPECT_EQ(got.image.bpp, 1);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(got.at(x, y), rows[y][x]) << format;
  }
}

TEST(LeptonicaRead, ColourBecomesTheMeanOverWhitePaper) {
  pix_handle rgb(pixCreate(3, 1, 32));
  // Expected means: (255 + 0 + 0) / 3 = 85, (10 + 20 + 30) / 3 = 20, and white stays at 255.
  pixSetRGBPixel(rgb.get(), 0, 0, 255, 0, 0);
  pixSetRGBPixel(rgb.get(), 1, 0, 10, 20, 30);
  pixSetRGBPixel(rgb.get(), 2, 0, 255, 255, 255);
  read_page got = read(encode(rgb.get(), IFF_PNG));
  EXPECT_EQ(got.at(0, 0), 85);
  EXPECT_EQ(got.at(1, 0), 20);
  EXPECT_EQ(got.at(2, 0), 255);

  // Black ink, transparent, half transparent.
  pix_handle rgba(pixCreate(3, 1, 32));
  // With four samples per pixel the PNG writer keeps the alpha byte; otherwise it would write
  // plain RGB.
  pixSetSpp(rgba.get(), 4);
  // Alpha is the lowest byte, so this is black with alpha 255, 0 and 128. Over white the last one
  // gives 255 - 128 = 127.
  const l_uint32 words[] = {0x000000ff, 0x00000000, 0x00000080};
  for (int x = 0; x < 3; ++x) pixSetPixel(rgba.get(), x, 0, words[x]);
  got = read(encode(rgba.get(), IFF_PNG));
  EXPECT_EQ(got.at(0, 0), 0);
  EXPECT_EQ(got.at(1, 0), 255);
  EXPECT_EQ(got.at(2, 0), 127);

  // A colour map, as GIF and palette PNG files have.
  pix_handle mapped(pixCreate(2, 1, 2));
  PIXCMAP *cmap = pixcmapCreate(2);
  // The pixels hold indices into this map, and the greys are the means of its colours: 90 / 3 = 30
  // and 480 / 3 = 160.
  pixcmapAddColor(cmap, 0, 0, 90);
  pixcmapAddColor(cmap, 240, 240, 0);
  pixSetColormap(mapped.get(), cmap);
  pixSetPixel(mapped.get(), 0, 0, 0);
  pixSetPixel(mapped.get(), 1, 0, 1);
  got = read(encode(mapped.get(), IFF_PNG));
  EXPECT_EQ(got.at(0, 0), 30);
  EXPECT_EQ(got.at(1, 0), 160);

  // A colour JPEG gives its luminance.
  pix_handle flat(pixCreate(16, 16, 32));
  // Three channels of 0xc8, which is 200. The area is flat, so JPEG coding moves the value by
  // little and a tolerance of 2 is enough.
  pixSetAllArbitrary(flat.get(), 0xc8c8c800);
  got = read(encode(flat.get(), IFF_JFIF_JPEG));
  EXPECT_NEAR(got.at(8, 8), 200, 2);
}

TEST(LeptonicaRead, BitmapsAndDeepSamples) {
  // A set 1-bit pixel is black in Leptonica, so 1 is read as 0 and 0 as 255. With nine pixels the
  // last one falls into a second byte.
  pix_handle bits(pixCreate(9, 1, 1));
  pixSetPixel(bits.get(), 0, 0, 1);
  pixSetPixel(bits.get(), 8, 0, 1);
  for (int format : {IFF_PNG, IFF_TIFF_G4}) {
    read_page got = read(encode(bits.get(), format));
    EXPECT_EQ(got.at(0, 0), 0) << format;
    EXPECT_EQ(got.at(1, 0), 255) << format;
    EXPECT_EQ(got.at(8, 0), 0) << format;
  }
  // 16-bit samples keep their most significant byte.
  pix_handle deep(pixCreate(2, 1, 16));
  // Tells cutting from rounding: 0x12ab cut to its high byte is 0x12, rounded it would be 0x13.
  pixSetPixel(deep.get(), 0, 0, 0x12ab);
  pixSetPixel(deep.get(), 1, 0, 0xff01);
  read_page got = read(encode(deep.get(), IFF_PNG));
  EXPECT_EQ(got.at(0, 0), 0x12);
  EXPECT_EQ(got.at(1, 0), 0xff);
}

TEST(LeptonicaRead, KeepsTheResolutionOfTheFile) {
  pix_handle page = grey_page({{0, 255}});
  // Unequal values reveal swapped axes. PNG stores pixels per metre, 11811 for 300 dpi, which
  // turns back into 299.9994, so 300 is met only by rounding.
  pixSetResolution(page.get(), 300, 200);
  for (int format : {IFF_PNG, IFF_TIFF_LZW}) {
    read_page got = read(encode(page.get(), format));
    EXPECT_EQ(got.res.x, 300) << format;
    EXPECT_EQ(got.res.y, 200) << format;
  }
  // GIF states none.
  read_page got = read(encode(page.get(), IFF_GIF));
  EXPECT_EQ(got.res.x, 0);
  EXPECT_EQ(got.res.y, 0);
}

// A little-endian TIFF, classic or BigTIFF, of uncompressed grey pages of one value each;
// directories receives where each page's directory lies.
bytes make_tiff(const std::vector<std::array<int, 3>> &pages, bool big,
                std::vector<std::size_t> *directories = nullptr) {
  bytes file;
  auto put = [&](std::uint64_t v, int n) {
    for (int k = 0; k < n; ++k) file.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  auto set = [&](std::size_t at, std::uint64_t v, int n) {
    for (int k = 0; k < n; ++k) file[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  const int word = big ? 8 : 4;
  file = {'I', 'I'};
  put(big ? 43 : 42, 2);
  if (big) put(8, 4);  // offset size, reserved
  // Position of the field that has to point to the next directory, at first the one in the header.
  // It is written as 0, the end of the chain, and patched when a page follows.
  std::size_t link = file.size();
  put(0, word);
  for (const auto &[w, h, grey] : pages) {
    const std::size_t data = file.size();
    file.insert(file.end(), static_cast<std::size_t>(w) * h, static_cast<unsigned char>(grey));
    // Directories start at even offsets: three pixels after the classic 8-byte header end at 11,
    // so a pad byte moves the directory to 12.
    if (file.size() % 2) file.push_back(0);
    set(link, file.size(), word);
    // This is where the entry count lies, so in a classic file entry k starts 2 + 12 * k bytes
    // further on.
    if (directories) directories->push_back(file.size());
    // Tag, type (3 SHORT, 4 LONG), value; BlackIsZero, one strip.
    const std::uint64_t entries[][3] = {{256, 4, std::uint64_t(w)},
                                        {257, 4, std::uint64_t(h)},
                                        {258, 3, 8},
                                        {259, 3, 1},
                                        {262, 3, 1},
                                        {273, 4, data},
                                        {277, 3, 1},
                                        {278, 4, std::uint64_t(h)},
                                        {279, 4, std::uint64_t(w) * h}};
    put(std::size(entries), big ? 8 : 2);
    for (const auto &e : entries) {
      put(e[0], 2);
      put(e[1], 2);
      put(1, word);
      // Each value fits its field and is stored there directly; little-endian order puts a SHORT
      // into the first two bytes.
      put(e[2], word);
    }
    link = file.size();
    put(0, word);
  }
  return file;
}

void set_word(bytes &file, std::size_t at, std::uint64_t v, int n) {
  for (int k = 0; k < n; ++k) file[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

TEST(LeptonicaRead, EveryPageOfATiff) {
  for (bool big : {false, true}) {
    const bytes tiff = make_tiff({{3, 2, 10}, {4, 1, 20}, {1, 5, 30}}, big);
    const tavu::image_pages pages = tavu::leptonica_pages(tiff);
    ASSERT_EQ(pages.count, 3) << big;
    EXPECT_EQ(pages.damage, "");
    for (int i = 0; i < 3; ++i) {
      read_page got = read(tiff, i);
      EXPECT_EQ(got.image.x, pages.tiff[i].width);
      EXPECT_EQ(got.image.y, pages.tiff[i].height);
      EXPECT_EQ(got.at(0, 0), 10 * (i + 1)) << big << i;
    }
  }
  // Compressed pages, each with its own resolution, as Leptonica writes them.
  std::vector<pix_handle> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(grey_page({{10 * (i + 1), 0}, {0, 0}}));
    pixSetResolution(pages.back().get(), 100 * (i + 1), 100 * (i + 1));
  }
  const bytes tiff = multipage_tiff({pages[0].get(), pages[1].get(), pages[2].get()});
  ASSERT_EQ(tavu::leptonica_pages(tiff).count, 3);
  for (int i = 0; i < 3; ++i) {
    read_page got = read(tiff, i);
    EXPECT_EQ(got.at(0, 0), 10 * (i + 1));
    EXPECT_EQ(got.res.x, 100 * (i + 1));
  }
  EXPECT_EQ(tavu::leptonica_pages(encode(pages[0].get(), IFF_PNG)).count, 1);
}

// A broken chain of directories is named, and the pages before the break are still read.
TEST(LeptonicaRead, BrokenTiffDirectoriesAreNamed) {
  std::vector<std::size_t> at;
  const bytes good = make_tiff({{2, 1, 50}, {2, 1, 60}, {2, 1, 70}}, false, &at);
  // The next-directory field after the nine entries of a directory.
  auto next_field = [&](int page) { return at[page] + 2 + 9 * 12; };
  bytes loop = good;
  // The last page now links to the first directory, so three pages are counted and the fourth step
  // meets one already visited.
  set_word(loop, next_field(2), at[0], 4);
  bytes beyond = good;
  set_word(beyond, next_field(0), good.size() + 100, 4);
  bytes no_size = good;
  // The third directory is intact, but counting stops at the second, so one page remains.
  set_word(no_size, at[1] + 2, 300, 2);  // the width's tag becomes another one
  // Six bytes keep the mark and the number 42 but only half of the first link.
  bytes header = bytes(good.begin(), good.begin() + 6);
  const struct {
    const bytes &file;
    int count;
    const char *damage;
  } cases[] = {
      {loop, 3, "directory 4 loops back to an earlier one"},
      {beyond, 1, "directory 2 lies past the end of the file"},
      {no_size, 1, "directory 2 states no page size"},
      {header, 0, "its header is cut short"},
  };
  for (const auto &c : cases) {
    const tavu::image_pages pages = tavu::leptonica_pages(c.file);
    EXPECT_EQ(pages.count, c.count) << c.damage;
    EXPECT_EQ(pages.damage, c.damage);
    for (int i = 0; i < pages.count; ++i) EXPECT_EQ(read(c.file, i).at(1, 0), 50 + 10 * i);
  }
}

TEST(LeptonicaRead, RefusesDamagedAndOversizedFiles) {
  pix_handle page = grey_page({{0, 50, 100, 150}, {200, 250, 0, 50}});
  const bytes jpeg = encode(page.get(), IFF_JFIF_JPEG);
  EXPECT_EQ(reason(bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)),
            "truncated or damaged JPEG image");
  // The page's strip runs past the end of the file.
  std::vector<std::size_t> at;
  bytes tiff = make_tiff({{40, 40, 0}}, false, &at);
  // Entry 5 holds the strip's offset, its value 8 bytes in, after tag, type and count. 1600 pixels
  // are then stated where 10 bytes remain.
  set_word(tiff, at[0] + 2 + 5 * 12 + 8, tiff.size() - 10, 4);  // the strip's offset
  EXPECT_EQ(reason(tiff), "truncated or damaged TIFF image");

  // The sizes are refused from the header, before the page is decoded: small files whose
  // headers state other sizes.
  // The frame header of the JPEG (marker FF C0): height and width, big-endian, after its length
  // and precision.
  std::size_t frame = 2;
  while (frame + 1 < jpeg.size() && !(jpeg[frame] == 0xff && jpeg[frame + 1] == 0xc0)) ++frame;
  // Also fails if the search found no marker, since frame then stops at the last byte. The last
  // byte changed below is frame + 8.
  ASSERT_LT(frame + 9, jpeg.size());
  at.clear();
  const bytes dot = make_tiff({{1, 1, 0}}, false, &at);
  // The first two have a side one beyond the longest accepted, 32767. In the third both sides are
  // allowed, and its 268468225 pixels are refused for their area.
  for (auto [w, h] : {std::pair{32768, 1}, std::pair{1, 32768}, std::pair{16385, 16385}}) {
    bytes claim = jpeg;
    for (int k = 0; k < 2; ++k) {
      claim[frame + 5 + k] = static_cast<unsigned char>(h >> (8 - 8 * k));
      claim[frame + 7 + k] = static_cast<unsigned char>(w >> (8 - 8 * k));
    }
    const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels";
    EXPECT_EQ(reason(claim), "JPEG image of " + size + ": too large");
    claim = dot;
    set_word(claim, at[0] + 2 + 8, w, 4);  // the values of the directory's first two entries
    set_word(claim, at[0] + 2 + 12 + 8, h, 4);
    EXPECT_EQ(reason(claim), "TIFF image of " + size + ": too large");
  }
  // This file really holds its 40000 pixels, so size alone is the reason to refuse it.
  EXPECT_EQ(reason(make_tiff({{40000, 1, 0}}, true)), "TIFF image of 40000 x 1 pixels: too large");
  // The longest side still accepted, so the limit of 32767 is inclusive.
  EXPECT_EQ(read(make_tiff({{32767, 2, 0}}, false)).image.x, 32767);
}

}  // namespace
