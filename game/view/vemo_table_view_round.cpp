// The game's table view between deals: the reset for a new deal, the deal state's trick
// fields back to their start, and the table cleared.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "game/view/vemo_table_view.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

void ResetPlay(PlayGroup& play) {
  play.type = play.answerTypes = play.value = play.cardCount = 0;
  std::fill(std::begin(play.cards), std::end(play.cards), -1);
}

void HideIfMade(CEntity* e) {
  if (e != nullptr) e->Hide();
}

}  // namespace

void CVemoTableView::ResetRound() {
  boardCount_ = kBoards;
  dragStart_ = -1;
  dealStep_ = selectedCount_ = hintState_ = 0;
  for (auto& record : hintRecords_) std::fill(std::begin(record), std::end(record), uint8_t{0});
  const auto renumber = [](CCardSprite* s, int index, int total) {
    s->Reset();
    s->index = index;
    s->rowCount = total;
    s->RedrawCard();
  };
  for (int i = 0; i < cardCount_; ++i) renumber(cards_[i], i, cardCount_);
  for (int i = 0; i < auxCount_; ++i) renumber(aux_[i], i, kAuxSprites);
  for (int i = 0; i < kAuxSprites; ++i) {
    if (shownCards_[i] != nullptr) renumber(shownCards_[i], i, kAuxSprites);
  }
  if (extraCard_ != nullptr) {
    extraCard_->SetCollected();  // reset, and out of play until a phase uses it
    extraCard_->RedrawCard();
  }
  for (CPlayerBoard* board : boards_) {
    if (board != nullptr) board->ShowRestDigits(0);
  }
  ResetTrickState();
  if (dealEvent_ != 0) {
    StopTimedEvent(dealEvent_);
    dealEvent_ = 0;
  }
}

void CVemoTableView::ResetTrickState() {
  if (auto* deal = static_cast<DealState*>(GetDealState())) {
    for (int chair = 0; chair < kVemoChairs; ++chair) {
      deal->trickChairs[chair] = -1;
      ResetPlay(deal->plays[chair]);
      deal->chairFlags[chair] = 0;
    }
    deal->ledSuit = -1;
    deal->dealtCount = 0;
    deal->trickPlayCount = 0;
    deal->trickPoints = 0;
    deal->trickWinner = -1;
    std::memset(deal->calls, 0, sizeof deal->calls);
    deal->latestCaller = -1;
    std::fill(std::begin(deal->trickPointCards), std::end(deal->trickPointCards), -1);
    deal->trickPointCount = 0;
    std::fill(std::begin(deal->caughtPointCards), std::end(deal->caughtPointCards), -1);
    deal->caughtPointCount = 0;
  }
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    auto* record = static_cast<ChairState*>(GetChairRecord(chair));
    if (record == nullptr) continue;
    std::memset(record, 0, sizeof *record);
    std::fill(std::begin(record->pointCards), std::end(record->pointCards), -1);
  }
}

void CVemoTableView::ClearTable() {
  // The kit's part: the cards off the table, the boards' marks and rest counts, the result
  // box, the play and table buttons, the system board.
  CCardTableView::ClearTable();
  for (CEntity* e :
       {static_cast<CEntity*>(pointDigits_), static_cast<CEntity*>(clock_),
        static_cast<CEntity*>(waitTip_), static_cast<CEntity*>(setTrumpHint_),
        static_cast<CEntity*>(bottomLost_), static_cast<CEntity*>(bottomDouble_),
        static_cast<CEntity*>(bottomGain_[0]), static_cast<CEntity*>(bottomGain_[1])}) {
    HideIfMade(e);
  }
  HideInfoPanel();  // the kit hides its panel canvas, not the level box
  ClearChairBids();
}
