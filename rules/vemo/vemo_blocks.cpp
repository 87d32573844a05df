#include "rules/vemo/vemo_blocks.h"

#include <cstring>

void ResetTableStateBlock(TableStateBlock* block) {
  if (!block) return;
  std::memset(block, 0, sizeof(*block));
  DealState& deal = block->deal;
  deal.latestCaller = -1;
  FillMinusOne(block->head.bottom, kVemoBottomCards);
  FillMinusOne(block->head.hand, kVemoMaxHand);
  FillMinusOne(deal.trickChairs, 8);
  FillMinusOne(deal.trickPointCards, kPointCardSlots);
  FillMinusOne(deal.caughtPointCards, kPointCardSlots);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    FillMinusOne(deal.plays[chair].cards, kMaxPlayCards);
    FillMinusOne(block->chairs[chair].pointCards, kPointCardSlots);
    block->chairs[chair].operateTime = 25;
  }
}
