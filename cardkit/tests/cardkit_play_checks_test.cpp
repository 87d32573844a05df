// The play checks with this game's card functions and the kit's rules object: the two search
// orders, the hint selection, the throw button on a lead, the drag selection's completion, the
// action buttons of the own turn, the hand's sync with the server's list and the collection of
// played cards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cardkit/tests/support/hand_table.h"
#include "cardkit/view/hand_selection.h"
#include "cardkit/view/play_checks.h"
#include "net/base/ksl_log.h"
#include "rules/table_rules.h"

namespace {

using kittest::Card;
using kittest::kBigJoker;

constexpr int D = SUIT_DIAMONDS, C = SUIT_CLUBS, H = SUIT_HEARTS, S = SUIT_SPADES;

CardKeyFn OrderFor(int trump, int level) {
  return [trump, level](CardId c) { return GetCardOrder(c, trump, level); };
}

PlayGroup Group(int type, int value, std::vector<CardId> cards) {
  PlayGroup g = {};
  g.type = type;
  g.answerTypes = type;
  g.value = value;
  g.cardCount = static_cast<int>(cards.size());
  FillMinusOne(g.cards, kPlayGroupCards);
  std::copy(cards.begin(), cards.end(), g.cards);
  return g;
}

std::vector<CardId> Found(const CardId* out, int n) {
  std::vector<CardId> cards;
  for (int i = 0; i < n && out[i] >= 0; ++i) cards.push_back(out[i]);
  return cards;
}

class PlayChecks : public ::testing::Test {
 protected:
  std::span<CCardSprite* const> sprites() const { return table_.sprites(); }

  kittest::GameCardFunctions functions_;
  std::unique_ptr<CTrickRules> rules_ = kittest::KitRulesWithTractors();
  kittest::HandTable table_;
};

TEST_F(PlayChecks, TheTwoSearchOrdersOverARunOfFourPairs) {
  // Four pairs in a run: 3♠3♠ 4♠4♠ 5♠5♠ 6♠6♠.
  std::vector<CardId> run;
  for (int v = 2; v <= 5; ++v) run.insert(run.end(), {Card(S, v), Card(S, v, 1)});
  const PlayGroup empty = Group(0, 0, {});
  CardId out[kHandListSlots];
  PlayGroup result;
  ASSERT_EQ(CheckFollowRules(*rules_, run.data(), 8, out, kHandListSlots, empty, &result,
                             PLAY_PAIR_TRACTOR),
            1);
  EXPECT_EQ(Found(out, kHandListSlots), run) << "the longest tractor first";
  ASSERT_EQ(CheckPlayRules(*rules_, run.data(), 8, out, kHandListSlots, empty, &result,
                           PLAY_PAIR_TRACTOR),
            1);
  EXPECT_EQ(Found(out, kHandListSlots), std::vector<CardId>(run.begin(), run.begin() + 4))
      << "the shortest first";
  EXPECT_EQ(result.type, PLAY_PAIR_TRACTOR);
  EXPECT_EQ(result.cardCount, 4);

  // Pairs before tractors; a group of another type allows no search of this one.
  ASSERT_EQ(CheckPlayRules(*rules_, run.data(), 8, out, kHandListSlots, empty, &result,
                           PLAY_PAIR | PLAY_PAIR_TRACTOR),
            1);
  EXPECT_EQ(Found(out, kHandListSlots).size(), 2u);
  const PlayGroup pair = Group(PLAY_PAIR, 0, {Card(D, 3), Card(D, 3, 1)});
  EXPECT_EQ(CheckFollowRules(*rules_, run.data(), 8, out, kHandListSlots, pair, &result,
                             PLAY_PAIR_TRACTOR),
            0);
  EXPECT_EQ(CheckPlayRules(*rules_, run.data(), 0, out, kHandListSlots, empty, &result, 0x7F), 0)
      << "an empty hand";
  // The capacity bounds what is copied.
  CardId two[2];
  ASSERT_EQ(CheckFollowRules(*rules_, run.data(), 8, two, 2, empty, &result, PLAY_PAIR_TRACTOR), 1);
  EXPECT_EQ(two[1], run[1]);
}

TEST_F(PlayChecks, SelectHintSelectsWhatTheSearchFound) {
  table_.Deal(0, {Card(S, 9), Card(H, 3), Card(H, 3, 1), Card(C, 13)});
  table_.Select({Card(C, 13)});
  CardId hand[kHandListSlots];
  const int n = GetHandCards(sprites(), 0, hand);
  EXPECT_EQ(SelectHint(sprites(), 0, *rules_, hand, n, PLAY_PAIR), 1);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(H, 3), Card(H, 3, 1)}));
  EXPECT_EQ(SelectHint(sprites(), 0, *rules_, hand, n, PLAY_TRIPLE), 0);
  EXPECT_TRUE(table_.Selected().empty()) << "the search starts from nothing selected";
}

TEST_F(PlayChecks, ThrowButton) {
  table_.Deal(0, {Card(S, 2), Card(S, 6), Card(S, 8), Card(S, 11), Card(H, 9), Card(D, 4)});
  const PlayGroup lead = Group(PLAY_MIXED, 0, {Card(S, 3), Card(S, 4), Card(S, 7), Card(S, 10)});

  ThrowButtonState none = UpdateThrowButton(sprites(), 0, *rules_, &lead, 0, 5);
  EXPECT_EQ(none.selectedCount, 0);
  EXPECT_FALSE(none.enabled);
  EXPECT_TRUE(none.clearHintState);

  // Three cards on a lead of four: never, whatever they are.
  table_.Select({Card(S, 2), Card(S, 6), Card(S, 8)});
  ThrowButtonState three = UpdateThrowButton(sprites(), 0, *rules_, &lead, 0, 5);
  EXPECT_EQ(three.selectedCount, 3);
  EXPECT_FALSE(three.enabled);
  EXPECT_FALSE(three.clearHintState);
  // Four spades follow; a heart among them while spades are held does not.
  table_.Select({Card(S, 11)});
  EXPECT_TRUE(UpdateThrowButton(sprites(), 0, *rules_, &lead, 0, 5).enabled);
  table_.At(Card(S, 11)).raised = 0;
  table_.Select({Card(H, 9)});
  EXPECT_FALSE(UpdateThrowButton(sprites(), 0, *rules_, &lead, 0, 5).enabled);
  // The level given makes the spade queen a trump: three spades are all the hand holds.
  EXPECT_TRUE(UpdateThrowButton(sprites(), 0, *rules_, &lead, 0, 11).enabled);
  const PlayGroup noFirst = Group(PLAY_MIXED, 0, {-1, -1, -1, -1});
  EXPECT_FALSE(UpdateThrowButton(sprites(), 0, *rules_, &noFirst, 0, 5).enabled);

  // Leading: one card stands; two suits are no lead.
  DeselectAll(sprites(), 0);
  table_.Select({Card(H, 9)});
  EXPECT_TRUE(UpdateThrowButton(sprites(), 0, *rules_, nullptr, 0, 5).enabled);
  table_.Select({Card(D, 4)});
  EXPECT_FALSE(UpdateThrowButton(sprites(), 0, *rules_, nullptr, 0, 5).enabled);
}

TEST_F(PlayChecks, DragSelectionWithoutALeadTakesAHandThatIsOneTractor) {
  const std::initializer_list<CardId> run = {Card(H, 6),    Card(H, 6, 1), Card(H, 7),
                                             Card(H, 7, 1), Card(H, 8),    Card(H, 8, 1)};
  table_.Deal(0, run);
  table_.Select({Card(H, 7, 1)});
  EXPECT_EQ(CheckDragSelection(sprites(), 0, *rules_, nullptr), 1);
  EXPECT_EQ(table_.Selected().size(), 6u) << "the whole hand";

  // One card more and the hand is no tractor: nothing changes.
  kittest::HandTable more;
  more.Deal(0, run);
  more.Deal(0, {Card(C, 2)});
  more.Select({Card(H, 7, 1)});
  EXPECT_EQ(CheckDragSelection(more.sprites(), 0, *rules_, nullptr), 0);
  EXPECT_EQ(more.Selected(), (std::vector<CardId>{Card(H, 7, 1)}));

  kittest::HandTable nothing;
  nothing.Deal(0, run);
  EXPECT_EQ(CheckDragSelection(nothing.sprites(), 0, *rules_, nullptr), 0) << "no card selected";
}

TEST_F(PlayChecks, DragSelectionOnALeadNeedsExactlyOneAnswer) {
  // 7♠ twice, 9♥, K♥.
  table_.Deal(0, {Card(S, 6), Card(S, 6, 1), Card(H, 8), Card(H, 12)});

  // On a pair, one 7♠ selected: the only pair holding it is completed.
  table_.Select({Card(S, 6, 1)});
  const PlayGroup pair = Group(PLAY_PAIR, 0, {Card(D, 3), Card(D, 3, 1)});
  EXPECT_EQ(CheckDragSelection(sprites(), 0, *rules_, &pair), 1);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 6), Card(S, 6, 1)}));

  // On a single the answer found holds the other copy: the selected copy stands for it.
  DeselectAll(sprites(), 0);
  table_.Select({Card(S, 6)});
  const PlayGroup single = Group(PLAY_SINGLE, 0, {Card(D, 3)});
  EXPECT_EQ(CheckDragSelection(sprites(), 0, *rules_, &single), 1);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 6)}));

  // A lead of no recorded type is answered by singles and pairs alike: two answers hold the
  // selected 7♠, so nothing changes.
  DeselectAll(sprites(), 0);
  table_.Select({Card(S, 6)});
  const PlayGroup untyped = Group(0, 0, {Card(D, 3)});
  EXPECT_EQ(CheckDragSelection(sprites(), 0, *rules_, &untyped), 0);
  EXPECT_EQ(table_.Selected(), (std::vector<CardId>{Card(S, 6)}));
  // The lone 9♥ has one.
  DeselectAll(sprites(), 0);
  table_.Select({Card(H, 8)});
  EXPECT_EQ(CheckDragSelection(sprites(), 0, *rules_, &untyped), 1);
}

TEST_F(PlayChecks, ActionButtonsOfTheOwnTurn) {
  struct Case {
    const char* what;
    bool replay, spectator;
    int current, status;
    bool lead;
    ActionButtonPlan want;
  };
  const int play = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
  const Case cases[] = {
      {"another chair's turn", false, false, 2, play, false, {}},
      {"replay", true, false, 1, play, false, {}},
      {"spectator", false, true, 1, play, false, {}},
      {"result", false, false, 1, TABLE_STATUS_RESULT, false, {true, true}},
      {"bidding", false, false, 1, TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING, false, {true}},
      {"burying", false, false, 1, TABLE_STATUS_BURY_BOTTOM, false, {true}},
      {"leading", false, false, 1, play, false, {true, false, true, true, false, true}},
      {"following", false, false, 1, play, true, {true, false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ActionButtonPlan got =
        PlanActionButtons(c.replay, c.spectator, 1, c.current, c.status, c.lead);
    EXPECT_EQ(got.act, c.want.act);
    EXPECT_EQ(got.showStart, c.want.showStart);
    EXPECT_EQ(got.showThrow, c.want.showThrow);
    EXPECT_EQ(got.collectPlayed, c.want.collectPlayed);
    EXPECT_EQ(got.clearHints, c.want.clearHints);
    EXPECT_EQ(got.showHint, c.want.showHint);
  }
}

TEST_F(PlayChecks, HandSyncKeepsAHandOfAnotherSizeAndReportsIt) {
  // 24 hand sprites for chair 2; the server lists 25 cards.
  for (int i = 0; i < 24; ++i) table_.Deal(2, {Card(i % 4, i / 4 + 1)});
  for (CCardSprite* s : sprites()) s->faceUp = 0;
  std::vector<CardId> list;
  for (int i = 0; i < 25; ++i) list.push_back(Card(i % 4, i / 4 + 1, 1));
  const HandSyncResult sync = CheckHandSync(sprites(), 2, list.data(), 25, OrderFor(0, 5));
  EXPECT_FALSE(sync.matched);
  EXPECT_EQ(sync.server, 25);
  EXPECT_EQ(sync.local, 24);
  EXPECT_EQ(sync.text, "手牌数据不匹配 服务器25:本地24!\r\n");
  EXPECT_EQ(table_.At(Card(0, 1)).faceUp, 0) << "the hand keeps its cards";
  std::ifstream log(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("hand of chair 2 out of step: server 25 cards, local 24"),
            std::string::npos);
}

TEST_F(PlayChecks, HandSyncDealsTheSortedListIntoTheRow) {
  table_.Deal(1, {-1, -1, -1});
  const CardId list[] = {Card(C, 4), -1, kBigJoker, Card(D, 5)};
  const HandSyncResult sync = CheckHandSync(sprites(), 1, list, 4, OrderFor(0, 5));
  EXPECT_TRUE(sync.matched);
  EXPECT_TRUE(sync.text.empty());
  const CardId want[] = {kBigJoker, Card(D, 5), Card(C, 4)};
  for (int k = 0; k < 3; ++k) {
    const CCardSprite& s = *sprites()[k];
    EXPECT_EQ(s.card, want[k]);
    EXPECT_EQ(s.index, k);
    EXPECT_EQ(s.rowCount, 3);
    EXPECT_EQ(s.faceUp, 1);
  }
}

TEST_F(PlayChecks, CollectPlayedCardsOfAChairOrOfAll) {
  table_.Add(0, Card(S, 3), CARD_STATE_PLAYED);
  table_.Add(1, Card(S, 4), CARD_STATE_PLAYED);
  table_.Add(1, Card(S, 5), CARD_STATE_HAND);
  table_.Add(2, Card(S, 6), CARD_STATE_PLAYED);
  EXPECT_EQ(CollectPlayedCards(sprites(), 1), 1);
  EXPECT_EQ(table_.At(Card(S, 4)).state, CARD_STATE_COLLECTED);
  EXPECT_EQ(table_.At(Card(S, 5)).state, CARD_STATE_HAND);
  EXPECT_EQ(CollectPlayedCards(sprites(), -1), 2);
  EXPECT_EQ(CountCards(sprites(), -1, CARD_STATE_PLAYED), 0);
}

}  // namespace
