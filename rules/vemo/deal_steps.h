// The steps of a deal that the side running it (a game server, the deal driver) decides itself,
// in one place so that every runner moves the cards and phases alike:
// - a call the rules refuse becomes the chair's pass;
// - the end of the calls settles the trump; a deal without trump has its 8 bottom cards dealt
//   out, one to each chair from chair 0, and goes straight to play;
// - returned cards: the latest caller gives its cards to an earlier caller and takes the cards
//   that caller showed; when no earlier call shows cards the tribute or the bury follows;
// - tribute: each giver of the plan, chair banker+3 first, gives its cards to its partner; then
//   each receiver gives back; the plan rows get the cards each chair handed over, the exchanged
//   list every card moved; after the last return tribute the bury follows.
#pragma once

#include <optional>

#include "rules/vemo/auto_player.h"
#include "rules/vemo/vemo_rules.h"

// Moves the cards from one hand to another and adds them to the exchanged list.
void VemoGiveCards(CVemoRules& rules, int from, int to, const CardId* cards, int n);

// Applies a call the rules accepted (CheckCallRecord). Answers whether the calls ended.
bool VemoApplyCall(CVemoRules& rules, CallRecord& call);
// After the last call: the trump is settled, and a deal without trump has its bottom dealt out.
void VemoSettleCalls(CVemoRules& rules);
// The call checked by the rules (CheckCallRecord, once): the call when they accept it, else
// the chair's pass when they accept that; nothing when neither stands.
std::optional<CallRecord> VemoCheckedCall(CVemoRules& rules, const CallRecord& call);

// The returned cards of the latest caller to the earlier caller returned.target: the returned
// cards go to it, the cards its call showed come back, and its call record is cleared.
void VemoReturnCards(CVemoRules& rules, const ReturnCardsRecord& returned);
// Whether an earlier call still shows cards for the latest caller to answer.
bool VemoReturnsPending(CVemoRules& rules);
// The returns are over: the tribute phase when the plan asks for one, else the bury.
void VemoEndReturns(CVemoRules& rules);

// One chair's tribute or return tribute handed over; its plan row keeps the cards.
void VemoHandOver(CVemoRules& rules, const VemoTributeCards& move);
// The givers of the plan in their order (banker+3, banker+1), or the receivers (banker,
// banker+2); chairs without cards to hand over are left out. Answers the count.
int VemoExchangeOrder(CVemoRules& rules, bool tribute, int* chairs);
void VemoBeginReturnTribute(CVemoRules& rules);
void VemoEnterBuryPhase(CVemoRules& rules);
