// The card-table view's countdown clock: whose turn it is and the seconds left, the phase
// event of the status word, and the table messages the clock sends.
#include <algorithm>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/ui/digit_display.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"

namespace {

constexpr uint32_t kClockTickMs = 1000;
// TMSG_TIMEOUT goes out on the 3rd, 13th, 23rd ... tick at 0.
constexpr int kTimeoutFirstTick = 3;
// The tick count is taken modulo this value and compared with the first tick.
constexpr int kTimeoutEvery = 10;

// A missing app gives a null table, so callers need one test for both.
CTableData* TableOf(CPlatformApp* app) { return app != nullptr ? app->GetGameData() : nullptr; }

}  // namespace

// Both arguments are ignored: this starts the ticking and shows the clock, while SetClock supplies
// the chair and the seconds.
void CCardTableView::StartClock(int /*chair*/, int /*seconds*/) {
  // Without this a second start would leave two timers running and the clock would lose two
  // seconds per second.
  StopTimedEvent(clockTimer_);
  const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_VIEW_CLOCK_TICK);
  clockTimer_ = StartRepeatMessage(kClockTickMs, 0, &tick);
  if (clock_ != nullptr) clock_->Show();
  SetAutoPlay(0);
  if (CPlayerBoard* own = GetChairBoard(OwnChair())) own->ShowAutoPlay(0);
}

void CCardTableView::StopClock() {
  StopTimedEvent(clockTimer_);
  // Forgets the stopped timer, so a later start or stop does not refer to it again.
  clockTimer_ = 0;
  if (clock_ != nullptr) clock_->Hide();
  SetAutoPlay(0);
  if (CPlayerBoard* own = GetChairBoard(OwnChair())) own->ShowAutoPlay(0);
}

// Hands the turn to a chair: moves the clock to its board, collects played cards, stores the
// seconds and the current chair, and marks the board. A chair out of range, no table or no clock
// leaves everything unchanged.
void CCardTableView::SetClock(int chair, int seconds) {
  CTableData* table = TableOf(GetPlatformApp());
  const int n = PlayerCount();
  if (table == nullptr || clock_ == nullptr || chair < 0 || chair >= n) return;
  // A negative number keeps the value already on the clock.
  if (seconds >= 0) clock_->SetValue(seconds);
  const bool play = (table->GetStatus() & TABLE_STATUS_PLAY) != 0;
  if (CPlayerBoard* board = GetChairBoard(chair)) {
    const int* deal = static_cast<const int*>(GetDealState());
    const int noLead = deal == nullptr || deal[0] == -1 ? 1 : 0;
    // Outside play the position is number 2. In play it is 1 when there is no deal state or its
    // first number is -1, and 0 otherwise.
    const BoardPoint p = board->GetSeatPos(play ? noLead : 2);
    clock_->SetPosition(p.x, p.y);
  }
  clock_->Refresh();
  if (play) {
    // The chairs between the last turn and this one have played: their cards go.
    int c = table->GetCurrentChair();
    // Starts from the old current chair, so it must run before SetCurrentChair below. The same
    // chair again takes no step, and the limit of n ends the walk if the chair is not met.
    for (int steps = 0; steps < n && c != chair; ++steps) {
      c = PrevChair(c);
      CollectPlayedCards(c);
    }
  }
  if (int* record = static_cast<int*>(GetChairRecord(chair))) record[0] = seconds;
  table->SetCurrentChair(chair);
  for (int c = 0; c < n; ++c) {
    if (CPlayerBoard* board = GetChairBoard(c)) board->SetTurnMark(c == chair ? 1 : 0);
  }
}

// From 2, two ticks bring the clock to 1 and 0. The third finds 0 and takes the default action
// once; later ticks at 0 raise the count that times the timeout message.
void CCardTableView::OnClockTick() {
  if (clock_ == nullptr || clock_->GetValue() < 0) return;
  if (clock_->GetValue() == 0) {
    if (clockTicksAfterZero_ == 0) DoDefaultAction();
    ++clockTicksAfterZero_;
    if (clockTicksAfterZero_ % kTimeoutEvery == kTimeoutFirstTick) {
      SendTableMessage(static_cast<int>(TableMessageCode::kTimeout), nullptr, 0);
    }
    return;
  }
  // Once the clock has been set above zero again, the next expiry gets its own default action.
  clockTicksAfterZero_ = 0;
  clock_->SetValue(clock_->GetValue() - 1);
  CPlatformApp* app = GetPlatformApp();
  if (CTableData* table = TableOf(app)) {
    const int status = table->GetStatus();
    const int current = table->GetCurrentChair();
    if ((status & TABLE_STATUS_BIDDING) != 0) {
      if (current == OwnChair()) {
        OnBidCountdown();
      } else if (const int seat = ChairToSeat(current); seat >= 0 && seat < kMaxBoards) {
        // Other chairs are counted down without drawing and stop at 0; passing is left to their
        // own side.
        countdowns_[seat] = std::max(0, countdowns_[seat] - 1);
      }
    }
    if ((status & TABLE_STATUS_CALL_TRUMP) != 0) {
      // The trump countdown copies the clock instead of running its own, and the box is updated
      // for the banker alone.
      trumpCountdown_ = clock_->GetValue();
      if (table->GetBanker() == OwnChair()) UpdateTrumpBoxCountdown();
    }
  }
  // Ticks at zero have returned by now, so auto-play and the expiry action do not both run in one
  // tick.
  if (autoPlay_ != 0 && !IsLookOn()) AutoPlayTick();
}

// The first match wins if several status bits are set, so the order of the tests matters. Zero
// means that no phase applies.
int CCardTableView::GetPhaseEvent() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = TableOf(app);
  if (table == nullptr) return 0;
  const int status = table->GetStatus();
  const bool callTrump = (app->GetRuleOptions() & RULE_OPT_CALL_TRUMP) != 0;
  if (callTrump && (status & TABLE_STATUS_BIDDING) != 0) return UIMSG_VIEW_BID_PHASE;
  // Without the call-trump option, the result status leads to the trump phase and bidding has no
  // event.
  if (!callTrump && (status & TABLE_STATUS_RESULT) != 0) return UIMSG_VIEW_TRUMP_PHASE;
  if ((status & TABLE_STATUS_CALL_TRUMP) != 0) return UIMSG_VIEW_TRUMP_PHASE;
  if ((status & TABLE_STATUS_BURY_BOTTOM) != 0) return UIMSG_VIEW_BOTTOM_PHASE;
  if ((status & TABLE_STATUS_PLAY) != 0) return UIMSG_VIEW_PLAY_PHASE;
  return 0;
}

// Data may be null when the length is 0, as for the timeout message. The connection takes the
// length before the data, the reverse of this method.
int CCardTableView::SendTableMessage(int kind, const void* data, int length) {
  CPlatformApp* app = GetPlatformApp();
  auto* connection =
      dynamic_cast<CCardGameConnection*>(app != nullptr ? app->GetConnection() : nullptr);
  if (connection == nullptr) return static_cast<int>(RSP_SEND_FAILED);
  return static_cast<int>(
      connection->SendTableMessage(static_cast<TableMessageCode>(kind), length, data, 0));
}
