// This game's order of the own hand: the display key of a card, the own row laid out by it with
// a one-card gap after the trumps, and the keys of the sort modes. Cards are this game's ids
// (rules/vemo/vemo_cards.h); the sprites are the view's card sprites of every chair.
#pragma once

#include <functional>
#include <span>

#include "rules/card_model.h"

class CCardSprite;

// The jokers a hand holds; while trumps are called they draw the level cards beside them.
struct HandJokers {
  bool big = false;
  bool small = false;
};
HandJokers FindHandJokers(std::span<CCardSprite* const> sprites, int chair);

// The display key of a card, higher further left: big joker 230, small joker 225. While trumps
// are called (calling): a jack 220 in the trump suit, else 216 + suit; a level card 211 + suit,
// but 228 (diamonds) or 229 (hearts) beside a big joker of the hand and 223 (clubs) or 224
// (spades) beside a small one. Otherwise, with a trump suit: a jack 220 in the trump suit and a
// level card 215 there, else 216 + suit and 211 + suit. Every other card is value + 13 x the
// suit's rank, the trump suit ranking 3 and the others alternating colours.
int VemoHandKey(CardId card, int trump, int level, bool calling, HandJokers jokers);

// The sort key of SortHand's modes 2 and 3: suit + 10 x order + 100000 x the hand's cards of
// the card's face.
int FaceCountSortKey(CardId card, int order, int same_faces);

using CardKeyOf = std::function<int(CardId card)>;
using CardTest = std::function<bool(CardId card)>;

// The own row of chair ordered by descending key (a sprite without a card keys 0; equal keys
// keep sprite order) from the row's smallest x, on that card's y: card i gets row index i and
// x = smallest x + i x its hand spacing. With `gap` and a trump in the row, every card that is
// no trump goes one place further right. Each card is redrawn; answers the row's card count.
int PlaceOwnHand(std::span<CCardSprite* const> sprites, int chair, const CardKeyOf& key,
                 const CardTest& is_trump, bool gap);

// 1 when no hand card of the chair lies face down (also for an empty hand).
int IsHandOpen(std::span<CCardSprite* const> sprites, int chair);
