/*
 * Moves cards between hands and switches the phase bits for the steps that the runner of a deal
 * decides. After the calls, VemoReturnCards is repeated while earlier calls show cards, and
 * VemoEndReturns then opens the tribute or the bury. The tribute goes through VemoHandOver,
 * VemoBeginReturnTribute, VemoHandOver again and VemoEnterBuryPhase. These functions keep no state
 * of their own: hands, plan, calls and status live in the rules object.
 */
#include "rules/vemo/deal_steps.h"

#include <algorithm>

void VemoGiveCards(CVemoRules& rules, int from, int to, const CardId* cards, int n) {
  int32_t* exchanged = rules.GetReservedCards();
  for (int i = 0; i < n; ++i) {
    // A card that could not be moved is skipped, so neither its state nor the exchanged list
    // changes for it.
    if (!rules.MoveCard(from, to, cards[i])) continue;
    rules.SetCardState(cards[i], to, CARD_STATE_HAND);
    for (int k = 0; k < 64; ++k) {
      // -1 marks a free place; the break keeps the card from filling every free place.
      if (exchanged[k] == -1) {
        exchanged[k] = cards[i];
        break;
      }
    }
  }
}

bool VemoApplyCall(CVemoRules& rules, CallRecord& call) {
  int ended = 0;
  rules.ApplyCall(&call, &ended);
  return ended != 0;
}

void VemoSettleCalls(CVemoRules& rules) {
  rules.SettleTrump();
  if (rules.GetTrump() == kNoTrump) rules.DealOutBottom();
}

std::optional<CallRecord> VemoCheckedCall(CVemoRules& rules, const CallRecord& call) {
  if (rules.CheckCallRecord(&call)) return call;
  // A refused pass has nothing to fall back on, so it is not checked a second time.
  if (call.pass) return std::nullopt;
  const CallRecord pass = CVemoAutoPlayer(rules, call.chair).Pass();
  if (rules.CheckCallRecord(&pass)) return pass;
  return std::nullopt;
}

void VemoReturnCards(CVemoRules& rules, const ReturnCardsRecord& returned) {
  DealState& deal = *rules.GetDealState();
  const int giver = deal.latestCaller;
  CallRecord& call = deal.calls[returned.target];
  CardId shown[4];
  // Copied out first, so that the way back does not depend on the call record while cards move.
  std::copy(call.cards, call.cards + 4, shown);
  VemoGiveCards(rules, giver, returned.target, returned.cards,
                std::clamp<int>(returned.cardCount, 0, 4));
  VemoGiveCards(rules, returned.target, giver, shown, std::clamp<int>(call.cardCount, 0, 4));
  // The cleared record has no cards, so VemoReturnsPending no longer counts this caller.
  call = CallRecord{};
}

bool VemoReturnsPending(CVemoRules& rules) {
  const DealState& deal = *rules.GetDealState();
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    if (chair != deal.latestCaller && deal.calls[chair].cardCount > 0) return true;
  }
  return false;
}

void VemoEndReturns(CVemoRules& rules) {
  rules.ClearStatusBits(TABLE_STATUS_RETURN_CARDS);
  if (rules.IsTributePending()) {
    rules.SetStatusBits(TABLE_STATUS_TRIBUTE);
    // The first giver sits just before the banker: banker 2 gives (2 + 3) % 4 = 1.
    const int first = (rules.GetBanker() + 3) % kVemoChairs;
    rules.SetCurrentChairTimed(first, rules.GetTableState()->head.tributeWait + 2);
  } else {
    VemoEnterBuryPhase(rules);
  }
}

void VemoHandOver(CVemoRules& rules, const VemoTributeCards& move) {
  TributePlanEntry* plan = rules.GetTributePlan();
  // The row belongs to the chair that hands over, so a return tribute fills the receiver's row,
  // not the giver's.
  std::copy(move.cards, move.cards + 4, plan[move.chair].cards);
  VemoGiveCards(rules, move.chair, move.target, move.cards, move.cardCount);
}

int VemoExchangeOrder(CVemoRules& rules, bool tribute, int* chairs) {
  const int banker = rules.GetBanker();
  // With banker 1 the tribute order is 0, 2 and the return order 1, 3.
  const int order[2] = {(banker + (tribute ? 3 : 0)) % kVemoChairs,
                        (banker + (tribute ? 1 : 2)) % kVemoChairs};
  const TributePlanEntry* plan = rules.GetTributePlan();
  int n = 0;
  for (const int chair : order) {
    const TributePlanEntry& entry = plan[chair];
    if ((tribute ? entry.gives : entry.receives) && entry.cardCount > 0) chairs[n++] = chair;
  }
  return n;
}

void VemoBeginReturnTribute(CVemoRules& rules) {
  rules.ClearStatusBits(TABLE_STATUS_TRIBUTE);
  rules.SetStatusBits(TABLE_STATUS_RETURN_TRIBUTE);
}

void VemoEnterBuryPhase(CVemoRules& rules) {
  // Clears three bits because the bury can follow the returns directly or come after the return
  // tribute.
  rules.ClearStatusBits(TABLE_STATUS_RETURN_CARDS | TABLE_STATUS_TRIBUTE |
                        TABLE_STATUS_RETURN_TRIBUTE);
  rules.SetStatusBits(TABLE_STATUS_BURY_BOTTOM);
  rules.SetCurrentChairTimed(rules.GetBanker(), rules.GetTableState()->head.bottomWait + 2);
}
