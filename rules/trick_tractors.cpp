// Trick layer: finding groups and tractors in card counts, and the tractor tests.
#include <cstring>

#include "rules/trick_rules.h"

namespace {

// Indexes sorted from weakest to strongest; equal ranks keep their index order.
struct SortedIndexes {
  int index[kCardCountsLength];
  int count = 0;
};

// Places index before the first entry it loses to, so it goes after its equals. There is no room
// check: callers insert an index once, which the kCardCountsLength slots can hold.
template <typename Compare>
void InsertSorted(SortedIndexes& sorted, int index, Compare loses) {
  int pos = sorted.count;
  for (int k = 0; k < sorted.count; ++k) {
    if (loses(index, sorted.index[k])) {
      pos = k;
      break;
    }
  }
  for (int k = sorted.count; k > pos; --k) sorted.index[k] = sorted.index[k - 1];
  sorted.index[pos] = index;
  ++sorted.count;
}

}  // namespace

// Sets one cell of out and clears nothing, so callers pass it zeroed. Cells with more than size
// copies qualify too: a triple can give a pair, and take then leaves one card.
int CTrickRules::FindGroupIn(int size, int32_t* counts, int suit, int32_t* out, int take, int trump,
                             int level) {
  // Counts hold no negative cells: a qualifying index alone shows that size cards are there.
  if (size <= 0) return 0;
  // The strongest qualifying index, as GetTopIndex (fixed flag 0) picks it among them.
  int buffer[kCardCountsLength];
  int n = 0;
  const int* cells = SuitCellsOf(counts, suit, trump, level, buffer, &n);
  int index = -1;
  for (int k = 0; k < n; ++k) {
    const int i = cells[k];
    if (counts[i] < size) continue;
    if (index < 0 || CompareIndexes(i, index, 0, 0, trump, level) > 0) index = i;
  }
  if (index < 0) return 0;
  out[index] = size;
  if (take) counts[index] -= size;
  return 1;
}

// length works both ways: a positive value on entry asks for that many groups, while 0 accepts any
// number from minGroups up and receives the length found. Unlike FindGroupIn, this clears out
// itself, on failure too.
int CTrickRules::FindTractorInEx(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                                 int take, int* length, int trump, int level) {
  std::memset(out, 0, sizeof(CardCounts));
  const int wanted = length ? *length : 0;
  if (minGroups <= 0 || size <= 0) return 0;

  SortedIndexes sorted;
  int buffer[kCardCountsLength];
  int n = 0;
  const int* cells = SuitCellsOf(counts, suit, trump, level, buffer, &n);
  for (int k = 0; k < n; ++k) {
    const int i = cells[k];
    if (counts[i] < size) continue;
    InsertSorted(sorted, i,
                 [&](int x, int y) { return CompareIndexes(x, y, 0, 1, trump, level) < 0; });
  }
  if (sorted.count < minGroups) return 0;

  int run = 0;
  int lowest = -1;
  // Walks from the strongest index down and keeps the first run that is long enough, not the
  // longest. With minGroups 2 and pairs of K, J, 10 and 9, the K is dropped because J does not
  // adjoin it, and J-10-9 is returned with length 3.
  for (int k = sorted.count - 1; k >= 0; --k) {
    const int index = sorted.index[k];
    if (run == 0) {
      out[index] = size;
      run = 1;
      lowest = index;
    } else if (IsNextIndex(index, lowest, 1, trump, level)) {
      out[index] = size;
      ++run;
      lowest = index;
    } else if (run >= minGroups) {
      break;
    } else {
      std::memset(out, 0, sizeof(CardCounts));
      out[index] = size;
      run = 1;
      lowest = index;
    }
    // A longer run is cut here, keeping its strongest end.
    if (wanted > 0 && run >= wanted) break;
  }
  if (run < minGroups || (wanted > 0 && run < wanted)) {
    std::memset(out, 0, sizeof(CardCounts));
    return 0;
  }
  if (wanted <= 0 && length) *length = run;
  if (take) SubtractCounts(counts, out, indexLength_);
  return 1;
}

// Adds the link of aces below twos to the plain search. With pairs of A, 2 and 3, the aces are set
// aside, the search finds 3-2, and since that run holds the two, the aces join for a length of 3.
int CTrickRules::FindTractorIn(int minGroups, int size, int32_t* counts, int suit, int32_t* out,
                               int take, int* length, int trump, int level) {
  const int ace = suit * rowWidth_ + highestLevel_;
  const int two = suit * rowWidth_ + lowestLevel_;
  const bool levelAllows =
      (level != lowestLevel_ && level != highestLevel_) || (options_ & RULE_OPT_LEVEL_PLAIN);
  // The aces and twos must be cards of the searched suit, not level cards counted as trumps.
  const bool aceBelowTwo = (options_ & RULE_OPT_ACE_LOW_LINK) && suit >= 0 && suit < SUIT_JOKER &&
                           ace < indexLength_ && counts[ace] >= size && counts[two] >= size &&
                           levelAllows && GetIndexSuit(ace, trump, level) == suit &&
                           GetIndexSuit(two, trump, level) == suit;
  const int requested = length ? *length : 0;
  // A requested length counts the aces' group too, so one group alone cannot hold them.
  if (aceBelowTwo && requested != 1) {
    // The trial works on a copy, so a run without the two can be dropped even when take is set;
    // counts changes only once the aces have joined.
    CardCounts copy;
    std::memcpy(copy, counts, sizeof copy);
    copy[ace] -= size;
    int runLength = requested > 0 ? requested - 1 : 0;
    // The aces join only a run that holds the two; otherwise the plain search stands.
    if (FindTractorInEx(minGroups - 1, size, copy, suit, out, take, &runLength, trump, level) &&
        out[two] != 0) {
      if (take) std::memcpy(counts, copy, sizeof copy);
      // Adds rather than sets, because with twice size aces held the run may already contain a
      // group of them.
      out[ace] += size;
      if (length) *length = runLength + 1;
      return 1;
    }
    if (length) *length = requested;
  }
  return FindTractorInEx(minGroups, size, counts, suit, out, take, length, trump, level);
}

// The used indexes must hold exactly size cards and adjoin one another in strength. An empty count
// is refused on its own, since with minGroups 0 the other tests would let it pass.
int CTrickRules::IsTractorExact(const int32_t* counts, int minGroups, int size, int trump,
                                int level) {
  const int total = CountCards(counts);
  if (size <= 0 || total < minGroups * size || total % size != 0) return 0;
  SortedIndexes sorted;
  for (int i = 1; i < indexLength_; ++i) {
    if (counts[i] == 0) continue;
    if (counts[i] != size) return 0;
    InsertSorted(sorted, i,
                 [&](int x, int y) { return CompareIndexes(x, y, 0, 1, trump, level) < 0; });
  }
  if (sorted.count == 0 || sorted.count < minGroups) return 0;
  for (int k = 0; k + 1 < sorted.count; ++k) {
    if (!IsNextIndex(sorted.index[k], sorted.index[k + 1], 1, trump, level)) return 0;
  }
  return 1;
}

// With aces and twos both present, the aces are taken off and the rest must be a tractor one group
// shorter. For A A 2 2 and minGroups 2, the twos alone pass as one group.
int CTrickRules::IsTractor(const int32_t* counts, int minGroups, int size, int trump, int level) {
  if (minGroups <= 0) return 0;
  const int suit = GetCountsSuit(counts, trump, level);
  if (suit == -1) return 0;
  const int ace = suit * rowWidth_ + highestLevel_;
  const int two = suit * rowWidth_ + lowestLevel_;
  const bool levelAllows =
      (level != lowestLevel_ && level != highestLevel_) || (options_ & RULE_OPT_LEVEL_PLAIN);
  if ((options_ & RULE_OPT_ACE_LOW_LINK) && suit >= 0 && suit < SUIT_JOKER && ace < indexLength_ &&
      counts[two] == size && counts[ace] == size && levelAllows) {
    CardCounts copy;
    std::memcpy(copy, counts, sizeof copy);
    copy[ace] = 0;
    return IsTractorExact(copy, minGroups - 1, size, trump, level);
  }
  return IsTractorExact(counts, minGroups, size, trump, level);
}

// Sizes other than 2 and 3 have no type and give 0.
int CTrickRules::GetTractorType(int size) {
  return size == 2 ? PLAY_PAIR_TRACTOR : size == 3 ? PLAY_TRIPLE_TRACTOR : 0;
}

int CTrickRules::GetGroupType(int size) {
  return size == 2 ? PLAY_PAIR : size == 3 ? PLAY_TRIPLE : 0;
}
