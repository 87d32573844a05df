/*
 * Checks JPEG decoding and encoding, mostly by writing a flat picture with EncodeJpeg and reading
 * it back with DecodeJpeg. Since JPEG is lossy, pixels are compared within a small tolerance. A
 * CMYK file is made with libjpeg directly, and broken files are cut from or patched into a good
 * one, to show that DecodeJpeg returns false and leaves no pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "platform/image/image_files.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

// A 16 x 8 picture of one colour. Its fourth byte is 0, while the decoded one is expected as 255,
// so the test also shows that this byte does not travel through the file.
Picture Solid(uint8_t blue, uint8_t green, uint8_t red) {
  Picture p;
  EXPECT_TRUE(plat::AllocatePicture(&p, 16, 8, 1, PictureLayout::kBgra));
  for (size_t i = 0; i < p.pixel_bytes; i += 4) {
    p.pixels[i] = blue, p.pixels[i + 1] = green, p.pixels[i + 2] = red, p.pixels[i + 3] = 0;
  }
  return p;
}

// bgra holds the four bytes of one pixel, expected all over the picture. ASSERT_NEAR ends this
// helper at the first mismatch but does not end the calling test.
void ExpectNear(const Picture& p, std::vector<int> bgra) {
  for (size_t i = 0; i < p.pixel_bytes; ++i) {
    ASSERT_NEAR(p.pixels[i], bgra[i % 4], 3) << i;
  }
}

TEST(JpegDecode, AColourJpegIsBgraWithoutAlphaOrKey) {
  const std::vector<uint8_t> file = plat::EncodeJpeg(Solid(40, 120, 200), 95);
  ASSERT_FALSE(file.empty());
  Picture p;
  ASSERT_TRUE(plat::DecodeJpeg(file.data(), file.size(), &p));
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.height, 8);
  EXPECT_EQ(p.layout, PictureLayout::kBgra);
  EXPECT_FALSE(p.alpha);
  EXPECT_FALSE(p.transparent);
  ExpectNear(p, {40, 120, 200, 255});
}

TEST(JpegDecode, AGrayJpegIsIndexedWith256Grays) {
  Picture gray;
  ASSERT_TRUE(plat::AllocatePicture(&gray, 8, 8, 1, PictureLayout::kIndexed));
  ASSERT_TRUE(plat::SetGrayPalette(&gray, 8));
  std::fill(gray.pixels.get(), gray.pixels.get() + gray.pixel_bytes, 77);
  const std::vector<uint8_t> file = plat::EncodeJpeg(gray, 95);
  Picture p;
  ASSERT_TRUE(plat::DecodeJpeg(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kIndexed);
  ASSERT_EQ(p.palette_count, 256);
  // Entry 200 of the palette is gray 200, so an index is its own gray value.
  EXPECT_EQ(p.palette[3 * 200], 200);
  EXPECT_FALSE(p.transparent);
  for (size_t i = 0; i < p.pixel_bytes; ++i) ASSERT_NEAR(p.pixels[i], 77, 2);
}

// libjpeg writes CMYK with Adobe's marker, in Adobe's inverted form (255: no ink).
std::vector<uint8_t> CyanCmykJpeg() {
  jpeg_compress_struct writer{};
  jpeg_error_mgr errors;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  writer.err = jpeg_std_error(&errors);
  jpeg_create_compress(&writer);
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&writer, &bytes, &length);
  writer.image_width = 8;
  writer.image_height = 8;
  writer.input_components = 4;
  writer.in_color_space = JCS_CMYK;
  // The defaults depend on in_color_space, so they are set after it.
  jpeg_set_defaults(&writer);
  jpeg_set_quality(&writer, 95, TRUE);
  jpeg_start_compress(&writer, TRUE);
  std::vector<uint8_t> row(8 * 4);
  // In the inverted form 0 is full ink: cyan alone is printed, which reads back as blue 255, green
  // 255, red 0.
  for (size_t i = 0; i < row.size(); i += 4) row[i] = 0, row[i + 1] = row[i + 2] = row[i + 3] = 255;
  while (writer.next_scanline < 8) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&writer, &r, 1);
  }
  // Finishing flushes the last data and sets bytes and length to their final values.
  jpeg_finish_compress(&writer);
  jpeg_destroy_compress(&writer);
  std::vector<uint8_t> out(bytes, bytes + length);
  // jpeg_mem_dest allocated the buffer with malloc and leaves it to the caller, so it is freed
  // after the copy.
  std::free(bytes);
  return out;
}

TEST(JpegDecode, CmykBecomesBgra) {
  const std::vector<uint8_t> file = CyanCmykJpeg();
  Picture p;
  ASSERT_TRUE(plat::DecodeJpeg(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kBgra);
  ExpectNear(p, {255, 255, 0, 255});
}

// The frame header's height and width (big-endian, after FFC0, length and precision).
std::vector<uint8_t> WithSize(std::vector<uint8_t> file, uint16_t width, uint16_t height) {
  // From the FF at i, the length is at i + 2, the precision at i + 4, the height at i + 5 and the
  // width at i + 7. Only the first frame header is patched; a file without one comes back as it
  // was.
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = height >> 8, file[i + 6] = height & 0xFF;
      file[i + 7] = width >> 8, file[i + 8] = width & 0xFF;
      break;
    }
  }
  return file;
}

// libjpeg's standard error handler calls exit(), so a decoder relying on it would end the test
// program here instead of returning false.
TEST(JpegDecode, ErrorsAreRefusalsNotTheEndOfTheProcess) {
  const std::vector<uint8_t> good = plat::EncodeJpeg(Solid(1, 2, 3), 90);
  struct Refused {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Refused cases[] = {
      {"pixels above 256 MiB", WithSize(good, 65000, 65000)},
      {"only the start", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"not a JPEG", std::vector<uint8_t>(100, 0x42)},
      {"a start marker and nothing", {0xFF, 0xD8}},
  };
  for (const Refused& c : cases) {
    Picture p;
    EXPECT_FALSE(plat::DecodeJpeg(c.file.data(), c.file.size(), &p)) << c.what;
    EXPECT_EQ(p.pixels, nullptr) << c.what;
  }
  Picture p;
  EXPECT_FALSE(plat::DecodeJpeg(nullptr, 0, &p));
  EXPECT_TRUE(plat::EncodeJpeg(Picture{}, 90).empty());
}

}  // namespace
