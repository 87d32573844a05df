/*
 * Builds small image files in memory, some with the platform encoders and some byte by byte, runs
 * them through DecodeImage and checks the record that comes out. The helpers make Pictures or raw
 * BMP and ICO bytes, and a table pairs each file with the flags, key, counts, times and pixels it
 * must give. Further tests cover the hand-over to the .pps decoder and the inputs that must answer
 * 0 and leave the record empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/media/image/decode_image.h"
#include "engine/media/image/pps_codec.h"
#include "engine/media/reskey/res_key.h"
#include "platform/image/image_files.h"

namespace {

using Bytes = std::vector<uint8_t>;
using plat::Picture;
using plat::PictureLayout;

const uint8_t kPalette[] = {200, 0, 0, 0, 200, 0, 0, 0, 200};

// Makes frames of one row, pixels.size() / frames wide. The count must divide evenly: the copy
// takes all of pixels, while the picture is sized from the quotient.
Picture Indexed(std::vector<uint8_t> pixels, int frames = 1) {
  Picture p;
  EXPECT_TRUE(
      plat::AllocatePicture(&p, pixels.size() / frames, 1, frames, PictureLayout::kIndexed));
  std::memcpy(p.pixels.get(), pixels.data(), pixels.size());
  EXPECT_TRUE(plat::SetPalette(&p, kPalette, 3));
  return p;
}

Picture Keyed(Picture p, uint32_t key) {
  p.transparent = true;
  p.key = key;
  return p;
}

Picture Bgra(std::vector<uint8_t> bytes, bool alpha) {
  Picture p;
  EXPECT_TRUE(plat::AllocatePicture(&p, bytes.size() / 4, 1, 1, PictureLayout::kBgra));
  std::memcpy(p.pixels.get(), bytes.data(), bytes.size());
  p.alpha = alpha;
  return p;
}

Picture Animated(std::vector<uint32_t> delays_ms) {
  Picture p =
      Indexed(std::vector<uint8_t>(delays_ms.size() * 2, 1), static_cast<int>(delays_ms.size()));
  // Moved only now, since the picture's size above is taken from the number of delays.
  p.frame_delays_ms = std::move(delays_ms);
  return p;
}

// One flat picture of 8 x 8, the size of a JPEG block; after JPEG coding its record is expected to
// be indexed with 256 entries.
Picture Gray(uint8_t value) {
  Picture p;
  EXPECT_TRUE(plat::AllocatePicture(&p, 8, 8, 1, PictureLayout::kIndexed));
  EXPECT_TRUE(plat::SetGrayPalette(&p, 8));
  std::memset(p.pixels.get(), value, p.pixel_bytes);
  return p;
}

void Put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bitmap header of w x h pixels of `bits` (rows bottom first) after a 14-byte file header
// or, for icons, on its own with a doubled height.
Bytes Dib(int w, int h, int bits, int colors) {
  Bytes out;
  // The fourth word packs two 16-bit fields, one plane and the bit depth: 24 bits gives
  // 0x00180001. Ten words make up the 40 bytes that the first one states.
  Put32(out, 40), Put32(out, w), Put32(out, h), Put32(out, 1 | bits << 16);
  Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, colors), Put32(out, 0);
  return out;
}

Bytes Bmp(const Bytes& dib_and_table, const Bytes& rows) {
  Bytes out = {'B', 'M'};
  // In the 8-bit case header and table take 48 bytes, so the pixels start at 14 + 48 = 62 and the
  // file is 66 bytes long.
  Put32(out, static_cast<uint32_t>(14 + dib_and_table.size() + rows.size()));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(14 + dib_and_table.size()));
  out.insert(out.end(), dib_and_table.begin(), dib_and_table.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An icon directory holding one bitmap: one 24-bit pixel of the given mask bit, then a second
// image the decoder never reads.
Bytes Ico(uint8_t mask_bit) {
  // The height of 2 counts one colour row and one mask row, each padded to 4 bytes; the mask bit
  // is the top bit of its byte. With the header the image is 48 bytes long.
  const Bytes image = Concat(Dib(1, 2, 24, 0), {1, 2, 3, 0, uint8_t(mask_bit << 7), 0, 0, 0});
  Bytes out = {0, 0, 1, 0, 2, 0};
  // The directory is 6 bytes and two entries of 16, so the images start at 38 and 38 + 48 = 86.
  for (int i = 0; i < 2; ++i) {
    out.insert(out.end(), {1, 1, 0, 0, 1, 0, 24, 0});
    Put32(out, static_cast<uint32_t>(image.size()));
    Put32(out, static_cast<uint32_t>(6 + 32 + i * image.size()));
  }
  return Concat(Concat(out, image), image);
}

// color_key is compared even where flags lack IMGREC_TRANSPARENT_COLOR: a key that no pixel uses
// stays in the field while the flag is dropped. Indexed files without a key expect 256, 32-bit
// ones 0.
struct Case {
  const char* what;
  const char* extension;
  Bytes file;
  uint32_t flags;
  uint32_t color_key;
  uint16_t frames;
  uint16_t palette_count;
  std::vector<uint32_t> times;
  Bytes pixels;  // empty: not compared
};

TEST(DecodeImage, EachSourceBecomesItsRecord) {
  const uint32_t kPal = IMGREC_PALETTE;
  const uint32_t kKey = IMGREC_TRANSPARENT_COLOR;
  // A GIF colour table holds a power of two entries, so three colours come back as four. In the
  // animated GIF a delay of 0 is expected as 40 ms. The 32-bit key 0x040506 matches the pixel
  // bytes 4, 5, 6, first byte highest.
  const Case cases[] = {
      {"PNG palette", ".png", plat::EncodePng(Indexed({2, 0})), kPal, 256, 1, 3, {}, {2, 0}},
      {"PNG palette, its key used",
       ".png",
       plat::EncodePng(Keyed(Indexed({2, 1}), 1)),
       kPal | kKey,
       1,
       1,
       3,
       {},
       {2, 1}},
      {"PNG palette, its key unused",
       ".png",
       plat::EncodePng(Keyed(Indexed({2, 0}), 1)),
       kPal,
       1,
       1,
       3,
       {},
       {2, 0}},
      {"PNG RGBA",
       ".png",
       plat::EncodePng(Bgra({1, 2, 3, 4}, true)),
       IMGREC_ALPHA,
       0,
       1,
       0,
       {},
       {1, 2, 3, 4}},
      {"PNG RGB",
       ".png",
       plat::EncodePng(Bgra({1, 2, 3, 255}, false)),
       0,
       0,
       1,
       0,
       {},
       {1, 2, 3, 255}},
      {"PNG RGB, its key colour used",
       ".png",
       plat::EncodePng(Keyed(Bgra({1, 2, 3, 255, 4, 5, 6, 0}, false), 0x040506)),
       kKey,
       0x040506,
       1,
       0,
       {},
       {1, 2, 3, 255, 4, 5, 6, 0}},
      {"PNG RGB, its key colour unused",
       ".png",
       plat::EncodePng(Keyed(Bgra({1, 2, 3, 255}, false), 0x040506)),
       0,
       0x040506,
       1,
       0,
       {},
       {1, 2, 3, 255}},
      {"GIF still", ".gif", plat::EncodeGif(Indexed({2, 0})), kPal, 256, 1, 4, {}, {2, 0}},
      {"GIF animated",
       ".gif",
       plat::EncodeGif(Animated({0, 50, 100})),
       kPal | IMGREC_FRAME_TIMES,
       256,
       3,
       4,
       {40, 50, 100},
       {}},
      {"GIF, its key unused",
       ".gif",
       plat::EncodeGif(Keyed(Indexed({2, 0}), 1)),
       kPal,
       1,
       1,
       4,
       {},
       {2, 0}},
      {"JPEG", ".jpg", plat::EncodeJpeg(Bgra(Bytes(64 * 4, 255), false), 90), 0, 0, 1, 0, {}, {}},
      {"JPEG, long extension",
       ".jpeg",
       plat::EncodeJpeg(Bgra(Bytes(64 * 4, 255), false), 90),
       0,
       0,
       1,
       0,
       {},
       {}},
      {"JPEG gray", ".jpg", plat::EncodeJpeg(Gray(128), 90), kPal, 256, 1, 256, {}, {}},
      {"BMP 8 bits",
       ".bmp",
       Bmp(Concat(Dib(2, 1, 8, 2), {1, 2, 3, 0, 4, 5, 6, 0}), {1, 0, 0, 0}),
       kPal,
       256,
       1,
       2,
       {},
       {1, 0}},
      {"BMP 32 bits with alpha",
       ".bmp",
       Bmp(Dib(1, 1, 32, 0), {1, 2, 3, 4}),
       IMGREC_ALPHA,
       0,
       1,
       0,
       {},
       {1, 2, 3, 4}},
      {"BMP 32 bits, alpha all 0",
       ".bmp",
       Bmp(Dib(1, 1, 32, 0), {1, 2, 3, 0}),
       0,
       0,
       1,
       0,
       {},
       {1, 2, 3, 255}},
      {"ICO, masked", ".ico", Ico(1), IMGREC_ALPHA, 0, 1, 0, {}, {1, 2, 3, 0}},
      {"ICO, unmasked", ".ico", Ico(0), 0, 0, 1, 0, {}, {1, 2, 3, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty());
    ImageRecord r;
    ASSERT_EQ(DecodeImage(c.file.data(), c.file.size(), HashExtension(c.extension), &r), 1);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.color_key, c.color_key);
    EXPECT_EQ(r.frame_count, c.frames);
    EXPECT_EQ(r.palette_count, c.palette_count);
    EXPECT_EQ(r.columns, 1);
    EXPECT_EQ(r.id, 0u);
    EXPECT_TRUE(IsImageRecordConsistent(r));
    EXPECT_EQ(r.pixel_bytes, ImageBytesNeeded(r));
    // Without frame_times both pointers are null and the list is empty, as the stills expect.
    const std::vector<uint32_t> times(r.frame_times.get(),
                                      r.frame_times.get() + (r.frame_times ? r.frame_count : 0));
    EXPECT_EQ(times, c.times);
    if (!c.pixels.empty()) {
      EXPECT_EQ(Bytes(r.pixels.get(), r.pixels.get() + r.pixel_bytes), c.pixels);
    }
  }
}

TEST(DecodeImage, PpsGoesToItsOwnDecoder) {
  ImageRecord in;
  in.frame_width = 3;
  in.frame_height = 2;
  in.frame_count = 1;
  in.flags = IMGREC_ALPHA;
  in.pixel_bytes = 24;
  in.pixels = std::make_unique<uint8_t[]>(24);
  in.pixels[5] = 9;
  const Bytes pps = EncodePpsImage(in, nullptr, PPS_CODEC_BEST);
  ImageRecord r;
  // The .pps answer is the decoded byte count, 3 * 2 * 4 = 24, where the formats in the table
  // answer 1.
  EXPECT_EQ(DecodeImage(pps.data(), pps.size(), HashExtension(".pps"), &r), 24);
  EXPECT_EQ(r.pixels[5], 9);
  EXPECT_EQ(DecodePps(nullptr, 0, &r), 0);
}

TEST(DecodeImage, ExtensionsWithoutADecoderAndBadFilesAnswer0) {
  // This PNG is intact, so in the first loop the extension alone causes the refusal.
  const Bytes png = plat::EncodePng(Indexed({2, 0}));
  for (const char* extension : {".tif", ".tga", ".pcx", ".wbmp", ".wmf", ".mng", ".txt", ""}) {
    ImageRecord r;
    EXPECT_EQ(DecodeImage(png.data(), png.size(), HashExtension(extension), &r), 0) << extension;
    EXPECT_EQ(r.pixels, nullptr);
  }
  // Twenty bytes take the closing IEND chunk, which is 12 long, and 8 bytes of what precedes it.
  // Under the other extensions the bytes are of the wrong format as well.
  const Bytes cut(png.begin(), png.end() - 20);
  for (const char* extension : {".png", ".gif", ".jpg", ".bmp", ".ico", ".pps"}) {
    ImageRecord r;
    EXPECT_EQ(DecodeImage(cut.data(), cut.size(), HashExtension(extension), &r), 0) << extension;
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.frame_width, 0);
  }
  ImageRecord r;
  EXPECT_EQ(DecodeImage(nullptr, 0, HashExtension(".png"), &r), 0);
}

}  // namespace
