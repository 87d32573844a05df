// Card ids of the rules tests, by face, in the project's deck encoding: suit by suit, each
// suit's copies one after another (suit * 13 * decks + copy * 13 + value - 1), then the jokers,
// small and big alternating (104..107 with two decks, 156..161 with three).
#pragma once

#include <initializer_list>
#include <vector>

#include "rules/card_model.h"

namespace testcards {

// suit 0..3, value 1 (two) .. 13 (ace), copy 0 or 1 (0..2 with three decks).
constexpr CardId Card(int suit, int value, int copy = 0, int decks = 2) {
  return suit * 13 * decks + copy * 13 + value - 1;
}
constexpr CardId SmallJoker(int copy = 0, int decks = 2) { return 52 * decks + 2 * copy; }
constexpr CardId BigJoker(int copy = 0, int decks = 2) { return 52 * decks + 2 * copy + 1; }

// The cards, padded with -1 up to length.
inline std::vector<CardId> List(std::initializer_list<CardId> cards, size_t length = 0) {
  std::vector<CardId> v(cards);
  if (v.size() < length) v.resize(length, -1);
  return v;
}

}  // namespace testcards
