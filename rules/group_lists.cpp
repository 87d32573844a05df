/*
 * Stores counted groups in a fixed pool of slots, while each list keeps only slot numbers in
 * order.
 */
#include "rules/group_lists.h"

#include <cstring>

void GroupLists::Clear() {
  std::memset(used_, 0, sizeof used_);
  std::memset(length_, 0, sizeof length_);
}

bool GroupLists::Append(int list, const int32_t* counts) {
  if (list < 0 || list >= kGroupListCount) return false;
  // The first free slot is taken, so slot order says nothing about list order.
  for (int slot = 0; slot < kGroupEntryCapacity; ++slot) {
    if (used_[slot]) continue;
    used_[slot] = true;
    std::memcpy(entries_[slot], counts, sizeof entries_[slot]);
    int total = 0;
    for (int i = 1; i < kCardCountsLength; ++i) total += counts[i];
    cards_[slot] = total;
    members_[list][length_[list]++] = static_cast<uint8_t>(slot);
    return true;
  }
  return false;
}

void GroupLists::Remove(int list, int position) {
  used_[members_[list][position]] = false;
  // Removing position 1 from slots {4, 7, 9} leaves {4, 9}.
  for (int i = position + 1; i < length_[list]; ++i) members_[list][i - 1] = members_[list][i];
  --length_[list];
}
