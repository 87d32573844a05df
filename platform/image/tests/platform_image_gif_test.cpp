/*
 * Checks GIF decoding and encoding on files built in memory. WriteGif turns a TestGif, a plain
 * description of the screen, tables and frames, into file bytes through giflib, so the decode
 * tests do not depend on the encoder they sit beside. Those bytes go to DecodeGif, and the
 * resulting Picture is compared for layout, key, delays and pixels, with its frames laid end to
 * end. The encode test starts from a Picture instead and reads the output of EncodeGif back with
 * DecodeGif.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/image_files.h"

namespace {

using plat::Picture;
using plat::PictureLayout;

// One image of the file as a test describes it. The bits hold one colour index a byte, rows from
// the top down even when interlaced is set, because WriteGif does the reordering. An empty local
// table leaves the frame on the global one.
struct TestFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> bits;
  int disposal = DISPOSE_DO_NOT;
  int delay_cs = 0;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<uint8_t> local;  // a local table, red, green, blue
  bool interlaced = false;
  bool control = true;  // a graphics control block in front
};

// A frame of one row at x = left.
TestFrame Row(int left, std::vector<uint8_t> bits, int disposal = DISPOSE_DO_NOT, int delay_cs = 0,
              int transparent = NO_TRANSPARENT_COLOR) {
  TestFrame f;
  f.left = left;
  // The width is taken from bits, so this has to come before bits is moved from.
  f.width = static_cast<int>(bits.size());
  f.height = 1;
  f.bits = std::move(bits);
  f.disposal = disposal;
  f.delay_cs = delay_cs;
  f.transparent = transparent;
  return f;
}

struct TestGif {
  int width = 0, height = 0;
  std::vector<uint8_t> global;  // red, green, blue; empty: none
  int background = 0;
  std::vector<TestFrame> frames;
};

// giflib's output callback. UserData is the vector that WriteGif passed to EGifOpen, and returning
// count tells giflib that the whole write succeeded.
int Append(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

ColorMapObject* Map(const std::vector<uint8_t>& rgb) {
  if (rgb.empty()) return nullptr;
  // Twelve bytes are 4 colours, for which GifBitSize gives 2 bits, so the map gets 1 << 2 = 4
  // entries.
  const int count = static_cast<int>(rgb.size() / 3);
  return GifMakeMapObject(1 << GifBitSize(count),
                          reinterpret_cast<const GifColorType*>(rgb.data()));
}

// Interlaced frames store rows pass by pass.
std::vector<int> RowOrder(const TestFrame& f) {
  std::vector<int> order;
  if (!f.interlaced) {
    for (int y = 0; y < f.height; ++y) order.push_back(y);
    return order;
  }
  // Ten rows come out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
  }
  return order;
}

std::vector<uint8_t> WriteGif(const TestGif& t) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, Append, &error);
  // Asks for the 89a form, the one that has graphics control blocks.
  EGifSetGifVersion(gif, true);
  // giflib needs a table's size to be a power of two; the entries past the test's are black.
  ColorMapObject* global = Map(t.global);
  EGifPutScreenDesc(gif, t.width, t.height, 8, t.background, global);
  // giflib has made its own copy of the table by now. A null map, for no table, is accepted here
  // too.
  GifFreeMapObject(global);
  for (const TestFrame& f : t.frames) {
    if (f.control) {
      // The delay is in hundredths of a second, where the decoded picture counts milliseconds.
      GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, f.transparent};
      GifByteType ext[4];
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&gcb, ext)),
                       ext);
    }
    ColorMapObject* local = Map(f.local);
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local);
    GifFreeMapObject(local);
    for (int y : RowOrder(f)) {
      // y is the row's place in the image, while the loop runs in file order: giflib writes lines
      // as they come and does not interlace them itself. The row is copied because EGifPutLine
      // takes a writable pointer.
      std::vector<GifPixelType> row(f.bits.begin() + y * f.width,
                                    f.bits.begin() + (y + 1) * f.width);
      EGifPutLine(gif, row.data(), f.width);
    }
  }
  // Closing writes the one-byte trailer through Append and frees gif, so out is complete only
  // after this call.
  EGifCloseFile(gif, &error);
  return out;
}

// The bytes of all frames in order, since pixel_bytes covers the whole picture.
std::vector<uint8_t> Pixels(const Picture& p) {
  return std::vector<uint8_t>(p.pixels.get(), p.pixels.get() + p.pixel_bytes);
}

// Index 0 is black, 1 red, 2 green and 3 blue.
const std::vector<uint8_t> kFourColors = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

TEST(GifDecode, AStillImageIsOneIndexedFrameWithTheGlobalTable) {
  TestGif t{3, 1, kFourColors, 0, {Row(0, {3, 1, 2}, DISPOSE_DO_NOT, 7, 2)}};
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kIndexed);
  EXPECT_EQ(p.frame_count, 1);
  // The frame was written with a delay of 7, but a single frame is no animation and reports no
  // delays.
  EXPECT_TRUE(p.frame_delays_ms.empty());
  EXPECT_TRUE(p.transparent);
  EXPECT_EQ(p.key, 2u);
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{3, 1, 2}));
  ASSERT_EQ(p.palette_count, 4);
  EXPECT_EQ(std::vector<uint8_t>(p.palette.get(), p.palette.get() + 12), kFourColors);
}

TEST(GifDecode, FramesAreCompositedByTheirDisposal) {
  // Index 0 is transparent in every frame, so the canvas starts as 0.
  TestGif t{4, 1, kFourColors, 2, {}};
  // The screen's background index is 2, yet cleared pixels are expected as 0: with a shared
  // transparent index, that index fills the canvas.
  t.frames = {
      Row(0, {1, 1, 1, 1}, DISPOSE_DO_NOT, 0, 0),
      Row(1, {2, 2}, DISPOSE_BACKGROUND, 5, 0),
      Row(0, {3}, DISPOSE_PREVIOUS, 10, 0),
      Row(2, {0, 3}, DISPOSAL_UNSPECIFIED, 10, 0),  // its 0 leaves the canvas
      Row(3, {2, 2, 2}, DISPOSE_DO_NOT, 10, 0),     // cut at the screen's edge
  };
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kIndexed);
  EXPECT_EQ(p.frame_count, 5);
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{1, 1, 1, 1,  //
                                             1, 2, 2, 1,  // then its rectangle is cleared
                                             3, 0, 0, 1,  // then the canvas before it is back
                                             1, 0, 0, 3,  //
                                             1, 0, 0, 2}));
  // Delays of 5 and 10 hundredths become 50 and 100 ms.
  EXPECT_EQ(p.frame_delays_ms, (std::vector<uint32_t>{0, 50, 100, 100, 100}));
  EXPECT_TRUE(p.transparent);
  EXPECT_EQ(p.key, 0u);
}

TEST(GifDecode, WithoutTransparencyTheBackgroundIndexFillsTheCanvas) {
  TestGif t{3, 1, kFourColors, 2, {}};
  t.frames = {Row(1, {1}, DISPOSE_BACKGROUND, 0), Row(0, {3}, DISPOSE_DO_NOT, 0)};
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_FALSE(p.transparent);
  // The canvas starts as 2, 2, 2 and the first frame makes it 2, 1, 2. Its disposal puts 2 back at
  // x = 1, and the second frame then draws 3 at x = 0.
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{2, 1, 2, 3, 2, 2}));
}

TEST(GifDecode, FramesWithTheirOwnTablesBecomeBgraWithAlpha) {
  TestGif t{2, 1, kFourColors, 0, {}};
  t.frames = {Row(0, {1}), Row(1, {0})};
  // Two colours of its own. Index 0 is red 9, green 8, blue 7, which the picture holds as 7, 8, 9,
  // 255. One palette cannot serve both frames, hence the BGRA layout.
  t.frames[1].local = {9, 8, 7, 6, 5, 4};
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kBgra);
  EXPECT_TRUE(p.alpha);
  EXPECT_EQ(p.palette, nullptr);
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 0, 0,  // the rest not drawn
                                             0, 0, 255, 255, 7, 8, 9, 255}));
}

TEST(GifDecode, FramesWithDifferentTransparentIndicesBecomeBgra) {
  TestGif t{1, 1, kFourColors, 0, {}};
  // Both frames draw index 1, which is red in the first and transparent in the second, so the red
  // stays visible. No single key index could say both.
  t.frames = {Row(0, {1}, DISPOSE_DO_NOT, 0, 0), Row(0, {1}, DISPOSE_DO_NOT, 0, 1)};
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_EQ(p.layout, PictureLayout::kBgra);
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST(GifDecode, InterlacedFramesComeOutInRowOrder) {
  TestFrame f = Row(0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
  // Row made a frame of 10 x 1; swapping the sides leaves the same ten indices as a column.
  std::swap(f.width, f.height);  // one column of ten rows
  f.interlaced = true;
  TestGif t{1, 10, kFourColors, 0, {f}};
  const std::vector<uint8_t> file = WriteGif(t);
  Picture p;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &p));
  EXPECT_EQ(Pixels(p), f.bits);
}

TEST(GifDecode, AFileBrokenOffKeepsItsWholeFrames) {
  TestGif t{2, 1, kFourColors, 0, {}};
  t.frames = {Row(0, {1, 2}, DISPOSE_DO_NOT, 3), Row(0, {3, 3}, DISPOSE_DO_NOT, 4)};
  const std::vector<uint8_t> file = WriteGif(t);
  const TestGif one{2, 1, kFourColors, 0, {t.frames[0]}};
  // The same file with only the first frame, less its trailer, gives the offset at which the
  // second frame starts.
  const size_t first_frame_ends = WriteGif(one).size() - 1;  // before the trailer
  Picture p;
  // Three bytes of the second frame's control block are left, which is not enough for a frame, so
  // only the first is kept.
  ASSERT_TRUE(plat::DecodeGif(file.data(), first_frame_ends + 3, &p));
  EXPECT_EQ(p.frame_count, 1);
  EXPECT_EQ(Pixels(p), (std::vector<uint8_t>{1, 2}));
  // Now the cut falls inside the first frame. No whole frame is left, and the picture filled by
  // the call above has to be emptied.
  EXPECT_FALSE(plat::DecodeGif(file.data(), first_frame_ends - 4, &p));
  EXPECT_EQ(p.pixels, nullptr);
}

TEST(GifDecode, RefusesWhatItCannotHold) {
  struct Refused {
    const char* what;
    TestGif gif;
  };
  // The first case has a one-pixel frame, so the file is tiny and only the announced screen, about
  // 4.3 billion pixels, is too large.
  const Refused cases[] = {
      {"a screen of more than 256 MiB", {65535, 65535, kFourColors, 0, {Row(0, {1})}}},
      {"no table at all", {1, 1, {}, 0, {Row(0, {1})}}},
      {"no frame", {1, 1, kFourColors, 0, {}}},
  };
  for (const Refused& c : cases) {
    const std::vector<uint8_t> file = WriteGif(c.gif);
    Picture p;
    EXPECT_FALSE(plat::DecodeGif(file.data(), file.size(), &p)) << c.what;
  }
  // The signature is valid, so the refusal has to come from what follows it.
  const uint8_t junk[] = "GIF89a is not enough";
  Picture p;
  EXPECT_FALSE(plat::DecodeGif(junk, sizeof junk, &p));
}

TEST(GifEncode, AnAnimationReadsBackWithItsDelaysAndKey) {
  Picture in;
  ASSERT_TRUE(plat::AllocatePicture(&in, 2, 2, 3, PictureLayout::kIndexed));
  ASSERT_TRUE(plat::SetPalette(&in, kFourColors.data(), 4));
  for (size_t i = 0; i < in.pixel_bytes; ++i) in.pixels[i] = static_cast<uint8_t>(i % 4);
  in.transparent = true;
  in.key = 3;
  // Multiples of 10 ms, which a GIF's hundredths of a second can hold exactly.
  in.frame_delays_ms = {0, 50, 120};
  const std::vector<uint8_t> file = plat::EncodeGif(in);
  Picture out;
  ASSERT_TRUE(plat::DecodeGif(file.data(), file.size(), &out));
  EXPECT_EQ(out.frame_count, 3);
  EXPECT_EQ(out.frame_delays_ms, (std::vector<uint32_t>{0, 50, 120}));
  EXPECT_TRUE(out.transparent);
  EXPECT_EQ(out.key, 3u);
  // A frame's transparent pixels show the frame before (frames are never disposed).
  std::vector<uint8_t> expected = Pixels(in);
  // A frame is 2 x 2 = 4 bytes, so i - 4 is the same pixel one frame earlier. Going upwards
  // carries a value through several transparent frames in a row.
  for (size_t i = 4; i < expected.size(); ++i) {
    if (expected[i] == 3) expected[i] = expected[i - 4];
  }
  EXPECT_EQ(Pixels(out), expected);
  EXPECT_TRUE(plat::EncodeGif(Picture{}).empty());
}

}  // namespace
