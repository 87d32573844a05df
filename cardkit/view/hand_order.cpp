/*
 * Turns a chair's hand sprites into a sorted row: they are gathered on the stack, paired with an
 * integer key, sorted stably and numbered through their index field. The own row is also moved and
 * redrawn from its leftmost card, while another seat's row gets new numbers and a new row count.
 * Plain card lists take a stable descending sort too, with GetCardOrder as the built-in key.
 * Placing the rest digits reads the indexes back, so a row has to be numbered first.
 */
#include "cardkit/view/hand_order.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_row.h"

namespace {

struct Keyed {
  int key;
  CCardSprite* sprite;
};

// The chair's row with each sprite's key, in sprite order.
struct KeyedRow {
  std::array<Keyed, CCardSprite::kMaxCards> items;
  int count = 0;
};

// Keys are read once, before sorting, so a key taken from a sprite's index keeps its old value
// while the index is rewritten. GatherHand stops at kMaxCards, which keeps row.count within items.
template <typename Key>
KeyedRow KeyRow(std::span<CCardSprite* const> sprites, int chair, Key key) {
  KeyedRow row;
  for (CCardSprite* s : GatherHand(sprites, chair)) row.items[row.count++] = {key(*s), s};
  return row;
}

void SortKeyed(KeyedRow& row, bool descending) {
  // Both comparisons are strict, so equal keys keep sprite order in either direction.
  StableInsertionSort(row.items.data(), row.count, [descending](const Keyed& a, const Keyed& b) {
    return descending ? a.key > b.key : a.key < b.key;
  });
}

// Orders the chair's row by descending key and lays it out from its leftmost card.
template <typename Key>
void SortRowBy(std::span<CCardSprite* const> sprites, int chair, Key key) {
  KeyedRow row = KeyRow(sprites, chair, key);
  if (row.count == 0) return;
  double left = std::numeric_limits<double>::max(), top = 0;
  // The left edge must be read before the loop below moves the sprites; top comes from the same
  // card.
  for (int i = 0; i < row.count; ++i) {
    const CCardSprite* s = row.items[i].sprite;
    if (s->GetX() < left) left = s->GetX(), top = s->GetY();
  }
  SortKeyed(row, true);
  for (int j = 0; j < row.count; ++j) {
    CCardSprite* s = row.items[j].sprite;
    s->index = j;
    s->SetPosition(left + static_cast<double>(j) * s->GetHandSpacing(), top);
    s->RedrawCard();
  }
}

}  // namespace

int SuitRank(int suit, int trump) {
  // Rows are trump suits, columns are suits: trump 1 ranks suits 0..3 as 0, 3, 2, 1. Trump 3 needs
  // no row, since the suit numbers already put 3 on top.
  static constexpr int kRanks[3][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}};
  if (suit < 0 || suit > 3) return 0;
  return trump >= 0 && trump <= 2 ? kRanks[trump][suit] : suit;
}

// The first matching check wins, so their order matters: with level 2 the trump suit's card of
// value 2 keys 163, not 161.
int GetCardOrder(CardId card, int trump, int level) {
  const int s = CardFnSuit(card, 0), v = CardFnValue(card, 0);
  if (s == SUIT_HEARTS && v == VALUE_FIVE) return 167;
  if (s == SUIT_JOKER && v == VALUE_BIG_JOKER) return 165;
  if (s == SUIT_JOKER && v == VALUE_SMALL_JOKER) return 164;
  if (s == trump && v == 2) return 163;
  if (((trump + s) & 1) == 0 && v == 2) return 162;
  if (s == trump && v == level) return 161;
  // Closes the gap left by the trump suit: under trump 1, suits 0, 2 and 3 key 158, 159 and 160.
  if (v == level && trump >= 0 && trump <= 3) return 158 + s - (s > trump ? 1 : 0);
  return v + 13 * SuitRank(s, trump);
}

int SortCardsBy(CardId* cards, int count, const CardKeyFn& key) {
  std::vector<std::pair<int, CardId>> keyed;
  keyed.reserve(count);
  for (int i = 0; i < count; ++i) {
    if (cards[i] >= 0) keyed.emplace_back(key(cards[i]), cards[i]);
  }
  // Compares keys alone, not card ids, so that ties stay in input order.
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
  SortRowBy(sprites, chair, [&](const CCardSprite& s) { return s.card >= 0 ? key(s.card) : 0; });
}

void SortHand(std::span<CCardSprite* const> sprites, int chair, int mode, int level) {
  if (mode == 1) {
    SortRowBy(sprites, chair, [level](const CCardSprite& s) {
      return s.card >= 0 ? CardFnOrder(s.card, level, 0) : 0;
    });
  } else {
    // The descending sort mirrors a row numbered 0..n-1: the highest index moves to the left end,
    // and a second call turns the row back.
    SortRowBy(sprites, chair, [](const CCardSprite& s) { return s.index; });
  }
}

void SortHandAsTrump(std::span<CCardSprite* const> sprites, int chair, CardId card) {
  const int trump = CardFnSuit(card, 0), level = CardFnValue(card, 0);
  SortHandBy(sprites, chair, [=](CardId c) { return GetCardOrder(c, trump, level); });
}

void SortHandForChair(std::span<CCardSprite* const> sprites, int chair, int level) {
  KeyedRow row = KeyRow(sprites, chair, [level](const CCardSprite& s) {
    return s.card >= 0 ? CardFnOrder(s.card, level, 0) : 0;
  });
  SortKeyed(row, false);
  for (int j = 0; j < row.count; ++j) row.items[j].sprite->index = j;
}

int LayoutHand(std::span<CCardSprite* const> sprites, int chair, int seat, int level) {
  HandRow row = GatherHand(sprites, chair);
  for (int i = 0; i < row.count; ++i) {
    if (seat != 0) row.cards[i]->index = i;
    row.cards[i]->rowCount = row.count;
    row.cards[i]->RedrawCard();
  }
  if (seat != 0) SortHandForChair(sprites, chair, level);
  return row.count;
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
    // Halving digits_width is integer division: x 100, card width 60 and digits width 25 give 100
    // + 30 + 12 + 5 = 147.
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
    if (IsHandSprite(s, chair) && s->index == anchor) {
      return RestDigitsPosBy(seat, chairs, s->GetX(), s->GetY(), s->GetWidth(), digits_width,
                             digits_height);
    }
  }
  return std::nullopt;
}
