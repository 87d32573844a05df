// test-label: display
// The screenshot of a real X screen, run at 24 and at 16 bits (VEMO_EXPECT_X_DEPTH names the
// depth the run asks for): blocks painted on the root window come out of the JPEG file upright
// and in the colours the server shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/tests/support/pam_image.h"
#include "frame/panels/screenshot.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/fs/path.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/window/main_window.h"

namespace {

constexpr int kBlock = 48;
// Pure and mixed colours; every block differs from the one below it, so a picture upside
// down does not match.
constexpr uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080, 0x4080C0};

uint32_t BlockColour(int bx, int by) { return kColours[(bx * 7 + by * 3) % std::size(kColours)]; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

TEST(ScreenShotDisplay, TheJpegShowsTheRootWindowUpright) {
  const testsupport::X11Connection held;
  unsigned long root = 0;
  int depth = 0, width = 0, height = 0;
  if (!held.IsOpen() || !testsupport::GetX11Root(&root, &depth) ||
      !testsupport::GetX11ScreenSize(&width, &height)) {
    GTEST_SKIP() << "no X display";
  }
  if (const char* wanted = std::getenv("VEMO_EXPECT_X_DEPTH")) {
    ASSERT_EQ(depth, std::atoi(wanted)) << "the X server runs at another depth";
  }
  std::vector<testsupport::X11Fill> blocks;
  for (int by = 0; by * kBlock < height; ++by) {
    for (int bx = 0; bx * kBlock < width; ++bx) {
      blocks.push_back({bx * kBlock, by * kBlock, kBlock, kBlock, BlockColour(bx, by)});
    }
  }
  ASSERT_TRUE(testsupport::FillX11Root(blocks));
  std::vector<uint32_t> shown;
  ASSERT_TRUE(testsupport::CaptureX11Window(root, width, height, &shown));

  TestApp app;
  testsupport::TempProgramDir dir;
  plat::SetMainWindow(nullptr);  // the desktop is the X server's
  const ScreenShotFile file = SaveGameScreenShot(app);
  ASSERT_TRUE(file.written) << file.path;
  const std::vector<uint8_t> jpeg = ReadBytes(plat::ToFsPath(file.path));
  plat::Picture picture;
  ASSERT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), &picture));
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  std::vector<uint32_t> decoded(shown.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    const uint8_t* p = picture.pixels.get() + i * 4;
    decoded[i] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
  }
  const std::string name = "screenshot_depth" + std::to_string(depth);
  const std::filesystem::path out = ArtifactDir();
  testsupport::WritePngFile(out / (name + "_root.png"), shown.data(), width, height);
  testsupport::WritePngFile(out / (name + "_jpeg.png"), decoded.data(), width, height);
  std::cout << "pictures: " << (out / name).string() << "_{root,jpeg}.png\n";

  // Inside the blocks the two agree closely; over the whole picture the block edges blur a
  // little. At 16 bits the file's channels come from 5-bit values, which the readback widens
  // otherwise (by up to 8).
  const int inner = depth == 16 ? 14 : 6;
  long total = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const bool inside =
          x % kBlock >= 4 && x % kBlock < kBlock - 4 && y % kBlock >= 4 && y % kBlock < kBlock - 4;
      for (int shift : {16, 8, 0}) {
        const int difference = std::abs(Channel(decoded[i], shift) - Channel(shown[i], shift));
        total += difference;
        if (inside) {
          ASSERT_LE(difference, inner) << "at " << x << "," << y << " shift " << shift;
        }
      }
    }
  }
  const double mean = static_cast<double>(total) / (3.0 * width * height);
  EXPECT_LT(mean, depth == 16 ? 6.0 : 3.0);
}

}  // namespace
