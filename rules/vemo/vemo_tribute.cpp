// Tribute and returns: the tribute plan of a deal, the choosers for tribute and return tribute,
// and the check of the cards returned after a counter-call.
#include <algorithm>
#include <cstring>

#include "rules/vemo/vemo_rules.h"

namespace {

// Both choosers fill this many slots of the caller's array with -1 before picking, whatever n is,
// so out must have room for four cards.
constexpr int kMaxExchangeCards = 4;

}  // namespace

// Seats are counted from the banker: offset 1 gives to offset 0 and offset 3 gives to offset 2,
// and the partner fields link each pair both ways. An invalid banker leaves the plan zeroed.
void CVemoRules::BuildTributePlan(int count, int banker) {
  TributePlanEntry* plan = table_->deal.tributePlan;
  std::memset(plan, 0, sizeof(TributePlanEntry) * kVemoChairs);
  if (!ValidChair(banker)) return;
  auto at = [&](int offset) -> TributePlanEntry& { return plan[(banker + offset) % kVemoChairs]; };
  at(1).partner = banker;
  at(3).partner = (banker + 2) % kVemoChairs;
  at(0).partner = (banker + 1) % kVemoChairs;
  at(2).partner = (banker + 3) % kVemoChairs;
  const int t = std::clamp(count, 0, 6);
  if (t == 1) {
    at(1).gives = at(0).receives = 1;
    at(1).cardCount = at(0).cardCount = 1;
  } else if (t >= 2) {
    // The first pair takes the odd card: a count of 5 gives (5+1)/2 = 3 and 5/2 = 2, and the cap
    // of 6 gives 3 and 3.
    at(1).gives = at(3).gives = 1;
    at(0).receives = at(2).receives = 1;
    at(1).cardCount = at(0).cardCount = (t + 1) / 2;
    at(3).cardCount = at(2).cardCount = t / 2;
  }
}

bool CVemoRules::IsTributeCandidate(CardId card, int trump, int level) const {
  const int suit = VemoSuitOf(card), value = VemoValueOf(card);
  if (suit == SUIT_JOKER) return true;
  return value != VALUE_JACK && VemoCardPoints(card) == 0 && value != level && suit != trump;
}

// Picks the highest-ranked cards one at a time from a private copy, so the hand itself is
// unchanged. Returns fewer than n when n exceeds four or the hand is short.
int CVemoRules::PickTributeCards(int n, const CardId* hand, int count, int trump, int level,
                                 CardId* out) {
  FillMinusOne(out, kMaxExchangeCards);
  CardId left[kMaxPlayCards];
  const int slots = std::clamp(count, 0, kMaxPlayCards);
  std::copy(hand, hand + slots, left);
  const int wanted = std::min({n, kMaxExchangeCards, CountValidCards(left, slots)});
  int chosen = 0;
  while (chosen < wanted) {
    int best = -1;
    // The second pass runs when no tribute candidate is left and accepts any card, so the full
    // number is still handed over.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
      for (int i = 0; i < slots; ++i) {
        if (!IsVemoCard(left[i])) continue;
        if (pass == 0 && !IsTributeCandidate(left[i], trump, level)) continue;
        if (best < 0 || GetCardRank(left[i]) >= GetCardRank(left[best])) best = i;
      }
    }
    if (best < 0) break;
    out[chosen++] = left[best];
    left[best] = -1;
  }
  return chosen;
}

// Indexing held by suit relies on IsPlainCard refusing jokers, since the array ends before
// SUIT_JOKER.
int CVemoRules::CountPlainSuits(const CardId* hand, int count, int trump, int level) {
  bool held[SUIT_JOKER] = {};
  for (int i = 0; i < count; ++i) {
    if (IsPlainCard(hand[i], level) && VemoSuitOf(hand[i]) != trump)
      held[VemoSuitOf(hand[i])] = true;
  }
  return static_cast<int>(std::count(std::begin(held), std::end(held), true));
}

// Trump cards (the caller passes trump as suit) qualify only while the other plain suits are too
// few: with 3 needed, 2 plain suits let trumps in and 3 shut them out.
int CVemoRules::IsPlainCardFor(CardId card, int needed, int suit, int level, int plainSuits) {
  if (!IsPlainCard(card, level)) return 0;
  return VemoSuitOf(card) != suit || plainSuits < needed;
}

// Tries for one low plain card from each of several suits, topped up with low plain trumps, and
// falls back to the lowest cards of any kind when that cannot fill the number.
int CVemoRules::PickReturnCards(int n, const CardId* hand, int count, int trump, int level,
                                CardId* out) {
  FillMinusOne(out, kMaxExchangeCards);
  CardId left[kMaxPlayCards];
  const int slots = std::clamp(count, 0, kMaxPlayCards);
  std::copy(hand, hand + slots, left);
  const int wanted = std::min({n, kMaxExchangeCards, CountValidCards(left, slots)});
  if (wanted <= 0) return 0;

  const int suits = CountPlainSuits(left, slots, trump, level);
  int plainTrumps = 0;
  for (int i = 0; i < slots; ++i) {
    plainTrumps += IsPlainCard(left[i], level) && VemoSuitOf(left[i]) == trump;
  }
  auto lowestWhere = [&](auto accept) {
    int best = -1;
    for (int i = 0; i < slots; ++i) {
      if (!IsVemoCard(left[i]) || !accept(left[i])) continue;
      if (best < 0 || GetCardRank(left[i]) <= GetCardRank(left[best])) best = i;
    }
    return best;
  };
  int chosen = 0;
  auto take = [&](int i) {
    out[chosen++] = left[i];
    left[i] = -1;
  };

  if (plainTrumps + suits >= wanted) {
    auto candidate = [&](CardId card) {
      return IsPlainCardFor(card, wanted, trump, level, suits) != 0;
    };
    // Trumps cover just the shortage: 3 wanted and 2 plain suits take one trump here, leaving one
    // card from each suit to the next loop.
    for (int k = 0; k < wanted - suits; ++k) {
      const int i = lowestWhere([&](CardId c) { return candidate(c) && VemoSuitOf(c) == trump; });
      if (i < 0) break;
      take(i);
    }
    while (chosen < wanted) {
      const int i = lowestWhere([&](CardId c) {
        if (!candidate(c)) return false;
        for (int k = 0; k < chosen; ++k) {
          if (VemoSuitOf(out[k]) == VemoSuitOf(c)) return false;
        }
        return true;
      });
      if (i < 0) break;
      take(i);
    }
    if (chosen == wanted) return chosen;
    // Not enough distinct suits after all: start again with the lowest cards.
    std::copy(hand, hand + slots, left);
    FillMinusOne(out, kMaxExchangeCards);
    chosen = 0;
  }
  while (chosen < wanted) {
    const int i = lowestWhere([](CardId) { return true; });
    if (i < 0) break;
    take(i);
  }
  return chosen;
}

int CVemoRules::CheckReturnCardsChoice(const ReturnCardsRecord* returned, const CallRecord* call,
                                       const CardId* hand, int handCount, int trump, int level) {
  if (!returned || !call || !hand) return 0;
  const int n = returned->cardCount;
  if (n < 1 || n > 4 || n != call->cardCount) return 0;

  // Distinct cards of the giver's hand, none of them a point card, jack, level card or joker.
  for (int i = 0; i < n; ++i) {
    const CardId card = returned->cards[i];
    if (!IsPlainCard(card, level) || !IsValueInArray(hand, handCount, card)) return 0;
    for (int j = 0; j < i; ++j) {
      if (returned->cards[j] == card) return 0;
    }
  }
  const int callSuit = GetCallSuit(call->cards, std::clamp<int>(call->cardCount, 0, 4));
  auto countOf = [&](int suit) { return CountSuitCards(returned->cards, n, suit); };
  // When the called suit is itself trump, the jokers need no separate count: every returned card
  // must be trump.
  if (trump == callSuit) return countOf(trump) == n;

  int k = 0, j = 0;
  for (int i = 0; i < std::clamp<int>(call->cardCount, 0, 4); ++i) {
    const CardId card = call->cards[i];
    if (!IsVemoCard(card)) continue;
    if (VemoSuitOf(card) == SUIT_JOKER) {
      ++j;
    } else if (VemoSuitOf(card) == callSuit) {
      ++k;
    }
  }
  int h = 0;
  for (int i = 0; i < handCount; ++i) {
    h += IsPlainCard(hand[i], level) && VemoSuitOf(hand[i]) == callSuit;
  }
  // A call of two suited cards and one joker has k = 2 and j = 1. A giver with one plain card of
  // that suit (h = 1) must return it plus 2 + 1 - 1 = 2 trumps; with two or more, two of the suit
  // and one trump.
  if (h < k) return countOf(callSuit) == h && countOf(trump) == k + j - h;
  return countOf(callSuit) == k && countOf(trump) == j;
}
