// An automatic player for one chair. Asked for the chair's move in the deal's current phase, it
// answers a record for the caller to check and apply through the rules object; it never changes
// the rules object itself. Each Decide answers no record (std::nullopt) when the chair has no
// such move now: another phase, or another chair to act. Who acts:
// - the calls: the current chair;
// - the tricks: the current chair while it holds cards and has not played to the trick;
// - returned cards: the latest caller, while an earlier call still shows cards;
// - tribute: every giver of the plan, return tribute: every receiver, whatever the current
//   chair (the caller hands each one's cards over once);
// - the bury: the banker.
// The choices are the simplest that agree with what the clients read:
// - calls: the strongest call the hand shows (three or four jokers, else a joker of a suit's
//   colour with that suit's level cards) when it is stronger than the call that stands; else a
//   pass, never a call over its own;
// - returned cards: to the first earlier caller after this chair, as many plain cards as its
//   call showed (of the call's suit and of the trump suit, as CheckReturnCardsChoice asks; the
//   lowest-ranked such cards, or the return-tribute picker's cards when no such choice exists);
// - tribute: PickTributeCards to the partner, return tribute: PickReturnCards back, never a card
//   moved in this deal's exchanges (the exchanged list);
// - the bury: the 8 lowest-ranked cards of hand and bottom;
// - leads: of the round tractor, 5-10-K set, the two strongest cards of a side suit, weakest
//   pair, (none), the first the hand holds among four steps from a place that moves with the
//   trick, the chair and the deal; else, or when the rules refuse the lead, the lowest card;
// - follows: SelectFollowCards on the hand, as SelectChairFollowCards reads it.
#pragma once

#include <optional>

#include "rules/vemo/vemo_rules.h"

// What a lead was chosen as.
enum class VemoLeadKind { kTractor, k510K, kThrow, kPair, kSingle, kFollow };

// A play request and what it was chosen as (kFollow for a play after the lead).
struct VemoPlayChoice {
  PlayRecord request;
  VemoLeadKind kind;
};

// Cards one chair hands to another in the tribute exchange.
struct VemoTributeCards {
  int chair;
  int target;
  int cardCount;
  CardId cards[4];  // -1 after the count
};

class CVemoAutoPlayer {
 public:
  CVemoAutoPlayer(CVemoRules& rules, int chair) : rules_(rules), chair_(chair) {}

  // A call or a pass.
  std::optional<CallRecord> DecideCall();
  // The chair's pass, for a call the rules refuse.
  CallRecord Pass();
  std::optional<ReturnCardsRecord> DecideReturnCards();
  std::optional<VemoTributeCards> DecideTribute();
  std::optional<VemoTributeCards> DecideReturnTribute();
  std::optional<BuryRecord> DecideBury();
  std::optional<VemoPlayChoice> DecidePlay();

 private:
  bool InPhase(int32_t status);  // the status bit is set and the chair is one of the table's
  int32_t UserId();              // of the chair's player, 0 for an empty chair
  bool IsToPlay();
  bool ChooseCall(CallRecord& call);
  void ChooseReturn(const CallRecord& call, ReturnCardsRecord& out);
  VemoTributeCards Exchange(const TributePlanEntry& entry, bool tribute);
  int ChooseLead(CardId* out, VemoLeadKind* kind);

  CVemoRules& rules_;
  int chair_;
};
