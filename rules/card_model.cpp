#include "rules/card_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// n entries on the stack for arrays of a hand or a deck, else on the heap.
template <typename T>
class Scratch {
 public:
  explicit Scratch(int n) {
    if (n > kOnStack) heap_.resize(static_cast<size_t>(n));
  }
  T* data() { return heap_.empty() ? stack_ : heap_.data(); }

 private:
  static constexpr int kOnStack = 128;
  T stack_[kOnStack];
  std::vector<T> heap_;
};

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

// order holds the positions 0..n-1 by key, highest first, equal keys by position. Each run of
// equal keys is put in the order the exchange sort leaves it, which depends only on where the
// higher keys stand: walking the input from the run's first entry, each equal key joins the
// back of a queue and each higher key moves the queue's front to its back; the queue is then
// the run's order.
void OrderEqualKeysAsExchanged(const int32_t* keys, int n, int32_t* order) {
  Scratch<int32_t> queue(n);  // each input entry adds at most one place
  for (int a = 0; a < n;) {
    const int32_t key = keys[order[a]];
    int b = a + 1;
    while (b < n && keys[order[b]] == key) ++b;
    if (b - a > 1) {
      int32_t* q = queue.data();
      int head = 0, tail = 0;
      for (int i = order[a]; i < n; ++i) {
        if (keys[i] == key) {
          q[tail++] = i;
        } else if (keys[i] > key) {
          q[tail++] = q[head++];
        }
      }
      std::copy(q + head, q + tail, order + a);
    }
    a = b;
  }
}

// Puts companion and keys into the order of positions given.
void ApplyOrder(int32_t* companion, int32_t* keys, const int32_t* order, int n) {
  Scratch<int32_t> oldKeys(n), oldItems(n);
  std::copy(keys, keys + n, oldKeys.data());
  std::copy(companion, companion + n, oldItems.data());
  for (int k = 0; k < n; ++k) {
    keys[k] = oldKeys.data()[order[k]];
    companion[k] = oldItems.data()[order[k]];
  }
}

// The positions of keys in the exchange sort's order, in O(n log n).
void OrderByKeyDesc(const int32_t* keys, int n, int32_t* order) {
  // (key, complement of position) in one word: one sort orders by key, then by position.
  Scratch<int64_t> packed(n);
  int64_t* p = packed.data();
  for (int i = 0; i < n; ++i) {
    p[i] = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(keys[i])) << 32 |
                                static_cast<uint32_t>(~i));
  }
  std::sort(p, p + n, std::greater<int64_t>());
  bool equalKeys = false;
  for (int k = 0; k < n; ++k) {
    order[k] = ~static_cast<int32_t>(static_cast<uint32_t>(p[k]));
    equalKeys = equalKeys || (k > 0 && (p[k] >> 32) == (p[k - 1] >> 32));
  }
  if (equalKeys) OrderEqualKeysAsExchanged(keys, n, order);
}

}  // namespace

void SortByKeyDesc(int32_t* companion, int32_t* keys, int n) {
  constexpr int kShortArray = 16;
  if (n <= kShortArray) {
    ExchangeSortByKeyDesc(companion, keys, n);
    return;
  }
  Scratch<int32_t> order(n);
  OrderByKeyDesc(keys, n, order.data());
  ApplyOrder(companion, keys, order.data(), n);
}

void OrderByBoundedKeysDesc(const int32_t* keys, int n, int32_t range, int32_t* order) {
  bool bounded = n <= BoundedKeyOrder::kMaxKeys && range > 0 && range <= BoundedKeyOrder::kMaxRange;
  for (int i = 0; bounded && i < n; ++i) bounded = keys[i] >= 0 && keys[i] < range;
  if (!bounded) {
    OrderByKeyDesc(keys, n, order);
    return;
  }
  BoundedKeyOrder byKey(n, range);
  for (int i = 0; i < n; ++i) byKey.Set(i, keys[i]);
  byKey.Finish(order);
}

BoundedKeyOrder::BoundedKeyOrder(int n, int32_t range)
    : n_(n),
      buckets_(2 * n),
      scale_((static_cast<uint64_t>(2 * n) << 32) / static_cast<uint64_t>(range)) {}

void BoundedKeyOrder::Finish(int32_t* order) {
  // One word per key, key << 7 | (127 - position): words order by key, then by position.
  constexpr int kPositionBits = 7;
  constexpr uint32_t kLastPosition = kMaxKeys - 1;
  static_assert(kMaxKeys == 1 << kPositionBits && kMaxRange <= 1 << (31 - kPositionBits));
  const int n = n_;
  // Where each bucket starts, eight buckets a word: times 0x0101..01 each byte gets the sum of
  // the counts up to it (no sum passes kMaxKeys, so no byte carries into the next).
  constexpr uint64_t kEveryByte = 0x0101010101010101ull;
  uint64_t start = 0;  // keys in the buckets before the word, in every byte
  for (int b = 0; b < buckets_; b += 8) {
    uint64_t counts;
    std::memcpy(&counts, fill_ + b, sizeof counts);
    const uint64_t upTo = counts * kEveryByte;
    const uint64_t before = start + upTo - counts;
    std::memcpy(fill_ + b, &before, sizeof before);
    start += (upTo >> 56) * kEveryByte;
  }
  // In bucket order, then one insertion pass, in which only words of one bucket move and
  // equal keys meet as neighbours.
  uint32_t slots[kMaxKeys + 1];
  slots[0] = ~0u;  // above every word: the insertion stops there
  uint32_t* words = slots + 1;
  for (int i = 0; i < n; ++i) {
    words[fill_[bucket_[i]]++] = static_cast<uint32_t>(keys_[i]) << kPositionBits |
                                 (kLastPosition - static_cast<uint32_t>(i));
  }
  bool equalKeys = false;
  for (int k = 1; k < n; ++k) {
    const uint32_t word = words[k];
    int at = k;
    for (; words[at - 1] < word; --at) words[at] = words[at - 1];
    words[at] = word;
    equalKeys |= words[at - 1] >> kPositionBits == word >> kPositionBits;
  }
  for (int k = 0; k < n; ++k) {
    order[k] = static_cast<int32_t>(kLastPosition - (words[k] & kLastPosition));
  }
  if (equalKeys) OrderEqualKeysAsExchanged(keys_, n, order);
}

void SortBoundedKeysDesc(int32_t* companion, int32_t* keys, int n, int32_t range) {
  Scratch<int32_t> order(n);
  OrderByBoundedKeysDesc(keys, n, range, order.data());
  ApplyOrder(companion, keys, order.data(), n);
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
