// The screenshot writer: desktop bitmaps turned into RGB rows, the JPEG file written upright
// at the asked quality, its failures reported, and the main window's picture standing for the
// desktop when it is on no X server.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/image/image_files.h"
#include "platform/image/screen_shot.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/log_capture.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

using plat::DesktopBits;
using plat::JpegFileResult;

// A file that cannot be opened reads as empty, so the decoding that follows fails on it.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file decoded as blue, green, red, alpha pixels.
plat::Picture Decode(const std::filesystem::path& path) {
  const std::vector<uint8_t> file = ReadBytes(path);
  plat::Picture picture;
  // A failed decode is recorded but does not stop the test, and the picture may then be empty.
  // Callers assert the width and height before they look at pixels.
  EXPECT_TRUE(plat::DecodeJpeg(file.data(), file.size(), &picture)) << path;
  return picture;
}

// Red, green, blue of the decoded pixel.
std::vector<int> RgbAt(const plat::Picture& p, int x, int y) {
  // Four bytes a pixel and no padding between rows, with row 0 at the top. The cast makes the
  // offset be computed in size_t.
  const uint8_t* px = p.pixels.get() + (static_cast<size_t>(y) * p.width + x) * 4;
  return {px[2], px[1], px[0]};
}

// Each channel is checked by itself, so a failure names the one that is off.
void ExpectNearRgb(const std::vector<int>& seen, const std::vector<int>& wanted, int tolerance) {
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], wanted[i], tolerance) << "channel " << i;
}

TEST(ScreenShotPixels, FiveBitChannelsWidenByTheTable) {
  // The values follow (channel + 1) * 8, so 15 gives 128, except at the ends: 0 stays 0, and 31
  // gives 255 where the rule would give 256.
  const std::pair<uint32_t, int> table[] = {{0, 0},    {1, 16},   {2, 24},  {15, 128},
                                            {29, 240}, {30, 248}, {31, 255}};
  for (const auto& [channel, wide] : table) {
    EXPECT_EQ(plat::WidenChannel5(channel), wide) << channel;
  }
}

TEST(ScreenShotPixels, SixteenBitRowsBecomeRgbInTheirOrder) {
  // Three pixels a row: 6 bytes and 2 of padding. The top bit of a word is no channel.
  DesktopBits bits;
  bits.width = 3;
  bits.height = 2;
  bits.bits_per_pixel = 16;
  bits.bytes_per_row = plat::DesktopRowBytes(3, 16);
  // 3 * 2 = 6 bytes, rounded up to a multiple of 4.
  ASSERT_EQ(bits.bytes_per_row, 8u);
  // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. 1 << 10 is red 1, widened to 16,
  // and 15, 30, 29 become 128, 248, 240. The fourth word of each row is padding, and its value
  // must not reach the output.
  const uint16_t words[2][4] = {{0x7FFF, 1 << 10, 0x8000 | 1 << 5, 0xABCD},
                                {1, 0x0000, 15 << 10 | 30 << 5 | 29, 0x1234}};
  for (const auto& row : words) {
    for (uint16_t w : row) {
      // The low byte of a word comes first.
      bits.bits.push_back(static_cast<uint8_t>(w));
      bits.bits.push_back(static_cast<uint8_t>(w >> 8));
    }
  }
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plat::DesktopBitsToRgb(bits, &rgb));
  const std::vector<uint8_t> wanted = {255, 255, 255, 16, 0, 0, 0,   16,  0,  // first row as given
                                       0,   0,   16,  0,  0, 0, 128, 248, 240};
  EXPECT_EQ(rgb, wanted);
}

TEST(ScreenShotPixels, ThirtyTwoBitRowsDropTheFourthByte) {
  DesktopBits bits;
  bits.width = 2;
  bits.height = 2;
  bits.bits_per_pixel = 32;
  bits.bytes_per_row = 12;  // a wider stride than the pixels need
  // The sevens are the 4 bytes of padding after each row's 8 bytes of pixels. The fourth byte of a
  // pixel varies between 99, 0 and 255 and must make no difference.
  bits.bits = {10, 20, 30, 99, 40, 50, 60, 99, 7, 7, 7, 7, 1, 2, 3, 0, 4, 5, 6, 255, 7, 7, 7, 7};
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plat::DesktopBitsToRgb(bits, &rgb));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{30, 20, 10, 60, 50, 40, 3, 2, 1, 6, 5, 4}));
}

TEST(ScreenShotPixels, OtherDepthsAndShortBitmapsGiveNothing) {
  for (int depth : {8, 15, 24}) {
    DesktopBits bits;
    bits.width = 2;
    bits.height = 1;
    bits.bits_per_pixel = depth;
    bits.bytes_per_row = 8;
    bits.bits.assign(8, 0xFF);
    // Starts with a byte in it, so the check below shows that a refusal also clears the output.
    std::vector<uint8_t> rgb = {1};
    EXPECT_FALSE(plat::DesktopBitsToRgb(bits, &rgb)) << depth;
    EXPECT_TRUE(rgb.empty());
  }
  DesktopBits short_rows;
  short_rows.width = 4;
  short_rows.height = 2;
  short_rows.bits_per_pixel = 32;
  short_rows.bytes_per_row = 16;
  // Two rows of 16 bytes need 32, and only 20 are there.
  short_rows.bits.assign(20, 0);
  std::vector<uint8_t> rgb;
  EXPECT_FALSE(plat::DesktopBitsToRgb(short_rows, &rgb));
}

// A bottom-up buffer: its first half of rows blue, the rest red.
std::vector<uint8_t> BlueBelowRed(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int j = 0; j < height; ++j) {
    for (int x = 0; x < width; ++x) {
      // Row j = 0 is the bottom of the image, so the first half of the buffer is the lower half.
      const bool bottom = j < height / 2;
      rgb.insert(rgb.end(), {uint8_t(bottom ? 0 : 220), 0, uint8_t(bottom ? 220 : 0)});
    }
  }
  return rgb;
}

TEST(JpegFile, BottomUpRowsComeOutUpright) {
  testsupport::TempProgramDir dir;
  const std::vector<uint8_t> rgb = BlueBelowRed(24, 16);
  ASSERT_EQ(plat::WriteJpegFile(dir.Dir() + "shot.jpg", rgb.data(), 24, 16, 75),
            JpegFileResult::kWritten);
  const plat::Picture p = Decode(dir.Path("shot.jpg"));
  ASSERT_EQ(p.width, 24);
  ASSERT_EQ(p.height, 16);
  // Row 2 lies in the upper, red half and row 13 in the lower, blue one. If the rows were written
  // in buffer order the two colours would change places.
  ExpectNearRgb(RgbAt(p, 3, 2), {220, 0, 0}, 12);
  ExpectNearRgb(RgbAt(p, 20, 13), {0, 0, 220}, 12);
}

// The quantisation tables of the file and whether its frame is baseline.
struct JpegHeader {
  bool baseline = false;
  std::vector<int> luma;
  std::vector<int> chroma;
};

// Reads only as far as the header, without decoding pixels. A table that the file lacks stays
// empty and so fails the comparison in the test.
JpegHeader ReadHeader(const std::vector<uint8_t>& file) {
  JpegHeader header;
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    // Looks for the marker of a baseline frame. Compressed data cannot imitate it, since JPEG
    // follows an FF byte there with 00 or a restart marker.
    if (file[i] == 0xFF && file[i + 1] == 0xC0) header.baseline = true;
  }
  jpeg_decompress_struct reader{};
  jpeg_error_mgr errors{};
  reader.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&reader);
  jpeg_mem_src(&reader, file.data(), file.size());
  if (jpeg_read_header(&reader, TRUE) == JPEG_HEADER_OK) {
    for (int t = 0; t < 2; ++t) {
      auto& out = t == 0 ? header.luma : header.chroma;
      if (reader.quant_tbl_ptrs[t] == nullptr) continue;
      // Copied out now, because the tables belong to the reader and go when it is destroyed.
      // libjpeg keeps them in row order, not in the zigzag order of the file.
      out.assign(reader.quant_tbl_ptrs[t]->quantval, reader.quant_tbl_ptrs[t]->quantval + 64);
    }
  }
  jpeg_destroy_decompress(&reader);
  return header;
}

TEST(JpegFile, QualityScalesTheStandardTablesIntoABaselineFile) {
  // The example tables of the JPEG standard, in row order; quality 75 halves them.
  const int luma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                        14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                        18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  const int chroma[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                          24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                          99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                          99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  std::vector<int> luma75, chroma75;
  for (int i = 0; i < 64; ++i) {
    // libjpeg turns a quality of 50 or more into a percentage of 200 - 2 * quality, here 50, and
    // rounds to nearest: 16 gives 850 / 100 = 8, and 11 gives 600 / 100 = 6. The largest result is
    // 61, within the 255 that a baseline table can hold.
    luma75.push_back((luma[i] * 50 + 50) / 100);
    chroma75.push_back((chroma[i] * 50 + 50) / 100);
  }
  testsupport::TempProgramDir dir;
  const std::vector<uint8_t> rgb = BlueBelowRed(16, 16);
  ASSERT_EQ(plat::WriteJpegFile(dir.Dir() + "q.jpg", rgb.data(), 16, 16, 75),
            JpegFileResult::kWritten);
  const JpegHeader header = ReadHeader(ReadBytes(dir.Path("q.jpg")));
  EXPECT_TRUE(header.baseline);
  EXPECT_EQ(header.luma, luma75);
  EXPECT_EQ(header.chroma, chroma75);
}

TEST(JpegFile, FailuresWriteNothingAndAreLogged) {
  testsupport::TempProgramDir dir;
  testsupport::LogCapture log;
  const std::vector<uint8_t> rgb = BlueBelowRed(4, 4);
  // Null pixels and a width of 0 are both reported as having no pixels, and neither call may leave
  // a file behind, as the Exists checks show.
  EXPECT_EQ(plat::WriteJpegFile(dir.Dir() + "none.jpg", nullptr, 4, 4, 75),
            JpegFileResult::kNoPixels);
  EXPECT_EQ(plat::WriteJpegFile(dir.Dir() + "empty.jpg", rgb.data(), 0, 4, 75),
            JpegFileResult::kNoPixels);
  EXPECT_FALSE(dir.Exists("none.jpg"));
  EXPECT_FALSE(dir.Exists("empty.jpg"));
  // The folder does not exist, so opening the file fails although the pixels are valid. The log
  // line must name the path just as it was passed.
  const std::string unopenable = dir.Dir() + "missing\\shot.jpg";
  EXPECT_EQ(plat::WriteJpegFile(unopenable, rgb.data(), 4, 4, 75), JpegFileResult::kCannotOpen);
  EXPECT_TRUE(log.WaitFor("JpegFile : Can't open " + unopenable));
}

// The main window on the null backend: on no X server, so its picture is the desktop.
class MainWindowShotTest : public ::testing::Test {
 protected:
  // The display is fixed first, then the message window is made, since Open needs its handle. The
  // backend is registered as the main window only once it is open; if Open fails, the assertion
  // leaves SetUp before that.
  void SetUp() override {
    plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
    hwnd_ = plat::CreateWindow([](plat::MSG&) { return plat::LRESULT{0}; });
    plat::WindowOptions options;
    options.width = 10;
    options.height = 8;
    ASSERT_TRUE(window_.Open(hwnd_, options));
    plat::SetMainWindow(&window_);
  }
  void TearDown() override {
    // Unregistered before anything is closed: the registered pointer leads to a member of this
    // fixture and must not outlive it. The rest undoes SetUp, ending with the fixed display.
    plat::SetMainWindow(nullptr);
    window_.Close();
    plat::DestroyWindow(hwnd_);
    plat::SetDisplayInfoForTesting(std::nullopt);
  }

  plat::HWND hwnd_ = plat::kNoWindow;
  plat::NullWindowBackend window_;
};

TEST_F(MainWindowShotTest, TheComposedFrameIsWrittenUpright) {
  // Top rows green, bottom rows white, as the engine hands frames over (blue, green, red, alpha).
  std::vector<uint8_t> frame;
  // The first row is the top one here, unlike the bottom-up buffers given to WriteJpegFile above.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (y < 4) {
        frame.insert(frame.end(), {0, 200, 0, 0});
      } else {
        frame.insert(frame.end(), {255, 255, 255, 0});
      }
    }
  }
  // A row is 10 pixels of 4 bytes, so 40 bytes. The frame has to be presented before the capture,
  // which takes the window's picture.
  window_.Present(plat::FrameView{frame.data(), 10, 8, 40, 4}, nullptr, 0);
  plat::DesktopBits bits;
  ASSERT_TRUE(plat::CaptureDesktop(&bits));
  EXPECT_EQ(bits.bits_per_pixel, 32);
  testsupport::TempProgramDir dir;
  ASSERT_EQ(plat::SaveScreenShotJpeg(dir.Dir() + "main.jpg", 75), JpegFileResult::kWritten);
  const plat::Picture p = Decode(dir.Path("main.jpg"));
  ASSERT_EQ(p.width, 10);
  ASSERT_EQ(p.height, 8);
  // Row 1 is in the green half and row 6 in the white one, so a flip left out or done twice on the
  // way to the file would swap them. The colours meet at row 4, inside a single 8 x 8 block, where
  // compression blurs them into each other; hence a wider tolerance than for the flat pictures.
  ExpectNearRgb(RgbAt(p, 5, 1), {0, 200, 0}, 16);
  ExpectNearRgb(RgbAt(p, 5, 6), {255, 255, 255}, 16);
}

}  // namespace
