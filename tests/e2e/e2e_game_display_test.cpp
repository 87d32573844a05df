// The game program (vemo-game) in a real SDL window on the X server (ctest runs it under its
// own Xvfb), started by the real vemo-hall with the real vemo-server filling the free chairs:
// once it sits at the table, the window as the X server shows it has the felt over the table
// and the side panel with its score bar and chat, and is written as a PNG to the artifact
// folder.
// test-label: display
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

struct XWindow {
  unsigned long id = 0;
  int width = 0, height = 0;
};

std::optional<XWindow> FindWindowOf(long pid) {
  XWindow window;
  if (!testsupport::FindX11WindowOfProcess(pid, &window.id, &window.width, &window.height)) {
    return std::nullopt;
  }
  return window;
}

std::filesystem::path ArtifactDir(const HallRun& hall) {
  const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
  return folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : hall.Dir();
}

std::string WritePng(const HallRun& hall, const std::vector<uint32_t>& pixels,
                     const XWindow& window, const std::string& name) {
  plat::Picture picture;
  if (!plat::AllocatePicture(&picture, window.width, window.height, 1,
                             plat::PictureLayout::kBgra)) {
    return "";
  }
  std::memcpy(picture.pixels.get(), pixels.data(), picture.pixel_bytes);
  picture.alpha = false;
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  const std::filesystem::path path = ArtifactDir(hall) / name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (png.empty() || !out) return "";
  std::printf("screenshot: %s\n", path.c_str());
  return path.string();
}

// How many pixels of the rectangle the test accepts.
template <typename Test>
int Count(const std::vector<uint32_t>& pixels, const XWindow& window, int left, int top, int right,
          int bottom, Test test) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, window.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, window.width); ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * window.width + x];
      if (test(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF)) ++n;
    }
  }
  return n;
}

TEST(GameDisplayE2e, TheTableAndTheSidePanelShowInTheWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinServer server;
  conntest::StandinConfig config{kGameKeyHex};
  config.autoFill = true;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run(/*real_window=*/true);
  run.Start(server.port());
  const auto start = run.hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2", 15000)) << server.Log();
  std::optional<XWindow> window;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (window = FindWindowOf(pid)).has_value(); }, kPatience));
  // Once the window has settled: two captures a moment apart agree.
  std::vector<uint32_t> pixels, settled;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        settled = pixels;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels) &&
               pixels == settled;
      },
      kPatience));
  EXPECT_FALSE(WritePng(run.hall, pixels, *window, "vemo-game-display-table.png").empty());

  // Maximized on the 1280-wide screen: a side panel of 282 at the right, 4 pixels inside.
  const int panel_left = window->width - 4 - 282, panel_right = window->width - 4;
  // The score bar's weave, dark green, somewhere in the panel's upper half.
  const int score = Count(pixels, *window, panel_left, 25, panel_right, window->height / 2,
                          [](int r, int g, int b) {
                            return r >= 18 && r <= 36 && g >= 60 && g <= 80 && b >= 44 && b <= 62;
                          });
  EXPECT_GT(score, 3000) << "the score bar";
  // The felt is green over most of the table.
  const int felt = Count(pixels, *window, 4, 25, panel_left - 10, window->height - 4,
                         [](int r, int g, int b) { return g > r + 20 && g > b + 10; });
  EXPECT_GT(felt, (panel_left - 14) * (window->height - 29) / 2) << "the felt";
  EXPECT_EQ(run.ClientLog().find("因故障关闭"), std::string::npos);
}

}  // namespace
}  // namespace e2e
