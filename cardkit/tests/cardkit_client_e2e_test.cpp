// test-label: threads
// The kit's test client against the real vemo-server on loopback, its notifications handled on
// the engine's null backend with the built skins: once the own start fills the table with the
// server's automatic players, the start block lays out the own row in the kit's card order,
// the other rows as backs with their rest digits, and the boards with names and ready marks.
// The server deals from a fixed seed and the engine's clock is the fixture's, so the composed
// tables of four chairs and of a client that lays out three match their goldens; to regenerate
// them after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/cardkit_client_e2e_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "net/conn/ksl_record.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/text/gbk.h"

namespace {

using kittest::KitClientView;
using kittest::KitTestClient;

constexpr int kOwn = 1001;

class KitClientE2e : public WidgetTest {
 protected:
  KitClientE2e() {
    for (const char* package : kittest::kKitPackages) {
      // The folder's name is UTF-8, the package's GBK.
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    conntest::StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.autoFill = true;  // a start deals at once, the server's players in the free chairs
    config.seed = 4049;
    started_ = server_.Start(config);
  }
  ~KitClientE2e() override {
    client_.connection.Close();
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, plat::WM_KSL_MESSAGE, plat::WM_KSL_MESSAGE,
                             plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
  }

  // The view over the whole window, told of the client's notifications.
  KitClientView* MakeView() {
    facade_->ClearScreen(0x206040);  // the felt the frame lays under the table
    auto* view = new KitClientView(client_.data);
    objects_->AddObject(view, nullptr);
    view->SetRect({0, 0, kWidth, kHeight});
    client_.Attach(view);
    return view;
  }

  // Handles the connection's notifications as the main window does, the engine running
  // between them, until the condition holds or 10 s have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        if (auto message = plat::TakePayload<KslMessage>(msg)) {
          client_.notify.OnNotify(message->record.Code(), message->record.data.get(),
                                  static_cast<size_t>(message->record.length));
        }
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The own start at a table the client lays out with the chairs, and what it shows.
  void Play(int chairs);

  conntest::HallRoot root_;
  conntest::StandinServer server_;
  KitTestClient client_;
  bool started_ = false;
};

void KitClientE2e::Play(int chairs) {
  ASSERT_TRUE(started_) << server_.Output();
  client_.chairs = chairs;
  KitClientView* view = MakeView();
  std::string text;
  ASSERT_TRUE(client_.Enter(server_.port(), kOwn, "我自己", 0, text)) << text << server_.Log();
  client_.connection.StartGame(text);
  ASSERT_TRUE(PumpUntil([&] { return client_.notify.starts > 0; })) << server_.Log();
  ASSERT_TRUE(PumpUntil([&] {
    for (int chair = 0; chair < chairs; ++chair) {
      if (!client_.IsSeatUsed(chair)) return false;
    }
    return true;
  })) << "the automatic players are seated";
  view->DealFromStart();  // again, with every seat known
  Run();

  // The own row: 25 cards, left to right by the kit's order under the deal's trump and level.
  const int trump = client_.GetTrumpSuit(), level = client_.GetLevel();
  std::vector<const CCardSprite*> own(25, nullptr);
  int held = 0;
  for (int i = 0; i < view->GetCreatedCardCount(); ++i) {
    const CCardSprite* s = view->GetCard(i);
    if (s->state != CARD_STATE_HAND || s->chair != 0) continue;
    ++held;
    ASSERT_GE(s->index, 0);
    ASSERT_LT(s->index, 25);
    own[s->index] = s;
  }
  ASSERT_EQ(held, 25);
  for (int k = 0; k < 25; ++k) {
    ASSERT_NE(own[k], nullptr) << k;
    EXPECT_EQ(own[k]->faceUp, 1);
    EXPECT_EQ(own[k]->rowCount, 25);
    if (k > 0) {
      EXPECT_GE(view->GetCardOrder(own[k - 1]->card, trump, level),
                view->GetCardOrder(own[k]->card, trump, level))
          << k;
      EXPECT_LT(own[k - 1]->GetX(), own[k]->GetX()) << k;
    }
  }
  EXPECT_EQ(view->CountCards(0, CARD_STATE_HAND), 25);
  // The other rows: 25 backs each, the rest digits by them; every board named and ready.
  ASSERT_EQ(view->GetBoardCount(), chairs);
  for (int chair = 1; chair < chairs; ++chair) {
    SCOPED_TRACE(chair);
    EXPECT_EQ(view->CountCards(chair, CARD_STATE_HAND), 25);
    EXPECT_EQ(view->IsChairHandVisible(chair), 0);
    CPlayerBoard* board = view->GetChairBoard(chair);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetRestDigits(), nullptr);
    EXPECT_TRUE(board->GetRestDigits()->IsShown());
    EXPECT_EQ(board->GetRestDigits()->GetValue(), 25);
  }
  for (int chair = 0; chair < chairs; ++chair) {
    SCOPED_TRACE(chair);
    CPlayerBoard* board = view->GetChairBoard(chair);
    EXPECT_EQ(board->GetChair(), chair);
    EXPECT_NE(client_.Seat(chair).name[0], '\0');
    ASSERT_NE(board->GetStateSprite(), nullptr);
    EXPECT_TRUE(board->GetStateSprite()->IsShown());
  }

  facade_->InvalidateAll();
  Run();
  const uint32_t* composed = paint_->GetCompositionPixels();
  std::vector<uint32_t> pixels(composed, composed + size_t(kWidth) * kHeight);
  for (uint32_t& p : pixels) p |= 0xFF000000u;
  const std::string name = "kit_client_start_" + std::to_string(chairs) + "_chairs";
  const std::filesystem::path path = ArtifactDir() / (name + ".png");
  EXPECT_TRUE(testsupport::WritePngFile(path, pixels.data(), kWidth, kHeight));
  std::cout << "screenshot: " << path.string() << "\n";
  const std::filesystem::path golden =
      std::filesystem::path(VEMO_SOURCE_DIR) / "cardkit/tests/golden" / (name + ".pam");
  EXPECT_TRUE(MatchesGolden(Composed({0, 0, kWidth, kHeight}), golden));
}

TEST_F(KitClientE2e, TheStartBlockLaysOutFourChairs) { Play(4); }
// The server's table has four chairs; the client lays out three of them.
TEST_F(KitClientE2e, TheStartBlockLaysOutThreeChairs) { Play(3); }

}  // namespace
