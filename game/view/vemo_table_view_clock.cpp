// The game's table view's clock: where it stands and whose turn it marks, and the wait of each
// phase.
#include <cstdint>

#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "engine/core/ui/digit_display.h"
#include "game/data/vemo_table_data.h"
#include "game/view/vemo_table_view.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

constexpr int kCentreClockLift = 5;

}  // namespace

void CVemoTableView::SetClock(int chair, int seconds) {
  CVemoTableData* data = GameTable();
  const int n = PlayerCount();
  if (data == nullptr || clock_ == nullptr || chair < -1 || chair >= n) return;
  if (seconds >= 0) clock_->SetValue(seconds);
  const bool play = (data->GetStatus() & TABLE_STATUS_PLAY) != 0;
  if (chair == -1) {
    const RECT r = ViewRect();
    const int y = (r.top + r.bottom) / 2 + GetIntValue(PROP_SMALL_CARD_HEIGHT) / 2 -
                  GetIntValue(PROP_CARD_HEIGHT) - kCentreClockLift;
    clock_->SetPosition((r.left + r.right) / 2, y);
  } else if (CPlayerBoard* board = GetChairBoard(chair)) {
    const auto* deal = static_cast<const DealState*>(GetDealState());
    const int noLead = deal == nullptr || deal->trickChairs[0] == -1 ? 1 : 0;
    const BoardPoint p = board->GetSeatPos(noLead);
    clock_->SetPosition(p.x, p.y);
  }
  clock_->Refresh();
  if (play && chair != -1) {
    // The chairs from the last turn back to this one have played: their cards go.
    int c = data->GetCurrentChair();
    for (int steps = 0; steps < n && c != chair; ++steps) {
      c = PrevChair(c);
      CollectPlayedCards(c);
    }
  }
  // The chair record's first word holds the chair's clock seconds.
  if (auto* record = static_cast<int32_t*>(GetChairRecord(chair))) *record = seconds;
  data->SetCurrentChair(chair);
  for (int c = 0; c < n; ++c) {
    if (CPlayerBoard* board = GetChairBoard(c)) board->SetTurnMark(c == chair ? 1 : 0);
  }
}

int CVemoTableView::GetPhaseWaitTime() {
  CVemoTableData* data = GameTable();
  return GetPhaseWaitTime(data != nullptr ? data->GetStatus() : 0);
}

int CVemoTableView::GetPhaseWaitTime(int status) {
  // The first phase bit the word holds, in this order.
  if ((status & TABLE_STATUS_BIDDING) != 0) return 10;
  if ((status & TABLE_STATUS_CALL_TRUMP) != 0) return 20;
  if ((status & TABLE_STATUS_BURY_BOTTOM) != 0) return 30;
  if ((status & TABLE_STATUS_PLAY) != 0) return 25;
  return 30;
}
