// A chair's hand sprites gathered on the stack, for the hand operations that run on every
// click: no allocation, and a stable insertion sort for rows of a hand's size.
#pragma once

#include <array>
#include <span>

#include "cardkit/sprite/card_sprite.h"
#include "rules/card_model.h"

struct HandRow {
  std::array<CCardSprite*, CCardSprite::kMaxCards> cards;
  int count = 0;

  CCardSprite** begin() { return cards.data(); }
  CCardSprite** end() { return cards.data() + count; }
};

inline bool IsHandSprite(const CCardSprite* s, int chair) {
  return s != nullptr && s->chair == chair && s->state == CARD_STATE_HAND;
}

// The chair's hand sprites in sprite order.
inline HandRow GatherHand(std::span<CCardSprite* const> sprites, int chair) {
  HandRow row;
  for (CCardSprite* s : sprites) {
    if (IsHandSprite(s, chair) && row.count < CCardSprite::kMaxCards) row.cards[row.count++] = s;
  }
  return row;
}

// Orders items[0..n) so that before(a, b) holds for no later a; equal items keep their order.
template <typename T, typename Before>
void StableInsertionSort(T* items, int n, Before before) {
  for (int i = 1; i < n; ++i) {
    T item = items[i];
    int j = i;
    for (; j > 0 && before(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}
