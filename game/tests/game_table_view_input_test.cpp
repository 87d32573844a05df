// The game's table view's card events: the right press on a card presses the phase's button,
// a drag marks the span of the own hand, and entering a card raises it only long after its
// last click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "game/tests/support/table_view_probe.h"
#include "rules/table_rules.h"

namespace {

using gametest::ProbeView;

// Drives the table view by sending it the numbered card messages directly: a right press, a left
// press with drags, and an enter. Each test first deals a hand, then compares what the probe view
// reports, either the hooks it called or the cards marked or hovered. A message carries its card,
// and for a drag the input state, as pointers cast to integers, so both must outlive the send. The
// drag anchor and the hover live in the view between messages, so the order of sends matters.
class GameTableViewInputTest : public gametest::TableViewTest {};

TEST_F(GameTableViewInputTest, RightPressPressesThePhasesShownEnabledButton) {
  ProbeView* view = MakeView();
  DealOwnHand(view, 1, 5);
  using V = CVemoTableView;
  // A case lists just the buttons it wants visible; an empty expect means the press must call
  // nothing.
  struct Case {
    int status;
    std::vector<CImageButton*> usable;  // shown and enabled
    std::vector<CImageButton*> shownDisabled;
    const char* expect;
  };
  CImageButton* throwButton = view->GetButton(V::kThrow);
  CImageButton* setBottom = view->GetButton(V::kSetBottom);
  // The bottom-burying flag wins over the play flag when both are set: with both buttons usable
  // only OnSetBottom is called, and with only the throw button usable nothing is called, so there
  // is no falling back to the other phase. A button of another phase counts for nothing either, as
  // with kReturnCards during play.
  const Case cases[] = {
      {TABLE_STATUS_PLAY, {throwButton}, {}, "OnPlayCards"},
      {TABLE_STATUS_PLAY, {}, {throwButton}, ""},
      {TABLE_STATUS_PLAY, {}, {}, ""},
      {TABLE_STATUS_PLAY, {view->GetGameButton(V::kReturnCards)}, {}, ""},
      {TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY, {setBottom, throwButton}, {}, "OnSetBottom"},
      {TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY, {throwButton}, {}, ""},
      {TABLE_STATUS_CALL_TRUMP, {view->GetGameButton(V::kCallTrump)}, {}, "CallTrump"},
      {TABLE_STATUS_CALL_TRUMP, {view->GetGameButton(V::kCounterCall)}, {}, "CallTrump"},
      {TABLE_STATUS_CALL_TRUMP, {}, {view->GetGameButton(V::kCallTrump)}, ""},
      {TABLE_STATUS_RETURN_CARDS,
       {view->GetGameButton(V::kReturnCards)},
       {},
       "ReturnSelectedCards"},
      {TABLE_STATUS_TRIBUTE, {view->GetGameButton(V::kPayTribute)}, {}, "PaySelectedTribute"},
      {TABLE_STATUS_RETURN_TRIBUTE,
       {view->GetGameButton(V::kReturnTribute)},
       {},
       "ReturnSelectedTribute"},
      {TABLE_STATUS_TRIBUTE, {view->GetGameButton(V::kReturnTribute)}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.expect);
    // One view serves all the cases, so the buttons left shown by the previous case must be hidden
    // first.
    for (int b = 0; b < V::kGameButtonCount; ++b) view->GetGameButton(V::GameButton(b))->Hide();
    for (CImageButton* b : {throwButton, setBottom}) b->Hide();
    for (CImageButton* b : c.usable) {
      b->Show();
      b->EnableInput(1);
    }
    for (CImageButton* b : c.shownDisabled) {
      b->Show();
      b->EnableInput(0);
    }
    data().SetStatus(TABLE_STATUS_RUNNING | c.status);
    view->Send(80000130, reinterpret_cast<intptr_t>(view->GetCard(2)));
    EXPECT_EQ(view->TakeCalls(), c.expect);
  }
}

TEST_F(GameTableViewInputTest, DragMarksTheSpannedRangeOfTheOwnHand) {
  ProbeView* view = MakeView();
  constexpr int kHand = 10;
  const auto visible = [&](int index) {  // a point on card `index` that no later card covers
    return static_cast<int>(view->GetCard(index)->GetLeft()) + 3;
  };
  // Points 40 pixels beyond either end of the hand lie on no card of it, and the drag is expected
  // to stop at the first or last card.
  const auto leftOfAll = [&] { return static_cast<int>(view->GetCard(0)->GetLeft()) - 40; };
  const auto rightOfAll = [&] {
    return static_cast<int>(view->GetCard(kHand - 1)->GetRight()) + 40;
  };
  struct Case {
    const char* name;
    int anchor;  // the pressed card; -1: no press before the drag
    int dragged;
    // A function, not a number, because the table of cases is built before the hand is dealt; the
    // position is worked out after each case's deal.
    std::function<int()> x;
    std::string marked;
  };
  const Case cases[] = {
      {"forward", 2, 2, [&] { return visible(6); }, "2 3 4 5 6"},
      {"backward", 6, 6, [&] { return visible(2); }, "2 3 4 5 6"},
      {"past the start", 3, 3, leftOfAll, "0 1 2 3"},
      {"past the end", 3, 3, rightOfAll, "3 4 5 6 7 8 9"},
      {"onto itself", 4, 4, [&] { return visible(4); }, "4"},
      {"no anchor yet", -1, 5, [&] { return visible(8); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DealOwnHand(view, 1, kHand);
    // Forgets the anchor of the previous case; without this the case with no press would mark from
    // an old card.
    view->ClearDragAnchor();
    if (c.anchor >= 0) view->Send(80000128, reinterpret_cast<intptr_t>(view->GetCard(c.anchor)));
    InputState input;
    input.x = c.x();
    input.y = static_cast<int>(view->GetCard(0)->GetY());
    const intptr_t state = reinterpret_cast<intptr_t>(&input);
    const intptr_t dragged = reinterpret_cast<intptr_t>(view->GetCard(c.dragged));
    view->Send(80000131, dragged, state);
    EXPECT_EQ(Marked(view), c.marked);
    if (c.anchor < 0) {
      // The first drag made the pressed card the anchor; the next one marks from it.
      EXPECT_EQ(view->GetDragStart(), c.dragged);
      view->Send(80000131, dragged, state);
      EXPECT_EQ(Marked(view), "5 6 7 8");
    }
  }
  // Another chair's card, or a looker-on's view, marks nothing.
  DealOwnHand(view, 2, kHand);
  // Pressed at card 1 and dragged past the right end, an own hand would have marked 1 to 9.
  view->Send(80000128, reinterpret_cast<intptr_t>(view->GetCard(1)));
  InputState input;
  input.x = rightOfAll();
  view->Send(80000131, reinterpret_cast<intptr_t>(view->GetCard(1)),
             reinterpret_cast<intptr_t>(&input));
  EXPECT_EQ(Marked(view), "");
}

TEST_F(GameTableViewInputTest, EnteringACardRaisesItOnlyLongAfterItsClick) {
  ProbeView* view = MakeView();
  DealOwnHand(view, 1, 6);
  // These three stand for cards already on the table; they are outside the six hand cards that the
  // hover check reads.
  for (int i = 0; i < 3; ++i) view->GetCard(20 + i)->state = CARD_STATE_PLAYED;
  struct Case {
    const char* name;
    int card;
    uint32_t sinceClick;
    std::string hovered;  // the own hand's hovered cards after the enter
  };
  // The rows build on each other, since the hand is not dealt again. Entering card 3, 100 after
  // its click, raises nothing but still drops the hover of card 2; entering a played card leaves
  // card 4 hovered. The waiting time lies between 100 and 301.
  const Case cases[] = {
      {"long after its click", 2, 400, "2"},
      {"just clicked", 3, 100, ""},
      {"another card", 4, 301, "4"},
      {"a played card", 20, 1000, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCardSprite* card = view->GetCard(c.card);
    // Back-dates the click, so that the view sees the wanted age without the test having to wait.
    card->selectionTime = static_cast<int>(view->GetTime() - c.sinceClick);
    view->Send(80000133, reinterpret_cast<intptr_t>(card));
    std::string hovered;
    for (int i = 0; i < 6; ++i) {
      if (view->GetCard(i)->hovered != 0)
        hovered += (hovered.empty() ? "" : " ") + std::to_string(i);
    }
    EXPECT_EQ(hovered, c.hovered);
  }
}

}  // namespace
