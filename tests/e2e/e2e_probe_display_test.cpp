// The frame probe (vemo-frame) in a real SDL window on the X server (ctest runs it under its
// own Xvfb), started by the real vemo-hall with the real vemo-server: it enters, a chat line
// typed into its chat field through the X server reaches the other player at the table, a
// forced exit asked through the window's reason box ends it once the other player agrees, and
// the window's pictures as the X server shows them are written as PNGs to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include "platform/time/chrono.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

using namespace std::chrono_literals;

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
  // The server logs the entry before the probe reads its answer: what is clicked waits for
  // the probe at the table.
  ASSERT_TRUE(run.hall.Expect("probe: OnEnterWaitingTable"));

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

// Writes the window's pixels as a PNG to the artifact folder; its path, or "" when it failed.
std::string WriteScreenshot(const HallRun& hall, const std::vector<uint32_t>& pixels,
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

// The middle of the pixels of the box's blue OK button in the area (the button face of the
// frame skin, lighter at the top), or nothing when there are too few of them.
std::optional<std::pair<int, int>> FindOkButton(const std::vector<uint32_t>& pixels,
                                                const XWindow& window, int left, int top, int right,
                                                int bottom) {
  long sx = 0, sy = 0, n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, window.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, window.width); ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * window.width + x];
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (r >= 30 && r <= 100 && g >= 100 && g <= 170 && b >= 170 && b <= 240) {
        sx += x, sy += y, ++n;
      }
    }
  }
  if (n < 200) return std::nullopt;
  return std::make_pair(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

// The probe's buttons where it last laid them out ("probe: buttons start=x,y leave=x,y").
struct ProbeButtons {
  std::pair<int, int> start, leave;
};

std::optional<ProbeButtons> LastButtons(HallRun& hall) {
  std::optional<ProbeButtons> found;
  for (const std::string& line : hall.Lines()) {
    if (line.find("probe: buttons ") == std::string::npos) continue;
    ProbeButtons b;
    if (std::sscanf(HallRun::Value(line, "start").c_str(), "%d,%d", &b.start.first,
                    &b.start.second) == 2 &&
        std::sscanf(HallRun::Value(line, "leave").c_str(), "%d,%d", &b.leave.first,
                    &b.leave.second) == 2) {
      found = b;
    }
  }
  return found;
}

// A player who leaves a running game asks the others: the close of the window opens the
// reason box, the typed reason (cut at 60 bytes) reaches the other player, whose consent the
// server relays, and the window shows it and ends by itself.
TEST(ProbeDisplayE2e, AForcedExitAskedInTheWindowEndsItOnceTheOtherPlayerAgrees) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinServer server;
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.autoFill = true;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  server_test::TestClient other(server.port(), KeyBytes(), {2002, 1, 3, 0, false});
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.Enter().ok);
  ProbeRun run(/*real_window=*/true);
  run.Start(server.port());
  const auto start = run.hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2", 15000)) << server.Log();
  // The server logs the entry before the probe reads its answer: what is clicked waits for
  // the probe at the table.
  ASSERT_TRUE(run.hall.Expect("probe: OnEnterWaitingTable"));
  std::optional<XWindow> window;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (window = FindWindowOf(pid)).has_value(); }, kPatience));

  // Both players start; the automatic players fill the other chairs and the deal begins. The
  // probe tells where its buttons are each time the panel lays them out.
  ASSERT_TRUE(run.hall.Expect("probe: buttons "));
  const auto buttons = LastButtons(run.hall);
  ASSERT_TRUE(buttons) << "no layout of the buttons";
  ASSERT_TRUE(testsupport::SendX11Click(window->id, buttons->start.first, buttons->start.second));
  ASSERT_TRUE(other.Tell(201160, other.Head(16)));
  ASSERT_TRUE(server.WaitForLog("every chair started, the deal begins", 15000)) << server.Log();

  // The leave button closes the window, which asks for a reason.
  ASSERT_TRUE(testsupport::SendX11Click(window->id, buttons->leave.first, buttons->leave.second));
  std::vector<uint32_t> pixels;
  // The start button sits 8 pixels and half its 72 inside the panel's left edge.
  const int panel_left = buttons->start.first - 8 - 36;
  const int table_x = (4 + panel_left - 6) / 2, table_y = window->height / 2;
  std::optional<std::pair<int, int>> ok;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels) &&
               (ok = FindOkButton(pixels, *window, table_x - 200, table_y, table_x, table_y + 250));
      },
      kPatience));
  // The field lies over the button row: its middle 47 pixels above the buttons' middle,
  // over the box's middle 42 pixels right of the OK button's.
  ASSERT_TRUE(testsupport::SendX11Click(window->id, ok->first + 42, ok->second - 47));
  const std::string typed = "my family calls me home now so sorry to leave this table early today";
  ASSERT_GT(typed.size(), 60u);
  ASSERT_TRUE(testsupport::SendX11Text(window->id, typed));
  std::this_thread::sleep_for(500ms);  // the typed text is drawn
  ASSERT_TRUE(testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels));
  EXPECT_NE(WriteScreenshot(run.hall, pixels, *window, "vemo-frame-display-exit-reason.png"), "");
  ASSERT_TRUE(testsupport::SendX11Click(window->id, ok->first, ok->second));

  // The other player hears the request with the reason, cut to 60 bytes, and agrees.
  const auto asked = other.WaitFor(201212, static_cast<int>(kPatience.count()));
  ASSERT_TRUE(asked);
  EXPECT_EQ(server_test::WordAt(asked->data, 0), 1001);
  EXPECT_EQ(server_test::TextAt(asked->data, 20, 64), typed.substr(0, 60));
  ASSERT_TRUE(other.Ask(201213, other.Head(40).Word(16, 1001).Word(20, 1)).ok);
  std::this_thread::sleep_for(1500ms);  // the consent's notice is drawn
  if (testsupport::CaptureX11Window(window->id, window->width, window->height, &pixels)) {
    WriteScreenshot(run.hall, pixels, *window, "vemo-frame-display-exit-agreed.png");
  }
  // The notice answers by itself after its 10 seconds: the window leaves the table and ends.
  EXPECT_TRUE(run.hall.Expect("probe-exit status=", std::chrono::milliseconds(20000)))
      << server.Log();
}

}  // namespace
}  // namespace e2e
