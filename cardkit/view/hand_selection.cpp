/*
 * Answers questions about a chair's hand sprites, raises and lowers cards, and turns a click or
 * drag into a selection. The sprites carry the shared state: index is the place in the row,
 * pressed marks the cards a drag covers, raised marks the selected ones. DragEndIndex yields a
 * range end, MarkDragRange sets the pressed marks, and ApplyHandClick reads them, changes the
 * raised cards and may ask the trick rules for a combination. Lists built by ListCards run by
 * descending index, so the row should be numbered beforehand.
 */
#include "cardkit/view/hand_selection.h"

#include <algorithm>
#include <cstring>

#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_order.h"
#include "cardkit/view/hand_row.h"
#include "cardkit/view/play_checks.h"
#include "rules/trick_rules.h"

namespace {

bool InHand(const CCardSprite* s, int chair) { return IsHandSprite(s, chair); }

// The chair's hand sprites by descending row index (equal indexes in sprite order). A laid out
// row holds each index 0..n-1 once and is placed directly.
HandRow ByDescendingIndex(std::span<CCardSprite* const> sprites, int chair) {
  HandRow row = GatherHand(sprites, chair);
  HandRow placed;
  placed.count = row.count;
  std::fill(placed.begin(), placed.end(), nullptr);
  bool direct = true;
  for (CCardSprite* s : row) {
    // In a row of 5, index 4 takes slot 0 and index 0 takes slot 4. A stale or repeated index
    // gives a slot that is out of range or already taken, and the untouched row is sorted instead.
    const int slot = row.count - 1 - s->index;
    if (slot < 0 || slot >= row.count || placed.cards[slot] != nullptr) {
      direct = false;
      break;
    }
    placed.cards[slot] = s;
  }
  // Here count sprites fill count different slots, so no null is left for callers to dereference.
  if (direct) return placed;
  StableInsertionSort(row.cards.data(), row.count, [](const CCardSprite* a, const CCardSprite* b) {
    return a->index > b->index;
  });
  return row;
}

// Cards of the row (descending index) that pass, into out.
template <typename Pass>
int ListCards(std::span<CCardSprite* const> sprites, int chair, CardId* out, int max, Pass pass) {
  // Slots past the returned count stay -1, so a caller may scan the list without the count; out
  // must have room for max cards.
  FillMinusOne(out, max);
  int n = 0;
  for (const CCardSprite* s : ByDescendingIndex(sprites, chair)) {
    if (n < max && s->card >= 0 && pass(*s)) out[n++] = s->card;
  }
  return n;
}

}  // namespace

// ---- Look-ups and counts ----------------------------------------------------------------------

std::vector<CCardSprite*> HandSprites(std::span<CCardSprite* const> sprites, int chair) {
  // Unlike GatherHand, this has no kMaxCards limit, at the cost of an allocation.
  std::vector<CCardSprite*> row;
  for (CCardSprite* s : sprites) {
    if (InHand(s, chair)) row.push_back(s);
  }
  return row;
}

// Matches the card id, not the face, so another copy of the same face does not count.
CCardSprite* FindExactHandSprite(std::span<CCardSprite* const> sprites, int chair, CardId card) {
  for (CCardSprite* s : sprites) {
    if (InHand(s, chair) && s->card == card) return s;
  }
  return nullptr;
}

// Falls back to the chair's first hand sprite, so a result does not prove that the chair holds
// this card; null means the hand is empty.
CCardSprite* FindHandSprite(std::span<CCardSprite* const> sprites, int chair, CardId card) {
  if (CCardSprite* s = FindExactHandSprite(sprites, chair, card)) return s;
  for (CCardSprite* s : sprites) {
    if (InHand(s, chair)) return s;
  }
  return nullptr;
}

// Ignores chair and state, so the sprite found need not be in a hand.
CCardSprite* FindSpriteByCard(std::span<CCardSprite* const> sprites, CardId card) {
  for (CCardSprite* s : sprites) {
    if (s != nullptr && s->card == card) return s;
  }
  return nullptr;
}

CCardSprite* FindHandSpriteByIndex(std::span<CCardSprite* const> sprites, int chair, int index) {
  for (CCardSprite* s : sprites) {
    if (InHand(s, chair) && s->index == index) return s;
  }
  return nullptr;
}

int GetHandCards(std::span<CCardSprite* const> sprites, int chair, CardId* out) {
  return ListCards(sprites, chair, out, kHandListSlots, [](const CCardSprite&) { return true; });
}

int GetSelectedCards(std::span<CCardSprite* const> sprites, int chair, CardId* out) {
  return ListCards(sprites, chair, out, kHandListSlots,
                   [](const CCardSprite& s) { return s.raised != 0; });
}

// Counts the faces in one pass and filters the row in a second. The match is exact: with n = 2, a
// face held three times is left out.
int GetCardsByFaceCount(std::span<CCardSprite* const> sprites, int chair, CardId* out, int n) {
  CardCounts counts = {};
  CountHandFaces(sprites, chair, counts, kCardCountsLength);
  return ListCards(sprites, chair, out, kHandListSlots, [&](const CCardSprite& s) {
    const int index = CardFnIndex(s.card, 0);
    return index > 0 && index < kCardCountsLength && counts[index] == n;
  });
}

int CountHandFaces(std::span<CCardSprite* const> sprites, int chair, int32_t* counts, int length) {
  // A negative length counts as 0: nothing is cleared and nothing is counted.
  std::fill(counts, counts + std::max(length, 0), 0);
  int counted = 0;
  for (const CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->card < 0) continue;
    const int index = CardFnIndex(s->card, 0);
    if (index > 0 && index < length) ++counts[index], ++counted;
  }
  return counted;
}

int CountDistinctFaces(const CardId* cards, int count) {
  CardCounts counts = {};
  CountCardsByIndex(cards, count, counts, kCardCountsLength, 0);
  int distinct = 0;
  for (int i = 0; i < kCardCountsLength; ++i) distinct += counts[i] > 0 ? 1 : 0;
  return distinct;
}

// Chair -1 counts the sprites in this state over every chair.
int CountCards(std::span<CCardSprite* const> sprites, int chair, int state) {
  int n = 0;
  for (const CCardSprite* s : sprites) {
    if (s != nullptr && s->state == state && (chair == -1 || s->chair == chair)) ++n;
  }
  return n;
}

int CountSelectedCards(std::span<CCardSprite* const> sprites, int chair) {
  int n = 0;
  for (const CCardSprite* s : GatherHand(sprites, chair)) n += s->raised != 0 ? 1 : 0;
  return n;
}

int IsCardSelected(std::span<CCardSprite* const> sprites, int chair, CardId card) {
  const CCardSprite* s = FindExactHandSprite(sprites, chair, card);
  return s != nullptr && s->raised != 0 ? 1 : 0;
}

int HasSelectedValue(std::span<CCardSprite* const> sprites, int chair, int value) {
  for (const CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->raised != 0 && s->card >= 0 && CardFnValue(s->card, 0) == value) return 1;
  }
  return 0;
}

// The first hand sprite in sprite order speaks for the whole row; an empty hand answers 0.
int IsHandVisible(std::span<CCardSprite* const> sprites, int chair, int chairs) {
  if (chair < 0 || chair >= chairs) return 0;
  for (const CCardSprite* s : sprites) {
    if (InHand(s, chair)) return s->faceUp != 0 ? 1 : 0;
  }
  return 0;
}

int IsLevelCard(CardId card, int level, int rule_options) {
  // The suit test keeps a joker from counting as a level card, whatever its value.
  return CardFnSuit(card, rule_options) < SUIT_JOKER && CardFnValue(card, rule_options) == level
             ? 1
             : 0;
}

int IsPartnerOrSelf(int chair, int own_chair, int banker, int rule_options) {
  if (chair == own_chair) return 1;
  // With this option the banker stands alone and the other chairs are partners. Without it, chairs
  // an even distance apart are partners, such as 0 and 2; an odd negative distance leaves
  // remainder -1, which also fails the test against 0.
  if (rule_options & RULE_OPT_CALL_TRUMP) return own_chair != banker && chair != banker ? 1 : 0;
  return (chair - own_chair) % 2 == 0 ? 1 : 0;
}

// Used as a CardKindFn, this excludes no card from PickCardsOfSuit and lets SelectCardsOfKind
// raise nothing.
int KitCardKind(CardId, int, int) { return 0; }

// Suit 3 answers 0 just like a suit out of range. Slots of out past the returned count are left
// unwritten, so callers must go by the count.
int PickCardsOfSuit(std::span<CCardSprite* const> sprites, int chair, int suit, CardId* out,
                    int max, const CardKindFn& kind) {
  if (suit < 0 || suit > 2 || max <= 0) return 0;
  int n = 0;
  for (const CCardSprite* s : ByDescendingIndex(sprites, chair)) {
    if (n >= max) break;
    if (s->card >= 0 && CardFnSuit(s->card, 0) == suit && kind(s->card, 3, 1) == 0) {
      out[n++] = s->card;
    }
  }
  return n;
}

CardId GetLastSortedHandCard(std::span<CCardSprite* const> sprites, int chair, int trump,
                             int level) {
  CardId hand[kHandListSlots];
  // GetHandCards fills hand while the arguments are evaluated, before SortCards works on it. The
  // order is descending, so the last real card has the lowest key; among equal keys it is the one
  // with the lower row index.
  const int n = SortCards(hand, GetHandCards(sprites, chair, hand), trump, level);
  return n > 0 ? hand[n - 1] : kNoCard;
}

// ---- Selection --------------------------------------------------------------------------------

void SelectCards(std::span<CCardSprite* const> sprites, int chair, const CardId* cards, int count) {
  // Adds to the current selection, so DeselectAll has to run first to replace it. Cards that are
  // not in the hand are passed over.
  for (int i = 0; i < std::min(count, kHandListSlots); ++i) {
    if (cards[i] == kNoCard) continue;
    if (CCardSprite* s = FindExactHandSprite(sprites, chair, cards[i])) s->Select();
  }
}

void DeselectAll(std::span<CCardSprite* const> sprites, int chair) {
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->raised == 0) continue;
    s->spareFlag = 0;
    s->Deselect();
  }
}

void SelectCardsByFaceCount(std::span<CCardSprite* const> sprites, int chair, int n) {
  CardId cards[kHandListSlots];
  const int count = GetCardsByFaceCount(sprites, chair, cards, n);
  SelectCards(sprites, chair, cards, count);
}

// Face-down sprites and those without a card are skipped before of_kind is asked, so the callback
// gets no negative card.
int SelectCardsOfKind(std::span<CCardSprite* const> sprites, int chair, int kind,
                      const CardKindFn& of_kind) {
  int n = 0;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->faceUp == 0 || s->card < 0 || of_kind(s->card, kind, -1) == 0) continue;
    s->spareFlag = 0;
    s->Select();
    ++n;
  }
  return n;
}

// The answer counts the copies in the hand, including those that were already raised.
int SelectCardsOfFace(std::span<CCardSprite* const> sprites, int chair, int card_index) {
  int n = 0;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->card < 0 || CardFnIndex(s->card, 0) != card_index) continue;
    s->Select();
    ++n;
  }
  return n;
}

// Besides finding the face, this raises its cards. A best of 0 doubles as "none yet", which works
// because index 0 is filtered out; on equal orders the face met first in sprite order stays.
int FindLowestFaceWithCount(std::span<CCardSprite* const> sprites, int chair, int n, int level) {
  CardCounts counts = {};
  CountHandFaces(sprites, chair, counts, kCardCountsLength);
  int best = 0, bestOrder = 0;
  for (const CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->card < 0) continue;
    const int index = CardFnIndex(s->card, 0);
    if (index <= 0 || index >= kCardCountsLength || counts[index] != n) continue;
    const int order = CardFnOrder(s->card, level, 0);
    if (best == 0 || order < bestOrder) best = index, bestOrder = order;
  }
  SelectCardsOfFace(sprites, chair, best);
  return best;
}

void SelectBottomCandidates(std::span<CCardSprite* const> sprites, int chair, int trump, int level,
                            const CardKindFn& kind) {
  // The card with the highest row index is both the starting point and the fallback choice.
  CCardSprite* end = nullptr;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    if (end == nullptr || s->index > end->index) end = s;
  }
  if (end == nullptr) return;
  if (end->card >= 0 && kind(end->card, trump, level) != 0) {
    end->Select();
    return;
  }
  CardId suited[kHandListSlots];
  // Without a card the suit is -1, which PickCardsOfSuit answers with 0; no single is found then
  // and the end card is raised.
  const int n = PickCardsOfSuit(sprites, chair, end->card >= 0 ? CardFnSuit(end->card, 0) : -1,
                                suited, kHandListSlots, kind);
  CardCounts counts = {};
  CountCardsByIndex(suited, n, counts, kCardCountsLength, 0);
  CardId single = kNoCard;
  // The list runs down from the end of the row, so the first face with one copy is the nearest
  // single: faces 9 9 7 5 5 give the 7, while 9 9 5 5 give none.
  for (int i = 0; i < n && single == kNoCard; ++i) {
    const int index = CardFnIndex(suited[i], 0);
    if (index >= 0 && index < kCardCountsLength && counts[index] == 1) single = suited[i];
  }
  if (single < 0) {
    end->Select();
  } else if (CCardSprite* s = FindExactHandSprite(sprites, chair, single)) {
    s->Select();
  }
}

// ---- Pointer rules ----------------------------------------------------------------------------

int DragEndIndex(std::span<CCardSprite* const> sprites, int chair, double x,
                 const CCardSprite& pressed) {
  // Where cards overlap, the one with the highest z under x wins. A card centred at 100 with width
  // 60 covers 70 to 130, both ends included.
  const CCardSprite* top = nullptr;
  int highest = 0;
  for (const CCardSprite* s : GatherHand(sprites, chair)) {
    highest = std::max(highest, s->index);
    const double half = s->GetWidth() / 2;
    if (x < s->GetX() - half || x > s->GetX() + half) continue;
    if (top == nullptr || s->GetZ() > top->GetZ()) top = s;
  }
  if (top != nullptr) return top->index;
  // Off the cards, the drag reaches to an end of the row; this relies on index 0 lying at the
  // left, as the own row is laid out.
  return x < pressed.GetX() ? 0 : highest;
}

// A drag may run either way, hence the min and max. Marks are rewritten for the whole row, so
// cards the drag has moved off lose theirs.
void MarkDragRange(std::span<CCardSprite* const> sprites, int chair, int start, int end) {
  const int low = std::min(start, end), high = std::max(start, end);
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    s->pressed = s->index >= low && s->index <= high ? 1 : 0;
    s->RedrawCard();
  }
}

// ---- The click ----------------------------------------------------------------------------------

namespace {

// Card counts of a list, through the rules' card functions.
void Tally(CTrickRules& rules, const CardId* cards, int n, int32_t* counts) {
  std::fill(counts, counts + kCardCountsLength, 0);
  CountCardsByIndex(rules.CardFunctions(), cards, n, counts, kCardCountsLength, 0);
}

// The best combination of the selection without a lead; false when there is none.
bool BestLeadOf(CTrickRules& rules, const CardId* selected, int n, CardId* best) {
  // Scores start at 0, so -1 also records that no type has matched.
  int bestScore = -1;
  for (const int type : {PLAY_510K, PLAY_PAIR_TRACTOR, PLAY_TRIPLE_TRACTOR, PLAY_MIXED}) {
    CardId found[kHandListSlots];
    // CountNonNegative reads the full list, so unused slots have to be negative.
    FillMinusOne(found, kHandListSlots);
    PlayGroup result;
    if (!CheckFollowRules(rules, selected, n, found, kHandListSlots, EmptyPlayGroup(), &result,
                          type)) {
      continue;
    }
    const int cards = CountNonNegative(found, kHandListSlots);
    // Distinct faces outweigh the number of cards: three pairs score 3006 and beat two faces of
    // four copies at 2008. On a tie the type tried first stays.
    const int score = CountDistinctFaces(found, kHandListSlots) * 1000 + cards;
    if (score > bestScore) {
      bestScore = score;
      std::memcpy(best, found, sizeof found);
    }
  }
  return bestScore >= 0;
}

}  // namespace

// Toggles the pressed cards: if they are all raised they go down, otherwise they all go up. A
// fresh selection of more than 4 cards may then be narrowed to a combination the rules find;
// without one it stays as raised.
void ApplyHandClick(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
                    const PlayGroup* lead, const std::function<int()>& check_drag) {
  HandRow marked;
  int selected = 0;
  for (CCardSprite* s : GatherHand(sprites, chair)) {
    if (s->pressed == 0) continue;
    marked.cards[marked.count++] = s;
    selected += s->raised != 0 ? 1 : 0;
  }
  // The first test keeps an empty set of marks from passing as fully raised.
  if (selected > 0 && selected == marked.count) {
    for (CCardSprite* s : marked) s->Deselect();
    return;
  }
  for (CCardSprite* s : marked) s->SelectAndMark();
  const int m = marked.count;
  // check_drag stands first in the condition, so it runs even for a single card and sees the cards
  // just raised; a nonzero answer ends the click. A raised count other than m means earlier
  // selected cards are still up, and the selection is left alone.
  if (check_drag() != 0 || m <= 1 || CountSelectedCards(sprites, chair) != m) return;
  CardId selection[kHandListSlots];
  const int n = GetSelectedCards(sprites, chair, selection);
  if (n <= 4) return;
  CardId chosen[kHandListSlots];
  FillMinusOne(chosen, kHandListSlots);
  bool found = false;
  // A lead of fewer than 4 cards takes neither branch, so the selection stays as it is.
  if (lead == nullptr) {
    found = BestLeadOf(rules, selection, n, chosen);
  } else if (lead->cardCount >= 4) {
    PlayGroup result = {};
    found = CheckPlayRules(rules, selection, n, chosen, kHandListSlots, *lead, &result,
                           lead->type) != 0;
  }
  if (!found) return;
  // SelectCards only adds, so lowering the row first is what drops the cards outside the
  // combination.
  DeselectAll(sprites, chair);
  SelectCards(sprites, chair, chosen, kHandListSlots);
}

// Tries to extend the selection from the whole hand and answers 1 when it has done so. Without a
// lead it looks for a tractor to be compared with the full hand; with one it collects the answers
// that cover the selection and acts if there is exactly one.
int CheckDragSelection(std::span<CCardSprite* const> sprites, int chair, CTrickRules& rules,
                       const PlayGroup* lead) {
  CardId hand[kHandListSlots], selected[kHandListSlots];
  const int held = GetHandCards(sprites, chair, hand);
  const int chosen = GetSelectedCards(sprites, chair, selected);
  if (chosen == 0) return 0;
  CardCounts handCounts, selectedCounts, foundCounts;
  Tally(rules, hand, held, handCounts);
  Tally(rules, selected, chosen, selectedCounts);
  CardId found[kHandListSlots];
  PlayGroup result;
  if (lead == nullptr) {
    for (const int type : {PLAY_PAIR_TRACTOR, PLAY_TRIPLE_TRACTOR}) {
      if (!CheckFollowRules(rules, hand, held, found, kHandListSlots, EmptyPlayGroup(), &result,
                            type)) {
        continue;
      }
      Tally(rules, found, kHandListSlots, foundCounts);
      if (ContainsCounts(foundCounts, handCounts, kCardCountsLength)) {
        // Raises the whole hand, not just the cards in found.
        SelectCards(sprites, chair, hand, held);
        return 1;
      }
    }
    return 0;
  }
  // Each chain of answers rises from the lead; one that does not rise would be found again.
  int answers = 0;
  CardId answer[kHandListSlots];
  FillMinusOne(answer, kHandListSlots);
  for (const int type : {PLAY_SINGLE, PLAY_510K, PLAY_MIXED, PLAY_PAIR, PLAY_PAIR_TRACTOR,
                         PLAY_TRIPLE, PLAY_TRIPLE_TRACTOR, PLAY_FOUR}) {
    PlayGroup group = *lead;
    // The step limit ends the chain even if the values keep rising.
    for (int step = 0; step < kHandListSlots; ++step) {
      if (!CheckPlayRules(rules, hand, held, found, kHandListSlots, group, &result, type)) break;
      Tally(rules, found, kHandListSlots, foundCounts);
      if (ContainsCounts(foundCounts, selectedCounts, kCardCountsLength)) {
        ++answers;
        std::memcpy(answer, found, sizeof answer);
      }
      if (result.value <= group.value) break;
      group = result;
    }
  }
  // Two hits leave the choice open; the same cards found under two types also count twice.
  if (answers != 1) return 0;
  // The selected copies of a face stand for the answer's.
  for (int i = 0; i < chosen; ++i) {
    if (IsValueInArray(answer, kHandListSlots, selected[i])) continue;
    const int index = CardFnIndex(selected[i], 0);
    for (CardId& card : answer) {
      // If copy B of a face is selected and the answer names copy A, A is exchanged for B;
      // otherwise SelectCards would raise A beside B. An answer card that is itself selected is
      // not overwritten, since it already stands for its own copy.
      if (card >= 0 && CardFnIndex(card, 0) == index && !IsValueInArray(selected, chosen, card)) {
        card = selected[i];
        break;
      }
    }
  }
  SelectCards(sprites, chair, answer, kHandListSlots);
  return 1;
}
