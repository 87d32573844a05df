#include "cardkit/view/hand_order.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "cardkit/sprite/card_sprite.h"

namespace {

struct Keyed {
  int key;
  CCardSprite* sprite;
};

bool InRow(const CCardSprite* s, int chair) {
  return s != nullptr && s->chair == chair && s->state == CARD_STATE_HAND;
}

std::vector<Keyed> KeyedRow(std::span<CCardSprite* const> sprites, int chair,
                            const std::function<int(const CCardSprite&)>& key) {
  std::vector<Keyed> row;
  for (CCardSprite* s : sprites) {
    if (InRow(s, chair)) row.push_back({key(*s), s});
  }
  return row;
}

int CardKey(const CCardSprite& s, const CardKeyFn& key) { return s.card >= 0 ? key(s.card) : 0; }

// Orders the chair's row by descending key and lays it out from its leftmost card.
void SortRowBy(std::span<CCardSprite* const> sprites, int chair,
               const std::function<int(const CCardSprite&)>& key) {
  std::vector<Keyed> row = KeyedRow(sprites, chair, key);
  if (row.empty()) return;
  double left = std::numeric_limits<double>::max(), top = 0;
  for (const Keyed& k : row) {
    if (k.sprite->GetX() < left) left = k.sprite->GetX(), top = k.sprite->GetY();
  }
  std::stable_sort(row.begin(), row.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  for (size_t j = 0; j < row.size(); ++j) {
    CCardSprite* s = row[j].sprite;
    s->index = static_cast<int>(j);
    s->SetPosition(left + static_cast<double>(j) * s->GetHandSpacing(), top);
    s->RedrawCard();
  }
}

}  // namespace

int SuitRank(int suit, int trump) {
  static constexpr int kRanks[3][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}};
  if (suit < 0 || suit > 3) return 0;
  return trump >= 0 && trump <= 2 ? kRanks[trump][suit] : suit;
}

int GetCardOrder(CardId card, int trump, int level) {
  const int s = CardFnSuit(card, 0), v = CardFnValue(card, 0);
  if (s == SUIT_HEARTS && v == VALUE_FIVE) return 167;
  if (s == SUIT_JOKER && v == VALUE_BIG_JOKER) return 165;
  if (s == SUIT_JOKER && v == VALUE_SMALL_JOKER) return 164;
  if (s == trump && v == 2) return 163;
  if (((trump + s) & 1) == 0 && v == 2) return 162;
  if (s == trump && v == level) return 161;
  if (v == level && trump >= 0 && trump <= 3) return 158 + s - (s > trump ? 1 : 0);
  return v + 13 * SuitRank(s, trump);
}

int SortCardsBy(CardId* cards, int count, const CardKeyFn& key) {
  std::vector<std::pair<int, CardId>> keyed;
  keyed.reserve(count);
  for (int i = 0; i < count; ++i) {
    if (cards[i] >= 0) keyed.emplace_back(key(cards[i]), cards[i]);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const int real = static_cast<int>(keyed.size());
  for (int i = 0; i < real; ++i) cards[i] = keyed[i].second;
  std::fill(cards + real, cards + count, kNoCard);
  return real;
}

int SortCards(CardId* cards, int count, int trump, int level) {
  return SortCardsBy(cards, count, [&](CardId c) { return GetCardOrder(c, trump, level); });
}

void SortHandBy(std::span<CCardSprite* const> sprites, int chair, const CardKeyFn& key) {
  SortRowBy(sprites, chair, [&](const CCardSprite& s) { return CardKey(s, key); });
}

void SortHand(std::span<CCardSprite* const> sprites, int chair, int mode, int level) {
  if (mode == 1) {
    SortHandBy(sprites, chair, [level](CardId c) { return CardFnOrder(c, level, 0); });
  } else {
    SortRowBy(sprites, chair, [](const CCardSprite& s) { return s.index; });
  }
}

void SortHandAsTrump(std::span<CCardSprite* const> sprites, int chair, CardId card) {
  const int trump = CardFnSuit(card, 0), level = CardFnValue(card, 0);
  SortHandBy(sprites, chair, [=](CardId c) { return GetCardOrder(c, trump, level); });
}

void SortHandForChair(std::span<CCardSprite* const> sprites, int chair, int level) {
  std::vector<Keyed> row = KeyedRow(sprites, chair, [level](const CCardSprite& s) {
    return s.card >= 0 ? CardFnOrder(s.card, level, 0) : 0;
  });
  std::stable_sort(row.begin(), row.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  for (size_t j = 0; j < row.size(); ++j) row[j].sprite->index = static_cast<int>(j);
}

int LayoutHand(std::span<CCardSprite* const> sprites, int chair, int seat, int level) {
  std::vector<CCardSprite*> row;
  for (CCardSprite* s : sprites) {
    if (InRow(s, chair)) row.push_back(s);
  }
  const int n = static_cast<int>(row.size());
  for (int i = 0; i < n; ++i) {
    if (seat != 0) row[i]->index = i;
    row[i]->rowCount = n;
    row[i]->RedrawCard();
  }
  if (seat != 0) SortHandForChair(sprites, chair, level);
  return n;
}

int RestDigitsAnchorIndex(int seat, int chairs, int n) {
  if (n <= 0) return -1;
  if (seat == 1 || (seat == 2 && chairs == 4)) return 0;
  if ((seat == 2 && chairs == 3) || (seat == 3 && chairs == 4)) return n - 1;
  return -1;
}

CardPoint RestDigitsPosBy(int seat, int chairs, double card_x, double card_y, double card_width,
                          int digits_width, int digits_height) {
  if (seat == 2 && chairs == 4) {
    return {static_cast<int>(card_x + card_width / 2 + digits_width / 2 + 5),
            static_cast<int>(card_y)};
  }
  return {static_cast<int>(card_x),
          static_cast<int>(card_y + card_width / 2 + digits_height / 2 + 5)};
}

std::optional<CardPoint> RestDigitsPos(std::span<CCardSprite* const> sprites, int chair, int seat,
                                       int chairs, int n, int digits_width, int digits_height) {
  const int anchor = RestDigitsAnchorIndex(seat, chairs, n);
  if (anchor < 0) return std::nullopt;
  for (const CCardSprite* s : sprites) {
    if (InRow(s, chair) && s->index == anchor) {
      return RestDigitsPosBy(seat, chairs, s->GetX(), s->GetY(), s->GetWidth(), digits_width,
                             digits_height);
    }
  }
  return std::nullopt;
}
