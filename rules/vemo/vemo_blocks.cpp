/*
 * Resets a table state by copying over it a prepared block, built once on first use and kept
 * unchanged for the life of the program.
 */
#include "rules/vemo/vemo_blocks.h"

#include <cstring>

namespace {

TableStateBlock FreshTableState() {
  TableStateBlock block;
  std::memset(&block, 0, sizeof block);
  DealState& deal = block.deal;
  deal.latestCaller = -1;
  // Card slots need -1 after the memset, because 0 is a valid card id and would read as a card.
  FillMinusOne(block.head.bottom, kVemoBottomCards);
  FillMinusOne(block.head.hand, kVemoMaxHand);
  FillMinusOne(deal.trickChairs, 8);
  FillMinusOne(deal.trickPointCards, kPointCardSlots);
  FillMinusOne(deal.caughtPointCards, kPointCardSlots);
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    FillMinusOne(deal.plays[chair].cards, kMaxPlayCards);
    FillMinusOne(block.chairs[chair].pointCards, kPointCardSlots);
    block.chairs[chair].operateTime = 25;
  }
  return block;
}

}  // namespace

void ResetTableStateBlock(TableStateBlock* block) {
  // Every deal starts from this block: one copy instead of clearing field by field.
  static const TableStateBlock kFresh = FreshTableState();
  if (block) std::memcpy(block, &kFresh, sizeof kFresh);
}
