// Trick layer: taking a hand apart into group lists, and the operations on those lists.
#include <algorithm>
#include <cstring>

#include "rules/trick_rules.h"

// Keeps one table of cells by effective suit and rebuilds it when trump, level or options_ differ
// from those it was built for. The reference points to that single table, so a call with another
// trump or level changes what an earlier caller holds. Cells whose effective suit is outside 0 to
// SUIT_JOKER are not listed.
const CTrickRules::SuitIndexes& CTrickRules::GetSuitIndexes(int trump, int level) {
  SuitIndexes& t = suitIndexes_;
  if (!t.valid || t.trump != trump || t.level != level || t.options != options_) {
    t = SuitIndexes{true, trump, level, options_, {}, {}};
    for (int i = 1; i < indexLength_; ++i) {
      const int suit = GetIndexSuit(i, trump, level);
      if (suit >= 0 && suit <= SUIT_JOKER) t.index[suit][t.count[suit]++] = static_cast<int8_t>(i);
    }
  }
  return t;
}

// Use the returned pointer, not the buffer: when a lent list matches, the buffer stays unwritten.
const int* CTrickRules::SuitCellsOf(const int32_t* counts, int suit, int trump, int level,
                                    int* buffer, int* n) {
  const SuitCells* lent = lentCells_;
  // The match is by the address of the counts, not their contents. A lent list can thus name cells
  // that have been emptied since it was made, and readers still have to look at the count.
  if (lent && lent->counts == counts && lent->suit == suit && lent->trump == trump &&
      lent->level == level) {
    *n = lent->count;
    return lent->index;
  }
  int found = 0;
  if (suit >= 0 && suit <= SUIT_JOKER) {
    const SuitIndexes& suits = GetSuitIndexes(trump, level);
    for (int k = 0; k < suits.count[suit]; ++k) {
      const int i = suits.index[suit][k];
      if (counts[i] != 0) buffer[found++] = i;
    }
  } else {
    // The table leaves out suits such as -1, which level cards get when trump is -1, so these are
    // searched cell by cell.
    for (int i = 1; i < indexLength_; ++i) {
      if (counts[i] != 0 && GetIndexSuit(i, trump, level) == suit) buffer[found++] = i;
    }
  }
  *n = found;
  return buffer;
}

// Appends to the lists without clearing them and takes the listed cards out of counts. Cells of
// other suits are not touched.
void CTrickRules::DecomposeHand(int32_t* counts, int suit, GroupLists& lists, int trump,
                                int level) {
  // The finders look at the suit's cells alone: they get those, and what they leave goes back.
  CardCounts suitCounts = {};
  SuitCells cells;  // its indexes are written as they are found
  cells.counts = suitCounts;
  cells.suit = suit;
  cells.trump = trump;
  cells.level = level;
  const int* found = SuitCellsOf(counts, suit, trump, level, cells.index, &cells.count);
  // The indexes may come from a list lent by an outer call; copying them gives this call a list of
  // its own.
  if (found != cells.index) std::copy(found, found + cells.count, cells.index);
  if (cells.count == 0) return;
  for (int k = 0; k < cells.count; ++k) suitCounts[cells.index[k]] = counts[cells.index[k]];
  // The previous loan is put back afterwards, which allows nested calls and keeps lentCells_ from
  // pointing at a local that is gone.
  const SuitCells* outer = lentCells_;
  lentCells_ = &cells;
  TakeSuitGroups(cells, lists);
  lentCells_ = outer;
  for (int k = 0; k < cells.count; ++k) counts[cells.index[k]] = suitCounts[cells.index[k]];
}

// Larger groups go before smaller ones, and at each size tractors before loose groups, so that a
// tractor is not broken up by taking its groups singly. The list number tells the kind: 0 for
// singles, 1 for loose groups, n for tractors of n groups. If minTractor_[2] is 2, the cards 7 7 8
// 8 10 of a side suit give one entry in list 2 and one in list 0.
void CTrickRules::TakeSuitGroups(const SuitCells& cells, GroupLists& lists) {
  constexpr int kLongestListed = kGroupListCount - 1;
  int32_t* counts = cells.counts;
  const int suit = cells.suit, trump = cells.trump, level = cells.level;
  // A finder finds a group of a size only where a cell holds that many cards, and takes a
  // single card a time: sizes above the largest cell are not asked for, and singles stop
  // once the cards are taken.
  int largest = 0;
  for (int k = 0; k < cells.count; ++k) largest = std::max(largest, counts[cells.index[k]]);
  for (int size = std::min(decks_, largest); size >= 2; --size) {
    for (;;) {
      CardCounts part = {};
      int length = 0;
      // This call supplies the length, which is capped before the second call fills the part to be
      // listed. A run of 18 groups is listed as 15, and the other 3 wait for the next round.
      if (!FindTractorIn(minTractor_[size], size, counts, suit, part, 0, &length, trump, level)) {
        break;
      }
      length = std::min(length, kLongestListed);  // a list holds tractors of up to 15 groups
      if (!FindTractorIn(minTractor_[size], size, counts, suit, part, 1, &length, trump, level) ||
          !lists.Append(length, part)) {
        return;
      }
    }
    for (;;) {
      CardCounts part = {};
      if (!FindGroupIn(size, counts, suit, part, 1, trump, level)) break;
      if (!lists.Append(1, part)) return;
    }
  }
  int singles = 0;
  for (int k = 0; k < cells.count; ++k) singles += std::max(counts[cells.index[k]], 0);
  for (; singles > 0; --singles) {
    CardCounts part = {};
    if (!FindGroupIn(1, counts, suit, part, 1, trump, level)) break;
    if (!lists.Append(0, part)) return;
  }
}

void CTrickRules::FreeGroupLists(GroupLists& lists) { lists.Clear(); }

// fromIndex picks the kinds searched: 0 includes singles, 1 starts at loose groups, 2 at tractors.
int CTrickRules::HasGroupOfSize(const GroupLists& lists, int fromIndex, int size) {
  for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      if (lists.GroupSize(list, pos) == size) return 1;
    }
  }
  return 0;
}

int CTrickRules::TakeGroupOfSize(GroupLists& lists, int fromIndex, int size, int32_t* out, int suit,
                                 int trump, int level) {
  for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      if (lists.GroupSize(list, pos) != size) continue;
      // Copied first because the entry is removed from the lists before its cards are split.
      CardCounts rest;
      std::memcpy(rest, lists.Entry(list, pos), sizeof rest);
      lists.Remove(list, pos);
      MoveCounts(rest, out, fromIndex, size, indexLength_);
      // What remains of the entry is sorted back into the lists and may land in a different one: a
      // tractor of three pairs that gives up one leaves four cards to regroup. The lists have
      // changed by then, so the search ends here.
      DecomposeHand(rest, suit, lists, trump, level);
      return 1;
    }
  }
  return 0;
}

int CTrickRules::TakeGroupOfSizeEx(GroupLists& lists, int fromIndex, int, const int32_t* counts,
                                   int suit, int trump, int level) {
  for (int list = std::max(fromIndex, 0); list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      // One entry must hold all the cards; cards spread over two entries are not found here,
      // though ListsContain would accept them.
      if (!ContainsCounts(lists.Entry(list, pos), counts, indexLength_)) continue;
      CardCounts rest;
      std::memcpy(rest, lists.Entry(list, pos), sizeof rest);
      lists.Remove(list, pos);
      SubtractCounts(rest, counts, indexLength_);
      DecomposeHand(rest, suit, lists, trump, level);
      return 1;
    }
  }
  return 0;
}

int CTrickRules::CountGroupCards(const GroupLists& lists) {
  int total = 0;
  for (int list = 0; list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) total += lists.Cards(list, pos);
  }
  return total;
}

// Adds on top of what out already holds, while the result counts the cards of the lists alone.
int CTrickRules::MergeGroupLists(const GroupLists& lists, int32_t* out) {
  for (int list = 0; list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      AddCounts(out, lists.Entry(list, pos), indexLength_);
    }
  }
  return CountGroupCards(lists);
}

int CTrickRules::CountGroupsAtLeast(const GroupLists& lists, int n) {
  int cells = 0;
  for (int list = 0; list < kGroupListCount; ++list) {
    for (int pos = 0; pos < lists.Length(list); ++pos) {
      const int32_t* entry = lists.Entry(list, pos);
      const int end = indexLength_;
      for (int i = NextNonZero(entry, 1, end); i < end; i = NextNonZero(entry, i + 1, end)) {
        // Counts faces, not cards or entries: a tractor of three pairs adds 3 for n = 2 and
        // nothing for n = 3.
        cells += entry[i] >= n;
      }
    }
  }
  return cells;
}

int CTrickRules::ListsContain(const GroupLists& lists, const int32_t* counts) {
  CardCounts merged = {};
  MergeGroupLists(lists, merged);
  return ContainsCounts(merged, counts, indexLength_);
}

// Rebuilds the lists from the merged cards, so the remaining groups can be divided differently
// than before. The entries must all be of the given suit, since cards of another would not be
// listed again. Whether the lists hold the cards is not checked here; ListsContain answers that.
void CTrickRules::RemoveFromLists(GroupLists& lists, const int32_t* counts, int suit, int trump,
                                  int level) {
  CardCounts merged = {};
  MergeGroupLists(lists, merged);
  SubtractCounts(merged, counts, indexLength_);
  lists.Clear();
  DecomposeHand(merged, suit, lists, trump, level);
}
