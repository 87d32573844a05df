// Group lists: a hand or play taken apart into single cards (list 0), single groups (list 1)
// and tractors of k groups (list k). Fixed storage, so decomposing allocates nothing.
#pragma once

#include <cstdint>

#include "rules/card_model.h"

inline constexpr int kGroupListCount = 16;
inline constexpr int kGroupEntryCapacity = 64;  // entries hold >= 1 card; hands hold <= 64

class GroupLists {
 public:
  GroupLists() { Clear(); }

  void Clear();
  // Appends a copy of counts at the end of the list; false when the storage is full.
  bool Append(int list, const int32_t* counts);
  int Length(int list) const { return length_[list]; }
  const int32_t* Entry(int list, int position) const { return entries_[members_[list][position]]; }
  // Card total of an entry (its cells from index 1), kept from its Append.
  int Cards(int list, int position) const { return cards_[members_[list][position]]; }
  // Removes the entry, keeping the order of the others.
  void Remove(int list, int position);
  // Group size of an entry: its card total divided by its list index (list 0: 1).
  int GroupSize(int list, int position) const {
    const int total = Cards(list, position);
    return list == 0 ? total : total / list;
  }

 private:
  int32_t entries_[kGroupEntryCapacity][kCardCountsLength];
  int32_t cards_[kGroupEntryCapacity];
  bool used_[kGroupEntryCapacity];
  uint8_t members_[kGroupListCount][kGroupEntryCapacity];
  uint8_t length_[kGroupListCount];
};
