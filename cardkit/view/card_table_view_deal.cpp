// The card-table view's table buttons, shuffle, deal and the entry of trick play.
#include <cstring>
#include <vector>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/ui/image_button.h"
#include "frame/panels/replay/replay_board.h"
#include "rules/table_data.h"

namespace {

// 64 steps of 45 ms make a deal of about 2.9 seconds.
constexpr uint32_t kDealStepMs = 45;
constexpr int kDealSteps = 64;

}  // namespace

// Lookers-on get just the ask button and seated players the others. Replay mode changes nothing
// here.
void CCardTableView::ShowTableButtons(int show) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsReplayMode() != 0) return;
  CTableData* table = app->GetGameData();
  if (IsLookOn()) {
    CImageButton* ask = buttons_[kAskViewCards];
    // The ask button goes once a running game already shows the hand. Otherwise it appears, except
    // in an anonymous room, where its state is left as it was.
    if (table != nullptr && table->IsGameRunning() != 0 && IsOwnHandVisible() != 0) {
      ShowIf(ask, false);
    } else if (app->IsAnonymousRoom() == 0) {
      ShowIf(ask, true);
    }
    return;
  }
  ShowIf(buttons_[kCheckResult], true);
  const bool banker = table != nullptr && table->GetBanker() == OwnChair();
  if (show != 0) {
    // The bottom button is shown to the banker alone but hidden below without that test, so one
    // left over from an earlier banker goes as well.
    if (banker) ShowIf(buttons_[kViewBottom], true);
    for (Button b : {kLastTrick, kViewScore, kAutoPlay}) ShowIf(buttons_[b], true);
  } else {
    for (Button b : {kViewBottom, kLastTrick, kViewScore, kAutoPlay, kCheckResult}) {
      ShowIf(buttons_[b], false);
    }
  }
}

void CCardTableView::StartShuffle() { PlayShuffleAnimation(); }

// Puts the sprites back to their start state with the array slot as index, then lets a repeated
// message drive OnDealCard. The step counter is cleared before the timer starts.
void CCardTableView::DealCards() {
  for (int i = 0; i < cardCount_; ++i) {
    CCardSprite* s = cards_[i];
    s->Reset();
    s->index = i;
    s->rowCount = cardCount_;
    s->RedrawCard();
  }
  dealStep_ = 0;
  const ObjectMessage step = MakeObjectMessage(GetId(), UIMSG_VIEW_DEAL_CARD);
  StartRepeatMessage(kDealStepMs, kDealSteps, &step);
}

// Without a replay board the length is not written, so the caller must set it beforehand.
const uint8_t* CCardTableView::GetReplayHands(size_t* length) {
  CReplayPlayer* board = GetReplayBoard();
  return board != nullptr ? board->GetStateRecord(length) : nullptr;
}

// Copies the recorded hands to the table in replay mode. The record is read as one array of 32-bit
// cards per chair, laid end to end: with 25 cards a chair takes 100 bytes and chair 2 starts at
// byte 200.
void CCardTableView::SyncReplayHands() {
  CPlatformApp* app = GetPlatformApp();
  CCardGameApp* game = GetGameApp();
  if (app == nullptr || app->IsReplayMode() == 0 || game == nullptr) return;
  size_t length = 0;
  const uint8_t* hands = GetReplayHands(&length);
  const int perChair = game->GetHandCardCount();
  // A zero count leaves nothing to compare, and a count above kMaxCardSprites is refused before
  // the buffer is sized by it.
  if (hands == nullptr || perChair <= 0 || perChair > kMaxCardSprites) return;
  const size_t chairBytes = 4u * static_cast<size_t>(perChair);
  std::vector<int> cards(static_cast<size_t>(perChair));
  // A chair whose array the record does not hold whole keeps its hand.
  for (int chair = 0; chair < PlayerCount(); ++chair) {
    const size_t at = chairBytes * static_cast<size_t>(chair);
    // With 250 bytes and 100 per chair, chairs 0 and 1 are read and chair 2 ends the loop. Later
    // chairs lie even further on, so stopping loses none of them.
    if (at + chairBytes > length) break;
    // Copied byte by byte because the record need not be aligned for int.
    std::memcpy(cards.data(), hands + at, chairBytes);
    CheckHandSync(chair, cards.data(), perChair);
  }
  SortHand(1);
}

// The replay hands are brought in line before the turn starts. StartClock then sets the ticking
// going, and SetClock fills in the chair and its time.
void CCardTableView::OnPlayPhase() {
  SyncReplayHands();
  if (autoPlay_ != 0) {
    if (CPlayerBoard* own = GetChairBoard(OwnChair())) own->ShowAutoPlay(1);
  }
  StartClock(-1, -1);
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  CCardGameApp* game = GetGameApp();
  if (table != nullptr) {
    // Without the game app the first turn gets 20 seconds.
    SetClock(table->GetCurrentChair(), game != nullptr ? game->GetFirstThrowTime() : 20);
  }
  RefreshActionButtons();
  ShowTableButtons(1);
}
