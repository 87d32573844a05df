// Building the start block and a viewer's table state from the object's own block, with the
// cards the viewer may not see hidden.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

namespace {

// Only the card's identity is wiped. State, owner, position and size stay, so a viewer can still
// count and place cards it may not see.
void HideCard(DealCardRecord& rec) { rec.cardId = rec.cardIndex = rec.suit = rec.value = -1; }

}  // namespace

// Fills the head fields that both blocks share. It doesn't clear the rest, so the callers zero the
// block first and then set the hand, trump and level themselves.
void CVemoRules::FillCommonHead(void* block, size_t size) {
  if (!block || size < kStartBlockSize) return;
  auto* head = static_cast<StartBlock*>(block);
  const StartBlock& own = table_->head;
  std::memcpy(head->gameId, gameId_, sizeof head->gameId);
  head->gameNumber = gameNumber_;
  head->depositMultiplier = multiplier_;
  head->baseScore = baseScore_;
  head->allDepositPlay = allChairsBit4_;
  head->allBit4000 = allChairsBit4000_;
  head->banker = banker_;
  head->currentChair = currentChair_;
  head->status = status_;
  head->firstThrowTime = own.firstThrowTime;
  head->const90 = 90;
  head->const3 = 3;
  head->targetLevel = targetLevel_;
  head->ruleOptions = options_;
  head->auctionWait = own.auctionWait;
  head->returnWait = own.returnWait;
  head->tributeWait = own.tributeWait;
  head->callWait = own.callWait;
  head->bottomWait = own.bottomWait;
  head->highestBid = highestBid_;
  head->lowestBid = lowestBid_;
  for (int chair = 0; chair < kMaxChairs; ++chair) head->levels[chair] = levels_[chair];
}

int CVemoRules::BuildStartBlock(void* out, size_t size, int chair, int noHand) {
  if (!out || size < kStartBlockSize) return 0;
  std::memset(out, 0, size);
  FillCommonHead(out, size);
  auto* head = static_cast<StartBlock*>(out);
  head->handCount = 27;
  // Zero is a real card id, so the slots that the memset cleared must become -1 before any hand is
  // copied in.
  FillMinusOne(head->hand, kVemoMaxHand);
  if (!noHand && ValidChair(chair)) GetHandCards(chair, head->hand);
  head->openDeal = openDeal_;
  head->openCard = -1;
  // The initial hands lie in rows of kVemoMaxHand (33) ids, and the open card is the 14th of the
  // banker's row: for banker 2, index 2 * 33 + 13 = 79.
  if (openDeal_ && initialHands_ && ValidChair(banker_)) {
    head->openCard = initialHands_[banker_ * kVemoMaxHand + 13];
  }
  head->trumpSuit = kNoTrump;
  head->level = level_;
  return static_cast<int>(kStartBlockSize);
}

bool CVemoRules::BankerSeesBottom() const {
  return (status_ & (TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY)) != 0;
}

// Copies the live deal into the output and then hides cards in that copy, so the table's own
// records keep their ids. A seated player sees its own hand; someone looking on gets the hand's
// size but not its cards.
int CVemoRules::BuildTableState(void* out, size_t size, int chair, int lookOn) {
  if (!out || size < kTableStateSize) return 0;
  std::memset(out, 0, size);
  FillCommonHead(out, size);
  auto* block = static_cast<TableStateBlock*>(out);
  StartBlock& head = block->head;
  const bool seated = ValidChair(chair);
  const bool player = seated && !lookOn;
  const bool banker = player && chair == banker_;

  int handSize[kVemoChairs] = {};
  for (const DealCardRecord& rec : table_->deal.cards) {
    if (rec.state == CARD_STATE_HAND && ValidChair(rec.owner)) ++handSize[rec.owner];
  }

  FillMinusOne(head.bottom, kVemoBottomCards);
  FillMinusOne(head.hand, kVemoMaxHand);
  head.handCount = seated ? handSize[chair] : 0;
  if (player) GetHandCards(chair, head.hand);
  if (banker && BankerSeesBottom()) std::copy(bottom_, bottom_ + kVemoBottomCards, head.bottom);
  // The time used is capped five seconds short of the phase wait: with a wait of 30, an elapsed 40
  // is sent as 25. A wait of 5 or less gives 0.
  if (ValidChair(currentChair_) && turnTick_ != 0) {
    const int elapsed = static_cast<int>(Since(turnTick_, Now()) / 1000);
    head.turnSeconds = std::clamp(elapsed, 0, std::max(GetPhaseWait(status_) - 5, 0));
  }

  // This updates the object's own chair records, which are copied into the block further down, so
  // it has to come first.
  for (int c = 0; c < kVemoChairs; ++c) table_->chairs[c].handCount = handSize[c];
  block->deal = table_->deal;
  for (DealCardRecord& rec : block->deal.cards) {
    switch (rec.state) {
      case CARD_STATE_DECK:
      case CARD_STATE_COLLECTED:
        HideCard(rec);
        break;
      case CARD_STATE_HAND:
        // The size is set for every hand, hidden ones included, since it tells only how many cards
        // the owner holds.
        if (ValidChair(rec.owner)) rec.size = handSize[rec.owner];
        if (!player || rec.owner != chair) HideCard(rec);
        break;
      case CARD_STATE_LAST_TRICK:
        if (lookOn) HideCard(rec);
        break;
      case CARD_STATE_BOTTOM:
        if (!banker || !BankerSeesBottom()) HideCard(rec);
        break;
      // Cards in the remaining states, such as those shown in a call, go out with their ids.
      default:
        break;
    }
  }

  head.trumpSuit = trump_;
  head.level = level_;
  // The flags and scores are kept outside the deal, so they are written after the deal is copied,
  // which would otherwise overwrite them.
  for (int c = 0; c < kMaxChairs; ++c) block->deal.chairFlags[c] = chairFlags_[c];
  for (int c = 0; c < kVemoChairs; ++c) {
    std::copy(std::begin(scoreHistory_[c]), std::end(scoreHistory_[c]),
              block->deal.scoreHistory[c]);
    block->deal.scoreTotals[c] = scoreTotals_[c];
    block->chairs[c] = table_->chairs[c];
    // The word is cleared for all chairs and then set for the viewing player alone, so no one
    // receives another chair's word.
    block->chairs[c].chairWord = 0;
  }
  if (player) block->chairs[chair].chairWord = chairWordAfterFlags_[chair];
  return static_cast<int>(kTableStateSize);
}
