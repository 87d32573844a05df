// Selection in the own hand and look-ups over the table's card sprites, with the pointer's
// rules, the click on a marked range and the completion of a drag selection. `sprites` are the
// view's card sprites of every chair; a chair's hand cards are those it owns in state hand, and
// "own" operations take the own chair. A sprite's raised flag is its selection, pressed its
// drag mark, spareFlag its dimming, and selectionTime the engine time of its last click. Every
// card raised or lowered is redrawn.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "rules/card_model.h"
#include "rules/trick_records.h"

class CCardSprite;
class CTrickRules;

inline constexpr int kHandListSlots = 64;  // room of every card list these fill

// ---- Look-ups and counts ----------------------------------------------------------------------

// The chair's hand sprites in sprite order.
std::vector<CCardSprite*> HandSprites(std::span<CCardSprite* const> sprites, int chair);
// The chair's hand sprite holding the card, else none.
CCardSprite* FindExactHandSprite(std::span<CCardSprite* const> sprites, int chair, CardId card);
// The same, else the chair's first hand sprite (another chair's sprites hold no ids), else none.
CCardSprite* FindHandSprite(std::span<CCardSprite* const> sprites, int chair, CardId card);
// The first sprite holding the card, in any state.
CCardSprite* FindSpriteByCard(std::span<CCardSprite* const> sprites, CardId card);
CCardSprite* FindHandSpriteByIndex(std::span<CCardSprite* const> sprites, int chair, int index);

// Card ids by descending row index into out (kHandListSlots entries, -1 filled first); each
// answers how many. GetCardsByFaceCount takes the cards whose card index the hand holds n times.
int GetHandCards(std::span<CCardSprite* const> sprites, int chair, CardId* out);
int GetSelectedCards(std::span<CCardSprite* const> sprites, int chair, CardId* out);
int GetCardsByFaceCount(std::span<CCardSprite* const> sprites, int chair, CardId* out, int n);
// CardCounts of the hand in counts (its length entries cleared first; indexes above 0 only);
// answers the number of cards counted.
int CountHandFaces(std::span<CCardSprite* const> sprites, int chair, int32_t* counts, int length);
int CountDistinctFaces(const CardId* cards, int count);
// Sprites of the chair (every chair for -1) in the state.
int CountCards(std::span<CCardSprite* const> sprites, int chair, int state);
int CountSelectedCards(std::span<CCardSprite* const> sprites, int chair);
int IsCardSelected(std::span<CCardSprite* const> sprites, int chair, CardId card);
int HasSelectedValue(std::span<CCardSprite* const> sprites, int chair, int value);
// The face-up flag of the chair's first hand card; 0 without cards or for a chair outside
// 0..chairs-1.
int IsHandVisible(std::span<CCardSprite* const> sprites, int chair, int chairs);
// 1 when the suit (read with the rule options) is below 4 and the value is the level.
int IsLevelCard(CardId card, int level, int rule_options);
// 1 for the own chair; with RULE_OPT_CALL_TRUMP nobody when the own chair is the banker, else
// everyone but the banker; otherwise the chairs an even number away.
int IsPartnerOrSelf(int chair, int own_chair, int banker, int rule_options);

// A game's kind test (card, kind, level); the kit's answers 0 for every card.
using CardKindFn = std::function<int(CardId card, int kind, int level)>;
int KitCardKind(CardId card, int kind, int level);
// For suits 0..2 only: the own card ids of that suit that are not of kind (3, 1), at most max,
// by descending row index; answers the number (0 for any other suit).
int PickCardsOfSuit(std::span<CCardSprite* const> sprites, int chair, int suit, CardId* out,
                    int max, const CardKindFn& kind = KitCardKind);
// The weakest own card: the hand by descending GetCardOrder, its last card; -1 without cards.
CardId GetLastSortedHandCard(std::span<CCardSprite* const> sprites, int chair, int trump,
                             int level);

// ---- Selection --------------------------------------------------------------------------------

// Selects the own sprite of each id other than -1 (at most kHandListSlots ids); an id that is
// not in the hand is skipped.
void SelectCards(std::span<CCardSprite* const> sprites, int chair, const CardId* cards, int count);
// Every selected own card lowered and undimmed (the view's selected count becomes 0).
void DeselectAll(std::span<CCardSprite* const> sprites, int chair);
// Selects every card whose card index the hand holds exactly n times (the view then updates
// its throw button).
void SelectCardsByFaceCount(std::span<CCardSprite* const> sprites, int chair, int n);
// Selects and undims every face-up card of the kind (kind (card, kind, -1)); answers how many.
int SelectCardsOfKind(std::span<CCardSprite* const> sprites, int chair, int kind,
                      const CardKindFn& of_kind = KitCardKind);
// Selects every card of that card index; answers how many.
int SelectCardsOfFace(std::span<CCardSprite* const> sprites, int chair, int card_index);
// Among the card indexes held exactly n times the one of lowest CardFnOrder (its first card,
// with level), 0 when none; selects its cards and answers it.
int FindLowestFaceWithCount(std::span<CCardSprite* const> sprites, int chair, int n, int level);
// The bury suggestion: the card at the end of the row is selected when it is of kind (trump,
// level); else the first single of its suit among PickCardsOfSuit, or the end card when there
// is none or that single is no card id (below 0).
void SelectBottomCandidates(std::span<CCardSprite* const> sprites, int chair, int trump, int level,
                            const CardKindFn& kind = KitCardKind);
inline int IsBottomSelectionComplete(int selected, int bottom_count) {
  return selected == bottom_count ? 1 : 0;
}

// ---- Pointer rules ----------------------------------------------------------------------------

// The row index a drag over the own row reaches: of the own cards whose picture spans x, the
// one drawn on top; else 0 left of the pressed card, else the row's highest index.
int DragEndIndex(std::span<CCardSprite* const> sprites, int chair, double x,
                 const CCardSprite& pressed);
// Drag-marks the own cards whose row index lies between start and end (either order) and
// unmarks the others; each is redrawn.
void MarkDragRange(std::span<CCardSprite* const> sprites, int chair, int start, int end);
// A card under the pointer rises only when more than 300 ms passed since its last click.
inline bool HoverRaises(uint32_t now, int last_click) {
  return static_cast<int64_t>(now) - last_click > 300;
}

// The release of a press on an own card. A marked range that is wholly selected is lowered;
// otherwise every marked card is selected (with its click time), and when check_drag answers 0
// a range of more than one card whose selection holds more than 4 cards (all of them marked)
// is narrowed: without a lead to the best of a 510K, pair tractor, triple tractor or mixed
// combination of it (CheckFollowRules; distinct faces x 1000 + cards), on a lead of 4 or more
// cards to an answer of the lead's type (CheckPlayRules). The view then plays "Snd_HitCard" and
// updates its throw button. lead: the trick's lead, none before it.
void ApplyHandClick(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
                    const PlayGroup* lead, const std::function<int()>& check_drag);

// The kit's completion of a drag selection. Without a lead: when a pair tractor, then a triple
// tractor, found over the whole hand (CheckFollowRules) is the whole hand, the whole hand is
// selected. On a lead: for the types 1, 16, 256, 2, 32, 4, 64 and 8 the answers found one after
// another (each beating the last, from the lead on; a chain stops when an answer does not rise
// above the one before) that hold the selection are counted; with exactly one, its cards take
// the selected copies of their faces and are selected. Answers 1 when it selected (the view
// then updates its throw button), else 0 with the selection as it was.
int CheckDragSelection(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
                       const PlayGroup* lead);
