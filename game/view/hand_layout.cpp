/*
 * Orders the own hand by giving each card a number and sorting the row by it, highest on the left.
 * VemoHandKey computes that number, with FindHandJokers supplying the jokers it needs while trumps
 * are called. PlaceOwnHand takes the key and the trump test from its caller, so both must agree on
 * which cards come first.
 */
#include "game/view/hand_layout.h"

#include <array>
#include <limits>

#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_row.h"
#include "rules/vemo/vemo_cards.h"

namespace {

// The bands must not overlap: plain jacks take 216 to 219 below the trump jack, and plain level
// cards 211 to 214 below the trump level card.
constexpr int kBigJokerKey = 230, kSmallJokerKey = 225;
constexpr int kTrumpJackKey = 220, kJackKey = 216;    // + suit
constexpr int kTrumpLevelKey = 215, kLevelKey = 211;  // + suit
// Level cards beside the joker they are called with, by suit.
constexpr int kCalledLevelKeys[4] = {228, 223, 229, 224};

// The suit's rank under the trump: the trump suit 3, the others alternating colours; every
// suit by its number without a trump suit 0..2.
int SuitRankUnder(int suit, int trump) {
  // Trump 1 reads {0, 3, 2, 1}: suit 1 leads, then 2, 3 and 0. Trump 3 needs no row, as the plain
  // suit numbers already put it on top.
  static constexpr int kRanks[3][4] = {{3, 0, 1, 2}, {0, 3, 2, 1}, {1, 0, 3, 2}};
  return trump >= 0 && trump <= 2 ? kRanks[trump][suit] : suit;
}

struct Keyed {
  int key;
  bool trump;
  CCardSprite* sprite;
};

}  // namespace

HandJokers FindHandJokers(std::span<CCardSprite* const> sprites, int chair) {
  HandJokers jokers;
  for (const CCardSprite* s : sprites) {
    if (!IsHandSprite(s, chair) || !IsVemoCard(s->card) || VemoSuitOf(s->card) != SUIT_JOKER) {
      continue;
    }
    (VemoValueOf(s->card) == VALUE_BIG_JOKER ? jokers.big : jokers.small) = true;
  }
  return jokers;
}

int VemoHandKey(CardId card, int trump, int level, bool calling, HandJokers jokers) {
  if (!IsVemoCard(card)) return 0;
  const int s = VemoSuitOf(card), v = VemoValueOf(card);
  if (s == SUIT_JOKER) return v == VALUE_BIG_JOKER ? kBigJokerKey : kSmallJokerKey;
  if (calling) {
    if (v == VALUE_JACK) return s == trump ? kTrumpJackKey : kJackKey + s;
    if (v == level) {
      // Even suits go with the big joker, odd ones with the small. A level card of suit 2 keys 229
      // beside a big joker, just under its 230, but 213 without one.
      const bool beside = s % 2 == 0 ? jokers.big : jokers.small;
      return beside ? kCalledLevelKeys[s] : kLevelKey + s;
    }
  } else if (trump != kNoTrump) {
    if (v == VALUE_JACK) return s == trump ? kTrumpJackKey : kJackKey + s;
    if (v == level) return s == trump ? kTrumpLevelKey : kLevelKey + s;
  }
  // Value 5 of the trump suit gives 5 + 13 x 3 = 44. Jacks and level cards also end here when
  // there is no trump and no calling.
  return v + 13 * SuitRankUnder(s, trump);
}

// Suit 2, order 44 and three of a face give 2 + 440 + 300000 = 300442, so the face count weighs
// most, then the order.
int FaceCountSortKey(CardId card, int order, int same_faces) {
  return VemoSuitOf(card) + 10 * order + 100000 * same_faces;
}

int PlaceOwnHand(std::span<CCardSprite* const> sprites, int chair, const CardKeyOf& key,
                 const CardTest& is_trump, bool gap) {
  std::array<Keyed, CCardSprite::kMaxCards> row;
  int n = 0;
  double left = std::numeric_limits<double>::max(), top = 0;
  bool trumps = false;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    const bool trump = s->card >= 0 && is_trump(s->card);
    row[n++] = {s->card >= 0 ? key(s->card) : 0, trump, s};
    trumps = trumps || trump;
    // The row's origin is read from all the sprites before the second loop moves any of them.
    if (s->GetX() < left) left = s->GetX(), top = s->GetY();
  }
  StableInsertionSort(row.data(), n, [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  const bool split = gap && trumps;
  for (int i = 0; i < n; ++i) {
    CCardSprite* s = row[i].sprite;
    // With two trumps in front, four cards take places 0, 1, 3 and 4. This relies on trumps having
    // the higher keys; a trump sorted behind another card would share its place.
    const int place = split && !row[i].trump ? i + 1 : i;
    s->index = place;
    s->SetPosition(left + static_cast<double>(place) * s->GetHandSpacing(), top);
    s->RedrawCard();
  }
  return n;
}

int IsHandOpen(std::span<CCardSprite* const> sprites, int chair) {
  for (const CCardSprite* s : sprites) {
    if (IsHandSprite(s, chair) && s->faceUp == 0) return 0;
  }
  return 1;
}
