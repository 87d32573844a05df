/*
 * Checks PNG decoding and encoding. A TestPng describes a file by its colour type, depth, samples,
 * palette and transparency; WriteTestPng makes the bytes, and DecodePng's Picture is compared with
 * a table of expected layouts, keys and pixels. Files that the decoder must refuse are assembled
 * chunk by chunk with valid CRCs, or cut from a good file, so that the intended reason is what
 * stops them. The encoder is checked by a round trip through DecodePng.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/image_files.h"
#include "platform/image/tests/png_test_file.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

std::vector<uint8_t> Pixels(const Picture& p) {
  return std::vector<uint8_t>(p.pixels.get(), p.pixels.get() + p.pixel_bytes);
}
// Empty for a picture without a palette, which is what the BGRA cases expect.
std::vector<uint8_t> Palette(const Picture& p) {
  return std::vector<uint8_t>(p.palette.get(), p.palette.get() + p.palette_count * 3);
}

// The palette of an unscaled gray image, spread evenly from black to white. With 4 bits a step is
// 255 / 15 = 17, so index 3 is gray 51; with 8 bits an index equals its gray.
std::vector<uint8_t> Grays(int bits) {
  std::vector<uint8_t> rgb;
  const int count = 1 << bits;
  for (int i = 0; i < count; ++i)
    rgb.insert(rgb.end(), 3, static_cast<uint8_t>(i * 255 / (count - 1)));
  return rgb;
}

const std::vector<uint8_t> kThreeColors = {10, 20, 30, 40, 50, 60, 70, 80, 90};

// One file and the picture it must become. The key counts only when transparent is set, and is
// expected as 0 otherwise.
struct Case {
  const char* what;
  TestPng png;
  PictureLayout layout;
  bool alpha;
  bool transparent;
  uint32_t key;
  std::vector<uint8_t> palette;  // expected
  std::vector<uint8_t> pixels;   // expected, as the picture holds them
};

TestPng Png(int color_type, int depth, uint32_t width, std::vector<uint16_t> samples) {
  TestPng t;
  t.color_type = color_type;
  t.depth = depth;
  t.width = width;
  // The height follows from the sample count, so samples must fill whole rows: 6 RGB samples at
  // width 2 make 6 / 2 / 3 = 1 row. It is computed before samples is moved from.
  t.height = static_cast<uint32_t>(samples.size() / width / ChannelsOf(color_type));
  t.samples = std::move(samples);
  return t;
}

// trans holds the alpha of the first palette entries. Entries past its end are opaque, as PNG
// defines tRNS.
TestPng WithPalette(TestPng t, std::vector<uint8_t> palette, std::vector<uint8_t> trans = {}) {
  t.palette = std::move(palette);
  t.trans = std::move(trans);
  return t;
}

// The fields of png_color_16 are index, red, green, blue, gray: {0, 4, 5, 6, 0} is a colour and
// {0, 0, 0, 0, 3} a gray.
TestPng WithKey(TestPng t, png_color_16 key) {
  t.keyed = true;
  t.key = key;
  return t;
}

TEST(PngDecode, EachColourTypeBecomesItsPicture) {
  // A palette with exactly one index of alpha 0 and the rest opaque stays indexed, with that index
  // as the key. Two such indices, or a partial alpha, turn each pixel into an index and alpha
  // pair. Samples under 8 bits take a byte each, and 16-bit ones keep their high byte, 0x1234
  // becoming 0x12. A colour key holds blue, green, red from the high byte down: red 4, green 5,
  // blue 6 is 0x060504, and a pixel matching it gets 0 in its fourth byte.
  const Case cases[] = {
      {"palette",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 8, 3, {2, 0, 1}), kThreeColors),
       PictureLayout::kIndexed,
       false,
       false,
       0,
       kThreeColors,
       {2, 0, 1}},
      {"palette, one index of alpha 0",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 8, 3, {2, 0, 1}), kThreeColors, {255, 0, 255}),
       PictureLayout::kIndexed,
       false,
       true,
       1,
       kThreeColors,
       {2, 0, 1}},
      {"palette, a tRNS shorter than the palette",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 8, 3, {2, 0, 1}), kThreeColors, {0}),
       PictureLayout::kIndexed,
       false,
       true,
       0,
       kThreeColors,
       {2, 0, 1}},
      {"palette, two indices of alpha 0",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 8, 3, {2, 0, 1}), kThreeColors, {0, 0}),
       PictureLayout::kIndexedAlpha,
       false,
       false,
       0,
       kThreeColors,
       {2, 255, 0, 0, 1, 0}},
      {"palette, partial alpha",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 8, 3, {2, 0, 1}), kThreeColors, {128}),
       PictureLayout::kIndexedAlpha,
       false,
       false,
       0,
       kThreeColors,
       {2, 255, 0, 128, 1, 255}},
      {"palette of 2 bits",
       WithPalette(Png(PNG_COLOR_TYPE_PALETTE, 2, 5, {2, 0, 1, 1, 2}), kThreeColors),
       PictureLayout::kIndexed,
       false,
       false,
       0,
       kThreeColors,
       {2, 0, 1, 1, 2}},
      {"gray 8",
       Png(PNG_COLOR_TYPE_GRAY, 8, 2, {0, 200}),
       PictureLayout::kIndexed,
       false,
       false,
       0,
       Grays(8),
       {0, 200}},
      {"gray 4 with tRNS",
       WithKey(Png(PNG_COLOR_TYPE_GRAY, 4, 3, {3, 15, 0}), {0, 0, 0, 0, 3}),
       PictureLayout::kIndexed,
       false,
       true,
       3,
       Grays(4),
       {3, 15, 0}},
      {"gray 1",
       Png(PNG_COLOR_TYPE_GRAY, 1, 3, {1, 0, 1}),
       PictureLayout::kIndexed,
       false,
       false,
       0,
       Grays(1),
       {1, 0, 1}},
      {"gray 16",
       Png(PNG_COLOR_TYPE_GRAY, 16, 2, {0x1234, 0xFF00}),
       PictureLayout::kIndexed,
       false,
       false,
       0,
       Grays(8),
       {0x12, 0xFF}},
      {"gray and alpha",
       Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, {9, 0, 200, 77}),
       PictureLayout::kBgra,
       true,
       false,
       0,
       {},
       {9, 9, 9, 0, 200, 200, 200, 77}},
      {"RGBA",
       Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, {1, 2, 3, 4}),
       PictureLayout::kBgra,
       true,
       false,
       0,
       {},
       {3, 2, 1, 4}},
      {"RGBA 16",
       Png(PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, {0x1111, 0x2222, 0x3333, 0x8080}),
       PictureLayout::kBgra,
       true,
       false,
       0,
       {},
       {0x33, 0x22, 0x11, 0x80}},
      {"RGB",
       Png(PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 4, 5, 6}),
       PictureLayout::kBgra,
       false,
       false,
       0,
       {},
       {3, 2, 1, 255, 6, 5, 4, 255}},
      {"RGB with a tRNS colour",
       WithKey(Png(PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 4, 5, 6}), {0, 4, 5, 6, 0}),
       PictureLayout::kBgra,
       false,
       true,
       0x060504,
       {},
       {3, 2, 1, 255, 6, 5, 4, 0}},
      {"RGB 16 with a tRNS colour",
       WithKey(Png(PNG_COLOR_TYPE_RGB, 16, 2, {0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600}),
               {0, 0x0400, 0x0500, 0x0600, 0}),
       PictureLayout::kBgra,
       false,
       true,
       0x060504,
       {},
       {3, 2, 1, 255, 6, 5, 4, 0}},
  };
  for (const Case& c : cases) {
    // Names the case in the output of any check that fails below.
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = WriteTestPng(c.png);
    ASSERT_FALSE(file.empty());
    Picture p;
    ASSERT_TRUE(plat::DecodePng(file.data(), file.size(), &p));
    EXPECT_EQ(p.width, c.png.width);
    EXPECT_EQ(p.height, c.png.height);
    EXPECT_EQ(p.frame_count, 1);
    EXPECT_EQ(p.layout, c.layout);
    EXPECT_EQ(p.alpha, c.alpha);
    EXPECT_EQ(p.transparent, c.transparent);
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(Palette(p), c.palette);
    EXPECT_EQ(Pixels(p), c.pixels);
    EXPECT_TRUE(p.frame_delays_ms.empty());
  }
}

TEST(PngDecode, InterlacedRowsComeOutInPlace) {
  std::vector<uint16_t> samples;
  // The 189 samples of a 9 x 7 image are all different and fit in a byte, so a misplaced row or
  // pixel shows. The size is large enough for each of the seven interlace passes to hold pixels.
  for (int i = 0; i < 9 * 7 * 3; ++i) samples.push_back(static_cast<uint16_t>(i));
  TestPng plain = Png(PNG_COLOR_TYPE_RGB, 8, 9, samples);
  TestPng interlaced = plain;
  interlaced.interlaced = true;
  Picture a, b;
  const std::vector<uint8_t> file_a = WriteTestPng(plain), file_b = WriteTestPng(interlaced);
  ASSERT_TRUE(plat::DecodePng(file_a.data(), file_a.size(), &a));
  ASSERT_TRUE(plat::DecodePng(file_b.data(), file_b.size(), &b));
  EXPECT_EQ(Pixels(a), Pixels(b));
  // Pixel (1, 1) is number 1 * 9 + 1 = 10. Its red is sample 30 and its blue sample 32, and blue
  // is the first of its four bytes.
  EXPECT_EQ(a.pixels[4 * 10], 3 * 10 + 2);  // pixel (1, 1), blue
}

// CRC-32 of a chunk's type and data, for files made by hand.
uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Appends one chunk: length, type, data, CRC, with both numbers big-endian. The length counts the
// data alone.
void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  const uint32_t n = static_cast<uint32_t>(data.size());
  file.insert(file.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  // The CRC covers type and data but not the length, so it starts here.
  const size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  const uint32_t crc = Crc(file, start);
  file.insert(file.end(),
              {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

// A header announcing width x height RGBA pixels, and no pixel data worth reading.
std::vector<uint8_t> HeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The header chunk carries a correct CRC, so it is the announced size that gets judged and not a
  // checksum error.
  PutChunk(file, "IHDR",
           {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
            uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height), 8,
            6, 0, 0, 0});
  PutChunk(file, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  PutChunk(file, "IEND", {});
  return file;
}

TEST(PngDecode, RefusesWhatItCannotHoldOrRead) {
  const std::vector<uint8_t> good = WriteTestPng(Png(PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 4, 5, 6}));
  std::vector<uint8_t> damaged = good;
  // The signature takes 8 bytes and the header chunk 25, so byte 40 is the last letter of the next
  // chunk's type.
  damaged[40] ^= 0xFF;
  // A chunk before the pixels whose length word asks for ~1.9 GB of a 60-byte file.
  std::vector<uint8_t> overlong(good.begin(), good.begin() + 33);
  overlong.insert(overlong.end(), {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 0, 0, 0, 0});
  struct Refused {
    const char* what;
    std::vector<uint8_t> file;
  };
  // For 65535 x 1100 both sides are allowed, but at 4 bytes a pixel it needs 288,354,000 bytes,
  // more than the 268,435,456 of 256 MiB. The truncated file loses the 12 bytes of IEND and the
  // last 8 of the chunk before it.
  const Refused cases[] = {
      {"a side above 65535", HeaderOnly(65536, 1)},
      {"pixels above 256 MiB", HeaderOnly(65535, 1100)},
      {"no pixel data", HeaderOnly(4, 4)},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 20)},
      {"a chunk longer than the file", overlong},
      {"damaged", damaged},
      {"only the signature", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"not a PNG", std::vector<uint8_t>(64, 'x')},
  };
  for (const Refused& c : cases) {
    Picture p;
    p.width = 9;  // emptied on failure
    EXPECT_FALSE(plat::DecodePng(c.file.data(), c.file.size(), &p)) << c.what;
    EXPECT_EQ(p.pixels, nullptr) << c.what;
    EXPECT_EQ(p.width, 0) << c.what;
  }
  Picture p;
  EXPECT_FALSE(plat::DecodePng(nullptr, 0, &p));
}

TEST(PngEncode, EveryLayoutReadsBackAsWritten) {
  Picture indexed;
  ASSERT_TRUE(plat::AllocatePicture(&indexed, 3, 1, 1, PictureLayout::kIndexed));
  ASSERT_TRUE(plat::SetPalette(&indexed, kThreeColors.data(), 3));
  indexed.pixels[0] = 2, indexed.pixels[1] = 1;
  indexed.transparent = true;
  indexed.key = 1;

  Picture argb;
  ASSERT_TRUE(plat::AllocatePicture(&argb, 2, 1, 1, PictureLayout::kBgra));
  // The second pixel has alpha 0 but still has colours, which must survive the trip unchanged.
  const uint8_t bgra[] = {1, 2, 3, 4, 5, 6, 7, 0};
  std::copy(std::begin(bgra), std::end(bgra), argb.pixels.get());
  argb.alpha = true;

  Picture keyed;
  ASSERT_TRUE(plat::AllocatePicture(&keyed, 2, 1, 1, PictureLayout::kBgra));
  // The pixel of the key colour has 0 in its fourth byte and the other 255, the form in which
  // DecodePng returns keyed pictures; the byte comparison below relies on it.
  const uint8_t rgb_keyed[] = {1, 2, 3, 255, 5, 6, 7, 0};
  std::copy(std::begin(rgb_keyed), std::end(rgb_keyed), keyed.pixels.get());
  keyed.transparent = true;
  // Blue 5, green 6, red 7, with blue in the high byte.
  keyed.key = 0x050607;

  for (const Picture* in : {&indexed, &argb, &keyed}) {
    const std::vector<uint8_t> file = plat::EncodePng(*in);
    Picture out;
    ASSERT_TRUE(plat::DecodePng(file.data(), file.size(), &out));
    EXPECT_EQ(out.layout, in->layout);
    EXPECT_EQ(out.alpha, in->alpha);
    EXPECT_EQ(out.transparent, in->transparent);
    EXPECT_EQ(out.key, in->key);
    EXPECT_EQ(Pixels(out), Pixels(*in));
    EXPECT_EQ(Palette(out), Palette(*in));
  }
  // A picture without pixels gives no file at all.
  EXPECT_TRUE(plat::EncodePng(Picture{}).empty());
}

}  // namespace
