// Building the start block and a viewer's table state from the object's own block, with the
// cards the viewer may not see hidden.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

namespace {

void HideCard(DealCardRecord& rec) { rec.cardId = rec.cardIndex = rec.suit = rec.value = -1; }

}  // namespace

void CVemoRules::FillCommonHead(void* block, size_t size) {
  if (!block || size < kStartBlockSize) return;
  auto* head = static_cast<StartBlock*>(block);
  const StartBlock& own = m_table->head;
  std::memcpy(head->gameId, m_gameId, sizeof head->gameId);
  head->gameNumber = m_gameNumber;
  head->depositMultiplier = m_multiplier;
  head->baseScore = m_baseScore;
  head->allDepositPlay = m_allChairsBit4;
  head->allBit4000 = m_allChairsBit4000;
  head->banker = m_banker;
  head->currentChair = m_currentChair;
  head->status = m_status;
  head->firstThrowTime = own.firstThrowTime;
  head->const90 = 90;
  head->const3 = 3;
  head->targetLevel = m_targetLevel;
  head->ruleOptions = m_options;
  head->auctionWait = own.auctionWait;
  head->returnWait = own.returnWait;
  head->tributeWait = own.tributeWait;
  head->callWait = own.callWait;
  head->bottomWait = own.bottomWait;
  head->highestBid = m_highestBid;
  head->lowestBid = m_lowestBid;
  for (int chair = 0; chair < kMaxChairs; ++chair) head->levels[chair] = m_levels[chair];
}

int CVemoRules::BuildStartBlock(void* out, size_t size, int chair, int noHand) {
  if (!out || size < kStartBlockSize) return 0;
  std::memset(out, 0, size);
  FillCommonHead(out, size);
  auto* head = static_cast<StartBlock*>(out);
  head->handCount = 27;
  FillMinusOne(head->hand, kVemoMaxHand);
  if (!noHand && ValidChair(chair)) GetHandCards(chair, head->hand);
  head->openDeal = m_openDeal;
  head->openCard = -1;
  if (m_openDeal && m_initialHands && ValidChair(m_banker)) {
    head->openCard = m_initialHands[m_banker * kVemoMaxHand + 13];
  }
  head->trumpSuit = kNoTrump;
  head->level = m_level;
  return static_cast<int>(kStartBlockSize);
}

bool CVemoRules::BankerSeesBottom() const {
  return (m_status & (TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY)) != 0;
}

int CVemoRules::BuildTableState(void* out, size_t size, int chair, int lookOn) {
  if (!out || size < kTableStateSize) return 0;
  std::memset(out, 0, size);
  FillCommonHead(out, size);
  auto* block = static_cast<TableStateBlock*>(out);
  StartBlock& head = block->head;
  const bool seated = ValidChair(chair);
  const bool player = seated && !lookOn;
  const bool banker = player && chair == m_banker;

  int handSize[kVemoChairs] = {};
  for (const DealCardRecord& rec : m_table->deal.cards) {
    if (rec.state == CARD_STATE_HAND && ValidChair(rec.owner)) ++handSize[rec.owner];
  }

  FillMinusOne(head.bottom, kVemoBottomCards);
  FillMinusOne(head.hand, kVemoMaxHand);
  head.handCount = seated ? handSize[chair] : 0;
  if (player) GetHandCards(chair, head.hand);
  if (banker && BankerSeesBottom()) std::copy(m_bottom, m_bottom + kVemoBottomCards, head.bottom);
  if (ValidChair(m_currentChair) && m_turnTick != 0) {
    const int elapsed = static_cast<int>(Since(m_turnTick, Now()) / 1000);
    head.turnSeconds = std::clamp(elapsed, 0, std::max(GetPhaseWait(m_status) - 5, 0));
  }

  for (int c = 0; c < kVemoChairs; ++c) m_table->chairs[c].handCount = handSize[c];
  block->deal = m_table->deal;
  for (DealCardRecord& rec : block->deal.cards) {
    switch (rec.state) {
      case CARD_STATE_DECK:
      case CARD_STATE_COLLECTED:
        HideCard(rec);
        break;
      case CARD_STATE_HAND:
        if (ValidChair(rec.owner)) rec.size = handSize[rec.owner];
        if (!player || rec.owner != chair) HideCard(rec);
        break;
      case CARD_STATE_LAST_TRICK:
        if (lookOn) HideCard(rec);
        break;
      case CARD_STATE_BOTTOM:
        if (!banker || !BankerSeesBottom()) HideCard(rec);
        break;
      default:
        break;
    }
  }

  head.trumpSuit = m_trump;
  head.level = m_level;
  for (int c = 0; c < kMaxChairs; ++c) block->deal.chairFlags[c] = m_chairFlags[c];
  for (int c = 0; c < kVemoChairs; ++c) {
    std::copy(std::begin(m_scoreHistory[c]), std::end(m_scoreHistory[c]),
              block->deal.scoreHistory[c]);
    block->deal.scoreTotals[c] = m_scoreTotals[c];
    block->chairs[c] = m_table->chairs[c];
    block->chairs[c].chairWord = 0;
  }
  if (player) block->chairs[chair].chairWord = m_chairWordAfterFlags[chair];
  return static_cast<int>(kTableStateSize);
}
