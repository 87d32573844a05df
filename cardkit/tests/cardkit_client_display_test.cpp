// The kit's test client in a real window on the X server (ctest runs it under its own Xvfb),
// drawn with the built packages, against the real vemo-server with three automatic players:
// once the start block came, the table as the server shows it is written as a PNG to the
// artifact folder, at view widths 1000, 1280 and 1600 with four chairs and with three.
// test-label: display
// test-screen: 1600x1000
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "net/conn/ksl_record.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

using kittest::KitClientView;
using kittest::KitTestClient;

struct Table {
  int chairs, width, height;
};

class KitClientDisplayTest : public ::testing::TestWithParam<Table> {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "none", 1);
    width_ = GetParam().width, height_ = GetParam().height;
    ASSERT_TRUE(host_.Create("牌桌", 0, 0, plat::RECT{0, 0, width_, height_}, plat::kNoWindow));
    plat::SetMainWindow(&backend_);
    auto* resources = new CResourceModule;
    root_ = new CEntity;
    ASSERT_NE(host_.Start(root_, resources), 0u);
    ASSERT_TRUE(host_.CanDraw());
    for (const char* package : kittest::kKitPackages) {
      // The folder's name is UTF-8, the package's GBK.
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      ASSERT_GT(resources->LoadPackageFile(path), 0) << plat::GbkToUtf8(path);
    }
    paint_ = static_cast<CGdiPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
    paint_->Clear(0x00306838);  // the felt the frame lays under the table

    conntest::StandinConfig config;
    config.keyHex = root_dir_.KeyHex();
    config.autoFill = true;
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    client_.chairs = GetParam().chairs;
    view_ = new KitClientView(client_.data);
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, width_, height_});
    client_.Attach(view_);
  }
  void TearDown() override {
    client_.connection.Close();
    // The notifications left (the window's own messages never end).
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, plat::WM_KSL_MESSAGE, plat::WM_KSL_MESSAGE,
                             plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
    plat::SetMainWindow(nullptr);
  }

  // The window's messages and the connection's notifications until the condition holds or
  // 10 s have passed.
  bool Pump(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        if (auto message = plat::TakePayload<KslMessage>(msg)) {
          client_.notify.OnNotify(message->record.Code(), message->record.data.get(),
                                  static_cast<size_t>(message->record.length));
        } else {
          plat::DispatchMessage(msg);
        }
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // What the X server shows of the window once it equals the composed picture; empty when it
  // never does.
  std::vector<uint32_t> Shown() {
    objects_->InvalidateAll();
    std::vector<uint32_t> shown;
    plat::RECT update;
    const bool same = Pump([&] {
      if (plat::GetUpdateRect(host_.GetHwnd(), &update)) return false;
      if (!testsupport::CaptureX11Window(backend_.GetX11Window(), width_, height_, &shown)) {
        return false;
      }
      const uint32_t* composed = paint_->GetPresentationPixels();
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != (composed[i] | 0xFF000000u)) return false;
      }
      return true;
    });
    return same ? shown : std::vector<uint32_t>{};
  }

  int width_ = 0, height_ = 0;
  conntest::HallRoot root_dir_;
  conntest::StandinServer server_;
  KitTestClient client_;
  plat::SdlWindowBackend backend_;
  CLumoraWnd host_{&backend_};
  CEntity* root_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
  CObjectModule* objects_ = nullptr;
  KitClientView* view_ = nullptr;
};

TEST_P(KitClientDisplayTest, TheTableAfterTheStartBlock) {
  const int chairs = GetParam().chairs;
  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), 1001, "我自己", 0, text)) << text << server_.Log();
  client_.connection.StartGame(text);
  ASSERT_TRUE(Pump([&] {
    if (client_.notify.starts == 0) return false;
    for (int chair = 0; chair < chairs; ++chair) {
      if (!client_.IsSeatUsed(chair)) return false;
    }
    return true;
  })) << server_.Log();
  view_->DealFromStart();  // again, with every seat known
  EXPECT_EQ(view_->CountCards(0, CARD_STATE_HAND), 25);
  for (int chair = 1; chair < chairs; ++chair) {
    EXPECT_EQ(view_->CountCards(chair, CARD_STATE_HAND), 25) << chair;
  }

  const std::vector<uint32_t> shown = Shown();
  ASSERT_FALSE(shown.empty()) << "the window never showed the composed picture";
  const std::string name = "kit_client_" + std::to_string(chairs) + "_chairs_" +
                           std::to_string(width_) + "x" + std::to_string(height_);
  const std::filesystem::path path = ArtifactDir() / (name + ".png");
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), width_, height_));
  std::cout << "screenshot: " << path.string() << "\n";
  // Every row lies inside the window.
  for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
    const CCardSprite* s = view_->GetCard(i);
    if (s->state != CARD_STATE_HAND) continue;
    EXPECT_GE(s->GetLeft(), 0) << i;
    EXPECT_LE(s->GetRight(), width_) << i;
    EXPECT_GE(s->GetTop(), 0) << i;
    EXPECT_LE(s->GetBottom(), height_) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, KitClientDisplayTest,
                         ::testing::Values(Table{4, 1000, 700}, Table{4, 1280, 800},
                                           Table{4, 1600, 900}, Table{3, 1280, 800}),
                         [](const ::testing::TestParamInfo<Table>& p) {
                           return std::to_string(p.param.chairs) + "Chairs" +
                                  std::to_string(p.param.width);
                         });

}  // namespace
