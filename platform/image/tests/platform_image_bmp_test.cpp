/*
 * Builds BMP and ICO files byte by byte and checks what DecodeBmp and DecodeIco make of them.
 * DibBytes turns a TestDib into header, masks, colours and padded rows; BmpBytes puts a file
 * header before that, while Icon adds mask rows and IcoBytes puts a directory before the images.
 * Rows are given in the order the file stores them, but expected pixels start at the top row, so a
 * bottom-up case lists them in opposite orders.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/image_files.h"
#include "platform/image/tests/png_test_file.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}
// Low byte first, as both formats store numbers. A negative height passes through as two's
// complement: -2 is written FE FF FF FF.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A bitmap made by hand: the header, the masks or colour table, then the rows as given (each
// padded to four bytes here), last row first unless the height is negative.
struct TestDib {
  // The test tables fill these fields by position, so a new or moved field shifts the values of
  // the cases.
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  // 0 is plain rows, 1 run-length rows and 3 channel masks.
  uint32_t compression = 0;
  uint32_t header_size = 40;
  // 0 stands for the full table of the depth: 2 colours at 1 bit, 256 at 8 bits.
  uint32_t colors_used = 0;
  std::vector<uint32_t> masks;             // after a 40-byte header, or inside a larger one
  std::vector<uint32_t> colors;            // 0x00RRGGBB
  std::vector<std::vector<uint8_t>> rows;  // in the order they are stored
};

// Icons follow the rows with their mask rows (1 bit a pixel, set: transparent).
std::vector<uint8_t> DibBytes(const TestDib& d,
                              const std::vector<std::vector<uint8_t>>& mask = {}) {
  std::vector<uint8_t> out;
  Put32(out, d.header_size);
  // The 12-byte header has 16-bit sides and ends after the bit count, so it has no compression or
  // colour count.
  if (d.header_size == 12) {
    Put16(out, d.width), Put16(out, d.height), Put16(out, 1), Put16(out, d.bits);
  } else {
    Put32(out, d.width), Put32(out, d.height), Put16(out, 1), Put16(out, d.bits);
    Put32(out, d.compression), Put32(out, 0), Put32(out, 2835), Put32(out, 2835);
    Put32(out, d.colors_used), Put32(out, 0);
    // A larger header holds the masks within its own size, the rest filled with zeros. Size 56
    // leaves room for (56 - 40) / 4 = 4 words: red, green, blue and alpha.
    for (size_t i = 0; d.header_size > 40 && i < (d.header_size - 40) / 4; ++i) {
      Put32(out, i < d.masks.size() ? d.masks[i] : 0);
    }
    if (d.header_size == 40) {
      for (uint32_t m : d.masks) Put32(out, m);
    }
  }
  for (uint32_t c : d.colors) {
    // Colours are stored blue first: 0x102030 becomes 30 20 10. The old header's entries end
    // there; the others take a fourth byte.
    out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    if (d.header_size != 12) out.push_back(0);
  }
  for (const auto* rows : {&d.rows, &mask}) {
    for (const auto& row : *rows) {
      out.insert(out.end(), row.begin(), row.end());
      // A 3-byte row gets 1 byte of padding. The outer remainder turns the 4 of an already aligned
      // row into 0.
      out.resize(out.size() + (4 - row.size() % 4) % 4);
    }
  }
  return out;
}

std::vector<uint8_t> BmpBytes(const TestDib& d) {
  const std::vector<uint8_t> dib = DibBytes(d);
  // Counts the rows with their padding, so that the pixel offset below lands just after masks and
  // colours. Two 3-byte rows count 8: a 48-byte bitmap then gives 14 + 48 - 8 = 54.
  const size_t rows = [&] {
    size_t n = 0;
    for (const auto& row : d.rows) n += (row.size() + 3) / 4 * 4;
    return n;
  }();
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, static_cast<uint32_t>(14 + dib.size()));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(14 + dib.size() - rows));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

std::vector<uint8_t> Pixels(const Picture& p) {
  return std::vector<uint8_t>(p.pixels.get(), p.pixels.get() + p.pixel_bytes);
}

TEST(BmpDecode, EachPixelFormatBecomesItsPicture) {
  struct Case {
    const char* what;
    TestDib dib;
    PictureLayout layout;
    bool alpha;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> pixels;  // top row first
  };
  const std::vector<uint32_t> two = {0x102030, 0xA0B0C0};
  // In the 1-bit case the row stored last, 0x7F 0x00, is the top one: 0, seven 1s, then 0 from the
  // second byte. The 32-bit cases fix how the fourth byte is read: all zeros mean no alpha and
  // become 255, but a single non-zero one makes the whole channel count, so the 0 beside the 9
  // stays 0. The masks of the fields case put red in the low byte, so 1, 2, 3, 4 comes out as 3,
  // 2, 1, 4.
  const Case cases[] = {
      {"1 bit",
       {9, 2, 1, 0, 40, 0, {}, two, {{0x80, 0x80}, {0x7F, 0x00}}},
       PictureLayout::kIndexed,
       false,
       {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0},
       {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"4 bits, colours used",
       {3, 1, 4, 0, 40, 2, {}, two, {{0x10, 0x10}}},
       PictureLayout::kIndexed,
       false,
       {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0},
       {1, 0, 1}},
      {"8 bits, top-down",
       {2, -2, 8, 0, 40, 2, {}, two, {{0, 1}, {1, 1}}},
       PictureLayout::kIndexed,
       false,
       {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0},
       {0, 1, 1, 1}},
      {"8 bits, old header",
       {2, 1, 8, 0, 12, 0, {}, std::vector<uint32_t>(256, 0x010203), {{5, 6}}},
       PictureLayout::kIndexed,
       false,
       {},
       {5, 6}},
      {"24 bits, padded rows",
       {1, 2, 24, 0, 40, 0, {}, {}, {{1, 2, 3}, {4, 5, 6}}},
       PictureLayout::kBgra,
       false,
       {},
       {4, 5, 6, 255, 1, 2, 3, 255}},
      {"32 bits, no alpha",
       {2, 1, 32, 0, 40, 0, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 0}}},
       PictureLayout::kBgra,
       false,
       {},
       {1, 2, 3, 255, 4, 5, 6, 255}},
      {"32 bits, alpha",
       {2, 1, 32, 0, 40, 0, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 9}}},
       PictureLayout::kBgra,
       true,
       {},
       {1, 2, 3, 0, 4, 5, 6, 9}},
      {"32 bits, fields with alpha",
       {1, 1, 32, 3, 56, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}, {{1, 2, 3, 4}}},
       PictureLayout::kBgra,
       true,
       {},
       {3, 2, 1, 4}},
      {"16 bits 5-5-5",
       {1, 1, 16, 0, 40, 0, {}, {}, {{0x1F, 0x7C}}},
       PictureLayout::kBgra,
       false,
       {},
       {255, 0, 255, 255}},
      {"16 bits 5-6-5 fields",
       {1, 1, 16, 3, 40, 0, {0xF800, 0x07E0, 0x001F}, {}, {{0xE0, 0x07}}},
       PictureLayout::kBgra,
       false,
       {},
       {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = BmpBytes(c.dib);
    Picture p;
    ASSERT_TRUE(plat::DecodeBmp(file.data(), file.size(), &p));
    EXPECT_EQ(p.width, c.dib.width);
    // A negative height only marks top-down rows; the picture's own height is positive.
    EXPECT_EQ(p.height, std::abs(c.dib.height));
    EXPECT_EQ(p.frame_count, 1);
    EXPECT_EQ(p.layout, c.layout);
    EXPECT_EQ(p.alpha, c.alpha);
    EXPECT_FALSE(p.transparent);
    // An empty palette in a case means it is not compared, as for the 256 equal colours of the old
    // header.
    if (!c.palette.empty()) {
      EXPECT_EQ(std::vector<uint8_t>(p.palette.get(), p.palette.get() + p.palette_count * 3),
                c.palette);
    }
    EXPECT_EQ(Pixels(p), c.pixels);
  }
}

TEST(BmpDecode, RefusesWhatItCannotReadOrHold) {
  // The base of the refused files: 6-byte rows padded to 8, so 14 + 40 + 16 = 70 bytes.
  const TestDib good{2, 2, 24, 0, 40, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}}};
  const std::vector<uint8_t> file = BmpBytes(good);
  TestDib rle = good;
  rle.bits = 8, rle.compression = 1, rle.colors = {0, 0};
  TestDib wide = good;
  wide.width = 70000;
  TestDib huge = good;
  // Each side is within its limit, but 65535 x 2000 x 4 bytes is above 256 MiB.
  huge.width = 65535, huge.height = 2000;
  TestDib odd = good;
  odd.bits = 7;
  TestDib flat = good;
  flat.height = 0;
  std::vector<uint8_t> far_pixels = file;
  // Byte 10 is the low byte of the pixel offset: 54 becomes 240, past the 70 bytes of the file.
  far_pixels[10] = 0xF0;
  struct Refused {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Refused cases[] = {
      {"run-length rows", BmpBytes(rle)},
      {"a side above 65535", BmpBytes(wide)},
      {"pixels above 256 MiB", BmpBytes(huge)},
      {"7 bits", BmpBytes(odd)},
      {"height 0", BmpBytes(flat)},
      {"rows cut short", std::vector<uint8_t>(file.begin(), file.end() - 1)},
      {"pixels past the end", far_pixels},
      {"header cut short", std::vector<uint8_t>(file.begin(), file.begin() + 30)},
      {"not a BMP", std::vector<uint8_t>(60, 'M')},
  };
  for (const Refused& c : cases) {
    Picture p;
    EXPECT_FALSE(plat::DecodeBmp(c.file.data(), c.file.size(), &p)) << c.what;
    // A refused file must also leave no pixel buffer behind.
    EXPECT_EQ(p.pixels, nullptr) << c.what;
  }
}

// An icon directory of the given images, in order.
std::vector<uint8_t> IcoBytes(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> out;
  Put16(out, 0), Put16(out, 1), Put16(out, static_cast<uint32_t>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry: at 22 for one image, 38 for
  // two.
  uint32_t at = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto& image : images) {
    // The entry's sides stay 0 and its depth is 32 whatever the image holds, so the expected
    // pictures can come only from the images' own headers.
    out.insert(out.end(), {0, 0, 0, 0}), Put16(out, 1), Put16(out, 32);
    Put32(out, static_cast<uint32_t>(image.size())), Put32(out, at);
    at += static_cast<uint32_t>(image.size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// An icon's bitmap: its height counts the colour rows and the mask rows.
std::vector<uint8_t> Icon(int width, int height, uint16_t bits,
                          std::vector<std::vector<uint8_t>> rows,
                          const std::vector<std::vector<uint8_t>>& mask,
                          std::vector<uint32_t> colors = {}) {
  TestDib d;
  d.width = width, d.height = 2 * height, d.bits = bits;
  // The count is taken before colors is moved from on the next line.
  d.colors_used = static_cast<uint32_t>(colors.size());
  d.rows = std::move(rows), d.colors = std::move(colors);
  return DibBytes(d, mask);
}

TEST(IcoDecode, TheFirstImageWithItsMaskAsAlpha) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    PictureLayout layout;
    bool alpha;
    std::vector<uint8_t> pixels;
  };
  const std::vector<uint32_t> two = {0x102030, 0xA0B0C0};
  // Its pixels differ from those of the first images, so choosing the wrong entry would show.
  const std::vector<uint8_t> second = Icon(1, 1, 24, {{9, 9, 9}}, {{0}});
  TestPng png;
  png.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  png.samples = {1, 2, 3, 4};
  // In the first case the bottom row 1, 0 has mask 0x40, which clears its second pixel, and the
  // top row 0, 1 has 0x80, which clears its first. Without a set mask bit the layout stays
  // kIndexed. At 32 bits an alpha of 7 outweighs a set mask bit, while zero alpha and no mask give
  // an opaque pixel.
  const Case cases[] = {
      {"8 bits, masked",
       IcoBytes({Icon(2, 2, 8, {{1, 0}, {0, 1}}, {{0x40}, {0x80}}, two), second}),
       PictureLayout::kIndexedAlpha,
       false,
       {0, 0, 1, 255, 1, 255, 0, 0}},
      {"8 bits, no mask bit",
       IcoBytes({Icon(2, 1, 8, {{1, 0}}, {{0}}, two)}),
       PictureLayout::kIndexed,
       false,
       {1, 0}},
      {"24 bits, masked",
       IcoBytes({Icon(2, 1, 24, {{1, 2, 3, 4, 5, 6}}, {{0x40}})}),
       PictureLayout::kBgra,
       true,
       {1, 2, 3, 255, 4, 5, 6, 0}},
      {"32 bits, its own alpha over the mask",
       IcoBytes({Icon(1, 1, 32, {{1, 2, 3, 7}}, {{0x80}})}),
       PictureLayout::kBgra,
       true,
       {1, 2, 3, 7}},
      {"32 bits, no mask",
       IcoBytes({Icon(1, 1, 32, {{1, 2, 3, 0}}, {})}),
       PictureLayout::kBgra,
       false,
       {1, 2, 3, 255}},
      {"a PNG", IcoBytes({WriteTestPng(png), second}), PictureLayout::kBgra, true, {3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p;
    ASSERT_TRUE(plat::DecodeIco(c.file.data(), c.file.size(), &p));
    EXPECT_EQ(p.frame_count, 1);
    EXPECT_EQ(p.layout, c.layout);
    EXPECT_EQ(p.alpha, c.alpha);
    EXPECT_EQ(Pixels(p), c.pixels);
  }
}

TEST(IcoDecode, RefusesABrokenDirectory) {
  const std::vector<uint8_t> good = IcoBytes({Icon(1, 1, 24, {{1, 2, 3}}, {{0}})});
  std::vector<uint8_t> far = good, none = good, cursor_like = good;
  // Offset 22 becomes 255, beyond the end of the 70-byte file.
  far[6 + 12] = 0xFF;  // the image's offset
  none[4] = 0;         // no images
  cursor_like[2] = 3;  // neither icon nor cursor
  // The last file lacks only the final padding byte of its mask row, and that too must be refused.
  for (const auto& file :
       {far, none, cursor_like, std::vector<uint8_t>(good.begin(), good.end() - 1)}) {
    Picture p;
    EXPECT_FALSE(plat::DecodeIco(file.data(), file.size(), &p));
  }
}

}  // namespace
