// The sides image headers claim, read without decoding: files the encoders write, headers
// forged to claim huge sides, and headers cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/image/image_files.h"

namespace {

using plat::ImageFileFormat;

plat::Picture Gray(uint32_t width, uint32_t height) {
  plat::Picture p;
  // ASSERT_TRUE can't be used in a function that returns a value, so a failed allocation or
  // palette is recorded here and the picture is still returned.
  EXPECT_TRUE(plat::AllocatePicture(&p, width, height, 1, plat::PictureLayout::kIndexed));
  EXPECT_TRUE(plat::SetGrayPalette(&p, 8));
  return p;
}

// A file header and a 40-byte info header of a 24-bit bitmap, without pixels.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height) {
  // A 14-byte file header and the 40-byte info header make 54 bytes, which is also the pixel
  // offset stored at byte 10. Fields not set below stay 0.
  std::vector<uint8_t> b(54, 0);
  b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40, b[26] = 1, b[28] = 24;
  for (int i = 0; i < 4; ++i) {
    // The sides are stored low byte first. The cast gives a negative height its two's complement
    // bits, so -8 becomes 0xFFFFFFF8 and is written as F8 FF FF FF, the mark of a top-down bitmap.
    b[18 + i] = static_cast<uint8_t>(uint32_t(width) >> (8 * i));
    b[22 + i] = static_cast<uint8_t>(uint32_t(height) >> (8 * i));
  }
  return b;
}

// The file with the sides in its start of frame set to 60000.
std::vector<uint8_t> JpegClaiming60000(std::vector<uint8_t> jpeg) {
  // The scan starts after the two-byte start marker, and the bound keeps at + 8 inside the file.
  // Without an FF C0 marker the bytes come back unchanged, and the huge case then fails on its
  // sides.
  for (size_t at = 2; at + 9 <= jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
      // After the marker come two length bytes and one precision byte, then height and width, high
      // byte first. 60000 is 0xEA60, so each side becomes EA 60.
      jpeg[at + 5] = jpeg[at + 7] = 60000 >> 8;
      jpeg[at + 6] = jpeg[at + 8] = 60000 & 0xFF;
      break;
    }
  }
  return jpeg;
}

TEST(ImageFileSize, HeadersGiveTheSidesTheyClaim) {
  const plat::Picture picture = Gray(16, 8);
  std::vector<uint8_t> png = plat::EncodePng(picture);
  std::vector<uint8_t> huge_png = png;
  for (int at : {16, 20}) {  // IHDR width and height, big-endian
    // The upper two bytes of each four-byte side are already 0 for 16 and 8. The chunk's checksum
    // is not recomputed, so the size must be readable without a matching one.
    huge_png[at + 2] = 60000 >> 8;
    huge_png[at + 3] = 60000 & 0xFF;
  }
  std::vector<uint8_t> gif = plat::EncodeGif(picture);
  std::vector<uint8_t> huge_gif = gif;
  // GIF keeps its screen width at bytes 6 and 7 and its height at 8 and 9, low byte first, so the
  // order is 60 EA.
  huge_gif[6] = huge_gif[8] = 60000 & 0xFF;
  huge_gif[7] = huge_gif[9] = 60000 >> 8;
  const std::vector<uint8_t> jpeg = plat::EncodeJpeg(picture, 80);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageFileFormat format;
    uint32_t width, height;
  } kCases[] = {
      {"png", png, ImageFileFormat::kPng, 16, 8},
      {"huge png", huge_png, ImageFileFormat::kPng, 60000, 60000},
      {"gif", gif, ImageFileFormat::kGif, 16, 8},
      {"huge gif", huge_gif, ImageFileFormat::kGif, 60000, 60000},
      {"jpeg", jpeg, ImageFileFormat::kJpeg, 16, 8},
      {"huge jpeg", JpegClaiming60000(jpeg), ImageFileFormat::kJpeg, 60000, 60000},
      {"bmp", BmpHeader(16, 8), ImageFileFormat::kBmp, 16, 8},
      {"top-down bmp", BmpHeader(16, -8), ImageFileFormat::kBmp, 16, 8},
      {"huge bmp", BmpHeader(60000, 60000), ImageFileFormat::kBmp, 60000, 60000},
  };
  for (const auto& c : kCases) {
    ImageFileFormat format;
    // The format has no initial value, so a failed sniff must end the test before the comparison
    // reads it.
    ASSERT_TRUE(plat::SniffImageFile(c.bytes.data(), c.bytes.size(), &format)) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(plat::ReadImageFileSize(c.format, c.bytes.data(), c.bytes.size(), &width, &height))
        << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    // The decoders refuse the huge ones too, before allocating their pixels.
    if (c.width == 60000) {
      plat::Picture out;
      EXPECT_FALSE(plat::DecodeImageFile(c.format, c.bytes.data(), c.bytes.size(), &out)) << c.name;
    }
  }
}

TEST(ImageFileSize, ShortOrForeignHeadersHaveNoSize) {
  const std::vector<uint8_t> png = plat::EncodePng(Gray(4, 4));
  const std::vector<uint8_t> jpeg = plat::EncodeJpeg(Gray(4, 4), 80);
  const std::vector<uint8_t> bmp = BmpHeader(4, 4);
  // The 20 bytes of PNG end after the width, before the height. The 24 bytes of bitmap end halfway
  // through the height, which takes bytes 22 to 25.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageFileFormat format;
  } kCases[] = {
      {"png cut in its IHDR", {png.begin(), png.begin() + 20}, ImageFileFormat::kPng},
      {"jpeg cut before its frame", {jpeg.begin(), jpeg.begin() + 20}, ImageFileFormat::kJpeg},
      {"bmp cut in its header", {bmp.begin(), bmp.begin() + 24}, ImageFileFormat::kBmp},
      {"png asked as gif", png, ImageFileFormat::kGif},
      {"text", {'<', 'h', 't', 'm', 'l', '>', 0, 0, 0, 0, 0, 0}, ImageFileFormat::kPng},
      {"empty", {}, ImageFileFormat::kJpeg},
  };
  for (const auto& c : kCases) {
    uint32_t width = 0, height = 0;
    // For the empty case data() may be null, with a size of 0.
    EXPECT_FALSE(plat::ReadImageFileSize(c.format, c.bytes.data(), c.bytes.size(), &width, &height))
        << c.name;
  }
  ImageFileFormat format;
  EXPECT_FALSE(plat::SniffImageFile(reinterpret_cast<const uint8_t*>("<html>"), 6, &format));
}

}  // namespace
