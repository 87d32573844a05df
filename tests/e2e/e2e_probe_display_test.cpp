// The frame probe (vemo-frame) in a real SDL window on the X server (ctest runs it under its
// own Xvfb), started by the real vemo-hall with the real vemo-server: it enters, a chat line
// typed into its chat field through the X server reaches the other player at the table, and
// the window's picture as the X server shows it is written as a PNG to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/tests/support/x11_input.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

constexpr uint32_t kNtfChat = 201210;
constexpr size_t kChatTextOffset = 48;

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

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> key;
  const std::string hex = kGameKeyHex;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

// The side panel's width at least (250, or 282 maximized), its right edge 4 pixels inside the
// window, and the input bar's height at its foot.
constexpr int kPanelWidth = 250;
constexpr int kPanelMargin = 4;
constexpr int kInputBarHeight = 62;
constexpr int kTitleHeight = 25;

// The pixels of the side panel above its input bar (whose caret blinks): the probe's list and
// the chat.
std::vector<uint32_t> ListOf(const std::vector<uint32_t>& pixels, const XWindow& window) {
  std::vector<uint32_t> list;
  const int bottom = window.height - kPanelMargin - kInputBarHeight;
  for (int y = kTitleHeight; y < bottom; ++y) {
    for (int x = window.width - kPanelWidth + 8; x < window.width - 8; ++x) {
      list.push_back(pixels[static_cast<size_t>(y) * window.width + x]);
    }
  }
  return list;
}

std::filesystem::path ArtifactDir(const HallRun& hall) {
  const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
  return folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : hall.Dir();
}

TEST(ProbeDisplayE2e, AChatLineTypedIntoTheWindowReachesTheTable) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start({kGameKeyHex})) << server.Output();
  // The other player at the table, there before the probe: it hears the chat the server
  // relays.
  server_test::TestClient other(server.port(), KeyBytes(), {2002, 1, 3, 0, false});
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.Enter().ok);
  ProbeRun run(/*real_window=*/true);
  run.Start(server.port());
  const auto start = run.hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2", 15000)) << server.Log();

  std::optional<XWindow> window;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (window = FindWindowOf(pid)).has_value(); }, kPatience));
  // The chat field: the input bar's edit line, 18 pixels above the panel's foot.
  const int field_x = window->width - 120;
  const int field_y = window->height - kPanelMargin - 18;
  ASSERT_TRUE(testsupport::SendX11Click(window->id, field_x, field_y));
  std::vector<uint32_t> before;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::CaptureX11Window(window->id, window->width, window->height, &before);
      },
      kPatience));
  ASSERT_TRUE(testsupport::SendX11Text(window->id, "hello table 7"));
  const auto chat = other.WaitFor(kNtfChat, static_cast<int>(kPatience.count()));
  ASSERT_TRUE(chat);
  EXPECT_EQ(server_test::TextAt(chat->data, kChatTextOffset, 80), "hello table 7");
  EXPECT_EQ(server_test::WordAt(chat->data, 0), 1001);

  // The window as the X server shows it, once the panel's list drew the lines of the chat.
  std::vector<uint32_t> pixels;
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels) &&
               ListOf(pixels, *window) != ListOf(before, *window);
      },
      kPatience));
  // Then once the panel has settled: two captures a moment apart agree.
  std::vector<uint32_t> settled;
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        settled = pixels;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels) &&
               ListOf(pixels, *window) == ListOf(settled, *window);
      },
      kPatience));
  plat::Picture picture;
  ASSERT_TRUE(plat::AllocatePicture(&picture, window->width, window->height, 1,
                                    plat::PictureLayout::kBgra));
  std::memcpy(picture.pixels.get(), pixels.data(), picture.pixel_bytes);
  picture.alpha = false;
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  const std::filesystem::path path = ArtifactDir(run.hall) / "vemo-frame-display-chat.png";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  EXPECT_TRUE(!png.empty() && out) << path;
  std::printf("screenshot: %s\n", path.c_str());
}

}  // namespace
}  // namespace e2e
