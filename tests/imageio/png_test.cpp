/*
 * Checks the PNG reader by building files in memory with libpng, decoding them with tavu::read_png
 * and comparing the grey bytes that come back. A png_recipe describes the picture, write_png turns
 * it into file bytes, and read_page owns the decoded pixels. Tests that expect a refusal go
 * through reason, which reduces the outcome to a string. Damaged files are made by patching the
 * bytes of a good one, with crc32 renewing a checksum where the reader has to get past it.
 */
#include "imageio/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// A PNG to write: samples are the rows as libpng takes them, packed, row after row.
struct png_recipe {
  int w, h, color_type, bit_depth;
  bytes samples;
  bool interlaced = false;
  std::vector<png_color> palette = {};
  bytes transparency = {};  // alpha of the first palette entries
  png_uint_32 per_metre = 0;
  int filters = 0;  // the row filters libpng may choose from; 0: its default
};

// The io pointer is the vector that write_png hands to png_set_write_fn; libpng calls this many
// times for one file, so the bytes are added at the end.
void append(png_structp png, png_bytep data, png_size_t n) {
  auto *out = static_cast<bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// The recipe must be one that libpng accepts, with h above zero because it divides the sample
// count below.
bytes write_png(const png_recipe &s) {
  bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, s.w, s.h, s.bit_depth, s.color_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.transparency.empty())
    png_set_tRNS(png, info, s.transparency.data(), static_cast<int>(s.transparency.size()),
                 nullptr);
  if (s.per_metre) png_set_pHYs(png, info, s.per_metre, s.per_metre, PNG_RESOLUTION_METER);
  if (s.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
  png_write_info(png, info);
  // The row length follows from the sample count, so samples must hold whole packed rows: nine
  // one-bit pixels take two bytes.
  const std::size_t row = s.samples.size() / s.h;
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.h; ++y) rows.push_back(const_cast<png_bytep>(s.samples.data() + y * row));
  // Runs all the passes of an interlaced picture itself, so the rows are handed over once in plain
  // order.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Owns the pixels through image.p, which must come from malloc; the null it starts with is fine
// for free.
struct read_page {
  tavu::pix image{nullptr, 0, 0, 1};
  tavu::page_resolution res;
  ~read_page() { std::free(image.p); }
  // Counts one byte per pixel, so it holds after a successful read and for y below image.y.
  bytes row(int y) const { return bytes(image.p + y * image.x, image.p + (y + 1) * image.x); }
};

// Gives the error text of a refused file, or "read" for one that decodes. The page is gone before
// the handler runs, so its pixels are freed either way.
std::string reason(const bytes &file) {
  try {
    read_page page;
    page.res = tavu::read_png(file, &page.image, 0);
  } catch (const tavu::image_error &e) {
    return e.what();
  }
  return "read";
}

std::uint32_t crc32(const unsigned char *data, std::size_t n) {
  std::uint32_t crc = 0xffffffff;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xedb88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

// Overwrites four bytes, highest first, as PNG stores integers: 40 becomes 0 0 0 40.
void set_big_endian(bytes &file, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) file[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

// Colours become the mean of their channels: (10 + 20 + 30) / 3 = 20. Sixteen-bit samples keep the
// high byte, 0x12ab giving 0x12. Black at alpha 128 over white leaves 255 - 128 = 127. The palette
// byte 0b00011000 holds the indices 0, 1, 2 and two padding bits, hence 30, 160 and 9.
TEST(Png, EveryKindOfSampleBecomesGrey) {
  const struct {
    const char *what;
    png_recipe recipe;
    bytes grey;
  } cases[] = {
      {"grey", {4, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 17, 200, 255}}, {0, 17, 200, 255}},
      {"grey, interlaced",
       {4, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 17, 200, 255}, true},
       {0, 17, 200, 255}},
      // One bit a pixel: a set bit is white in PNG.
      {"bits", {9, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x80}}, {255, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"16-bit grey", {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0xab, 0xff, 0x01}}, {0x12, 0xff}},
      {"RGB", {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 10, 20, 30}}, {85, 20}},
      // Ink, transparent, half transparent: laid over white paper.
      {"RGBA",
       {3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 128}},
       {0, 255, 127}},
      {"grey and alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 255, 0, 0}}, {0, 255}},
      {"palette",
       {3,
        1,
        PNG_COLOR_TYPE_PALETTE,
        2,
        {0b00011000},
        false,
        {{0, 0, 90}, {240, 240, 0}, {9, 9, 9}}},
       {30, 160, 9}},
      {"palette with a transparent entry",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, false, {{0, 0, 0}, {0, 0, 0}}, {0}},
       {255, 0}},
  };
  for (const auto &c : cases) {
    read_page page;
    page.res = tavu::read_png(write_png(c.recipe), &page.image, 0);
    ASSERT_EQ(page.image.x, c.recipe.w) << c.what;
    ASSERT_EQ(page.image.y, 1) << c.what;
    EXPECT_EQ(page.image.bpp, 1);
    EXPECT_EQ(page.row(0), c.grey) << c.what;
  }
}

// A grey page whose neighbouring values differ every way, so that each filter has work.
png_recipe grey_page(int filters) {
  png_recipe recipe{37, 23, PNG_COLOR_TYPE_GRAY, 8, {}};
  // The cast wraps the values: at x = 7, y = 0 the product 259 becomes 3.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      recipe.samples.push_back(static_cast<unsigned char>(x * 37 + y * 91 + x * y * 13));
  recipe.filters = filters;
  return recipe;
}

TEST(Png, GreyPagesReadWhateverTheirFilters) {
  for (int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                      PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
    png_recipe recipe = grey_page(filters);
    read_page page;
    tavu::read_png(write_png(recipe), &page.image, 0);
    // The size is asserted first because the comparison below reads 37 * 23 bytes.
    ASSERT_EQ(page.image.x, 37);
    ASSERT_EQ(page.image.y, 23);
    EXPECT_EQ(bytes(page.image.p, page.image.p + 37 * 23), recipe.samples) << filters;
  }
}

TEST(Png, ColourDepthsTransparencyAndDamage) {
  const png_recipe others[] = {
      {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 10, 20, 30}},
      {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0xab, 0xff, 0x01}},
      {9, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x80}},
  };
  for (const png_recipe &recipe : others)
    EXPECT_EQ(reason(write_png(recipe)), "read") << recipe.color_type;
  // A grey page with a transparent value, a wrong checksum, its data cut short.
  bytes file = write_png(grey_page(0));
  bytes with_transparency = file;
  // Goes in at offset 33, behind the 8 signature bytes and the 25 of the header chunk: length 2,
  // the type, then the grey value 0.
  const unsigned char trns[] = {0, 0, 0, 2, 't', 'R', 'N', 'S', 0, 0};
  with_transparency.insert(with_transparency.begin() + 33, std::begin(trns), std::end(trns));
  // A chunk's checksum covers type and data but not the length, so it starts at byte 4 and takes
  // 6.
  const std::uint32_t crc = crc32(trns + 4, 6);
  for (int k = 0; k < 4; ++k)
    with_transparency.insert(with_transparency.begin() + 43 + k,
                             static_cast<unsigned char>(crc >> (24 - 8 * k)));
  bytes checksum = file;
  // Byte 40 is the last letter of the second chunk's type, so the checksum stored there no longer
  // fits.
  checksum[40] ^= 1;
  // The end chunk takes 12 bytes; cutting 30 therefore reaches 18 bytes into the chunk before it.
  const bytes cut(file.begin(), file.begin() + file.size() - 30);
  // The transparent black is laid over white; the other two are refused.
  read_page page;
  tavu::read_png(with_transparency, &page.image, 0);
  // The first sample of grey_page is 0, the value declared transparent.
  EXPECT_EQ(page.image.p[0], 255);
  EXPECT_EQ(reason(checksum), "truncated or damaged PNG image");
  EXPECT_EQ(reason(cut), "truncated or damaged PNG image");
}

TEST(Png, InterlacedPagesReadLikeOthers) {
  png_recipe recipe{13, 11, PNG_COLOR_TYPE_GRAY, 8, {}};
  for (int i = 0; i < 13 * 11; ++i) recipe.samples.push_back(static_cast<unsigned char>(i * 7));
  read_page plain, interlaced;
  tavu::read_png(write_png(recipe), &plain.image, 0);
  recipe.interlaced = true;
  tavu::read_png(write_png(recipe), &interlaced.image, 0);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(plain.row(y), interlaced.row(y)) << y;
  // Pixel 10 * 13 + 12 = 142 is the last one; a known value shows that the two reads are not
  // merely wrong alike.
  EXPECT_EQ(plain.row(10)[12], static_cast<unsigned char>(142 * 7));
}

TEST(Png, KeepsTheResolutionOfTheFile) {
  png_recipe recipe{1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}};
  read_page page;
  page.res = tavu::read_png(write_png(recipe), &page.image, 0);
  EXPECT_EQ(page.res.x, 0);
  recipe.per_metre = 11811;  // 300 dpi
  read_page dense;
  dense.res = tavu::read_png(write_png(recipe), &dense.image, 0);
  // 11811 * 0.0254 is 299.9994, so a value cut to a whole number would give 299.
  EXPECT_EQ(dense.res.x, 300);
  EXPECT_EQ(dense.res.y, 300);
}

TEST(Png, RefusesDamagedAndOversizedFiles) {
  png_recipe recipe{40, 40, PNG_COLOR_TYPE_GRAY, 8, bytes(1600)};
  for (int i = 0; i < 1600; ++i) recipe.samples[i] = static_cast<unsigned char>(i * 31);
  const bytes file = write_png(recipe);
  EXPECT_EQ(reason(bytes(file.begin(), file.begin() + file.size() / 2)),
            "truncated or damaged PNG image");
  // The end chunk is not needed.
  EXPECT_EQ(reason(bytes(file.begin(), file.end() - 12)), "read");
  EXPECT_FALSE(tavu::is_png(bytes(file.begin(), file.begin() + 7)));

  // A small file whose header states another size, with its checksum right or wrong.
  const bytes dot = write_png({1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}});
  // The header chunk's type follows 8 signature and 4 length bytes; its checksum follows the type
  // and 13 data bytes, 12 + 4 + 13 = 29.
  constexpr std::size_t IHDR_TYPE = 12, IHDR_CRC = 29;
  auto claiming = [&](std::uint32_t w, std::uint32_t h, bool checksum) {
    bytes claim = dot;
    set_big_endian(claim, 16, w);
    set_big_endian(claim, 20, h);
    // With a renewed checksum the stated size is what gets refused; with the old one, the damage
    // is.
    if (checksum)
      set_big_endian(claim, IHDR_CRC, crc32(claim.data() + IHDR_TYPE, IHDR_CRC - IHDR_TYPE));
    return claim;
  };
  // The third pair has sides below 32768, yet its 268468225 pixels are still too many.
  for (auto [w, h] : {std::pair{32768u, 1u}, std::pair{1u, 32768u}, std::pair{16385u, 16385u},
                      std::pair{2147483647u, 2147483647u}})
    EXPECT_EQ(reason(claiming(w, h, true)), "PNG image of " + std::to_string(w) + " x " +
                                                std::to_string(h) + " pixels: too large");
  EXPECT_EQ(reason(claiming(1, 1, true)), "read");
  EXPECT_EQ(reason(claiming(2, 1, false)), "truncated or damaged PNG image");
  // The longest side still read: 32767 one-bit pixels fill 4096 bytes.
  EXPECT_EQ(reason(write_png({32767, 1, PNG_COLOR_TYPE_GRAY, 1, bytes(4096)})), "read");
}

}  // namespace
