// The kit's test client in a real window on the X server (ctest runs it under its own Xvfb),
// drawn with the built packages, in an auction room of the real vemo-server with three
// automatic players: the bidding box after the own bid and the passes, and the banker's
// call-trump box with hearts chosen; beside a narrower table, the card side panel with its
// score bar, user list and chat, the recorder's replay-saved notice in the chat once the
// server played the deal to its result. Each is written as a PNG to the artifact folder.
// test-label: display
// test-screen: 1000x700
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
#include "cardkit/panel/card_sub_system.h"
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
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "frame/ui_messages.h"
#include "net/conn/ksl_record.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "rules/card_model.h"
#include "rules/trick_rules.h"

namespace {

using kittest::KitClientView;
using kittest::KitTestClient;

// The card side panel with its own bars and chat box; the notices it is sent, logged.
class NoticePanel : public CCardSubSystem {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_SUBSYS_ADD_NOTICE && msg.p1 != 0) {
      notices.emplace_back(reinterpret_cast<const char*>(msg.p1));
    }
    return CCardSubSystem::OnMessage(msg);
  }
  std::vector<std::string> notices;
};

// A frame whose side panel is the card table's.
class PanelFrame : public RecordingGameFrame {
 public:
  void CreateChildPanels() override {
    panel = new NoticePanel;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  NoticePanel* panel = nullptr;
};

class AuctionDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "none", 1);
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
    // The chat box's own package.
    const std::string chat = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + "聊天框资源包.lmr";
    ASSERT_GT(resources->LoadPackageFile(chat), 0);
    paint_ = static_cast<CGdiPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
    paint_->Clear(0x00306838);  // the felt the frame lays under the table

    conntest::StandinConfig config;
    config.keyHex = root_dir_.KeyHex();
    config.autoFill = true;
    config.seed = 3;  // deals the client a spade level card
    config.extraIni = "Auction=1\n";
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    view_ = new KitClientView(client_.data);
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, width_, height_});
    client_.Attach(view_);
    client_.notify.auction = true;
    // The kit's handler tells the view the frame holds.
    auto* frame = new RecordingGameFrame;
    objects_->AddObject(frame, nullptr);
    frame->AttachMainGame(view_);
    client_.frame = frame;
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

  // The window as the X server shows it, written as a PNG to the artifact folder.
  void Screenshot(const std::string& name) {
    paint_->Clear(0x00306838);  // the felt: nothing else paints where a hidden box was
    const std::vector<uint32_t> shown = Shown();
    ASSERT_FALSE(shown.empty()) << "the window never showed the composed picture";
    const std::filesystem::path path = ArtifactDir() / (name + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), width_, height_));
    std::cout << "screenshot: " << path.string() << "\n";
  }
  void SendPhaseEvent() {
    view_->OnMessage(MakeObjectMessage(view_->GetId(), view_->GetPhaseEvent()));
  }

  int width_ = 1000, height_ = 700;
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

TEST_F(AuctionDisplayTest, TheBiddingBoxAndTheCallTrumpBox) {
  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), 1001, "我自己", 0, text)) << text << server_.Log();
  client_.connection.StartGame(text);
  ASSERT_TRUE(Pump([&] {
    if (client_.notify.starts == 0) return false;
    for (int chair = 0; chair < 4; ++chair) {
      if (!client_.IsSeatUsed(chair)) return false;
    }
    return true;
  })) << server_.Log();
  view_->DealFromStart();  // again, with every seat known
  view_->LayBottom();
  for (int chair = 0; chair < 4; ++chair) view_->GetChairBoard(chair)->HideReady();

  // The own bid of 160, then the three passes and the auction's end.
  SendPhaseEvent();
  for (int i = 0; i < 6; ++i) view_->OnBidUp();
  view_->OnBidConfirm();
  ASSERT_TRUE(Pump([&] {
    return client_.data.GetStatus() == (TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  })) << server_.Log();
  EXPECT_EQ(client_.data.GetBanker(), 0);
  for (int chair = 1; chair < 4; ++chair) EXPECT_EQ(view_->HasChairBid(chair), 1) << chair;
  Screenshot("auction_bid_box_window");

  // The banker known, the client marks it and puts the bidding box away, as a game does.
  view_->ShowBankerMarks();
  SendPhaseEvent();
  view_->OnCallTrumpHearts();
  int raised = 0;
  for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
    const CCardSprite* s = view_->GetCard(i);
    if (s->state == CARD_STATE_HAND && s->chair == 0 && s->raised != 0) {
      ++raised;
      EXPECT_EQ(CardFnSuit(s->card, 0), SUIT_HEARTS) << s->card;
    }
  }
  EXPECT_GT(raised, 0);
  Screenshot("auction_call_trump_box_window");
}

TEST_F(AuctionDisplayTest, TheSidePanelWithTheReplaySavedNotice) {
  // The table leaves the window's right quarter to the side panel.
  constexpr int kPanelLeft = 750;
  view_->SetRect({0, 0, kPanelLeft, height_});
  auto* frame = new PanelFrame;
  objects_->AddObject(frame, nullptr);
  frame->AttachMainGame(view_);
  client_.frame = frame;
  NoticePanel* panel = frame->panel;
  ASSERT_NE(panel, nullptr);
  panel->SetRect({kPanelLeft, 0, width_, height_});
  ASSERT_NE(panel->GetScoreBar(), nullptr);
  ASSERT_NE(panel->GetChatBox(), nullptr);
  view_->CreateReplayBoard();
  ASSERT_NE(view_->GetReplayBoard(), nullptr);

  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), 1001, "我自己", 0, text)) << text << server_.Log();
  plat::CopyField(client_.Room().serverName, sizeof client_.Room().serverName, "一区");
  plat::CopyField(client_.Room().roomName, sizeof client_.Room().roomName, "叫分房");
  panel->OnEnterTable();  // the welcome line, as the frame shows it at the table
  ASSERT_EQ(server_.Command("autoplay 1001"), "ok");
  client_.connection.StartGame(text);
  ASSERT_TRUE(Pump([&] { return client_.notify.starts > 0; })) << server_.Log();
  ASSERT_TRUE(Pump([&] { return client_.notify.results > 0; })) << server_.Log();
  const auto saved =
      std::count_if(panel->notices.begin(), panel->notices.end(), [](const std::string& n) {
        return n.find("游戏录像已保存到<url_text=") != std::string::npos;
      });
  EXPECT_EQ(saved, 1);
  view_->ShowBankerMarks();  // the bidding box put away, as a game does once the bank is known
  Screenshot("auction_side_panel_replay_saved_window");
}

}  // namespace
