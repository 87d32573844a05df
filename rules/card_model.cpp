#include "rules/card_model.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

CardFunctionTable g_CardFunctions;

namespace {

// The reference card of the default order function.
constexpr CardId kOrderReferenceCard = 234;

int ScoreOfValue(int value) {
  if (value == VALUE_FIVE) return 5;
  if (value == VALUE_TEN || value == VALUE_KING) return 10;
  return 0;
}

// Suit offsets of rule 6 of the default order: kSuitOffset[T][suit], T = 3 also for any other.
constexpr int kSuitOffset[4][4] = {
    {39, 0, 13, 26},  // T = 0: suit 1 +0, suit 2 +13, suit 3 +26, suit 0 +39
    {0, 39, 26, 13},  // T = 1: suit 0 +0, suit 3 +13, suit 2 +26, suit 1 +39
    {13, 0, 39, 26},  // T = 2: suit 1 +0, suit 0 +13, suit 3 +26, suit 2 +39
    {0, 13, 26, 39},  // T = 3
};

}  // namespace

// ---- Defaults ---------------------------------------------------------------------------------

int DefaultCardIndex(CardId card, int options) { return g_CardFunctions.Index(card, options); }
int ReturnZero(CardId, int) { return 0; }
int DefaultCardValue(CardId card, int) { return card + 1; }
int DefaultCardScore(CardId card, int options) { return g_CardFunctions.Score(card, options); }
int DefaultCardOrder(CardId card, int level, int options) {
  return DefaultCardOrderIn(g_CardFunctions, card, level, options);
}

int DefaultCardRankCode(int x, int level, int) {
  if (x == 15) return 22;
  if (x == 14) return 21;
  if (x == level) return 20;
  return x;
}

int DefaultCardOrderIn(const CardFunctionTable& table, CardId card, int, int options) {
  const int s = table.Suit(card, options);
  const int v = table.Value(card, options);
  const int t = table.Suit(kOrderReferenceCard, options);
  const int l = table.Value(kOrderReferenceCard, options);
  if (s == SUIT_JOKER && v == 2) return 108;
  if (s == SUIT_JOKER && v == 1) return 107;
  if (s == t && v == 2) return 106;
  if ((s + t) % 2 == 0 && v == 2) return 105;
  if (s == t && v == l) return 104;
  if (s != t && v == l && s >= 0 && s < 4 && t >= 0 && t < 4) {
    int rank = 101;  // the three other suits in ascending suit number
    for (int other = 0; other < s; ++other) {
      if (other != t) ++rank;
    }
    return rank;
  }
  if (s == SUIT_JOKER) return v + 52;
  const int row = (t >= 0 && t < 3) ? t : 3;
  if (s < 0 || s > 3) return v;
  return v + kSuitOffset[row][s];
}

// ---- Tables -----------------------------------------------------------------------------------

int CardFunctionTable::Index(CardId card, int options) const {
  if (index == &DefaultCardIndex)
    return Suit(card, options) * kDefaultRowWidth + Value(card, options);
  return index(card, options);
}

int CardFunctionTable::Score(CardId card, int options) const {
  if (score == &DefaultCardScore) return ScoreOfValue(Value(card, options));
  return score(card, options);
}

int CardFunctionTable::Order(CardId card, int level, int options) const {
  if (order == &DefaultCardOrder) return DefaultCardOrderIn(*this, card, level, options);
  return order(card, level, options);
}

void InstallCardFunctions(CardSuitFn suit, CardValueFn value, CardOrderFn order) {
  g_CardFunctions.suit = suit;
  g_CardFunctions.value = value;
  g_CardFunctions.order = order;
}

void RestoreDefaultCardFunctions() { g_CardFunctions = CardFunctionTable{}; }

int CardFnIndex(CardId card, int options) { return g_CardFunctions.Index(card, options); }
int CardFnSuit(CardId card, int options) { return g_CardFunctions.Suit(card, options); }
int CardFnValue(CardId card, int options) { return g_CardFunctions.Value(card, options); }
int CardFnScore(CardId card, int options) { return g_CardFunctions.Score(card, options); }
int CardFnOrder(CardId card, int level, int options) {
  return g_CardFunctions.Order(card, level, options);
}
int CardFnRankCode(int x, int level, int options) {
  return g_CardFunctions.RankCode(x, level, options);
}

// ---- Arrays -----------------------------------------------------------------------------------

int FillMinusOne(int32_t* array, int n) {
  for (int i = 0; i < n; ++i) array[i] = -1;
  return -1;
}

int CountNonNegative(const int32_t* array, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += array[i] >= 0;
  return count;
}

int FirstValid(const int32_t* array, int n) {
  for (int i = 0; i < n; ++i) {
    if (array[i] != -1) return array[i];
  }
  return -1;
}

int FirstNonZeroIndex(const int32_t* array, int n) {
  for (int i = 0; i < n; ++i) {
    if (array[i] != 0) return i;
  }
  return 0;
}

int SumArray(const int32_t* array, int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += array[i];
  return sum;
}

int IsValueInArray(const int32_t* array, int n, int value) {
  if (value < 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (array[i] != -1 && array[i] == value) return 1;
  }
  return 0;
}

int ContainsCounts(const int32_t* first, const int32_t* second, int n) {
  for (int i = 1; i < n; ++i) {
    if (second[i] != 0 && first[i] < second[i]) return 0;
  }
  return 1;
}

int SubtractCounts(int32_t* first, const int32_t* second, int n) {
  for (int i = 1; i < n; ++i) {
    if (second[i] == 0) continue;
    if (first[i] < second[i]) return 0;
    first[i] -= second[i];
  }
  return 1;
}

int AddCounts(int32_t* first, const int32_t* second, int n) {
  for (int i = 1; i < n; ++i) first[i] += second[i];
  return 1;
}

int MoveCounts(int32_t* first, int32_t* second, int maxEntries, int amount, int n) {
  int moved = 0;
  for (int i = 1; i < n && moved < maxEntries; ++i) {
    if (first[i] == 0) continue;
    second[i] += amount;
    first[i] -= amount;
    ++moved;
  }
  return moved;
}

int AllHaveBits(const int32_t* values, int n, int32_t bits) {
  for (int i = 0; i < n; ++i) {
    if ((values[i] & bits) != bits) return 0;
  }
  return 1;
}

int AnyHasBits(const int32_t* values, int n, int32_t bits) {
  for (int i = 0; i < n; ++i) {
    if ((values[i] & bits) == bits) return 1;
  }
  return 0;
}

int AllHaveBit2(const int32_t* values, int n) { return AllHaveBits(values, n, 0x2); }
int AllHaveBit4(const int32_t* values, int n) { return AllHaveBits(values, n, 0x4); }
int AllHaveBit4000(const int32_t* values, int n) { return AllHaveBits(values, n, 0x4000); }

int CountCardsByIndex(const CardFunctionTable& table, const CardId* cards, int n, int32_t* counts,
                      int countsLength, int options) {
  int valid = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    ++valid;
    const int index = table.Index(cards[i], options);
    if (index >= 0 && index < countsLength) counts[index] += 1;
  }
  return valid;
}

int CountCardsByIndex(const CardId* cards, int n, int32_t* counts, int countsLength, int options) {
  return CountCardsByIndex(g_CardFunctions, cards, n, counts, countsLength, options);
}

void SortIntsAsc(int32_t* values, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (values[j] < values[i]) std::swap(values[i], values[j]);
    }
  }
}

void SortByKeyAsc(int32_t* companion, int32_t* keys, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (keys[j] < keys[i]) {
        std::swap(keys[i], keys[j]);
        std::swap(companion[i], companion[j]);
      }
    }
  }
}

namespace {

// The exchange sort whose order of equal keys callers rely on.
void ExchangeSortByKeyDesc(int32_t* companion, int32_t* keys, int n) {
  for (int i = 0; i < n; ++i) {
    // The entry at i, held while it is exchanged with every later entry of a higher key.
    int32_t key = keys[i], item = companion[i];
    for (int j = i + 1; j < n; ++j) {
      if (keys[j] > key) {
        std::swap(key, keys[j]);
        std::swap(item, companion[j]);
      }
    }
    keys[i] = key;
    companion[i] = item;
  }
}

}  // namespace

// Distinct keys have one descending order, found in O(n log n) on (key, item) packed into one
// word; equal keys (rare for long arrays) leave the order to the exchange sort.
void SortByKeyDesc(int32_t* companion, int32_t* keys, int n) {
  constexpr int kShortArray = 16;
  constexpr int kOnStack = 128;
  if (n <= kShortArray) {
    ExchangeSortByKeyDesc(companion, keys, n);
    return;
  }
  int64_t onStack[kOnStack];
  std::vector<int64_t> onHeap;
  if (n > kOnStack) onHeap.resize(static_cast<size_t>(n));
  int64_t* packed = n > kOnStack ? onHeap.data() : onStack;
  for (int i = 0; i < n; ++i) {
    packed[i] = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(keys[i])) << 32 |
                                     static_cast<uint32_t>(companion[i]));
  }
  std::sort(packed, packed + n, std::greater<int64_t>());
  for (int i = 1; i < n; ++i) {
    if ((packed[i] >> 32) == (packed[i - 1] >> 32)) {
      ExchangeSortByKeyDesc(companion, keys, n);
      return;
    }
  }
  for (int i = 0; i < n; ++i) {
    keys[i] = static_cast<int32_t>(packed[i] >> 32);
    companion[i] = static_cast<int32_t>(static_cast<uint32_t>(packed[i]));
  }
}

void SortBoundedKeysDesc(int32_t* companion, int32_t* keys, int n, int32_t range) {
  constexpr int kShortArray = 16;
  constexpr int kMaxItems = 128;
  if (n <= kShortArray || n > kMaxItems || range <= 0) {
    SortByKeyDesc(companion, keys, n);
    return;
  }
  // Spread over n buckets by key, highest first, then one insertion pass: only keys of one
  // bucket are out of order, and every pair of equal keys meets there as neighbours.
  const uint64_t scale = (static_cast<uint64_t>(n) << 32) / static_cast<uint64_t>(range);
  int fill[kMaxItems + 1] = {};
  uint8_t bucket[kMaxItems];
  for (int i = 0; i < n; ++i) {
    if (keys[i] < 0 || keys[i] >= range) {
      SortByKeyDesc(companion, keys, n);
      return;
    }
    // key * n / range, rounded down, without a division; bucket 0 for the highest keys
    bucket[i] = static_cast<uint8_t>(n - 1 - ((static_cast<uint64_t>(keys[i]) * scale) >> 32));
    ++fill[bucket[i] + 1];
  }
  for (int b = 0; b < n; ++b) fill[b + 1] += fill[b];
  int32_t sortedKeys[kMaxItems], sortedItems[kMaxItems];
  for (int i = 0; i < n; ++i) {
    const int at = fill[bucket[i]]++;
    sortedKeys[at] = keys[i];
    sortedItems[at] = companion[i];
  }
  for (int i = 1; i < n; ++i) {
    const int32_t key = sortedKeys[i], item = sortedItems[i];
    int j = i;
    for (; j > 0 && sortedKeys[j - 1] <= key; --j) {
      if (sortedKeys[j - 1] == key) {
        ExchangeSortByKeyDesc(companion, keys, n);
        return;
      }
      sortedKeys[j] = sortedKeys[j - 1];
      sortedItems[j] = sortedItems[j - 1];
    }
    sortedKeys[j] = key;
    sortedItems[j] = item;
  }
  std::copy(sortedKeys, sortedKeys + n, keys);
  std::copy(sortedItems, sortedItems + n, companion);
}

int RemoveListedCards(int32_t* list, const int32_t* other, int n) {
  int removed = 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] != -1 && IsValueInArray(other, n, list[i])) {
      list[i] = -1;
      ++removed;
    }
  }
  return removed;
}
