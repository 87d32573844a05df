// Trick layer: play types, comparison of plays and ruffs.
#include <cstring>

#include "rules/trick_rules.h"

// Reduces card lists to per-index counts and uses them to name a play's type, compare two plays
// and decide whether a trump play ruffs a side-suit lead. Typing tests the simplest shapes first
// and falls back to mixed. The comparisons share one sign convention: 1 keeps the first or led
// play ahead, -1 puts the other ahead. The ruff path takes groups out of local count arrays, so
// the callers' card lists stay untouched.
int CTrickRules::IsSingleGroup(const int32_t* counts, int size) {
  int indexes = 0;
  int total = 0;
  for (int i = 1; i < indexLength_; ++i) {
    if (counts[i] == 0) continue;
    ++indexes;
    total += counts[i];
  }
  return indexes == 1 && total == size;
}

// Since the total must be 3k and one suit must hold k each of five, ten and king, no other card
// fits in. Two of each in one suit give total 6 and k = 2; the same ranks spread over two suits
// fail.
int CTrickRules::Is510KAny(const int32_t* counts) {
  const int total = CountCards(counts);
  if (total <= 0 || total % 3 != 0) return 0;
  const int k = total / 3;
  for (int suit = 0; suit < SUIT_JOKER; ++suit) {
    const int base = suit * rowWidth_;
    if (base + VALUE_KING >= indexLength_) break;
    if (counts[base + VALUE_FIVE] == k && counts[base + VALUE_TEN] == k &&
        counts[base + VALUE_KING] == k) {
      return 1;
    }
  }
  return 0;
}

int CTrickRules::Is510K(const int32_t* counts) { return Is510KAny(counts); }

int CTrickRules::GetPlayType(const CardId* cards, int n, int trump, int level) {
  CardCounts counts = {};
  CountList(cards, n, counts);
  const int total = CountCards(counts);
  if (total == 0) return 0;
  if (total == 1) return PLAY_SINGLE;
  if (IsSingleGroup(counts, 2)) return PLAY_PAIR;
  if (IsSingleGroup(counts, 3)) return PLAY_TRIPLE;
  if ((options_ & RULE_OPT_510K) && Is510KAny(counts)) return PLAY_510K;
  if (IsTractor(counts, minTractor_[2], 2, trump, level)) return PLAY_PAIR_TRACTOR;
  if (IsTractor(counts, minTractor_[3], 3, trump, level)) return PLAY_TRIPLE_TRACTOR;
  return PLAY_MIXED;
}

int CTrickRules::GetAnswerTypes(int type) {
  // Isolates the lowest set bit, so a mask is answered by its smallest type: 6 (pair and triple)
  // gives 2, a pair. Zero reaches the default and yields 0.
  const int lowest = type & -type;
  switch (lowest) {
    case PLAY_SINGLE:
      return PLAY_SINGLE;
    case PLAY_PAIR:
      return PLAY_PAIR;
    case PLAY_TRIPLE:
    case PLAY_510K:
      return PLAY_TRIPLE | PLAY_510K;
    case PLAY_FOUR:
      return PLAY_FOUR;
    case PLAY_PAIR_TRACTOR:
      return PLAY_PAIR_TRACTOR;
    case PLAY_TRIPLE_TRACTOR:
      return PLAY_TRIPLE_TRACTOR;
    default:
      return type & PLAY_MIXED;
  }
}

int CTrickRules::ComparePlays(const int32_t* countsA, int typeA, const int32_t* countsB, int typeB,
                              int trump, int level) {
  auto byLowest = [&](int fixedFlag) {
    return CompareIndexes(GetLowestIndex(countsA, fixedFlag, trump, level),
                          GetLowestIndex(countsB, fixedFlag, trump, level), 1, fixedFlag, trump,
                          level);
  };
  if (typeA == PLAY_SINGLE || (typeA == PLAY_PAIR && typeB == PLAY_PAIR) ||
      (typeA == PLAY_TRIPLE && typeB == PLAY_TRIPLE)) {
    return byLowest(0);
  }
  // The equal-type cases have returned above, so a pair or triple in front holds against every
  // other type.
  if (typeA == PLAY_PAIR || typeA == PLAY_TRIPLE) return 1;
  if ((options_ & RULE_OPT_510K) && typeA == PLAY_510K) {
    if (typeB == PLAY_510K) return byLowest(0);
    if (typeB == PLAY_TRIPLE) return -1;
    return 1;
  }
  if (typeA == PLAY_PAIR_TRACTOR || typeA == PLAY_TRIPLE_TRACTOR) {
    if (typeB != typeA) return 1;
    // Tractors are ranked with the fixed flag set, unlike the groups above.
    return byLowest(1);
  }
  // Reached by types without an ordering here, such as mixed plays, or 510K with its option off.
  return -2;
}

int CTrickRules::ComparePlayLists(int n, const CardId* cardsA, int typeA, const CardId* cardsB,
                                  int typeB, int trump, int level) {
  CardCounts a = {};
  CardCounts b = {};
  CountList(cardsA, n, a);
  CountList(cardsB, n, b);
  return ComparePlays(a, typeA, b, typeB, trump, level);
}

// Use outCounts only when the answer is -1: a later mismatch can return 1 after an earlier match
// was already copied there, with outType unwritten.
int CTrickRules::MatchRuff(int n, const CardId* leadCards, int, const CardId* playCards,
                           int playCount, int32_t* outCounts, int* outType, int trump, int level) {
  std::memset(outCounts, 0, sizeof(CardCounts));
  const CardId first = FirstValid(leadCards, n);
  if (first < 0) return 1;
  const int ledSuit = GetCardEffectiveSuit(first, trump, level);
  CardCounts lead = {};
  CardCounts play = {};
  CountList(leadCards, n, lead);
  CountList(playCards, playCount > 0 ? playCount : n, play);
  const int playSuit = GetCountsSuit(play, trump, level);
  if (ledSuit == trump || playSuit == -1 || playSuit != trump) return 1;

  return MatchRuffStructure(lead, play, ledSuit, outCounts, outType, trump, level);
}

int CTrickRules::MatchRuffStructure(int32_t* lead, int32_t* play, int ledSuit, int32_t* outCounts,
                                    int* outType, int trump, int level) {
  int type = 0;
  // Larger sizes go first, before their cards can be used up as smaller groups. Each find is
  // removed from the counts, which ends the inner loop.
  for (int size = decks_; size >= 2; --size) {
    for (;;) {
      CardCounts part = {};
      int length = 0;
      if (!FindTractorIn(minTractor_[size], size, lead, ledSuit, part, 1, &length, trump, level)) {
        break;
      }
      CardCounts answer = {};
      int answerLength = length;
      if (!FindTractorIn(minTractor_[size], size, play, trump, answer, 1, &answerLength, trump,
                         level)) {
        return 1;
      }
      // Only the first match is kept, so a tractor takes precedence over any group found later.
      if (type == 0) {
        type = GetTractorType(size);
        std::memcpy(outCounts, answer, sizeof answer);
      }
    }
  }
  for (int size = decks_; size >= 2; --size) {
    for (;;) {
      CardCounts part = {};
      if (!FindGroupIn(size, lead, ledSuit, part, 1, trump, level)) break;
      CardCounts answer = {};
      if (!FindGroupIn(size, play, trump, answer, 1, trump, level)) return 1;
      if (type == 0) {
        type = GetGroupType(size);
        std::memcpy(outCounts, answer, sizeof answer);
      }
    }
  }
  // No tractor or group was led, so nothing has been taken from play and its top index represents
  // the ruff.
  if (type == 0) {
    type = PLAY_SINGLE;
    const int top = GetTopIndex(play, 0, trump, level);
    if (top > 0) outCounts[top] = 1;
  }
  if (outType) *outType = type;
  return -1;
}
