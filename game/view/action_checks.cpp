/*
 * Decides from card lists and counts alone whether a trump call, a tribute or a return tribute may
 * be made. For calls, one check judges a finished selection and another a single card against the
 * held counts; both take the suit test as a callback. The tribute checks sort cards into numbered
 * groups and walk these from 0 until the needed count is used up, so the numbering itself is the
 * giving order. Nothing is kept between calls.
 */
#include "game/view/action_checks.h"

#include <array>

#include "rules/vemo/vemo_cards.h"
#include "rules/vemo/vemo_rules.h"

namespace {

constexpr int kSmallJokerIndex = SUIT_JOKER * kVemoRowWidth + VALUE_SMALL_JOKER;
constexpr int kBigJokerIndex = SUIT_JOKER * kVemoRowWidth + VALUE_BIG_JOKER;

// The joker a suit's level cards are called with: big for diamonds and hearts, small for clubs
// and spades.
bool CallsWithBigJoker(int suit) { return suit % 2 == 0; }

// Groups of TributeGroup, in order.
constexpr int kBigJokerGroup = 0, kSmallJokerGroup = 1;
// An ace lands in 2 + 13 - 13 = 2 and a two in 2 + 13 - 1 = 14, just below the trump jack's 15.
constexpr int kPlainGroups = 2;       // + 13 - value: the other suits' plain values
constexpr int kTrumpJackGroup = 15;   // then the other jacks
constexpr int kTrumpLevelGroup = 17;  // then the other level cards
constexpr int kTrumpSuitGroups = 19;  // + 13 - value: the rest of the trump suit
constexpr int kPointCardGroup = 32;   // the other suits' fives, tens and kings
constexpr int kTributeGroups = kPointCardGroup + 1;

bool IsPointValue(int value) {
  return value == VALUE_FIVE || value == VALUE_TEN || value == VALUE_KING;
}

using GroupCounts = std::array<int, kTributeGroups>;

// Ids that are no card are skipped, so a selection containing one counts fewer cards than its
// length.
GroupCounts CountGroups(const CardId* cards, int count, int trump, int level) {
  GroupCounts groups{};
  for (int i = 0; i < count; ++i) {
    if (IsVemoCard(cards[i])) ++groups[TributeGroup(cards[i], trump, level)];
  }
  return groups;
}

}  // namespace

// With mine {5,2,4,3}, shown {1,4,0,0,1} and suit 0, suit 1 is short by 2, leaving 3 of the 5;
// that covers 1 + 1, so the call is allowed.
int CanCallSuitBy(const int mine[4], const int shown[5], int suit) {
  if (suit == -1) return 1;
  if (suit < 0 || suit >= SUIT_JOKER) return 0;
  int own = mine[suit];
  for (int x = 0; x < SUIT_JOKER; ++x) {
    if (x == suit || shown[x] <= mine[x]) continue;
    own -= shown[x] - mine[x];
    if (own < 0) return 0;
  }
  return own >= shown[suit] + shown[SUIT_JOKER] ? 1 : 0;
}

int CheckCallCards(const CardId* cards, int n, const CallContext& call,
                   const SuitAllowed& allowed) {
  if (n < 2) return 0;
  const int suit = CVemoRules::GetCallSuit(cards, n);
  // A jokers-only call skips both the strength comparison and the allowed callback.
  if (suit == -1) return n >= 3 ? 1 : 0;
  if (call.ownBanker && call.strength > 0) {
    if (n != 3) return 0;
  } else if (n <= call.strength) {
    return 0;
  }
  if (allowed(suit) == 0) return 0;
  int big = 0, small = 0, levels = 0;
  for (int i = 0; i < n; ++i) {
    const int s = VemoSuitOf(cards[i]), v = VemoValueOf(cards[i]);
    if (s == SUIT_JOKER) {
      ++(v == VALUE_BIG_JOKER ? big : small);
    } else if (s == suit && v == call.level) {
      ++levels;
    }
  }
  // Leaves exactly one card that is no level card of the suit; the return below then requires it
  // to be the right joker.
  if (levels != n - 1) return 0;
  return CallsWithBigJoker(suit) ? big == 1 && small == 0 : small == 1 && big == 0;
}

int CanCallWithHeld(CardId card, const int32_t* counts, const CallContext& call,
                    const SuitAllowed& allowed) {
  if (counts[kSmallJokerIndex] + counts[kBigJokerIndex] == 0) return 0;
  // Enough level cards of the suit to call with one joker.
  const auto enough = [&](int suit) {
    if (call.level < VALUE_TWO || call.level > VALUE_ACE) return false;
    const int held = counts[suit * kVemoRowWidth + call.level];
    if (held < 1) return false;
    // Counts level cards without the joker: held >= strength matches n > strength in
    // CheckCallCards, and two plus a joker make the banker's three.
    return call.ownBanker && call.strength > 0 ? held == 2 : held >= call.strength;
  };
  // Reached only with a joker held, so without one even an id that is no card gets 0.
  if (!IsVemoCard(card)) return 1;
  const int s = VemoSuitOf(card), v = VemoValueOf(card);
  if (s != SUIT_JOKER) {
    if (v != call.level || allowed(s) == 0) return 0;
    if (counts[CallsWithBigJoker(s) ? kBigJokerIndex : kSmallJokerIndex] == 0) return 0;
    return enough(s) ? 1 : 0;
  }
  if (counts[kSmallJokerIndex] + counts[kBigJokerIndex] > 2) return 1;
  // Stepping by two stays on the suits of one colour, the ones CallsWithBigJoker pairs with this
  // joker.
  for (int i = v == VALUE_BIG_JOKER ? SUIT_DIAMONDS : SUIT_CLUBS; i < SUIT_JOKER; i += 2) {
    if (allowed(i) != 0 && enough(i)) return 1;
  }
  return 0;
}

int TributeGroup(CardId card, int trump, int level) {
  const int s = VemoSuitOf(card), v = VemoValueOf(card);
  if (s == SUIT_JOKER) return v == VALUE_BIG_JOKER ? kBigJokerGroup : kSmallJokerGroup;
  if (s != trump && v != VALUE_JACK && v != level && !IsPointValue(v)) {
    return kPlainGroups + VALUE_ACE - v;
  }
  // Jacks are tested before the level, so at level jack they stay in groups 15 and 16 and the
  // level groups remain empty.
  if (v == VALUE_JACK) return s == trump ? kTrumpJackGroup : kTrumpJackGroup + 1;
  if (v == level) return s == trump ? kTrumpLevelGroup : kTrumpLevelGroup + 1;
  if (s == trump) return kTrumpSuitGroups + VALUE_ACE - v;
  return kPointCardGroup;
}

int IsTributeCandidateIn(CardId card, const CardId* givable, int givable_count, int need, int trump,
                         int level) {
  const GroupCounts held = CountGroups(givable, givable_count, trump, level);
  const int group = TributeGroup(card, trump, level);
  int remaining = need;
  for (int g = 0; g < kTributeGroups && remaining > 0; ++g) {
    // Compared before subtracting, so the group that exhausts the need still qualifies. With need
    // 2, one big joker and three off-trump aces held, every ace qualifies but an off-trump queen
    // does not.
    if (g == group) return 1;
    remaining -= held[g];
  }
  return 0;
}

int CanGiveTributeWith(const CardId* selected, int selected_count, const CardId* givable,
                       int givable_count, int need, int trump, int level) {
  if (need <= 0 || selected_count != need) return 0;
  const GroupCounts held = CountGroups(givable, givable_count, trump, level);
  const GroupCounts chosen = CountGroups(selected, selected_count, trump, level);
  int remaining = need;
  for (int g = 0; g < kTributeGroups; ++g) {
    remaining -= chosen[g];
    if (remaining <= 0) {
      const bool joker = g == kBigJokerGroup || g == kSmallJokerGroup;
      return !joker || held[g] >= chosen[g] ? 1 : 0;
    }
    // A higher group must be used up before a lower one is touched: with need 3 and one big and
    // two small jokers givable, big, small and an ace fail at the small jokers.
    if (chosen[g] < held[g]) return 0;
  }
  return 0;
}

int CanReturnTributeWith(const CardId* selected, int selected_count, int need, int plain_suits,
                         int plain_trumps, int trump) {
  if (selected_count != need) return 0;
  if (plain_trumps + plain_suits < need) return 1;
  bool seen[SUIT_JOKER + 1] = {};
  int offTrump = 0;
  for (int i = 0; i < selected_count; ++i) {
    const int s = VemoSuitOf(selected[i]);
    if (IsPointValue(VemoValueOf(selected[i]))) return 0;
    if (s == trump) {
      if (plain_suits >= need) return 0;
      continue;
    }
    if (seen[s]) return 0;
    seen[s] = true;
    ++offTrump;
  }
  // With need 3 and two plain suits, two cards of different side suits plus a trump pass, while
  // one side card plus two trumps fail.
  return plain_suits < need ? (offTrump >= plain_suits ? 1 : 0) : 1;
}
