// This game's card numbering: two packs, ids 0..107. The two copies of a face are consecutive
// within a suit (suit = id / 26); the jokers are 104..107, small at even ids, big at odd ids.
#pragma once

#include <array>
#include <cstdint>

#include "rules/card_model.h"

inline constexpr int kVemoCardCount = 108;
inline constexpr int kVemoPacks = 2;
inline constexpr int kVemoChairs = 4;
inline constexpr int kVemoHandCards = 25;
inline constexpr int kVemoBottomCards = 8;
inline constexpr int kVemoMaxHand = kVemoHandCards + kVemoBottomCards;  // 33
inline constexpr int kVemoRowWidth = 14;    // card index = suit * 14 + value
inline constexpr int kVemoIndexCount = 64;  // entries of a card-count array

inline constexpr int kVemoValueThree = 2;
inline constexpr int kNoTrump = -1;

constexpr bool IsVemoCard(int card) { return card >= 0 && card < kVemoCardCount; }

// Suit 0..3, 4 for the jokers; 0 for an id outside 0..107 (so its index is 0, never a card).
constexpr int VemoSuitOf(int card) { return IsVemoCard(card) ? card / 26 : 0; }

// 1 = two .. 13 = ace; jokers 1 small, 2 big; 0 for an id outside 0..107.
constexpr int VemoValueOf(int card) {
  if (!IsVemoCard(card)) return 0;
  return card >= 104 ? (card - 104) % 2 + 1 : card % 13 + 1;
}

// The first card id of a card index (suit * 14 + value), -1 for an index that is no card.
constexpr int VemoCardOf(int index) {
  const int suit = index / kVemoRowWidth, value = index % kVemoRowWidth;
  if (suit < SUIT_JOKER) return value >= 1 && value <= 13 ? suit * 26 + value - 1 : -1;
  return suit == SUIT_JOKER && (value == 1 || value == 2) ? 104 + value - 1 : -1;
}

// Card index of each id, looked up by VemoIndexOf.
inline constexpr auto kVemoIndexOfCard = [] {
  std::array<int8_t, kVemoCardCount> indexes{};
  for (int card = 0; card < kVemoCardCount; ++card) {
    indexes[card] = static_cast<int8_t>(VemoSuitOf(card) * kVemoRowWidth + VemoValueOf(card));
  }
  return indexes;
}();

// Index 0 for an id outside 0..107.
constexpr int VemoIndexOf(int card) { return IsVemoCard(card) ? kVemoIndexOfCard[card] : 0; }

// Points of a face: five 5, ten and king 10, jokers nothing.
constexpr int VemoFacePoints(int suit, int value) {
  if (suit == SUIT_JOKER) return 0;
  if (value == VALUE_FIVE) return 5;
  if (value == VALUE_TEN || value == VALUE_KING) return 10;
  return 0;
}
constexpr int VemoCardPoints(int card) {
  return IsVemoCard(card) ? VemoFacePoints(VemoSuitOf(card), VemoValueOf(card)) : 0;
}

// Display order of a hand (larger sorts first): big joker 165, small joker 164, the threes of
// suits 0 and 2 162, every other card value + 13 * suit.
constexpr int VemoDisplayOrder(int card) {
  if (!IsVemoCard(card)) return 0;
  const int suit = VemoSuitOf(card), value = VemoValueOf(card);
  if (suit == SUIT_JOKER) return value == VALUE_BIG_JOKER ? 165 : 164;
  if (value == kVemoValueThree && suit % 2 == 0) return 162;
  return value + 13 * suit;
}

// The joker that goes with a suit's level cards in a call: big for suits 0 and 2, small for 1
// and 3.
constexpr int VemoCallJokerValue(int suit) {
  return suit % 2 == 0 ? VALUE_BIG_JOKER : VALUE_SMALL_JOKER;
}

// Adds each card id of the list (entries below 0 skipped) to counts[its index]; ids outside the
// deck count at index 0. Answers the number of entries counted. Same as counting through this
// game's card functions, without the calls.
inline int TallyVemoCards(const int32_t* cards, int n, int32_t* counts) {
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    ++counts[VemoIndexOf(cards[i])];
    ++counted;
  }
  return counted;
}

// Copies the cards of list that marks describe (as many of each card index as marked, the first
// ones first) into out after its last card, within outSlots. When clearIn is given (list itself),
// the copied slots there become -1. Answers how many cards were copied.
int CopyMarkedCards(const CardId* list, int count, const int32_t* marks, CardId* out, int outSlots,
                    CardId* clearIn = nullptr);

// The three card functions this game installs in its rules objects' card-function tables.
int VemoCardSuit(int card, int options);
int VemoCardValue(int card, int options);
int VemoCardOrder(int card, int level, int options);
