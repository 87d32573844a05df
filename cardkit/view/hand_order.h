// The order of the table's hands: the kit's sort key of a card under a trump suit and level,
// card lists sorted by it, the own row sorted and laid out again, the other rows numbered, and
// where a side row's rest digits go. The card's suit and value come from the process-wide card
// functions (g_CardFunctions); the sprites are the view's card sprites, of every chair.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "cardkit/sprite/card_layout.h"
#include "rules/card_model.h"

class CCardSprite;

// The rank of a suit among the four under trump suit t (the trump suit ranks 3, the others
// alternate colours); t outside 0..2 ranks every suit by its number. 0 for a suit outside 0..3.
int SuitRank(int suit, int trump);

// The sort key of a card, larger first: the five of hearts 167, big joker 165, small joker 164,
// the trump suit's "3" 163, a "3" of the trump's colour 162, the trump suit's level card 161,
// the other level cards 158..160 by suit (with a trump suit 0..3), else value + 13 x rank.
int GetCardOrder(CardId card, int trump, int level);

// A card's sort key as a caller chooses it (a game's own order).
using CardKeyFn = std::function<int(CardId card)>;

// Sorts count cards in place by descending key, entries below 0 become -1 at the end (equal keys keep their order);
// answers the number of real cards.
int SortCardsBy(CardId* cards, int count, const CardKeyFn& key);
// SortCardsBy with GetCardOrder (card, trump, level).
int SortCards(CardId* cards, int count, int trump, int level);

// The own row of chair (its sprites in state hand) ordered by descending key: the row's smallest
// x and its y are kept; the card at sorted position j gets row index j and x = that x + j x its
// hand spacing, and is redrawn (the highest key at the left). A sprite without a card keys 0.
void SortHandBy(std::span<CCardSprite* const> sprites, int chair, const CardKeyFn& key);
// Mode 1: keys CardFnOrder (card, level, 0); any other mode: the current row index.
void SortHand(std::span<CCardSprite* const> sprites, int chair, int mode, int level);
// Keys GetCardOrder with the card's suit as trump suit and its value as level.
void SortHandAsTrump(std::span<CCardSprite* const> sprites, int chair, CardId card);
// Another chair's row: only the row indexes change, by ascending CardFnOrder (card, level, 0)
// (no card keys 0; equal keys keep sprite order).
void SortHandForChair(std::span<CCardSprite* const> sprites, int chair, int level);

// A chair's row after cards came or went; answers its card count n. Seat 0 (the own row) only
// takes the row count n; another seat's cards are numbered 0.. in sprite order with row count
// n, redrawn, then ordered by SortHandForChair. The view then places the rest digits.
int LayoutHand(std::span<CCardSprite* const> sprites, int chair, int seat, int level);

// The row index of the card a side row's rest digits sit by: 0 for seat 1 and, with 4 chairs,
// seat 2; n - 1 for seat 2 of 3 chairs and seat 3 of 4; -1 for seat 0, other seats or no card.
int RestDigitsAnchorIndex(int seat, int chairs, int n);
// The digits' centre by that card (its engine centre and width): below it (y + card width / 2
// + digits height / 2 + 5; side rows are turned a quarter, so the width runs down), or right of
// it for the top row of 4 chairs (x + card width / 2 + digits width / 2 + 5).
CardPoint RestDigitsPosBy(int seat, int chairs, double card_x, double card_y, double card_width,
                          int digits_width, int digits_height);
// Both steps over the chair's row of n cards; none when the seat has no digits or the anchor
// card is missing.
std::optional<CardPoint> RestDigitsPos(std::span<CCardSprite* const> sprites, int chair, int seat,
                                       int chairs, int n, int digits_width, int digits_height);
