// The own hand: the display order of its cards, the rows' layout and sort modes, the click on a
// drag-marked range and the three pattern pickers. The keys and the row placement live in
// hand_layout; here the view supplies its chair, the table data's trump, level and phase, and
// the rules object that knows which cards are trumps.
#include <algorithm>

#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/hand_order.h"
#include "cardkit/view/hand_row.h"
#include "cardkit/view/hand_selection.h"
#include "game/app/vemo_app.h"
#include "game/data/vemo_table_data.h"
#include "game/view/hand_layout.h"
#include "game/view/vemo_table_view.h"
#include "game/view/view_rules.h"
#include "rules/trick_records.h"
#include "rules/vemo/vemo_cards.h"

namespace {

// Orders, lays out and selects the cards of the own hand. The table data supplies trump, level and
// phase, with no trump and level 0 standing in when there is none, and each ordering hands a key
// function to the shared hand helpers. Face counts feed both the sorting by count and the choice
// of triples. Clicks and pattern picks change the sprites first and then update the throw button
// to match.
constexpr const char* kHitCardSound = "Snd_HitCard";

}  // namespace

// Null when there is no app or when it is not a CVemoApp, so each caller needs a fallback.
CVemoTableData* CVemoTableView::GameTable() {
  auto* app = dynamic_cast<CVemoApp*>(GetGameApp());
  return app != nullptr ? &app->TableData() : nullptr;
}

// ---- Order and rows ----

int CVemoTableView::GetCardOrder(int card, int trump_suit, int level) {
  CVemoTableData* data = GameTable();
  const bool calling = data != nullptr && data->IsCallingTrump() != 0;
  // This runs for each card being ordered, so the hand is searched for jokers only while trump is
  // being called; other phases pass an empty HandJokers.
  const HandJokers jokers = calling ? FindHandJokers(CardSprites(), OwnChair()) : HandJokers{};
  return VemoHandKey(card, trump_suit, level, calling, jokers);
}

void CVemoTableView::ComputePlayOrder() {
  CVemoTableData* data = GameTable();
  const int trump = data != nullptr ? data->GetTrumpSuit() : kNoTrump;
  const int level = data != nullptr ? data->GetLevel() : 0;
  CVemoRules& rules = TableViewRules(trump, level);
  // The key and the trump test share the trump and level read once above, so one layout cannot mix
  // two states.
  PlaceOwnHand(
      CardSprites(), OwnChair(), [&](CardId c) { return GetCardOrder(c, trump, level); },
      [&](CardId c) {
        return rules.IsTrump(rules.GetCardSuit(c), rules.GetCardValue(c), trump, level) != 0;
      },
      !IsLookOn());
}

void CVemoTableView::LayoutHand(int chair) {
  const bool own = ChairToSeat(chair) == 0;
  HandRow row = GatherHand(CardSprites(), chair);
  for (int i = 0; i < row.count; ++i) {
    // The own hand keeps the indices its ordering gave it. Another hand is numbered as gathered
    // and then sorted at the end.
    if (!own) row.cards[i]->index = i;
    row.cards[i]->rowCount = row.count;
    row.cards[i]->RedrawCard();
  }
  if (!own) SortHandForChair(chair);
}

void CVemoTableView::SortHand(int mode) {
  CVemoTableData* data = GameTable();
  const int level = data != nullptr ? data->GetLevel() : 0;
  const int chair = OwnChair();
  const auto order = [level](CardId c) { return VemoCardOrder(c, level, 0); };
  if (mode == 1) {
    SortHandBy(CardSprites(), chair, order);
  } else if (mode == 2 || mode == 3) {
    int32_t faces[kVemoIndexCount];
    CountHandFaces(faces, kVemoIndexCount);
    // Higher keys come first, so the sign turns the order round: keys 9 and 4 stay 9, 4 in mode 3,
    // while -9 and -4 put the 4 in front in mode 2.
    const int sign = mode == 3 ? 1 : -1;  // mode 2 lowest first
    SortHandBy(CardSprites(), chair, [&](CardId c) {
      return sign * FaceCountSortKey(c, order(c), faces[VemoIndexOf(c)]);
    });
  } else {
    // By the current row index, lowest first.
    int indexOf[kVemoCardCount] = {};
    // The indices are copied before sorting, so the keys stay fixed whatever the sort does to the
    // sprites. Indices 0 and 4 give keys 0 and -4, which leaves 0 in front.
    for (const CCardSprite* s : GatherHand(CardSprites(), chair)) {
      if (IsVemoCard(s->card)) indexOf[s->card] = s->index;
    }
    SortHandBy(CardSprites(), chair, [&](CardId c) { return IsVemoCard(c) ? -indexOf[c] : 0; });
  }
}

// Clears and fills the caller's histogram and returns the number of valid cards in the hand. A
// face index at or past length still counts in the result but not in the histogram. A null
// histogram gives 0 without a look at the hand.
int CVemoTableView::CountHandFaces(int* histogram, int length) {
  if (histogram == nullptr) return 0;
  std::fill(histogram, histogram + std::max(length, 0), 0);
  int counted = 0;
  for (const CCardSprite* s : GatherHand(CardSprites(), OwnChair())) {
    if (!IsVemoCard(s->card)) continue;
    ++counted;
    const int index = VemoIndexOf(s->card);
    if (index < length) ++histogram[index];
  }
  return counted;
}

int CVemoTableView::IsChairHandOpen(int chair) { return IsHandOpen(CardSprites(), chair); }

// ---- Selection ----

void CVemoTableView::OnHandCardClick() {
  HandRow marked;
  bool raised = false, lowered = false;
  for (CCardSprite* s : GatherHand(CardSprites(), OwnChair())) {
    if (s->pressed == 0) continue;
    marked.cards[marked.count++] = s;
    (s->raised != 0 ? raised : lowered) = true;
  }
  // The range goes down only if each marked card is already raised. With two of three raised both
  // flags are set, so all three are selected. The choice depends on the whole range, which is why
  // no card changes during the first loop.
  const bool lower = raised && !lowered;
  for (CCardSprite* s : marked) {
    if (lower) {
      s->Deselect();
    } else {
      s->SelectAndMark();
    }
  }
  PlaySound(kHitCardSound, 1, nullptr);
  UpdateThrowButton();
}

void CVemoTableView::SelectTriples(int message) { PickPattern(message, PLAY_TRIPLE); }

void CVemoTableView::SelectTractors(int message) { PickPattern(message, PLAY_TRIPLE_TRACTOR); }

void CVemoTableView::Select510K(int message) { PickPattern(message, PLAY_510K); }

void CVemoTableView::PickPattern(int message, int type) {
  if (IsLookOn()) return;
  CancelAutoPlay();
  PlaySound(kHitCardSound, 1, nullptr);
  DeselectAll();
  // The same picker pressed twice works as a switch: the second press leaves the cards deselected,
  // while a different picker replaces the choice. The message number identifies the picker, and 0
  // means none.
  if (message == lastPicker_) {
    lastPicker_ = 0;
    // This path skips SelectHintCards, which otherwise updates the button.
    UpdateThrowButton();
    return;
  }
  lastPicker_ = message;
  SelectHintCards(type);
}

void CVemoTableView::SelectHintCards(int type) {
  if (type == PLAY_PAIR || type == PLAY_SINGLE) {
    SelectCardsByFaceCount(type == PLAY_PAIR ? 2 : 1);
    return;
  }
  if (type != PLAY_510K && type != PLAY_TRIPLE_TRACTOR && type != PLAY_TRIPLE) return;
  if (type == PLAY_TRIPLE) {
    int32_t faces[kVemoIndexCount];
    CountHandFaces(faces, kVemoIndexCount);
    for (CCardSprite* s : GatherHand(CardSprites(), OwnChair())) {
      // Exactly three copies are wanted, so a face held four times stays down.
      if (IsVemoCard(s->card) && faces[VemoIndexOf(s->card)] == 3) s->Select();
    }
  } else {
    CVemoTableData* data = GameTable();
    CVemoRules& rules = TableViewRules(data != nullptr ? data->GetTrumpSuit() : kNoTrump,
                                       data != nullptr ? data->GetLevel() : 0);
    int hand[kHandListSlots], found[kHandListSlots];
    const int held = GetHandCards(hand);
    // Either search fills found and returns the number of entries to use, which SelectCards needs
    // because the rest of the array is uninitialised.
    const int n = type == PLAY_510K ? rules.Find510KCards(hand, held, found)
                                    : rules.FindTractorCards(hand, held, found, 2);
    SelectCards(found, n);
  }
  UpdateThrowButton();
}
