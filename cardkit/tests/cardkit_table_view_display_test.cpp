// The card-table view in a real window on the X server (ctest runs it under its own Xvfb),
// drawn with the built frame and card packages: pointer events sent through the server mark
// a dragged range, play or deselect on right presses and raise a hovered card only 300 ms
// after its last click; the table as the server shows it is written as a PNG to the artifact
// folder.
// test-label: display
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/entity/entity.h"
#include "engine/core/host/lumora_wnd.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/pam_image.h"
#include "platform/tests/support/png_file.h"
#include "platform/tests/support/wait_until.h"
#include "platform/tests/support/x11_capture.h"
#include "platform/tests/support/x11_input.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/msg/message_core.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"

namespace {

using kittest::ScriptedTableView;
using testsupport::PumpUntil;
using testsupport::X11Pointer;

class ChairsApp : public kittest::KitTestApp {
 public:
  int GetChairCount() override { return chairs; }
  int chairs = 4;
};

class CardTableViewDisplayTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 760;
  static constexpr int kHeight = 560;

 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "none", 1);
    ASSERT_TRUE(host_.Create("牌桌", 0, 0, plat::RECT{0, 0, kWidth, kHeight}, plat::kNoWindow));
    plat::SetMainWindow(&backend_);
    auto* resources = new CResourceModule;
    root_ = new CEntity;
    ASSERT_NE(host_.Start(root_, resources), 0u);
    ASSERT_TRUE(host_.CanDraw());
    for (const char* package : {"frame.lmr", "common.lmr"}) {
      const std::string path = std::string(VEMO_SKIN_DIR) + "/" + package;
      ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(path)), 0) << path;
    }
    paint_ = static_cast<CGdiPaintModule*>(host_.GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = static_cast<CObjectModule*>(host_.GetCore().GetModule(MODULE_ID_OBJECT));
    paint_->Clear(0x00306838);
    const char* names[] = {"牌友甲", "牌友乙", "牌友丙", "牌友丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
    app_.Table().playerCount = app_.chairs;
    app_.SetChairNO(0);
    view_ = new ScriptedTableView;
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, kWidth, kHeight});
    view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_TABLE_INFO));
    view_->DealOwnHand(0, 13);
    view_->TakeCalls();
    // Pointer events reach a window the server shows.
    std::vector<uint32_t> shown;
    ASSERT_TRUE(PumpUntil([&] {
      return testsupport::CaptureX11Window(backend_.GetX11Window(), kWidth, kHeight, &shown);
    }));
  }
  void TearDown() override { plat::SetMainWindow(nullptr); }

  // The event through the X server; the window handles it in its own time.
  void Send(int x, int y, X11Pointer event) {
    ASSERT_TRUE(testsupport::SendX11Pointer(backend_.GetX11Window(), x, y, event));
  }
  // The window's messages until the condition holds; the events sent before have been
  // handled in order by then.
  static bool Until(const std::function<bool()>& condition) { return PumpUntil(condition); }
  std::function<bool()> Called(const char* calls) {
    return [this, calls] { return view_->calls.size() > 0 && view_->TakeCalls() == calls; };
  }
  std::function<bool()> Marks(const char* marks) {
    return [this, marks] { return view_->Marked() == marks; };
  }
  std::function<bool()> Cursor(plat::CursorShape shape) {
    return [this, shape] { return backend_.GetCursor() == plat::SystemCursor(shape); };
  }
  CCardSprite* Card(int index) const { return view_->GetCard(index); }

 public:
  ScriptedTableView* View() const { return view_; }
  // What the X server shows of the window once it equals the composed picture; empty when
  // it never does.
  std::vector<uint32_t> Shown() {
    objects_->InvalidateAll();
    const uint32_t* composed = paint_->GetPresentationPixels();
    std::vector<uint32_t> shown;
    plat::RECT update;
    const bool same = PumpUntil([&] {
      if (plat::GetUpdateRect(host_.GetHwnd(), &update)) return false;
      if (!testsupport::CaptureX11Window(backend_.GetX11Window(), kWidth, kHeight, &shown))
        return false;
      for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != (composed[i] | 0xFF000000u)) return false;
      }
      return true;
    });
    return same ? shown : std::vector<uint32_t>{};
  }

 protected:
  static CardPoint VisiblePart(const CCardSprite* s) {
    return {static_cast<int>(s->GetLeft()) + 6, static_cast<int>(s->GetY())};
  }

  ChairsApp app_;
  plat::SdlWindowBackend backend_;
  CLumoraWnd host_{&backend_};
  CEntity* root_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
  CObjectModule* objects_ = nullptr;
  ScriptedTableView* view_ = nullptr;
};

TEST_F(CardTableViewDisplayTest, DragAndRightPresses) {
  const CardPoint fifth = VisiblePart(Card(4));
  // Each move is seen before the next event: a press hits what the pointer was last moved onto.
  Send(fifth.x, fifth.y, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kHand)));
  Send(fifth.x, fifth.y, X11Pointer::kLeftPress);
  EXPECT_TRUE(Until(Marks("4")));
  const CardPoint second = VisiblePart(Card(1));
  Send(second.x, second.y, X11Pointer::kMove);
  EXPECT_TRUE(Until(Marks("1 2 3 4")));
  const int pastLeft = static_cast<int>(Card(0)->GetLeft()) - 30;
  Send(pastLeft, second.y, X11Pointer::kMove);
  EXPECT_TRUE(Until(Marks("0 1 2 3 4")));
  Send(pastLeft, second.y, X11Pointer::kLeftRelease);
  EXPECT_TRUE(Until(Called("OnHandCardClick")));
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kArrow))) << "released off the row";

  const CardPoint card = VisiblePart(Card(8));
  Send(card.x, card.y, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kHand)));
  Send(card.x, card.y, X11Pointer::kRightPress);
  Send(card.x, card.y, X11Pointer::kRightRelease);
  EXPECT_TRUE(Until(Called("OnPlayCards")));
  const int emptyX = kWidth / 2, emptyY = kHeight / 2 - 40;
  Send(emptyX, emptyY, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kArrow)));
  Send(emptyX, emptyY, X11Pointer::kRightPress);
  Send(emptyX, emptyY, X11Pointer::kRightRelease);
  EXPECT_TRUE(Until(Called("DeselectAll UpdateThrowButton")));
}

TEST_F(CardTableViewDisplayTest, TheKitsClickSelectsAndDeselectsTheRange) {
  view_->passHand = true;
  const auto drag = [&](int from, int to, const char* marks) {
    const CardPoint a = VisiblePart(Card(from)), b = VisiblePart(Card(to));
    Send(a.x, a.y, X11Pointer::kMove);
    ASSERT_TRUE(Until(Cursor(plat::CursorShape::kHand)));
    Send(a.x, a.y, X11Pointer::kLeftPress);
    Send(b.x, b.y, X11Pointer::kMove);
    ASSERT_TRUE(Until(Marks(marks)));
    Send(b.x, b.y, X11Pointer::kLeftRelease);
  };
  const auto raisedAre = [this](const char* indexes) {
    return [this, indexes] { return view_->Marked().empty() && view_->Raised() == indexes; };
  };
  drag(4, 1, "1 2 3 4");
  EXPECT_TRUE(Until(raisedAre("1 2 3 4")));
  drag(1, 4, "1 2 3 4");
  EXPECT_TRUE(Until(raisedAre(""))) << "the whole range was selected";
  drag(6, 7, "6 7");
  EXPECT_TRUE(Until(raisedAre("6 7")));
  const int emptyX = kWidth / 2, emptyY = kHeight / 2 - 40;
  Send(emptyX, emptyY, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kArrow)));
  Send(emptyX, emptyY, X11Pointer::kRightPress);
  Send(emptyX, emptyY, X11Pointer::kRightRelease);
  EXPECT_TRUE(Until(raisedAre(""))) << "a right press on the table deselects";
}

TEST_F(CardTableViewDisplayTest, AHoveredCardRisesOnlyLongAfterItsClick) {
  CCardSprite* card = Card(6);
  const CardPoint on = VisiblePart(card);
  const int emptyX = kWidth / 2, emptyY = kHeight / 2 - 40;
  // A click just now: the card stays down while 300 ms have not passed.
  card->selectionTime = static_cast<int>(view_->GetTime());
  Send(on.x, on.y, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kHand)));
  const uint32_t since = view_->GetTime() - static_cast<uint32_t>(card->selectionTime);
  if (since <= 300) {
    EXPECT_EQ(card->hovered, 0) << since << " ms after the click";
  }
  Send(emptyX, emptyY, X11Pointer::kMove);
  ASSERT_TRUE(Until(Cursor(plat::CursorShape::kArrow)));
  EXPECT_EQ(card->hovered, 0) << "the pointer left it";
  // A click 301 ms ago: it rises.
  card->selectionTime = static_cast<int>(view_->GetTime() - 301);
  Send(on.x, on.y, X11Pointer::kMove);
  EXPECT_TRUE(Until([&] { return card->hovered == 1; }));
}

// Every other chair holds 12 backs; the own fourth card is raised. The window as the X
// server shows it, once it equals the composed picture, goes to the artifact folder.
void ExpectShownTable(CardTableViewDisplayTest& t) {
  ScriptedTableView* view = t.View();
  for (int seat = 1; seat < view->GetBoardCount(); ++seat) {
    for (int i = 0; i < 12; ++i) {
      CCardSprite* s = view->GetCard(13 * seat + i);
      s->Reset();
      s->state = CARD_STATE_HAND, s->chair = seat, s->seat = seat, s->card = 13 * seat + i;
      s->index = i, s->rowCount = 12;
      s->RedrawCard();
    }
  }
  view->GetCard(3)->raised = 1;
  view->GetCard(3)->RedrawCard();
  const std::vector<uint32_t> shown = t.Shown();
  ASSERT_FALSE(shown.empty()) << "the window never showed the composed picture";
  const std::string name = "card_table_view_" + std::to_string(view->GetBoardCount()) + "_chairs";
  const std::filesystem::path path = ArtifactDir() / (name + ".png");
  EXPECT_TRUE(testsupport::WritePngFile(path, shown.data(), t.kWidth, t.kHeight));
  std::cout << "screenshot: " << path.string() << "\n";
  // The own row's raised card stands 10 pixels above the others.
  EXPECT_EQ(static_cast<int>(view->GetCard(4)->GetY() - view->GetCard(3)->GetY()), 10);
}

TEST_F(CardTableViewDisplayTest, TheTableAsTheServerShowsIt) { ExpectShownTable(*this); }

class CardTableViewThreeChairsDisplayTest : public CardTableViewDisplayTest {
 protected:
  CardTableViewThreeChairsDisplayTest() { app_.chairs = 3; }
};

TEST_F(CardTableViewThreeChairsDisplayTest, TheTableAsTheServerShowsIt) {
  ASSERT_EQ(View()->GetBoardCount(), 3);
  EXPECT_EQ(View()->GetChairBoard(2), View()->GetBoard(2));
  ExpectShownTable(*this);
}

}  // namespace
