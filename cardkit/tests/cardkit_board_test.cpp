// The player board on a real engine: its parts as made, the frame it draws for its marks,
// the badge between rank, auto-play and offline, the ready mark, the cards-left digits, the
// pulse of the banker mark, the pattern trip, and the pointer messages it binds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cardkit/board/board_messages.h"
#include "cardkit/board/player_board.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/text/dbcs.h"

namespace {

class BoardApp : public TestApp {
 public:
  int IsMatchMode() override { return match; }
  int match = 0;
};

// Board frame f is colour kFrames[f].
constexpr uint32_t kFrames[] = {0xFF101010, 0xFF202020, 0xFF303030,
                                0xFF404040, 0xFF505050, 0xFF606060};

class PlayerBoardTest : public WidgetTest {
 protected:
  PlayerBoardTest() {
    // Each frame is one flat colour, so a single pixel tells which frame was drawn. The size
    // matters too: the canvas must come out as 120 x 40, and the text anchor counts from its half
    // width.
    AddSolidImage("PlayerBoardSmall", 120, 40, {std::begin(kFrames), std::end(kFrames)});
    AddSolidImage("animation_Banker", 12, 12, {0xFFFF0000});
    AddSolidImage("animation_AutoPlay", 14, 14, {0xFF00FF00});
    AddSolidImage("animation_Offline", 16, 16, {0xFF0000FF});
    // Three frames, so that a rank tier of 2 has a frame of its own to select.
    AddSolidImage("bit_Duan", 20, 10, {0xFF111111, 0xFF222222, 0xFF333333});
    AddSolidImage("animation_Ready", 30, 20, {0xFFFFFF00});
    AddSolidImage("ani_tractor", 40, 20, {0xFF00FFFF, 0xFFFF00FF});
    std::vector<uint32_t> digits(10, 0xFFFFFFFF);
    AddSolidImage("digit_restcard", 8, 12, digits);
    AddSolidImage("word_zhang", 12, 12, {0xFFFFFFFF});
    // The press test reads its messages from this sink, which stands in for the game frame under
    // that name.
    sink_->SetName("GameFrame");
    // The player sits on chair 1 while the board is made for seat 2, so a mix-up of the two
    // numbers shows. The user id is what the press messages must carry.
    app_.Seat(1).userId = 3003;
    app_.Seat(1).characterId = 2;
    plat::CopyField(app_.Seat(1).name, sizeof app_.Seat(1).name, "甲");
    board_ = Make<CPlayerBoard>();
    board_->CreateBoard(2);
  }
  // The top byte is forced on because the colours in kFrames are opaque; the comparison then
  // depends on red, green and blue alone.
  uint32_t FramePixel() const { return board_->GetBoardCanvas()->GetPixel(2, 2) | 0xFF000000u; }
  // A sprite not made yet counts as not showing, so the null test has to come first. The image is
  // compared by its record, which tells apart images that share a frame number.
  bool Shows(CImageSprite* sprite, const char* name, int frame = 0) {
    return sprite != nullptr && sprite->IsShown() &&
           sprite->GetView().GetImageRecord() == Image(name).record && sprite->GetFrame() == frame;
  }

  BoardApp app_;
  CPlayerBoard* board_ = nullptr;
};

TEST_F(PlayerBoardTest, MadeHiddenWithItsPartsAtTheirDepths) {
  EXPECT_STREQ(board_->GetName(), "玩家姓名板2");
  EXPECT_EQ(board_->GetSeat(), 2);
  EXPECT_FALSE(board_->IsShown());
  CCanvas* canvas = board_->GetBoardCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 120);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 40);
  EXPECT_DOUBLE_EQ(board_->GetZ(), 1000);
  // The portrait lies six steps of 0.1 above the board and the marks one step, so the portrait
  // covers them where they overlap.
  EXPECT_DOUBLE_EQ(board_->GetPortrait()->GetZ(), 1000 + 6 * 0.1);
  EXPECT_EQ(board_->GetPortrait()->GetSurfaceWidth(), 135);
  EXPECT_DOUBLE_EQ(board_->GetBankerSprite()->GetZ(), 1000.1);
  EXPECT_DOUBLE_EQ(board_->GetBadge()->GetZ(), 1000.1);
  EXPECT_DOUBLE_EQ(board_->GetRestDigits()->GetZ(), 1000.1);
  // The marks sit 40 in from the board's left edge and follow its moves.
  EXPECT_DOUBLE_EQ(board_->GetBankerSprite()->GetX(), canvas->GetLeft() + 40);
  // The left edge is read again after the move: a mark that stayed behind would fail the same
  // comparison that held before.
  board_->SetPosition(300, 200);
  EXPECT_DOUBLE_EQ(board_->GetBankerSprite()->GetX(), canvas->GetLeft() + 40);
  EXPECT_DOUBLE_EQ(board_->GetBadge()->GetY(), 200);
}

TEST_F(PlayerBoardTest, TheFrameFollowsHoverBankerAndTurn) {
  board_->ShowPlayer(-1);
  EXPECT_FALSE(board_->IsShown()) << "-1 changes nothing";
  EXPECT_EQ(board_->GetChair(), -1);
  board_->ShowPlayer(1);
  EXPECT_TRUE(board_->IsShown());
  EXPECT_EQ(board_->GetChair(), 1);
  // 60 is half of the 120 wide board.
  EXPECT_EQ(board_->GetTextAnchor(), 60 + 56);
  EXPECT_EQ(FramePixel(), kFrames[0]);
  // The marks persist from step to step, so the order is part of the test. Leaving between the
  // third and fourth step keeps frame 4, since the turn already outranks the hover; dropping the
  // banker then gives 4 - 3 = 1.
  const struct {
    int hover, banker, turn, frame;
  } kSteps[] = {{1, 0, 0, 2}, {1, 1, 0, 5}, {1, 1, 1, 4}, {0, 1, 1, 4}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  for (const auto& s : kSteps) {
    // Hover is set by message here, without a pointer, so it can be combined freely with the other
    // marks.
    board_->SendMessage(
        MakeObjectMessage(board_->GetId(), s.hover != 0 ? UIMSG_BOARD_HOVER : UIMSG_BOARD_LEAVE));
    board_->ShowBanker(s.banker);
    board_->SetTurnMark(s.turn);
    // Nothing runs between the setters and this read, so the canvas has to be redrawn within the
    // calls themselves.
    EXPECT_EQ(FramePixel(), kFrames[s.frame]) << s.hover << s.banker << s.turn;
  }
  board_->ClearPlayer();
  EXPECT_FALSE(board_->IsShown());
  EXPECT_EQ(board_->GetChair(), -1);
}

// Auto-play and offline take the badge over for a while; when they end it falls back to the rank
// tier if there is one, and hides otherwise.
TEST_F(PlayerBoardTest, TheBadgeShowsTheRankTierBetweenItsMarks) {
  board_->ShowPlayer(1);
  EXPECT_FALSE(board_->GetBadge()->IsShown()) << "no tier outside a match";
  board_->ShowAutoPlay(1);
  EXPECT_TRUE(Shows(board_->GetBadge(), "animation_AutoPlay"));
  board_->ShowAutoPlay(0);
  EXPECT_FALSE(board_->GetBadge()->IsShown());
  app_.match = 1;
  app_.MatchSeat(1).rankTierFlag = 1;
  app_.MatchSeat(1).rankTier = 2;
  // The player is shown again after the match data changed, and the tier is expected from this
  // call on: tier 2 gives frame 2.
  board_->ShowPlayer(1);
  EXPECT_TRUE(Shows(board_->GetBadge(), "bit_Duan", 2));
  board_->ShowOffline(1);
  EXPECT_TRUE(Shows(board_->GetBadge(), "animation_Offline"));
  EXPECT_EQ(board_->IsOffline(), 1);
  board_->ShowOffline(0);
  EXPECT_TRUE(Shows(board_->GetBadge(), "bit_Duan", 2));
  // The tier must come back fully opaque, whatever alpha the offline mark left on the shared
  // sprite.
  EXPECT_DOUBLE_EQ(board_->GetBadge()->GetAlpha(), 1.0);
  board_->HideBadge();
  EXPECT_FALSE(board_->GetBadge()->IsShown());
}

TEST_F(PlayerBoardTest, ReadyMarkAndCardsLeft) {
  board_->ShowPlayer(1);
  EXPECT_EQ(board_->GetStateSprite(), nullptr) << "made on first use";
  board_->ShowReady();
  ASSERT_TRUE(Shows(board_->GetStateSprite(), "animation_Ready"));
  EXPECT_DOUBLE_EQ(board_->GetStateSprite()->GetZ(), 10000);
  board_->HideReady();
  // Hiding keeps the sprite, so the pointer is still good to ask.
  EXPECT_FALSE(board_->GetStateSprite()->IsShown());
  board_->ShowRestDigits(25);
  board_->PlaceRestDigits(300, 310);
  EXPECT_TRUE(board_->GetRestDigits()->IsShown());
  EXPECT_EQ(board_->GetRestDigits()->GetValue(), 25);
  EXPECT_GT(board_->GetRestDigitsWidth(), 0);
  // Zero cards left hides the digits instead of showing a 0.
  board_->ShowRestDigits(0);
  EXPECT_FALSE(board_->GetRestDigits()->IsShown());
}

TEST_F(PlayerBoardTest, TheBankerMarkPulsesUntilCleared) {
  board_->ShowPlayer(1);
  board_->ShowBanker(1);
  ASSERT_TRUE(Shows(board_->GetBankerSprite(), "animation_Banker"));
  // Starts at full alpha, so the later check fails if the mark never fades.
  double lowest = 1.0;
  for (int i = 0; i < 60; ++i) {
    Run(50);
    lowest = std::min(lowest, board_->GetBankerSprite()->GetAlpha());
  }
  // The samples may miss the lowest point of the pulse, so it need only fall below 0.5; the floor
  // of 0.3 is strict but for rounding.
  EXPECT_LT(lowest, 0.5);
  EXPECT_GE(lowest, 0.3 - 1e-9);
  board_->ShowBanker(0);
  EXPECT_FALSE(board_->GetBankerSprite()->IsShown());
}

TEST_F(PlayerBoardTest, APatternTripEndsHiddenAtItsEnd) {
  board_->PlayBoardAnimation("ani_tractor", 100, 100, 500, 100);
  CImageSprite* pattern = board_->GetPatternSprite();
  ASSERT_NE(pattern, nullptr);
  EXPECT_TRUE(pattern->IsShown());
  EXPECT_DOUBLE_EQ(pattern->GetZ(), 50000);
  Run(400);
  // The bounds keep 50 away from both ends of the way from 100 to 500, which proves the pattern is
  // under way without fixing its speed curve.
  EXPECT_GT(pattern->GetX(), 150);
  EXPECT_LT(pattern->GetX(), 450);
  Run(600);
  EXPECT_DOUBLE_EQ(pattern->GetX(), 500);
  EXPECT_FALSE(pattern->IsShown());
  board_->PlayPatternAnimation("other");
  EXPECT_FALSE(pattern->IsShown()) << "other names do nothing";
}

TEST_F(PlayerBoardTest, PressesGoToTheGameFrameWithTheSeatsUser) {
  board_->ShowPlayer(1);
  board_->SetPosition(300, 300);
  board_->Redraw();
  AddListener();
  Run();
  // Drops what the setup sent, so that the exact list at the end holds only the pointer's
  // messages.
  sink_->got.clear();
  // The pointer enters before the presses, and the hover is checked first to show that the board
  // really lies under it.
  MoveTo(300, 300);
  EXPECT_EQ(board_->IsHovered(), 1);
  Mouse(plat::WM_LBUTTONDOWN, 300, 300, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 300, 300);
  Mouse(plat::WM_RBUTTONDOWN, 300, 300, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, 300, 300);
  MoveTo(700, 500);
  EXPECT_EQ(board_->IsHovered(), 0);
  std::vector<int> types;
  for (const ObjectMessage& m : sink_->got) {
    EXPECT_EQ(m.p1, 3003);
    types.push_back(m.type);
  }
  // The exact list also proves what is absent: four button events give one message per button, and
  // entering or leaving sends the frame nothing.
  EXPECT_EQ(types, (std::vector<int>{UIMSG_FRAME_BOARD_CLICK, UIMSG_FRAME_BOARD_RIGHT_PRESS}));
}

}  // namespace
