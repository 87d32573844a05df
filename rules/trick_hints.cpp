// Trick layer: analysing a selection into candidate plays (hints) and choosing among them.
#include <algorithm>
#include <cstring>

#include "rules/trick_rules.h"

namespace {

constexpr int kSelectionMax = kPlayGroupCards;

// Card slots get -1 after the zeroing because 0 is a valid card id and would read as a card.
void ClearCandidate(PlayGroup* candidate) {
  std::memset(candidate, 0, sizeof *candidate);
  FillMinusOne(candidate->cards, kPlayGroupCards);
}

// Bounds the stored count, so the callers' indexes stay inside groups whatever the list held on
// entry.
int ListCount(const HintList* list) {
  return std::clamp(static_cast<int>(list->count), 0, kHintListCapacity);
}

// All bits of type must be present in answerTypes. A type of 0 is therefore answered by every
// candidate.
bool Answers(const PlayGroup& candidate, int type) {
  return (candidate.answerTypes & type) == type;
}

// Copies first because chosen refers into the same list and could be groups[0] itself. Setting
// count to 1 drops the other candidates.
void TakeCandidate(HintList* list, const PlayGroup& chosen) {
  PlayGroup& first = list->groups[0];
  const PlayGroup copy = chosen;
  first.type = copy.type;
  first.answerTypes = copy.answerTypes;
  first.value = copy.value;
  std::memcpy(first.cards, copy.cards, sizeof first.cards);
  list->count = 1;
}

}  // namespace

// Appends to whatever the list already holds, so a caller wanting a fresh list must set count to 0
// first. The result tells whether the list has entries at the end, not whether this call added
// one.
int CTrickRules::CollectHints(int, const CardId* cards, int n, HintList* list, int mask) {
  list->count = ListCount(list);
  const int v = CountValidCards(cards, n);
  struct Adder {
    int bit;
    int (CTrickRules::*add)(const CardId*, int, int, HintList*);
  };
  // Row order is the order of the candidates in the list. It decides who gets the last free slots
  // when the list fills up, and SelectBestHint keeps the earlier of two candidates with equal type
  // and value.
  static constexpr Adder kAdders[] = {
      {HINT_SINGLE, &CTrickRules::AddSingleHint},
      {HINT_PAIR, &CTrickRules::AddPairHint},
      {HINT_510K, &CTrickRules::Add510KHint},
      {HINT_TRIPLE, &CTrickRules::AddTripleHint},
      {HINT_PAIR_TRACTOR, &CTrickRules::AddPairTractorHint},
      {HINT_TRIPLE_TRACTOR, &CTrickRules::AddTripleTractorHint},
      {HINT_THROW, &CTrickRules::AddThrowHint},
  };
  for (const Adder& adder : kAdders) {
    if (mask & adder.bit) (this->*adder.add)(cards, n, v, list);
  }
  return list->count > 0 ? 1 : 0;
}

// ---- Adders: each fills the next candidate when its condition holds ---------------------------

namespace {

template <typename Fill>
int AddCandidate(const CardId*, int n, bool condition, HintList* list, Fill fill) {
  // The slot after the last entry is cleared and filled in place, and count grows only if the fill
  // succeeds. A failed fill thus leaves its slot outside the list for the next adder. Clearing
  // also means the Hint methods start from type 0 and value 0 on this path, so their lower bound
  // is 0.
  const int count = ListCount(list);
  if (n <= 0 || count >= kHintListCapacity || !condition) return 0;
  PlayGroup* candidate = &list->groups[count];
  ClearCandidate(candidate);
  if (!fill(candidate)) return 0;
  list->count = count + 1;
  return 1;
}

}  // namespace

int CTrickRules::AddSingleHint(const CardId* cards, int n, int v, HintList* list) {
  // FirstValid is asked only when there are entries. The range test on its result is needed
  // besides v == 1, since v counts only ids below cardCount_ and the first card may be another
  // one.
  const CardId first = n > 0 ? FirstValid(cards, n) : -1;
  return AddCandidate(cards, n, v == 1 && first >= 0 && first < cardCount_, list,
                      [&](PlayGroup* c) { return HintSingle(cards, n, c); });
}

int CTrickRules::AddPairHint(const CardId* cards, int n, int v, HintList* list) {
  CardCounts counts = {};
  if (n > 0) CountList(cards, n, counts);
  // Two valid cards are only the entry condition; HintPair still needs one index with a count of
  // 2, so two unlike cards give no candidate.
  return AddCandidate(cards, n, v == 2, list,
                      [&](PlayGroup* c) { return HintPair(cards, n, counts, indexLength_, c); });
}

int CTrickRules::Add510KHint(const CardId* cards, int n, int v, HintList* list) {
  CardCounts counts = {};
  if (n > 0) CountList(cards, n, counts);
  // Six cards pass this test as well as three, but Hint510K stops at the first complete set and
  // yields 3 cards.
  return AddCandidate(cards, n, v > 0 && v % 3 == 0, list,
                      [&](PlayGroup* c) { return Hint510K(cards, n, counts, indexLength_, c); });
}

int CTrickRules::AddTripleHint(const CardId* cards, int n, int v, HintList* list) {
  CardCounts counts = {};
  if (n > 0) CountList(cards, n, counts);
  return AddCandidate(cards, n, v == 3, list,
                      [&](PlayGroup* c) { return HintTriple(cards, n, counts, indexLength_, c); });
}

int CTrickRules::AddPairTractorHint(const CardId* cards, int n, int v, HintList* list) {
  CardCounts counts = {};
  if (n > 0) CountList(cards, n, counts);
  // Needs an even number of at least 4 valid cards; 6 cards are offered as 3 pairs.
  return AddCandidate(cards, n, v > 3 && v % 2 == 0, list, [&](PlayGroup* c) {
    return HintPairTractor(cards, n, counts, indexLength_, c, v / 2);
  });
}

int CTrickRules::AddTripleTractorHint(const CardId* cards, int n, int v, HintList* list) {
  CardCounts counts = {};
  if (n > 0) CountList(cards, n, counts);
  // Needs a multiple of three from 6 up; 9 cards are offered as 3 triples.
  return AddCandidate(cards, n, v > 5 && v % 3 == 0, list, [&](PlayGroup* c) {
    return HintTripleTractor(cards, n, counts, indexLength_, c, v / 3);
  });
}

int CTrickRules::AddThrowHint(const CardId* cards, int n, int v, HintList* list) {
  // Has no condition on the cards' pattern, so each non-empty selection gets this candidate while
  // the list has room. HINT_MASK_ONE_PLAY as answerTypes decides which types Answers accepts it
  // for, and the fixed value 1 makes it weak against its own type.
  return AddCandidate(cards, n, true, list, [&](PlayGroup* c) {
    c->type = PLAY_THROW_HINT;
    c->answerTypes = HINT_MASK_ONE_PLAY;
    c->value = 1;
    int taken = 0;
    for (int i = 0; i < n && taken < v && taken < kPlayGroupCards; ++i) {
      if (cards[i] >= 0) c->cards[taken++] = cards[i];
    }
    c->cardCount = taken;
    return true;
  });
}

// ---- Hint operations --------------------------------------------------------------------------

int CTrickRules::HintSingle(const CardId* cards, int n, PlayGroup* candidate) {
  CardId best = -1;
  int bestKey = 0;
  const int level = GetLevel();
  // The scan ends at the first -1, so cards behind a gap are not considered.
  for (int i = 0; i < n && cards[i] != -1; ++i) {
    const int key = cardFns_.Order(cards[i], level, options_);
    // Looks for the lowest key strictly above the candidate's present value: keys 5, 9 and 12 with
    // value 5 give 9. The key found becomes the new value, so calling again with the same
    // candidate moves on to 12.
    if (key > candidate->value && (best < 0 || key < bestKey)) {
      best = cards[i];
      bestKey = key;
    }
  }
  if (best < 0) return 0;
  candidate->type = PLAY_SINGLE;
  candidate->answerTypes = PLAY_SINGLE;
  candidate->value = bestKey;
  candidate->cardCount = 1;
  FillMinusOne(candidate->cards, kPlayGroupCards);
  candidate->cards[0] = best;
  return 1;
}

namespace {

// Fills a group candidate (pair or triple) from the selection.
template <typename Rules>
int FillGroupCandidate(Rules& rules, const CardId* cards, int n, int index, int size, int type,
                       int answers, int value, PlayGroup* candidate) {
  // MoveCardsByIndex blanks the cards it takes, so it works on a copy and the caller's selection
  // stays whole. Entries past kSelectionMax are not looked at.
  CardId copy[kSelectionMax];
  const int length = std::min(n, kSelectionMax);
  std::memcpy(copy, cards, sizeof(CardId) * length);
  candidate->type = type;
  candidate->answerTypes = answers;
  candidate->value = value;
  candidate->cardCount = size;
  FillMinusOne(candidate->cards, kPlayGroupCards);
  rules.MoveCardsByIndex(candidate->cards, kPlayGroupCards, copy, length, index, size, -1);
  return 1;
}

}  // namespace

int CTrickRules::HintPair(const CardId* cards, int n, const int32_t* counts, int length,
                          PlayGroup* candidate) {
  // The candidate's incoming value is the bound to beat and is replaced by the rank code of the
  // pair found. When no pair lies above it, the candidate is left unchanged.
  const int index = FindGroupAbove(counts, length, 2, candidate->value);
  if (index < 0) return 0;
  return FillGroupCandidate(*this, cards, n, index, 2, PLAY_PAIR, PLAY_PAIR,
                            cardFns_.RankCode(index, GetLevel(), 0), candidate);
}

int CTrickRules::HintTriple(const CardId* cards, int n, const int32_t* counts, int length,
                            PlayGroup* candidate) {
  const int index = FindGroupAbove(counts, length, 3, candidate->value);
  if (index < 0) return 0;
  // A triple also answers PLAY_510K, and Hint510K answers PLAY_TRIPLE in return. Between the two
  // types the choosers do not compare values, as a differing type is enough.
  return FillGroupCandidate(*this, cards, n, index, 3, PLAY_TRIPLE, PLAY_TRIPLE | PLAY_510K,
                            cardFns_.RankCode(index, GetLevel(), 0), candidate);
}

int CTrickRules::Hint510K(const CardId* cards, int n, const int32_t*, int, PlayGroup* candidate) {
  auto valueOf = [&](CardId c) { return cardFns_.Value(c, options_); };
  auto suitOf = [&](CardId c) { return cardFns_.Suit(c, options_); };
  // Each five is tried in turn, with the first ten and first king of its own suit as partners. A
  // five lacking either is passed over, so a later five can still complete the set.
  for (int f = 0; f < n; ++f) {
    if (cards[f] < 0 || valueOf(cards[f]) != VALUE_FIVE) continue;
    const int suit = suitOf(cards[f]);
    int ten = -1, king = -1;
    for (int i = 0; i < n; ++i) {
      if (i == f || cards[i] < 0 || suitOf(cards[i]) != suit) continue;
      if (ten < 0 && valueOf(cards[i]) == VALUE_TEN) ten = i;
      if (king < 0 && valueOf(cards[i]) == VALUE_KING) king = i;
    }
    if (ten < 0 || king < 0) continue;
    candidate->type = PLAY_510K;
    candidate->answerTypes = PLAY_TRIPLE | PLAY_510K;
    // Adding 1 keeps the value above 0 for suit 0; suit 2 gives 3.
    candidate->value = suit + 1;
    candidate->cardCount = 3;
    FillMinusOne(candidate->cards, kPlayGroupCards);
    candidate->cards[0] = cards[f];
    candidate->cards[1] = cards[ten];
    candidate->cards[2] = cards[king];
    return 1;
  }
  return 0;
}

int CTrickRules::HintPairTractor(const CardId* cards, int n, const int32_t* counts, int,
                                 PlayGroup* candidate, int pairs) {
  if (pairs < 2) return 0;
  // A candidate that already describes a pair tractor fixes the length: with a cardCount of 6,
  // only 3 pairs can replace it.
  if (candidate->type == PLAY_PAIR_TRACTOR && candidate->cardCount != pairs * 2) return 0;
  if (!IsTractor(counts, minTractor_[2], 2, trump_, GetLevel())) return 0;
  const CardId first = FirstValid(cards, n);
  candidate->type = PLAY_PAIR_TRACTOR;
  candidate->answerTypes = PLAY_PAIR_TRACTOR;
  candidate->value = first >= 0 ? cardFns_.Index(first, options_) : 0;
  FillMinusOne(candidate->cards, kPlayGroupCards);
  int taken = 0;
  for (int i = 0; i < n && taken < pairs * 2 && taken < kPlayGroupCards; ++i) {
    if (cards[i] >= 0) candidate->cards[taken++] = cards[i];
  }
  candidate->cardCount = taken;
  return 1;
}

int CTrickRules::HintTripleTractor(const CardId* cards, int n, const int32_t*, int,
                                   PlayGroup* candidate, int triples) {
  // Allows 2 to 12 triples, so that at least one start from index 2 exists and the run ends at
  // index 13 or below.
  if (triples < 2 || 14 - triples < 2) return 0;
  int bound = 0;
  if (candidate->type == PLAY_TRIPLE_TRACTOR) {
    if (candidate->cardCount != triples * 3) return 0;
    // The old value serves as a bound only for a candidate of the same type and length; otherwise
    // the search starts from 0.
    bound = candidate->value;
  }
  int start = -1;
  int code = 0;
  for (int s = 2; s <= 14 - triples; ++s) {
    // The number of triples is weighted by 1000: 2 triples with a rank code of 5 give 2005. Among
    // the codes above the bound the lowest is kept.
    const int c = 1000 * triples + cardFns_.RankCode(s, -1, 0);
    if (c > bound && (start < 0 || c < code)) {
      start = s;
      code = c;
    }
  }
  if (start < 0) return 0;
  CardId copy[kSelectionMax];
  const int length = std::min(n, kSelectionMax);
  std::memcpy(copy, cards, sizeof(CardId) * length);
  candidate->type = PLAY_TRIPLE_TRACTOR;
  candidate->answerTypes = PLAY_TRIPLE_TRACTOR;
  candidate->value = code;
  FillMinusOne(candidate->cards, kPlayGroupCards);
  int moved = 0;
  for (int k = 0; k < triples; ++k) {
    moved += MoveCardsByIndex(candidate->cards, kPlayGroupCards, copy, length, start + k, 3, -1);
  }
  // Stores the number of cards actually moved, which is below triples * 3 when an index had too
  // few.
  candidate->cardCount = moved;
  return 1;
}

// ---- Group lookups ----------------------------------------------------------------------------

int CTrickRules::FindHighestGroup(const int32_t* counts, int length, int n) {
  const int level = GetLevel();
  int best = -1;
  int bestCode = 0;
  for (int i = 1; i < std::min(length, kCardCountsLength); ++i) {
    // The second test keeps empty cells out even when n is 0 or less. Index 0 is not searched, and
    // on equal codes the lower index stays.
    if (counts[i] < n || counts[i] <= 0) continue;
    const int code = cardFns_.RankCode(i, level, 0);
    if (best < 0 || code > bestCode) {
      best = i;
      bestCode = code;
    }
  }
  return best;
}

int CTrickRules::FindGroupAbove(const int32_t* counts, int length, int n, int bound) {
  const int level = GetLevel();
  // Sets large groups apart by size: the bonus is 0 below 5 cards, 10000 for 5 and 20000 for 6.
  // The bound passed in must be on the same scale, or a larger group will not compare correctly.
  const int bonus = n < 5 ? 0 : n * 10000 - 40000;
  int best = -1;
  int bestCode = 0;
  for (int i = 1; i < std::min(length, kCardCountsLength); ++i) {
    if (counts[i] < n || counts[i] <= 0) continue;
    const int code = cardFns_.RankCode(i, level, 0) + bonus;
    // Picks the weakest group that still beats the bound; codes 4, 8 and 11 against a bound of 4
    // give 8.
    if (code > bound && (best < 0 || code < bestCode)) {
      best = i;
      bestCode = code;
    }
  }
  return best;
}

int CTrickRules::MoveCardsByIndex(CardId* out, int outLength, CardId* from, int fromLength,
                                  int index, int n, int suit) {
  // New cards go behind those already in out, which must end in -1 slots to have room.
  int start = 0;
  while (start < outLength && out[start] != -1) ++start;
  int moved = 0;
  for (int i = 0; i < fromLength && moved < n && start + moved < outLength; ++i) {
    const CardId card = from[i];
    if (card < 0 || cardFns_.Index(card, 0) != index) continue;
    if (suit != -1 && cardFns_.Suit(card, 0) != suit) continue;
    out[start + moved++] = card;
    // Blanking the source stops a later call on the same array from taking the card twice, as when
    // HintTripleTractor calls this once per triple.
    from[i] = -1;
  }
  // Sorts only the cards just added, so earlier groups in out keep their place.
  SortIntsAsc(out + start, moved);
  return moved;
}

// ---- Choosing ---------------------------------------------------------------------------------

int CTrickRules::SelectBestHint(HintList* list) {
  // An empty or one-entry list is left as it is and still returns 1.
  const int count = ListCount(list);
  if (count < 2) return 1;
  int best = 0;
  for (int i = 1; i < count; ++i) {
    const PlayGroup& c = list->groups[i];
    const PlayGroup& b = list->groups[best];
    // A candidate takes over if it answers the current best's type and either has another type or
    // a higher value. Pairs of value 8, 11 and 9 end with 11.
    if (Answers(c, b.type) && (c.type != b.type || c.value > b.value)) best = i;
  }
  if (best != 0) TakeCandidate(list, list->groups[best]);
  return 1;
}

int CTrickRules::SelectBeatingHint(const PlayGroup* tablePlay, HintList* list) {
  const int count = ListCount(list);
  int targetType = tablePlay->type;
  int targetValue = tablePlay->value;
  int taken = -1;
  for (int i = 0; i < count; ++i) {
    const PlayGroup& c = list->groups[i];
    // The target rises with each candidate taken, so later ones must beat the pick so far and not
    // just the table. Against a pair of 6, pairs of 5, 9 and 8 give 9: 5 fails against 6, and 8
    // fails against 9.
    if (Answers(c, targetType) && (c.type != targetType || c.value > targetValue)) {
      taken = i;
      targetType = c.type;
      targetValue = c.value;
    }
  }
  // Nothing beats the table; the list keeps its candidates.
  if (taken < 0) return 0;
  TakeCandidate(list, list->groups[taken]);
  return 1;
}
