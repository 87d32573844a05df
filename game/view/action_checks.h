// The checks behind the game's action buttons, on card lists: whether cards make a trump call,
// whether a card can take part in one, and which cards a tribute or a return tribute may take.
// Cards are this game's ids (rules/vemo/vemo_cards.h); trump is the trump suit (-1 none) and
// level the level value. The server decides in the end; these keep the buttons honest.
#pragma once

#include <cstdint>
#include <functional>

#include "rules/card_model.h"

// Whether a call in a suit is allowed by the plain cards (the view's CanCallSuit).
using SuitAllowed = std::function<int(int suit)>;

// Plain cards (none of five, ten, jack, king, the level or a joker) per suit 0..3: mine[x] the
// caller's own hand cards of suit x, shown[x] the cards of suit x (4: jokers) in the other
// chairs' calls. Each other suit showing more than the caller holds takes the difference from
// mine[suit]; the call is allowed when that never goes below 0 and leaves at least shown[suit]
// + shown[4]. Suit -1 (jokers only) is always allowed.
int CanCallSuitBy(const int mine[4], const int shown[5], int suit);

// The rules a call follows once the suit is known: the caller's context.
struct CallContext {
  int level = 0;
  bool ownBanker = false;  // the own chair is the banker
  int strength = 0;        // card count of the strongest call so far, 0 for none
};

// n cards make a call: jokers only from three cards; else (the banker countering a call with
// exactly 3 cards, anyone else with more than the strength) the suit they name must be allowed
// and they must be one joker of the suit's colour (big for diamonds and hearts, small for clubs
// and spades) with n - 1 level cards of the suit.
int CheckCallCards(const CardId* cards, int n, const CallContext& call, const SuitAllowed& allowed);

// Whether a card can take part in a call from the held cards (counts by card index: hand and
// shown cards): a level card whose suit is allowed and whose joker is held, with exactly 2 of
// it for the countering banker or at least the strength otherwise; a joker when more than 2
// jokers are held or a level card of its colour can be called with it. Other suit cards 0;
// ids that are no card 1. Nothing without a joker.
int CanCallWithHeld(CardId card, const int32_t* counts, const CallContext& call,
                    const SuitAllowed& allowed);

// The order in which a tribute gives the highest cards: big jokers, small jokers, the other
// suits' plain values ace down to two (one group a value), the trump jack, the other jacks, the
// trump level card, the other level cards, the trump suit ace down to two, then the other
// suits' fives, tens and kings. The group number of a card (0 first).
int TributeGroup(CardId card, int trump, int level);

// The card is among the givable cards' groups that a tribute of `need` cards reaches (the group
// that exhausts it included).
int IsTributeCandidateIn(CardId card, const CardId* givable, int givable_count, int need, int trump,
                         int level);
// The selection of exactly `need` cards takes whole groups of the givable cards in order, the
// last one reached perhaps in part.
int CanGiveTributeWith(const CardId* selected, int selected_count, const CardId* givable,
                       int givable_count, int need, int trump, int level);

// A return tribute of exactly `need` selected cards, with plain_suits the suits other than the
// trump that hold a plain givable card and plain_trumps the plain givable cards of the trump
// suit: anything when both together are fewer than need; else no five, ten or king, and the
// cards off the trump suit of pairwise different suits, at least plain_suits of them while
// those are fewer than need, otherwise all of them with none of the trump suit.
int CanReturnTributeWith(const CardId* selected, int selected_count, int need, int plain_suits,
                         int plain_trumps, int trump);
