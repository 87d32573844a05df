// The kit's test client in a real window on the X server (ctest runs it under its own Xvfb),
// drawn with the built packages, against the real vemo-server with three automatic players:
// once the start block came, the table as the server shows it is written as a PNG to the
// artifact folder, at view widths 1000, 1280 and 1600 with four chairs and with three. A whole
// deal, the server playing the own chair too, runs through the kit's card-table rows: each
// play flies to its slot and the clock follows the server's next chair, the tricks' points
// rise and the point cards that count go to the winners, the result opens the result box.
// test-label: display
// test-screen: 1600x1000
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "rules/card_model.h"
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
#include "platform/time/clock.h"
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
    config.thinkMs = thinkMs_;
    ASSERT_TRUE(server_.Start(config)) << server_.Output();
    client_.chairs = GetParam().chairs;
    view_ = MakeView();
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, width_, height_});
    client_.Attach(view_);
  }
  virtual KitClientView* MakeView() { return new KitClientView(client_.data); }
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
  int thinkMs_ = -1;  // the server's automatic players' think time; below 0 its own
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

// The kit's client through a whole deal: the server plays the own chair too (its control's
// autoplay) and the kit's card-table rows handle the notifications. Each trick's points rise
// from its winner and, when they count, its point cards go to the winner's auxiliary sprites;
// the result opens the result box. Screenshots of the start, a trick in flight, a score gain
// and the result.

// A board that keeps its last auto-play mark.
class MarkBoard : public kittest::ViewBoard {
 public:
  void ShowAutoPlay(int flag) override {
    mark = flag;
    CPlayerBoard::ShowAutoPlay(flag);
  }
  int mark = 0;
};

class KitDealView : public KitClientView {
 public:
  using KitClientView::KitClientView;
  int Mark(int chair) { return static_cast<MarkBoard*>(GetChairBoard(chair))->mark; }
  int GetAuxSpriteCount() override { return 60; }
  void OnPlayStart(const void* /*data*/) override { OnPlayPhase(); }
  void OnCardsPlayed(const void* data) override {
    PlayRecord record;
    std::memcpy(&record, data, sizeof record);
    // The play before has landed where its slot is, or has been collected since.
    for (const CCardSprite* s : flying) {
      if (s->state != CARD_STATE_PLAYED) continue;
      EXPECT_EQ(s->moving, 0) << "play " << plays;
      const CardPoint to = const_cast<CCardSprite*>(s)->GetPlayedPos();
      EXPECT_NEAR(s->GetX(), to.x, 1) << "play " << plays;
      EXPECT_NEAR(s->GetY(), to.y, 1) << "play " << plays;
      ++landed;
    }
    flying.clear();
    CCardTableView::OnCardsPlayed(data);
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      if (GetCard(i)->moving != 0) flying.push_back(GetCard(i));
    }
    ++plays;
    playedAt = plat::GetTickCount();
    // The clock follows the server's next chair and its seconds.
    const int seconds = record.words44[(76 - 44) / 4];
    if (record.nextChair >= 0 && record.nextChair < 4 && seconds > 0) {
      EXPECT_EQ(TableData()->GetCurrentChair(), record.nextChair) << "play " << plays;
      EXPECT_EQ(GetClock()->GetValue(), seconds) << "play " << plays;
      ++clocked;
    }
    for (int i = 0; i < record.play.cardCount && i < kPlayGroupCards; ++i) {
      if (record.play.cards[i] >= 0) trick.push_back(record.play.cards[i]);
    }
    if (record.trickDone != 1) return;
    std::vector<int> points;
    for (const int card : trick) {
      if (g_CardFunctions.score(card, 0) > 0) points.push_back(card);
    }
    trick.clear();
    // Only the points a winner collects count (the banker's side collects none).
    if (record.points > 0 && !points.empty()) {
      AddScoreCards(record.winner, points.data(), int(points.size()));
    }
    ShowScoreGain(record.winner, record.points);
    announced += record.points;
    if (record.points > 0 && gainedAt == 0) gainedAt = plat::GetTickCount();
  }
  void OnResult() override {
    KitClientView::OnResult();
    OnCheckResult();
  }
  CTableData* TableData() { return GetPlatformApp()->GetGameData(); }

  std::vector<const CCardSprite*> flying;
  std::vector<int> trick;

 protected:
  CPlayerBoard* NewPlayerBoard() override { return new MarkBoard; }

 public:
  int plays = 0, landed = 0, clocked = 0, announced = 0;
  uint32_t playedAt = 0, gainedAt = 0;
};

class KitClientDealDisplayTest : public KitClientDisplayTest {
 protected:
  void SetUp() override {
    thinkMs_ = 300;  // the cards land before the next play comes
    KitClientDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;

    // The result box the game would make, a plain plate here.
    box_ = view_->CreateCanvas(360, 140, 0x00402810);
    box_->SetName("游戏结果框");
    box_->SetZ(20000);
    box_->SetPosition(width_ / 2.0, height_ / 2.0);
    box_->Hide();
  }
  // The composed picture (the engine's own, while things move) as a PNG in the artifacts.
  void SaveComposed(const std::string& name) {
    const uint32_t* composed = paint_->GetPresentationPixels();
    std::vector<uint32_t> pixels(composed, composed + size_t(width_) * height_);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    SavePng(name, pixels);
  }
  void SavePng(const std::string& name, const std::vector<uint32_t>& pixels) {
    const std::filesystem::path path = ArtifactDir() / (name + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(path, pixels.data(), width_, height_));
    std::cout << "screenshot: " << path.string() << "\n";
  }

  KitClientView* MakeView() override { return deal_ = new KitDealView(client_.data); }

  KitDealView* deal_ = nullptr;
  CCanvas* box_ = nullptr;
};

TEST_P(KitClientDealDisplayTest, AWholeDealThroughTheKitsNotifications) {
  // With VEMO_FUZZ_SEED_DIR set, the card table's notifications of the deal become seeds of
  // the kit's notification fuzz target: a byte 0x80, the code, the body.
  const char* seeds = getenv("VEMO_FUZZ_SEED_DIR");
  std::map<uint32_t, int> seeded;  // at most four of each code
  if (seeds != nullptr) {
    client_.notify.onNotify = [&](uint32_t code, const void* data, size_t length) {
      int& n = seeded[code];
      if (n >= 4) return;
      std::ofstream out(
          std::filesystem::path(seeds) / (std::to_string(code) + "_" + std::to_string(n++)),
          std::ios::binary);
      const char head = static_cast<char>(0x80);
      out.write(&head, 1);
      out.write(reinterpret_cast<const char*>(&code), 4);
      if (data != nullptr) out.write(static_cast<const char*>(data), std::streamsize(length));
    };
  }
  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), 1001, "我自己", 0, text)) << text << server_.Log();
  ASSERT_EQ(server_.Command("autoplay 1001"), "ok");
  client_.connection.StartGame(text);
  ASSERT_TRUE(Pump([&] {
    if (client_.notify.starts == 0) return false;
    for (int chair = 0; chair < 4; ++chair) {
      if (!client_.IsSeatUsed(chair)) return false;
    }
    return true;
  })) << server_.Log();
  view_->DealFromStart();
  view_->DrawInfoPanel();
  const std::vector<uint32_t> start = Shown();
  ASSERT_FALSE(start.empty());
  SavePng("kit_deal_start", start);

  bool inFlight = false, gained = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (client_.notify.results == 0 && std::chrono::steady_clock::now() < until) {
    Pump([&] {
      const uint32_t now = plat::GetTickCount();
      if (!inFlight && deal_->plays >= 6 && now - deal_->playedAt >= 60 && !deal_->flying.empty() &&
          deal_->flying[0]->moving != 0) {
        SaveComposed("kit_deal_trick_in_flight");
        inFlight = true;
      }
      if (!gained && deal_->gainedAt != 0 && now - deal_->gainedAt >= 200) {
        SaveComposed("kit_deal_score_gain");
        gained = true;
      }
      return client_.notify.results > 0;
    });
  }
  ASSERT_GT(client_.notify.results, 0) << "no result: " << server_.Log();
  EXPECT_TRUE(inFlight);
  EXPECT_TRUE(gained);
  // 25 cards a chair, each play one or more of them; the plays landed in their slots.
  EXPECT_GE(deal_->plays, 25);
  EXPECT_LE(deal_->plays, 100);
  EXPECT_GT(deal_->landed, 0);
  EXPECT_GT(deal_->clocked, deal_->plays / 2);
  // The point cards the winners hold are the points the tricks announced.
  int held = 0;
  for (int i = 0; i < view_->GetAuxSpriteCount(); ++i) {
    const CCardSprite* s = view_->GetAuxCard(i);
    if (s != nullptr && s->card >= 0) held += g_CardFunctions.score(s->card, 0);
  }
  EXPECT_EQ(held, deal_->announced);
  EXPECT_LE(held, 200);
  // The result box, its continue allowed now that no game runs.
  EXPECT_TRUE(box_->IsShown());
  const std::vector<uint32_t> result = Shown();
  ASSERT_FALSE(result.empty());
  SavePng("kit_deal_result", result);
}

// Auto-play by its button: the flag and the board's mark follow the server's echo, and the
// server's table state marks the chair (0x10) until the button switches it off again.
TEST_P(KitClientDealDisplayTest, AutoPlayByItsButtonMarksTheChairThroughTheEcho) {
  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), 1001, "我自己", 0, text)) << text << server_.Log();
  client_.connection.StartGame(text);
  ASSERT_TRUE(Pump([&] { return client_.notify.starts > 0; })) << server_.Log();
  view_->DealFromStart();
  CImageButton* button = view_->GetButton(CCardTableView::kAutoPlay);
  ASSERT_NE(button, nullptr);
  const auto flags = [&] {
    EXPECT_TRUE(client_.connection.GetTableState());
    return client_.data.block.deal.chairFlags[0];
  };
  EXPECT_EQ(flags() & 0x10, 0);
  button->Click();
  EXPECT_EQ(view_->GetAutoPlay(), 0) << "the flag waits for the echo";
  ASSERT_TRUE(Pump([&] { return view_->GetAutoPlay() == 1; })) << server_.Log();
  EXPECT_EQ(deal_->Mark(0), 1);
  EXPECT_EQ(flags() & 0x10, 0x10);
  const std::vector<uint32_t> marked = Shown();
  ASSERT_FALSE(marked.empty());
  SavePng("kit_auto_play_mark", marked);
  // Off again, by the same button.
  button->Click();
  ASSERT_TRUE(Pump([&] { return view_->GetAutoPlay() == 0; })) << server_.Log();
  EXPECT_EQ(deal_->Mark(0), 0);
  EXPECT_EQ(flags() & 0x10, 0);
}

INSTANTIATE_TEST_SUITE_P(OneTable, KitClientDealDisplayTest, ::testing::Values(Table{4, 1280, 800}),
                         [](const ::testing::TestParamInfo<Table>& p) {
                           return std::to_string(p.param.chairs) + "Chairs" +
                                  std::to_string(p.param.width);
                         });

}  // namespace
