// End to end in a real window (ctest runs it under its own Xvfb): the replay maker records two
// deals of the stand-in server with three automatic players; a replay board with the built
// replay skin loads the file, plays it at full speed into the frame's notification chain (the
// seat notices reaching the GameFrame in the order of the file), seeks to the middle and back
// to the start. Screenshots of the board idle, after playing and after the seek, as X shows
// them, are written as PNGs to the artifact folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "tools/replay_maker/replay_maker.h"

namespace {

constexpr int kWidth = 440, kHeight = 90;
constexpr uint32_t kPlayerSeated = 211011;
const char* const kKeyHex = "00112233445566778899aabbccddeeff";

using testsupport::PumpUntil;

class SeatOrderHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    ++count;
    return CNotifyHandler::OnNotify(code, data, length);
  }
  int count = 0;
};

class ReplayApp : public TestApp {
 public:
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  SeatOrderHandler handler;
};

class BareGameFrame : public RecordingGameFrame {
 public:
  int OnCreate() override {
    SetName("GameFrame");
    return 0;
  }
};

TEST(ReplayMakerDisplay, RecordedDealsPlayInTheBoardOfARealWindow) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "none", 1);
  testsupport::TempProgramDir dir;

  conntest::StandinServer server;
  conntest::StandinConfig config;
  config.keyHex = kKeyHex;
  config.autoFill = true;
  config.thinkMs = 4;  // deals that take their time, so the middle of the file is a moment
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ASSERT_EQ(server.Command("autoplay 501"), "ok");
  std::string out, error;
  const std::string port = std::to_string(server.port());
  const char* argv[] = {"m",       "--port", port.c_str(), "--key", kKeyHex,
                        "--deals", "2",      "--out",      "f"};
  const auto options = ParseReplayMakerArgs(9, argv, &out, &error);
  ASSERT_TRUE(options) << error;
  const ReplayMakerResult made = MakeReplay(*options);
  ASSERT_EQ(made.error, "");
  const std::string path =
      dir.Write("two_deals.vrrep", std::string(made.file.begin(), made.file.end()));
  // The seat notices of the file, in its order.
  const ReplayReadResult read =
      ReadReplayFile(ReplayKind::kOrdinary, made.file.data(), made.file.size(), "vemo", 3, 1);
  ASSERT_EQ(read.refusal, ReplayRefusal::kNone);
  std::vector<std::string> seated;
  for (size_t at = read.stream.StreamStart();;) {
    const auto r = read.stream.RecordAt(at);
    if (!r) break;
    if (static_cast<uint32_t>(r->code) == kPlayerSeated && r->length >= 4) {
      int32_t user = 0;
      std::memcpy(&user, r->data, sizeof user);
      seated.push_back("OnPlayerSeated(" + std::to_string(user) + ")");
    }
    at += sizeof(ReplayRecordHead) + r->length;
  }
  ASSERT_GE(seated.size(), 3u);

  plat::SdlWindowBackend backend;
  CLumoraWnd host{&backend};
  ASSERT_TRUE(host.Create("录像", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
  plat::SetMainWindow(&backend);
  auto* resources = new CResourceModule;
  ASSERT_NE(host.Start(new CEntity, resources), 0u);
  ASSERT_TRUE(host.CanDraw());
  ASSERT_GT(resources->LoadPackageFile(std::string(VEMO_SKIN_DIR) + "/replay.lmr"), 0);
  auto* paint = static_cast<CGdiPaintModule*>(host.GetCore().GetModule(MODULE_ID_PAINT));
  auto* objects = static_cast<CObjectModule*>(host.GetCore().GetModule(MODULE_ID_OBJECT));
  paint->Clear(0x003A5A2E);

  ReplayApp app;
  auto* frame = new BareGameFrame;
  objects->AddObject(frame, nullptr);
  app.frame = frame;
  auto* board = new CReplayBoard;
  objects->AddObject(board, nullptr);
  board->SetMaxDelay(1);  // full speed
  board->SetPosition(kWidth / 2.0, kHeight / 2.0);
  board->Show();
  board->Redraw();

  const auto screenshot = [&](const char* name) {
    objects->InvalidateAll();
    const uint32_t* composed = paint->GetPresentationPixels();
    std::vector<uint32_t> shown;
    plat::RECT update;
    EXPECT_TRUE(PumpUntil([&] {
      if (plat::GetUpdateRect(host.GetHwnd(), &update)) return false;
      if (!testsupport::CaptureX11Window(backend.GetX11Window(), kWidth, kHeight, &shown)) {
        return false;
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != (composed[i] | 0xFF000000u)) return false;
      }
      return true;
    })) << name
        << ": the window never showed the composed picture";
    const std::filesystem::path png = ArtifactDir() / (std::string(name) + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(png, shown.data(), kWidth, kHeight));
    std::cout << "screenshot: " << png.string() << "\n";
  };
  screenshot("replay_board_idle");

  board->LoadFile(path.c_str());
  ASSERT_TRUE(app.IsReplayMode());
  frame->calls.clear();
  app.handler.count = 0;
  board->SendMessage(MakeObjectMessage(board->GetId(), UIMSG_REPLAY_PLAY));
  const int total = read.stream.RecordCount();
  EXPECT_TRUE(PumpUntil([&] { return board->GetStep() == total; }, std::chrono::seconds(30)))
      << "played " << board->GetStep() << " of " << total;
  EXPECT_EQ(app.handler.count, total - 1);  // the first one came with the loading
  std::vector<std::string> seen;
  for (const std::string& call : frame->calls) {
    if (call.rfind("OnPlayerSeated(", 0) == 0) seen.push_back(call);
  }
  // The loading played the first record; the rest arrive in the file's order.
  std::vector<std::string> want(seated.begin(), seated.end());
  if (!want.empty() && seen.size() + 1 == want.size()) want.erase(want.begin());
  EXPECT_EQ(seen, want);
  screenshot("replay_board_played");
  // The stop image stays after the last record until pressed; then seek by hand.
  EXPECT_TRUE(board->IsPlaying());
  board->SendMessage(MakeObjectMessage(board->GetId(), UIMSG_REPLAY_PLAY));
  EXPECT_FALSE(board->IsPlaying());

  double middle = 0.5;
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&middle)));
  const int middle_step = board->GetStep();
  EXPECT_GT(middle_step, 0);
  EXPECT_LT(middle_step, total);
  EXPECT_LE(board->GetCurrentTime(), read.stream.TotalMs() / 2);
  screenshot("replay_board_middle");
  double start = 0;
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&start)));
  EXPECT_EQ(board->GetStep(), 0);
  plat::SetMainWindow(nullptr);
}

}  // namespace
