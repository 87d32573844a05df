// Trick layer: taking a hand apart into group lists, and the operations on those lists.
#include <algorithm>
#include <cstring>

#include "rules/trick_rules.h"

void CTrickRules::DecomposeHand(int32_t* counts, int suit, GroupLists& lists, int trump,
                                int level) {
  constexpr int kLongestListed = kGroupListCount - 1;
  for (int size = decks_; size >= 2; --size) {
    for (;;) {
      CardCounts part = {};
      int length = 0;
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
  for (;;) {
    CardCounts part = {};
    if (!FindGroupIn(1, counts, suit, part, 1, trump, level)) break;
    if (!lists.Append(0, part)) return;
  }
}

void CTrickRules::FreeGroupLists(GroupLists& lists) { lists.Clear(); }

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
      CardCounts rest;
      std::memcpy(rest, lists.Entry(list, pos), sizeof rest);
      lists.Remove(list, pos);
      MoveCounts(rest, out, fromIndex, size, indexLength_);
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
    for (int pos = 0; pos < lists.Length(list); ++pos) total += CountCards(lists.Entry(list, pos));
  }
  return total;
}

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
      for (int i = 1; i < indexLength_; ++i) cells += entry[i] != 0 && entry[i] >= n;
    }
  }
  return cells;
}

int CTrickRules::ListsContain(const GroupLists& lists, const int32_t* counts) {
  CardCounts merged = {};
  MergeGroupLists(lists, merged);
  return ContainsCounts(merged, counts, indexLength_);
}

void CTrickRules::RemoveFromLists(GroupLists& lists, const int32_t* counts, int suit, int trump,
                                  int level) {
  CardCounts merged = {};
  MergeGroupLists(lists, merged);
  SubtractCounts(merged, counts, indexLength_);
  lists.Clear();
  DecomposeHand(merged, suit, lists, trump, level);
}
