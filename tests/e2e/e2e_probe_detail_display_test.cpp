// The player detail panel of the frame probe (vemo-frame) in a real SDL window on the X
// server (ctest runs it under its own Xvfb): filled by the stand-in hall's player record
// (type 7) and shown at the pointer, then filled by the server's match player notice and
// shown beside the user list. Each time the panel's place on the window as the X server shows
// it must hold the panel's gold edge, and the window is written as a PNG to the artifact
// folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/gbk.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

constexpr uint32_t kNtfMatchPlayerInfo = 211241;

struct XWindow {
  unsigned long id = 0;
  int width = 0, height = 0;
};

struct PanelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

std::optional<PanelRect> PanelOf(const std::string& line) {
  PanelRect r;
  if (std::sscanf(line.c_str(), "%*[^=]=%d top=%d right=%d bottom=%d", &r.left, &r.top, &r.right,
                  &r.bottom) != 4) {
    return std::nullopt;
  }
  return r;
}

std::filesystem::path ArtifactDir(const HallRun& hall) {
  const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
  return folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : hall.Dir();
}

// The panel's left edge, half-way down, is the gold of its frame (0x00RRGGBB pixels).
bool ShowsPanelEdge(const std::vector<uint32_t>& pixels, const XWindow& window,
                    const PanelRect& r) {
  const int x = r.left + 1, y = (r.top + r.bottom) / 2;
  if (x < 0 || y < 0 || x >= window.width || y >= window.height) return false;
  const uint32_t p = pixels[static_cast<size_t>(y) * window.width + x];
  const int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
  return red > 150 && red > green && green > blue + 40;
}

bool WritePng(const std::vector<uint32_t>& pixels, const XWindow& window,
              const std::filesystem::path& path) {
  plat::Picture picture;
  if (!plat::AllocatePicture(&picture, window.width, window.height, 1,
                             plat::PictureLayout::kBgra)) {
    return false;
  }
  std::memcpy(picture.pixels.get(), pixels.data(), picture.pixel_bytes);
  picture.alpha = false;
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::printf("screenshot: %s\n", path.c_str());
  return !png.empty() && static_cast<bool>(out);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// A match player's detail record of 160 bytes.
std::vector<uint8_t> MatchDetail() {
  std::vector<uint8_t> body(160, 0);
  const auto word = [&](size_t at, int32_t value) { std::memcpy(&body[at], &value, 4); };
  word(0, 2002);  // user
  word(16, 1);    // character
  const std::string name = "牌友乙";
  std::memcpy(&body[20], name.data(), name.size());
  word(68, 4);  // rank tier
  word(72, 64);
  word(76, 100);
  word(80, 12);
  word(84, 8);
  word(88, 1);
  word(116, 3);
  word(120, 1);
  return body;
}

TEST(ProbeDetailDisplayE2e, TheHallsRecordAndTheMatchNoticeFillTheShownPanel) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start({kGameKeyHex})) << server.Output();
  ProbeRun run(/*real_window=*/true);
  run.Start(server.port());
  HallRun& hall = run.hall;
  const auto start = hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2", 15000)) << server.Log();
  XWindow window;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::FindX11WindowOfProcess(pid, &window.id, &window.width, &window.height);
      },
      kPatience));

  const struct {
    const char* what;
    std::function<bool()> fill;
    const char* placed;  // the probe's line of the placement
    const char* png;
  } fills[] = {
      {"the hall's record",
       [&] {
         hall.Command("detail 1001");
         return true;
       },
       "probe: ShowPlayerDetailAt user=1001", "vemo-frame-player-detail.png"},
      {"the match notice",
       [&] {
         return server.Command("notify 1001 " + std::to_string(kNtfMatchPlayerInfo) + " " +
                               Hex(MatchDetail())) == "ok";
       },
       "probe: ShowPlayerDetailBesideList user=2002 pinned=1", "vemo-frame-match-detail.png"},
  };
  for (const auto& fill : fills) {
    SCOPED_TRACE(fill.what);
    hall.Mark();
    ASSERT_TRUE(fill.fill());
    ASSERT_TRUE(hall.Expect(fill.placed));
    const auto line = hall.Expect("probe: detail panel left=");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("shown=1"), std::string::npos) << *line;
    const std::optional<PanelRect> panel = PanelOf(*line);
    ASSERT_TRUE(panel) << *line;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          return testsupport::CaptureX11Window(window.id, window.width, window.height, &pixels) &&
                 ShowsPanelEdge(pixels, window, *panel);
        },
        kPatience));
    EXPECT_TRUE(WritePng(pixels, window, ArtifactDir(hall) / fill.png));
  }
}

}  // namespace
}  // namespace e2e
