// Trick layer: which cards are trumps, effective suits, comparison of card faces and the
// adjacency of faces for tractors.
#include "rules/trick_rules.h"

namespace {

bool IsJokerFace(int suit, int value, int jokerValue) {
  return suit == SUIT_JOKER && value == jokerValue;
}

bool IsEitherJoker(int suit, int value) {
  return suit == SUIT_JOKER && (value == VALUE_SMALL_JOKER || value == VALUE_BIG_JOKER);
}

// False for SUIT_JOKER and for a negative suit, so callers can use it before treating trump as a
// row of the count array.
bool IsPlainSuit(int suit) { return suit >= 0 && suit < SUIT_JOKER; }

}  // namespace

// ---- Trumps and suits -------------------------------------------------------------------------

int CTrickRules::IsFixedTrump(int suit, int value, int fixedFlag, int trump, int level) {
  if (suit == SUIT_JOKER) return 1;
  if (value != level) return 0;
  return !(fixedFlag && (options_ & RULE_OPT_LEVEL_PLAIN) && suit == trump);
}

int CTrickRules::IsTrump(int suit, int value, int trump, int level) {
  return IsFixedTrump(suit, value, 0, trump, level) || suit == trump;
}

// Fixed trumps are counted with the trump suit rather than the suit printed on them. With trump 2
// and level 5, the 5 of suit 0 and both jokers belong to suit 2; the 6 of suit 0 stays in suit 0.
int CTrickRules::GetIndexSuit(int index, int trump, int level) {
  return IsFixedTrump(IndexSuit(index), IndexValue(index), 0, trump, level) ? trump
                                                                            : IndexSuit(index);
}

int CTrickRules::GetCardEffectiveSuit(CardId card, int trump, int level) {
  return GetIndexSuit(GetCardSuit(card) * rowWidth_ + GetCardValue(card), trump, level);
}

int CTrickRules::CountSuitCards(const int32_t* counts, int suit, int trump, int level) {
  int total = 0;
  for (int i = 1; i < indexLength_; ++i) {
    // Column 0 of a row is no face, so whatever stands there is left out of the total.
    if (counts[i] != 0 && i % rowWidth_ != 0 && GetIndexSuit(i, trump, level) == suit) {
      total += counts[i];
    }
  }
  return total;
}

int CTrickRules::CountSuitCardsInList(const CardId* cards, int n, int suit, int trump, int level) {
  CardCounts counts = {};
  CountList(cards, n, counts);
  return CountSuitCards(counts, suit, trump, level);
}

// Answers -1 both for an empty array and for cards of more than one effective suit; callers that
// must tell these apart need a check of their own.
int CTrickRules::GetCountsSuit(const int32_t* counts, int trump, int level) {
  bool found = false;
  int suit = -1;
  const int end = indexLength_;
  for (int i = NextNonZero(counts, 1, end); i < end; i = NextNonZero(counts, i + 1, end)) {
    const int s = GetIndexSuit(i, trump, level);
    // A separate flag is needed because -1 can be a real answer for the first card: with trump -1,
    // a level card's effective suit is -1.
    if (!found) {
      found = true;
      suit = s;
    } else if (s != suit) {
      return -1;
    }
  }
  return found ? suit : -1;
}

int CTrickRules::CountSuitsInList(const CardId* cards, int n, int trump, int level) {
  int seen[kMaxChairs] = {};
  int distinct = 0;
  for (int i = 0; i < n; ++i) {
    // Negative ids are empty slots in a play and belong to no suit.
    if (cards[i] < 0) continue;
    const int s = GetCardEffectiveSuit(cards[i], trump, level);
    bool known = false;
    for (int k = 0; k < distinct; ++k) known |= seen[k] == s;
    if (!known && distinct < kMaxChairs) seen[distinct++] = s;
  }
  return distinct;
}

int CTrickRules::CountCardsAtIndex(const CardId* cards, int n, int index) {
  CardCounts counts = {};
  CountList(cards, n, counts);
  return index >= 0 && index < indexLength_ ? counts[index] : 0;
}

// ---- Comparison -------------------------------------------------------------------------------

int CTrickRules::CompareIndexes(int a, int b, int tieFlag, int fixedFlag, int trump, int level) {
  const int sa = IndexSuit(a), va = IndexValue(a);
  const int sb = IndexSuit(b), vb = IndexValue(b);
  if (sa == sb && va == vb) return 0;
  const bool ta = IsTrump(sa, va, trump, level);
  const bool tb = IsTrump(sb, vb, trump, level);
  if (!(ta && tb)) {
    if (ta) return 1;
    if (tb) return -1;
    return CompareSideCards(sa, va, sb, vb, tieFlag, fixedFlag, trump, level);
  }
  const bool fa = IsFixedTrump(sa, va, fixedFlag, trump, level);
  const bool fb = IsFixedTrump(sb, vb, fixedFlag, trump, level);
  if (fa && fb) return CompareTrumpCards(sa, va, sb, vb, tieFlag, fixedFlag, trump, level);
  if (fa) return 1;
  if (fb) return -1;
  // Two trumps that are not fixed must both be of the trump suit, so their values decide.
  return CompareSameSuit(sa, va, sb, vb, tieFlag, fixedFlag, trump, level);
}

int CTrickRules::CompareCardIds(CardId a, CardId b, int tieFlag, int fixedFlag, int trump,
                                int level) {
  return CompareIndexes(GetCardIndex(a), GetCardIndex(b), tieFlag, fixedFlag, trump, level);
}

int CTrickRules::CompareCards(CardId a, CardId b, int trump, int level) {
  const int r = CompareCardIds(a, b, 0, 0, trump, level);
  if (r != 0) return r;
  return CompareSuits(GetCardSuit(a), GetCardSuit(b));
}

int CTrickRules::CompareGroups(const int32_t* countsA, const int32_t* countsB, int trump,
                               int level) {
  return CompareGroupIndexes(GetFirstIndex(countsA), GetFirstIndex(countsB), trump, level);
}

int CTrickRules::CompareGroupIndexes(int a, int b, int trump, int level) {
  // A negative index stands for an empty group: it loses to a real one, and two empty groups tie.
  if (a < 0 || b < 0) return a < 0 ? (b < 0 ? 0 : -1) : 1;
  // With tieFlag set, a wins over a side card of another suit whatever the values. Given trump 2
  // and level 5, a 3 of suit 0 as a beats a 9 of suit 1, but loses to a 9 of suit 0. The order of
  // the arguments therefore matters.
  return CompareIndexes(a, b, 1, 0, trump, level);
}

int CTrickRules::CompareTractors(const int32_t* countsA, const int32_t* countsB, int trump,
                                 int level) {
  if (CountCards(countsA) > CountCards(countsB)) return 1;
  // The top card is chosen and compared with fixedFlag set, so under RULE_OPT_LEVEL_PLAIN the
  // trump suit's level card takes its place by value inside a tractor.
  const int a = GetTopIndex(countsA, 1, trump, level);
  const int b = GetTopIndex(countsB, 1, trump, level);
  if (a < 0 || b < 0) return a < 0 ? (b < 0 ? 0 : -1) : 1;
  return CompareIndexes(a, b, 1, 1, trump, level);
}

int CTrickRules::CompareSuits(int a, int b) { return a == b ? 0 : (a < b ? -1 : 1); }

int CTrickRules::CompareSameSuit(int, int va, int, int vb, int tieFlag, int, int, int) {
  if (va == vb) return tieFlag ? 1 : 0;
  return va > vb ? 1 : -1;
}

int CTrickRules::CompareSideCards(int sa, int va, int sb, int vb, int tieFlag, int, int, int) {
  if (sa == sb) return va == vb ? 0 : (va > vb ? 1 : -1);
  if (tieFlag) return 1;
  // Suits have no rank between them in play; without tieFlag the suit number merely gives sorting
  // a fixed order.
  return sa > sb ? 1 : -1;
}

// Expects a and b to be fixed trumps. The answer -2 marks an a that is not one under the current
// options, and callers testing for a negative result treat it as lower.
int CTrickRules::CompareTrumpCards(int sa, int va, int sb, int vb, int tieFlag, int fixedFlag,
                                   int trump, int level) {
  if (sa == sb && va == vb) return tieFlag ? 1 : 0;
  if (IsJokerFace(sa, va, VALUE_BIG_JOKER)) return 1;
  if (IsJokerFace(sa, va, VALUE_SMALL_JOKER)) return IsJokerFace(sb, vb, VALUE_BIG_JOKER) ? -1 : 1;
  const bool bJoker = IsEitherJoker(sb, vb);
  if (fixedFlag && (options_ & RULE_OPT_LEVEL_PLAIN)) {
    if ((sa == trump && trump != SUIT_JOKER) || sa == SUIT_JOKER || va != level) return -2;
    // In this mode the level cards that are still fixed are those outside the trump suit. They
    // rank alike, so a is answered as the higher unless b is a joker.
    return bJoker ? -1 : 1;
  }
  if (trump == SUIT_JOKER) {
    if (sa == SUIT_JOKER || va != level) return -2;
    return bJoker ? -1 : 1;
  }
  if (sa == trump) {
    if (va != level) return -2;
    return bJoker ? -1 : 1;
  }
  if (sa == SUIT_JOKER || va != level) return -2;
  if (bJoker) return -1;
  if (sb == trump && vb == level) return -1;
  // Two level cards outside the trump suit also end here, and a gets 1 in either order.
  return 1;
}

// Answers -1 for an empty array. When several level cards outside the trump suit lead, the one
// with the highest index is returned, because each later one compares as higher than the current.
int CTrickRules::GetTopIndex(const int32_t* counts, int fixedFlag, int trump, int level) {
  int current = -1;
  const int end = indexLength_;
  for (int i = NextNonZero(counts, 1, end); i < end; i = NextNonZero(counts, i + 1, end)) {
    if (current < 0 || CompareIndexes(i, current, 0, fixedFlag, trump, level) > 0) current = i;
  }
  return current;
}

// Answers 0, not -1, for an empty array; 0 is no face because the scan starts at 1.
int CTrickRules::GetLowestIndex(const int32_t* counts, int fixedFlag, int trump, int level) {
  int current = 0;
  bool found = false;
  const int end = indexLength_;
  for (int i = NextNonZero(counts, 1, end); i < end; i = NextNonZero(counts, i + 1, end)) {
    if (!found) {
      current = i;
      found = true;
    } else if (CompareIndexes(i, current, 0, fixedFlag, trump, level) < 0) {
      current = i;
    }
  }
  return current;
}

CardId CTrickRules::GetLowestCard(const CardId* cards, int n, int fixedFlag, int trump, int level) {
  CardId current = -1;
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    if (current < 0 || CompareIndexes(GetCardIndex(cards[i]), GetCardIndex(current), 0, fixedFlag,
                                      trump, level) < 0) {
      current = cards[i];
    }
  }
  return current;
}

// Walks down from the highest value, so the result is the highest card of the trump suit that is
// not fixed. With level 5 that is the last value of the row; if the last value is itself the
// level, it is the one before. IsNextIndex uses it as the place where the plain trumps join the
// level cards.
int CTrickRules::GetLowestNonTrumpIndex(int fixedFlag, int trump, int level) {
  if (!IsPlainSuit(trump)) return -1;
  for (int v = rowWidth_ - 1; v >= 1; --v) {
    if (!IsFixedTrump(trump, v, fixedFlag, trump, level)) return trump * rowWidth_ + v;
  }
  return -1;
}

// Skips the level card, which is a trump: with level 5, the card after a 4 is the 6. Answers -1 at
// the end of the row, and for a trump suit, where no card is a side card.
int CTrickRules::GetNextSideIndex(int index, int trump, int level) {
  const int suit = IndexSuit(index);
  for (int v = IndexValue(index) + 1; v < rowWidth_; ++v) {
    if (!IsTrump(suit, v, trump, level)) return suit * rowWidth_ + v;
  }
  return -1;
}

// The index should lie in the trump row: only the end of that row stops the scan, so from a lower
// row it would pass through other suits.
int CTrickRules::GetNextTrumpIndex(int index, int fixedFlag, int trump, int level) {
  if (!IsPlainSuit(trump)) return -1;
  const int end = (trump + 1) * rowWidth_;
  for (int i = index + 1; i < end; ++i) {
    if (i % rowWidth_ == 0) continue;
    if (!IsFixedTrump(IndexSuit(i), IndexValue(i), fixedFlag, trump, level)) return i;
  }
  return -1;
}

// ---- Adjacency --------------------------------------------------------------------------------

int CTrickRules::IsNextIndex(int a, int b, int fixedFlag, int trump, int level) {
  if (a == b) return 0;
  const int sa = IndexSuit(a), va = IndexValue(a);
  const int sb = IndexSuit(b), vb = IndexValue(b);
  const bool ta = IsTrump(sa, va, trump, level);
  const bool tb = IsTrump(sb, vb, trump, level);
  if (ta && tb) {
    const bool fa = IsFixedTrump(sa, va, fixedFlag, trump, level);
    const bool fb = IsFixedTrump(sb, vb, fixedFlag, trump, level);
    if (fa && fb) return IsNextTrumpIndex(sa, va, sb, vb, fixedFlag, trump, level);
    if (!fa && !fb) return IsNextSideIndex(sa, va, sb, vb, fixedFlag, trump, level);
    if (!fa && fb) {
      return !(options_ & RULE_OPT_NO_TRUMP_LINKS) &&
             a == GetLowestNonTrumpIndex(fixedFlag, trump, level) &&
             IsLevelCardOfOtherSuit(sb, vb, fixedFlag, trump, level);
    }
    return 0;
  }
  if (!ta && !tb) return IsNextLevelIndex(sa, va, sb, vb, trump, level);
  return 0;
}

int CTrickRules::IsNextTrumpIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump,
                                  int level) {
  if (sa == sb && va == vb) return 0;
  // Tested before the link option, so the two jokers stay neighbours even under
  // RULE_OPT_NO_TRUMP_LINKS.
  if (IsJokerFace(sa, va, VALUE_SMALL_JOKER) && IsJokerFace(sb, vb, VALUE_BIG_JOKER)) return 1;
  if (sa == SUIT_JOKER) return 0;
  const bool links = !(options_ & RULE_OPT_NO_TRUMP_LINKS);
  const bool bSmallJoker = IsJokerFace(sb, vb, VALUE_SMALL_JOKER);
  if (fixedFlag && (options_ & RULE_OPT_LEVEL_PLAIN)) {
    // The trump suit's level card has moved into the plain run here, so the other level cards step
    // straight to the small joker.
    return links && va == level && sa != trump && sa != SUIT_JOKER && bSmallJoker;
  }
  if (IsPlainSuit(trump)) {
    if (sa == trump && va == level && bSmallJoker) return links;
    if (sa != trump && va == level && sb == trump && vb == level) return links;
    return 0;
  }
  // Without a plain trump suit no level card outranks the others, and each of them is next to the
  // small joker.
  return links && va == level && bSmallJoker;
}

int CTrickRules::IsNextSideIndex(int sa, int va, int sb, int vb, int fixedFlag, int trump,
                                 int level) {
  if (sa != sb) return 0;
  // Must come before the search below, which skips a fixed level card and would accept the pair
  // regardless. With level 5, the 4 and 6 are neighbours unless RULE_OPT_NO_STRADDLE is set.
  if (StraddlesOne(sa, va, sb, vb, 0, level)) return !(options_ & RULE_OPT_NO_STRADDLE);
  return sb * rowWidth_ + vb == GetNextTrumpIndex(sa * rowWidth_ + va, fixedFlag, trump, level);
}

int CTrickRules::IsNextLevelIndex(int sa, int va, int sb, int vb, int trump, int level) {
  if (sa != sb) return 0;
  if (StraddlesOne(sa, va, sb, vb, 0, level)) return !(options_ & RULE_OPT_NO_STRADDLE);
  return sb * rowWidth_ + vb == GetNextSideIndex(sa * rowWidth_ + va, trump, level);
}

int CTrickRules::StraddlesOne(int, int va, int, int vb, int, int level) {
  return level == va + 1 && vb == level + 1;
}

int CTrickRules::IsLevelCardOfOtherSuit(int suit, int value, int fixedFlag, int trump, int level) {
  return IsFixedTrump(suit, value, fixedFlag, trump, level) && suit != trump &&
         suit != SUIT_JOKER && value == level;
}
