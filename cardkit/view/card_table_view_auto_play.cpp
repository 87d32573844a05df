// The card-table view's auto-play: the switch with its cool-down, the flag that follows the
// echoed table messages, the clock's auto-play ticks and the default action of each phase.
#include <cstdint>
#include <cstdio>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/ui/image_button.h"
#include "frame/gameframe/game_frame.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"

namespace {

// Counted from autoPlayStopTime_, the moment a stop was echoed. It holds back switching on only;
// switching off is sent at once.
constexpr uint32_t kAutoPlayReenableMs = 5000;
constexpr uint32_t kSetBottomDelayMs = 500;
constexpr int kDefaultCallSuit = 3;  // spades

bool Shown(const CEntity* e) { return e != nullptr && e->IsShown() != 0; }

}  // namespace

// Changes the local display and flag without sending anything. The button carries the picture of
// what the next press would do, so an active auto-play shows the cancel image. The frame animation
// is left out in replay mode.
void CCardTableView::SetAutoPlay(int on) {
  autoPlay_ = on;
  CPlatformApp* app = GetPlatformApp();
  if (app != nullptr && app->IsReplayMode() == 0) {
    if (CGameFrame* frame = GetGameFrame()) frame->ShowAutoPlayAnimation(on);
  }
  if (CImageButton* button = buttons_[kAutoPlay]) {
    button->SetImage(GetImageInfo(nullptr, on != 0 ? "btn_CancelAutoPlay" : "btn_AutoPlay", 0), 1);
  }
}

// Sends a request and leaves autoPlay_ as it is. The flag turns when OnAutoPlayStarted or
// OnAutoPlayStopped handles the echo, so code after this call still sees the old state.
void CCardTableView::ToggleAutoPlay() {
  const int32_t chair = OwnChair();
  if (autoPlay_ != 0) {
    SendTableMessage(static_cast<int>(TableMessageCode::kAutoPlayOff), &chair, sizeof chair);
    return;
  }
  // Zero skips the cool-down.
  if (autoPlayStopTime_ != 0) {
    const uint32_t since = GetTime() - autoPlayStopTime_;
    if (since < kAutoPlayReenableMs) {
      char text[160];
      // The whole seconds left plus one, so the text does not say 0: with 1200 ms gone, 3800 /
      // 1000 + 1 gives 4. The test above keeps the subtraction from going below zero.
      std::snprintf(text, sizeof text, " <z=vr系统通知> #b您还需要%d秒才能再次开启托管功能!\r\n",
                    static_cast<int>((kAutoPlayReenableMs - since) / 1000 + 1));
      if (CPlatformApp* app = GetPlatformApp()) app->AddChatNotice(text);
      return;
    }
  }
  SendTableMessage(static_cast<int>(TableMessageCode::kAutoPlayOn), &chair, sizeof chair);
}

// The test matters because the toggle would otherwise switch auto-play on.
void CCardTableView::CancelAutoPlay() {
  if (autoPlay_ != 0) ToggleAutoPlay();
}

// The flag and the chat notice belong to a seated player's own chair, while the board mark is set
// for whichever chair the message names.
void CCardTableView::OnAutoPlayStarted(int chair) {
  if (chair == OwnChair() && !IsLookOn()) {
    SetAutoPlay(1);
    if (CPlatformApp* app = GetPlatformApp()) {
      app->AddChatNotice(" <m=vr系统通知> #r游戏托管已启动,单击鼠标解除!\r\n");
    }
  }
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowAutoPlay(1);
}

void CCardTableView::OnAutoPlayStopped(int chair) {
  if (chair == OwnChair() && !IsLookOn()) {
    // The cool-down starts here, with the echo, and not with the press that asked for the stop.
    autoPlayStopTime_ = GetTime();
    SetAutoPlay(0);
    if (CPlatformApp* app = GetPlatformApp()) {
      app->AddChatNotice(" <z=vr系统通知> #b游戏托管已解除!\r\n");
    }
  }
  if (CPlayerBoard* board = GetChairBoard(chair)) board->ShowAutoPlay(0);
}

// OnClockTick calls this while the clock is above zero. Ticks on another chair's turn or with the
// throw button hidden return before the count is raised.
void CCardTableView::AutoPlayTick() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (table == nullptr || table->GetCurrentChair() != OwnChair()) return;
  if (CImageButton* play = buttons_[kThrow]; play != nullptr && play->IsShown() == 0) return;
  // With a limit of 3, two counted ticks return and the third acts and starts a new count.
  if (++autoPlayTicks_ < autoPlayLimit_) return;
  autoPlayTicks_ = 0;
  DoDefaultAction();
}

// Reached from AutoPlayTick and from the first clock tick at zero. The status bits are tested in
// order, so bidding wins if several are set, and the phase's button must be visible before
// anything is done.
void CCardTableView::DoDefaultAction() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (table == nullptr || IsLookOn() || table->GetCurrentChair() != OwnChair()) return;
  const int status = table->GetStatus();
  if ((status & TABLE_STATUS_BIDDING) != 0) {
    if (Shown(bidButtons_[2])) DefaultBidPass();
  } else if ((status & TABLE_STATUS_CALL_TRUMP) != 0) {
    if (Shown(callTrumpConfirm_)) {
      callTrumpSuit_ = kDefaultCallSuit;
      OnCallTrumpConfirm();
    }
  } else if ((status & TABLE_STATUS_BURY_BOTTOM) != 0) {
    if (!Shown(buttons_[kSetBottom])) return;
    // Clears the player's own selection first, so that just the cards picked below are selected.
    DeselectAll();
    const int chair = OwnChair();
    const int n = CountCards(chair, CARD_STATE_HAND);
    const int b = GetBottomCardCount();
    // Takes the last b cards of the hand: with n = 25 and b = 6, indices 24 down to 19. The i >= 0
    // test covers a hand smaller than the bottom.
    for (int i = n - 1; i >= 0 && i >= n - b; --i) {
      if (CCardSprite* s = FindHandSpriteByIndex(chair, i)) s->Select();
    }
    // Delivered later through OnMessage to OnButton, this takes the same path to OnSetBottom as a
    // press of the button, leaving the selection in view for half a second.
    const ObjectMessage press = MakeObjectMessage(GetId(), UIMSG_VIEW_SET_BOTTOM);
    BeginGroup();
    StartDelay(kSetBottomDelayMs, &press);
    EndGroup();
  }
}
