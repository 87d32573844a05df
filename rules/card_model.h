// Card model shared by every rules layer: card ids, suits and values, card-count arrays,
// the card-function table and the small array operations all rules code uses.
#pragma once

#include <cstddef>
#include <cstdint>

// A physical card; -1 = no card. Its suit, value, points and order come from card functions.
using CardId = int32_t;
inline constexpr CardId kNoCard = -1;

inline constexpr int SUIT_DIAMONDS = 0;
inline constexpr int SUIT_CLUBS = 1;
inline constexpr int SUIT_HEARTS = 2;
inline constexpr int SUIT_SPADES = 3;
inline constexpr int SUIT_JOKER = 4;

// Values run 1 (two) .. 13 (ace); jokers 1 small, 2 big.
inline constexpr int VALUE_TWO = 1;
inline constexpr int VALUE_FIVE = 4;
inline constexpr int VALUE_TEN = 9;
inline constexpr int VALUE_JACK = 10;
inline constexpr int VALUE_KING = 12;
inline constexpr int VALUE_ACE = 13;
inline constexpr int VALUE_SMALL_JOKER = 1;
inline constexpr int VALUE_BIG_JOKER = 2;

// Card-count array: one count per card index (suit x row width + value); entry 0 never holds
// a card.
inline constexpr int kCardCountsLength = 64;
using CardCounts = int32_t[kCardCountsLength];
// Rank array: counts by rank instead of card index.
inline constexpr int kRankArrayLength = 17;
// The index function's fixed row width.
inline constexpr int kDefaultRowWidth = 14;

// Card states of the deal's card records.
inline constexpr int CARD_STATE_DECK = 0;
inline constexpr int CARD_STATE_HAND = 1;
inline constexpr int CARD_STATE_PLAYED = 2;
inline constexpr int CARD_STATE_LAST_TRICK = 3;
inline constexpr int CARD_STATE_COLLECTED = 4;
inline constexpr int CARD_STATE_HIDDEN = 8;
inline constexpr int CARD_STATE_BOTTOM = 9;

// One card of the deal (the game layer keeps 108 of them in its table state); the rules
// layer reads the first six fields.
struct DealCardRecord {
  int32_t cardId;
  int32_t cardIndex;
  int32_t suit;
  int32_t value;
  int32_t state;
  int32_t owner;
  int32_t position;
  int32_t size;
};
static_assert(sizeof(DealCardRecord) == 32);
static_assert(offsetof(DealCardRecord, state) == 16);
static_assert(offsetof(DealCardRecord, owner) == 20);
static_assert(offsetof(DealCardRecord, position) == 24);

// ---- Card functions --------------------------------------------------------------------------

// The second argument is the rule-option word where the caller has one, else 0.
using CardIndexFn = int (*)(CardId card, int options);
using CardSuitFn = int (*)(CardId card, int options);
using CardValueFn = int (*)(CardId card, int options);
using CardScoreFn = int (*)(CardId card, int options);
using CardOrderFn = int (*)(CardId card, int level, int options);  // larger = stronger
using CardRankCodeFn = int (*)(int indexOrValue, int level, int options);

int DefaultCardIndex(CardId card, int options);  // suit x 14 + value
int ReturnZero(CardId card, int options);        // suit 0 for every card
int DefaultCardValue(CardId card, int options);  // card + 1
int DefaultCardScore(CardId card, int options);  // five 5, ten and king 10
int DefaultCardOrder(CardId card, int level, int options);
int DefaultCardRankCode(int x, int level, int options);  // 14 -> 21, 15 -> 22, level -> 20

// Six card functions. The index, score and order defaults are built from the suit and value
// entries of the table they are asked through, so a table with its own suit and value
// functions answers consistently without touching any other table.
struct CardFunctionTable {
  CardIndexFn index = DefaultCardIndex;
  CardSuitFn suit = ReturnZero;
  CardValueFn value = DefaultCardValue;
  CardScoreFn score = DefaultCardScore;
  CardOrderFn order = DefaultCardOrder;
  CardRankCodeFn rankCode = DefaultCardRankCode;

  int Index(CardId card, int options) const;
  int Suit(CardId card, int options) const { return suit(card, options); }
  int Value(CardId card, int options) const { return value(card, options); }
  int Score(CardId card, int options) const;
  int Order(CardId card, int level, int options) const;
  int RankCode(int x, int level, int options) const { return rankCode(x, level, options); }
};

// The process-wide table read by the UI code through the accessors below. It holds the
// defaults until the game installs its functions once at start-up; no rules object writes it.
extern CardFunctionTable g_CardFunctions;
void InstallCardFunctions(CardSuitFn suit, CardValueFn value, CardOrderFn order);
void RestoreDefaultCardFunctions();

int CardFnIndex(CardId card, int options);
int CardFnSuit(CardId card, int options);
int CardFnValue(CardId card, int options);
int CardFnScore(CardId card, int options);
int CardFnOrder(CardId card, int level, int options);
int CardFnRankCode(int x, int level, int options);

// The default order function against an explicit table (the free one reads g_CardFunctions).
int DefaultCardOrderIn(const CardFunctionTable& table, CardId card, int level, int options);

// ---- Array operations (n = element count) -----------------------------------------------------

int FillMinusOne(int32_t* array, int n);  // returns -1
int CountNonNegative(const int32_t* array, int n);
int FirstValid(const int32_t* array, int n);         // first entry other than -1, else -1
int FirstNonZeroIndex(const int32_t* array, int n);  // else 0
int SumArray(const int32_t* array, int n);
int IsValueInArray(const int32_t* array, int n, int value);
// Counts from entry 1 up.
int ContainsCounts(const int32_t* first, const int32_t* second, int n);
int SubtractCounts(int32_t* first, const int32_t* second, int n);
int AddCounts(int32_t* first, const int32_t* second, int n);
int MoveCounts(int32_t* first, int32_t* second, int maxEntries, int amount, int n);
int AllHaveBits(const int32_t* values, int n, int32_t bits);
int AnyHasBits(const int32_t* values, int n, int32_t bits);
int AllHaveBit2(const int32_t* values, int n);
int AllHaveBit4(const int32_t* values, int n);
int AllHaveBit4000(const int32_t* values, int n);

// Adds every valid card to counts[index] (indexes outside 0..countsLength-1 are not stored);
// returns the number of valid cards. The first form asks g_CardFunctions.
int CountCardsByIndex(const CardId* cards, int n, int32_t* counts, int countsLength, int options);
int CountCardsByIndex(const CardFunctionTable& table, const CardId* cards, int n, int32_t* counts,
                      int countsLength, int options);

// The first i in from..end-1 with values[i] != 0, end when there is none. Inside a run of
// zeros, whole blocks of eight are passed over with one test.
inline int NextNonZero(const int32_t* values, int from, int end) {
  constexpr int kBlock = 8;
  int i = from;
  while (i < end && values[i] == 0) {
    int32_t any = 0;
    if (i + kBlock <= end) {
      for (int k = 0; k < kBlock; ++k) any |= values[i + k];
    }
    i += i + kBlock <= end && any == 0 ? kBlock : 1;
  }
  return i;
}

// The first i in from..end-1 with cards[i] != -1, end when there is none. Inside a run of -1,
// whole blocks of eight are passed over with one test.
inline int NextListed(const int32_t* cards, int from, int end) {
  constexpr int kBlock = 8;
  int i = from;
  while (i < end && cards[i] == -1) {
    int32_t all = 0;
    if (i + kBlock <= end) {
      all = -1;
      for (int k = 0; k < kBlock; ++k) all &= cards[i + k];
    }
    i += i + kBlock <= end && all == -1 ? kBlock : 1;
  }
  return i;
}

void SortIntsAsc(int32_t* values, int n);
void SortByKeyAsc(int32_t* companion, int32_t* keys, int n);
// Highest key first. Equal keys come out in the order of an exchange sort (for each i, every
// later entry of a higher key swapped into i), found by one O(n log n) sort and, for each run
// of equal keys, one pass over the input.
void SortByKeyDesc(int32_t* companion, int32_t* keys, int n);
// The same order for keys in 0..range-1, found in linear expected time by spreading the keys
// over buckets (long or out-of-range arrays are sorted as SortByKeyDesc sorts).
void SortBoundedKeysDesc(int32_t* companion, int32_t* keys, int n, int32_t range);
// The positions 0..n-1 of keys in that order, into order (n entries); keys stay as they are.
void OrderByBoundedKeysDesc(const int32_t* keys, int n, int32_t range, int32_t* order);

// That order for keys given one at a time (a shuffle spreads its draws over the buckets as it
// makes them): at most kMaxKeys keys in 0..range-1, range at most kMaxRange.
class BoundedKeyOrder {
 public:
  static constexpr int kMaxKeys = 128;
  static constexpr int32_t kMaxRange = 1 << 24;

  BoundedKeyOrder(int n, int32_t range);
  // The key of position i (each of 0..n-1 once).
  void Set(int i, int32_t key) {
    const uint32_t k = static_cast<uint32_t>(key);
    const int b = buckets_ - 1 - static_cast<int>((k * scale_) >> 32);
    keys_[i] = key;
    bucket_[i] = static_cast<uint8_t>(b);
    ++fill_[b];
  }
  // The positions 0..n-1 in order, into order (n entries), once every key is set.
  void Finish(int32_t* order);

 private:
  int n_;
  int buckets_;     // two per key; bucket 0 holds the highest keys
  uint64_t scale_;  // key * scale_ >> 32 = key * buckets_ / range, rounded down
  int32_t keys_[kMaxKeys];
  uint8_t bucket_[kMaxKeys];
  // Keys per bucket (at most kMaxKeys, so one byte each), then where each bucket starts.
  alignas(8) uint8_t fill_[2 * kMaxKeys] = {};
};
// Every entry of list that is not -1 and occurs in other becomes -1; returns how many.
int RemoveListedCards(int32_t* list, const int32_t* other, int n);
