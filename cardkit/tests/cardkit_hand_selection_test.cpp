// Selection and look-ups in the own hand with this game's card functions: exact selection by
// id, the bury suggestion's card 0, the drag range under the pointer and the hover delay, the
// click on a marked range and its narrowing to the best combination.
#include <gtest/gtest.h>

#include <vector>

#include "cardkit/tests/support/hand_table.h"
#include "cardkit/view/hand_selection.h"

namespace {

using kittest::Card;
using kittest::kBigJoker;

constexpr int D = SUIT_DIAMONDS, C = SUIT_CLUBS, H = SUIT_HEARTS, S = SUIT_SPADES;

class HandSelection : public ::testing::Test {
 protected:
  std::span<CCardSprite* const> sprites() const { return table_.sprites(); }
  std::vector<CardId> List(int (*get)(std::span<CCardSprite* const>, int, CardId*)) const {
    CardId out[kHandListSlots];
    const int n = get(sprites(), 0, out);
    return std::vector<CardId>(out, out + n);
  }

  kittest::GameCardFunctions functions_;
  kittest::HandTable table_;
};

TEST_F(HandSelection, SelectCardsTakesOnlyCardsOfTheHand) {
  table_.Deal(0, {Card(S, 3), Card(S, 4)});
  table_.Deal(1, {Card(H, 9)});
  const CardId ids[] = {Card(H, 9), -1, Card(D, 7), Card(S, 4)};
  SelectCards(sprites(), 0, ids, 4);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 4)}))
      << "another chair's card and a card held by nobody select nothing";
  // Plays of other chairs still find a sprite of the row to move.
  EXPECT_EQ(FindHandSprite(sprites(), 1, Card(C, 2)), &table_.At(Card(H, 9)));
  EXPECT_EQ(FindExactHandSprite(sprites(), 1, Card(C, 2)), nullptr);
  EXPECT_EQ(FindHandSprite(sprites(), 3, Card(C, 2)), nullptr);

  table_.At(Card(S, 3)).raised = 1;
  table_.At(Card(S, 3)).spareFlag = 1;
  DeselectAll(sprites(), 0);
  EXPECT_TRUE(table_.Selected().empty());
  EXPECT_EQ(table_.At(Card(S, 3)).spareFlag, 0) << "undimmed";
}

TEST_F(HandSelection, ListsAndCountsOfTheOwnHand) {
  // Row order: 7♠ 9♥ 7♠ 9♦ A♣.
  table_.Deal(0, {Card(S, 6), Card(H, 8), Card(S, 6, 1), Card(D, 8), Card(C, 13)});
  table_.Add(0, Card(H, 2), CARD_STATE_PLAYED);
  table_.Select({Card(H, 8), Card(C, 13)});

  EXPECT_EQ(List(GetHandCards),
            (std::vector<CardId>{Card(C, 13), Card(D, 8), Card(S, 6, 1), Card(H, 8), Card(S, 6)}))
      << "by descending row index";
  EXPECT_EQ(List(GetSelectedCards), (std::vector<CardId>{Card(C, 13), Card(H, 8)}));
  CardId pairs[kHandListSlots];
  ASSERT_EQ(GetCardsByFaceCount(sprites(), 0, pairs, 2), 2);
  EXPECT_EQ(pairs[0], Card(S, 6, 1));
  EXPECT_EQ(pairs[2], -1);

  CardCounts counts = {};
  EXPECT_EQ(CountHandFaces(sprites(), 0, counts, kCardCountsLength), 5);
  EXPECT_EQ(counts[S * 14 + 6], 2);
  const CardId list[] = {Card(S, 6), Card(S, 6, 1), -1, Card(D, 8)};
  EXPECT_EQ(CountDistinctFaces(list, 4), 2);
  EXPECT_EQ(CountCards(sprites(), 0, CARD_STATE_HAND), 5);
  EXPECT_EQ(CountCards(sprites(), -1, CARD_STATE_PLAYED), 1);
  EXPECT_EQ(CountSelectedCards(sprites(), 0), 2);
  EXPECT_EQ(IsCardSelected(sprites(), 0, Card(H, 8)), 1);
  EXPECT_EQ(IsCardSelected(sprites(), 0, Card(H, 2)), 0) << "played, not in the hand";
  EXPECT_EQ(HasSelectedValue(sprites(), 0, 13), 1);
  EXPECT_EQ(HasSelectedValue(sprites(), 0, 6), 0);
  EXPECT_EQ(IsHandVisible(sprites(), 0, 4), 1);
  EXPECT_EQ(IsHandVisible(sprites(), 4, 4), 0);
  EXPECT_EQ(GetLastSortedHandCard(sprites(), 0, 0, 5), Card(C, 13))
      << "clubs rank lowest under diamonds";

  CardId suited[kHandListSlots];
  EXPECT_EQ(PickCardsOfSuit(sprites(), 0, D, suited, kHandListSlots), 1);
  EXPECT_EQ(PickCardsOfSuit(sprites(), 0, S, suited, kHandListSlots), 0) << "spades: none";

  // Faces held once: the lowest by display order is the nine of diamonds.
  DeselectAll(sprites(), 0);
  EXPECT_EQ(FindLowestFaceWithCount(sprites(), 0, 1, 0), D * 14 + 8);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(D, 8)}));
  DeselectAll(sprites(), 0);
  SelectCardsByFaceCount(sprites(), 0, 2);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 6), Card(S, 6, 1)}));
}

TEST_F(HandSelection, ChairRelations) {
  EXPECT_EQ(IsLevelCard(Card(H, 5), 5, 0), 1);
  EXPECT_EQ(IsLevelCard(Card(H, 6), 5, 0), 0);
  EXPECT_EQ(IsLevelCard(kBigJoker, 2, 0), 0) << "jokers are no level cards";
  EXPECT_EQ(IsPartnerOrSelf(2, 0, 1, 0), 1);
  EXPECT_EQ(IsPartnerOrSelf(2, 1, 1, 0), 0);
  EXPECT_EQ(IsPartnerOrSelf(0, 0, 0, RULE_OPT_CALL_TRUMP), 1);
  EXPECT_EQ(IsPartnerOrSelf(1, 0, 0, RULE_OPT_CALL_TRUMP), 0) << "the banker plays alone";
  EXPECT_EQ(IsPartnerOrSelf(3, 0, 2, RULE_OPT_CALL_TRUMP), 1);
  EXPECT_EQ(IsPartnerOrSelf(2, 0, 2, RULE_OPT_CALL_TRUMP), 0);
}

TEST_F(HandSelection, BottomCandidateMayBeCardZero) {
  // The end card, a paired 8♦, is no single; the first single of diamonds is card 0, the 2♦.
  table_.Deal(0, {Card(D, 1), Card(C, 9), Card(D, 7, 1), Card(D, 7)});
  ASSERT_EQ(Card(D, 1), 0);
  SelectBottomCandidates(sprites(), 0, 3, 5);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{0}));

  // No single of its suit: the end card.
  DeselectAll(sprites(), 0);
  table_.At(0).state = CARD_STATE_PLAYED;
  SelectBottomCandidates(sprites(), 0, 3, 5);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(D, 7)}));

  // An end card of the kind asked for is taken as it is.
  DeselectAll(sprites(), 0);
  SelectBottomCandidates(sprites(), 0, 3, 5, [](CardId card, int kind, int level) {
    return card == Card(D, 7) && kind == 3 && level == 5 ? 1 : 0;
  });
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(D, 7)}));
}

TEST_F(HandSelection, DragMarksTheRangeUnderThePointer) {
  // Cards 16 apart, 71 wide: x 100, 116, .. 164; the later card is drawn on top.
  table_.Deal(0, {Card(S, 2), Card(S, 3), Card(S, 4), Card(S, 5), Card(S, 6)});
  const CCardSprite& fifth = table_.At(Card(S, 6));
  struct Case {
    const char* what;
    double x;
    int end;
    std::vector<CardId> marked;
  };
  const Case cases[] = {
      {"onto the second card", 86, 1, {Card(S, 3), Card(S, 4), Card(S, 5), Card(S, 6)}},
      {"past the left end", 20, 0, {Card(S, 2), Card(S, 3), Card(S, 4), Card(S, 5), Card(S, 6)}},
      {"past the right end", 400, 4, {Card(S, 6)}},
      {"onto the uncovered last card", 190, 4, {Card(S, 6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int end = DragEndIndex(sprites(), 0, c.x, fifth);
    EXPECT_EQ(end, c.end);
    MarkDragRange(sprites(), 0, fifth.index, end);
    std::vector<CardId> marked;
    for (const CCardSprite* s : sprites()) {
      if (s->pressed != 0) marked.push_back(s->card);
    }
    EXPECT_EQ(marked, c.marked);
  }
  EXPECT_FALSE(HoverRaises(1200, 1000)) << "200 ms after the click";
  EXPECT_FALSE(HoverRaises(1300, 1000));
  EXPECT_TRUE(HoverRaises(1301, 1000));
}

TEST_F(HandSelection, ClickOnAMarkedRange) {
  table_.Deal(0, {Card(S, 2), Card(S, 3), Card(S, 4), Card(H, 9)});
  const auto rules = kittest::KitRulesWithTractors();
  int checks = 0;
  auto noSearch = [&] {
    ++checks;
    return 1;
  };
  // One unselected card in the range: the whole range is selected.
  table_.Select({Card(S, 2), Card(S, 3)});
  table_.Mark({Card(S, 2), Card(S, 3), Card(S, 4)});
  ApplyHandClick(sprites(), 0, *rules, nullptr, noSearch);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 2), Card(S, 3), Card(S, 4)}));
  EXPECT_EQ(table_.At(Card(S, 4)).pressed, 0) << "marks end with the click";
  EXPECT_EQ(checks, 1);

  // A wholly selected range: lowered, without asking the drag check.
  table_.Mark({Card(S, 3), Card(S, 4)});
  ApplyHandClick(sprites(), 0, *rules, nullptr, noSearch);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 2)}));
  EXPECT_EQ(checks, 1);
}

TEST_F(HandSelection, ClickNarrowsALongRangeToItsBestCombination) {
  // Six cards marked and nothing else selected: of the range, only the 5-10-K of spades is one
  // combination (three faces).
  const std::initializer_list<CardId> row = {Card(D, 2), Card(S, 4), Card(D, 3),
                                             Card(S, 9), Card(C, 8), Card(S, 12)};
  table_.Deal(0, row);
  const auto rules = kittest::KitRulesWithTractors();
  table_.Mark(row);
  ApplyHandClick(sprites(), 0, *rules, nullptr, [] { return 0; });
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 4), Card(S, 9), Card(S, 12)}));

  // The game's drag check answers 1: the range stays as marked.
  kittest::HandTable kept;
  kept.Deal(0, row);
  kept.Mark(row);
  ApplyHandClick(kept.sprites(), 0, *rules, nullptr, [] { return 1; });
  EXPECT_EQ(kept.Selected().size(), 6u);
}

}  // namespace
