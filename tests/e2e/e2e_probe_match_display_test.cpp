// The tournament's screens of the frame probe (vemo-frame) in a real SDL window on the X
// server (ctest runs it under its own Xvfb), the real vemo-hall starting it in match mode and
// the real vemo-server playing the match in room 1 on a scaled clock: the sign-up offer, the
// waiting table (its countdown under the sign-up's board) and the match list filled by a
// ranking, the begin banner and the result dialog over the dim layer; the system-cancel
// badge when too few signed up (under the sign-up's board); and the match-over badge of an
// enter reply, which nothing covers. Each is written as a PNG to the artifact folder once the
// window shows it changed from the screen before.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/image/image_files.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

using server_test::Body;

constexpr uint32_t kNtfRanking = 211170, kNtfResult = 211191;

struct XWindow {
  unsigned long id = 0;
  int width = 0, height = 0;
};

std::filesystem::path ArtifactDir(const HallRun& hall) {
  const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
  return folder != nullptr && *folder != 0 ? std::filesystem::path(folder) : hall.Dir();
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

// Eight players, the own user 1001 first, the leading three, two of them out.
std::vector<uint8_t> Ranking() {
  const struct {
    int user, score, rank, status, out;
    const char* name;
  } rows[] = {{1001, 1520, 12, 0, 0, "我自己"}, {2001, 3260, 1, 0, 0, "东风破"},
              {2002, 3010, 2, 0, 0, "南山客"},  {2005, 2875, 3, 0, 0, "西窗烛"},
              {2006, 2440, 4, 0, 0, "北斗星"},  {2003, 2210, 5, -1, 1, "春眠"},
              {2004, 1980, 6, -4, 1, "夏至"},   {2007, 1760, 7, 0, 0, "秋水长天"}};
  Body body(24 + 64 * 8);
  body.Word(4, 8).Word(8, 3).Word(12, 40).Word(20, 1);
  for (int i = 0; i < 8; ++i) {
    const size_t at = 24 + 64 * i;
    body.Word(at, rows[i].user)
        .Word(at + 4, rows[i].score)
        .Word(at + 12, rows[i].rank)
        .Word(at + 16, rows[i].status)
        .Word(at + 20, rows[i].out)
        .Text(at + 32, rows[i].name);
  }
  return body.bytes();
}

// Third of 40 with award 7.
std::vector<uint8_t> Result() {
  return Body(224)
      .Word(12, 1001)
      .Word(16, 3)
      .Word(20, 3)
      .Word(24, 30)
      .Word(28, 5)
      .Word(32, 2000)
      .Word(36, 7)
      .Text(44, "金牌奖杯")
      .bytes();
}

TEST(ProbeMatchDisplayE2e, TheTournamentsScreensAsTheXServerShowsThem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  // 25 hours and a minute of the match clock to the start, passing in 12 s.
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=90060\n"
      "ClockScale=7505\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run(/*real_window=*/true, /*stay=*/false);
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), {{"Match", "Mode", "1"},
                            {"Match", "Name", "新春杯"},
                            {"Match", "AwardUrl", "http://award.example/m?u=1"},
                            {"Match", "FeeType", "1"},
                            {"Match", "Fee", "500"}});
  HallRun& hall = run.hall;
  const auto start = hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));

  XWindow window;
  std::vector<uint32_t> before;
  // The window, once it shows something other than the screen before, a moment after the
  // step.
  const auto shoot = [&](const char* png, int delay_ms = 600) {
    std::vector<uint32_t> pixels;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          return testsupport::CaptureX11Window(window.id, window.width, window.height, &pixels) &&
                 pixels != before;
        },
        kPatience))
        << png;
    if (pixels.size() != size_t(window.width) * window.height) return;
    EXPECT_TRUE(WritePng(pixels, window, ArtifactDir(hall) / png));
    before = pixels;
  };
  const auto push = [&](uint32_t code, const std::vector<uint8_t>& body) {
    return server.Command("notify 1001 " + std::to_string(code) +
                          (body.empty() ? "" : " " + Hex(body))) == "ok";
  };

  // A probe in a real window lists its calls only to itself: the server's log tells the steps.
  const std::string entered = "user 1001 entered the match of room 1: ";
  ASSERT_TRUE(server.WaitForLog(entered + "210521", 15000)) << server.Log();
  // Found once the enter's wait box has gone: the main window is the probe's only one then.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::FindX11WindowOfProcess(pid, &window.id, &window.width, &window.height);
      },
      kPatience));
  shoot("vemo-frame-match-signup.png");

  hall.Step("signup");
  ASSERT_TRUE(server.WaitForLog(entered + "210500", 15000)) << server.Log();
  ASSERT_TRUE(push(kNtfRanking, Ranking()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the digits roll
  shoot("vemo-frame-match-waiting.png");

  ASSERT_TRUE(server.WaitForLog("the match of room 1 starts with 1 players", 30000))
      << server.Log();
  shoot("vemo-frame-match-begin.png", 200);  // the banner fades over 1.5 s
  ASSERT_TRUE(server.WaitForLog("is ready for match", 15000)) << server.Log();

  ASSERT_TRUE(push(kNtfResult, Result()));
  std::this_thread::sleep_for(std::chrono::milliseconds(4000));  // the end animation first
  shoot("vemo-frame-match-result.png");
}

TEST(ProbeMatchDisplayE2e, TheSystemCancelBadgeAsTheXServerShowsIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=36000\n"
      "ClockScale=3600\nMinPlayers=2\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run(/*real_window=*/true, /*stay=*/false);
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), {{"Match", "Mode", "1"}, {"Match", "Name", "新春杯"}});
  HallRun& hall = run.hall;
  const auto start = hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("user 1001 entered the match of room 1: 210521", 15000))
      << server.Log();
  XWindow window;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::FindX11WindowOfProcess(pid, &window.id, &window.width, &window.height);
      },
      kPatience));
  hall.Step("signup");
  ASSERT_TRUE(server.WaitForLog("the match of room 1 is cancelled", 30000)) << server.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(testsupport::CaptureX11Window(window.id, window.width, window.height, &pixels));
  ASSERT_EQ(pixels.size(), size_t(window.width) * window.height);
  EXPECT_TRUE(WritePng(pixels, window, ArtifactDir(hall) / "vemo-frame-match-cancel-badge.png"));
}

// The enter's reply says the match is over: the badge alone on the table.
TEST(ProbeMatchDisplayE2e, TheMatchOverBadgeAsTheXServerShowsIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.extraIni = "Match=1\n[Match]\nId=7\nName=新春杯\nStartOffset=36000\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ASSERT_EQ(server.Command("answer 201220 210534"), "ok");
  ProbeRun run(/*real_window=*/true, /*stay=*/false);
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), {{"Match", "Mode", "1"}, {"Match", "Name", "新春杯"}});
  HallRun& hall = run.hall;
  const auto start = hall.Expect("client: start pid=");
  ASSERT_TRUE(start);
  const long pid = std::stol(HallRun::Value(*start, "pid"));
  ASSERT_TRUE(server.WaitForLog("answered 210534 as the control says", 15000)) << server.Log();
  XWindow window;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return testsupport::FindX11WindowOfProcess(pid, &window.id, &window.width, &window.height);
      },
      kPatience));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the badge is drawn
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(testsupport::CaptureX11Window(window.id, window.width, window.height, &pixels));
  ASSERT_EQ(pixels.size(), size_t(window.width) * window.height);
  EXPECT_TRUE(WritePng(pixels, window, ArtifactDir(hall) / "vemo-frame-match-over-badge.png"));
}

}  // namespace
}  // namespace e2e
