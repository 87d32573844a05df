// Checking, recording and winning plays: refusals, follows, throws with their forced parts,
// ruffs, trick winners, the last trick with the bottom, and the bury.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/vemo_rules.h"

using namespace vemotest;

namespace {

// Drives CVemoRules through single tricks and single buries on hands laid out card by card. A play
// goes through CheckPlay, then RecordPlay, then AdvanceTurn, which passes the turn on or closes
// the trick. A check answers 1 for accepted, 0 for refused and -1 for a throw that fails and
// leaves a forced part. Chair 0 is the banker with chair 2 as partner, so chairs 1 and 3 are the
// catchers. The bury tests reuse the same fixture but start in the bury phase, with the bottom
// still on the table.
constexpr int kHearts = 2;
// Card values run one below the face: 4 is a five, 9 a ten, 10 a jack, 12 a king and 13 an ace.
// The expected points and tractors below depend on this offset.
constexpr int kSixes = 5;  // level value 5: the sixes are level cards

struct Step {
  int chair;
  CardId card;
};

// Play order from the banker 0: 0, 3, 2, 1.
class VemoPlay : public ::testing::Test {
 protected:
  // Two rule sets with different options: the server one weighs a throw against the other hands,
  // the client one turns a throw down whatever the hands are.
  CVemoRules server{kServerRuleOptions};
  CVemoRules client{kClientRuleOptions};

  void Arrange(CVemoRules& rules, const std::vector<std::vector<CardId>>& hands,
               const std::vector<CardId>& bottom = {}) {
    ArrangeDeal(rules, hands, bottom, 0, kHearts, kSixes);
  }
  // The request is taken by value, so a table entry can be checked without being altered. The
  // cards the check hands back are copied to out without the negative filler slots, which leaves
  // just the forced part when a throw fails.
  static int Check(CVemoRules& rules, PlayRecord request, std::vector<CardId>* out = nullptr) {
    CardId cards[kMaxPlayCards];
    const int r = rules.CheckPlay(&request, cards);
    if (out) {
      out->clear();
      for (CardId c : cards) {
        if (c >= 0) out->push_back(c);
      }
    }
    return r;
  }
};

TEST_F(VemoPlay, RefusesBadRequests) {
  Arrange(server, {{Card(0, 13), Card(0, 12), Card(0, 3), Card(1, 6)},
                   {Card(1, 3)},
                   {Card(1, 4)},
                   {Card(1, 7)}});
  struct Case {
    const char* name;
    PlayRecord request;
  };
  // The king moves from slot 1 to slot 2 while the count stays 2. Count and number of cards still
  // agree, so the hole in the list is the one thing wrong with this request.
  PlayRecord gap = Play(0, {Card(0, 13), Card(0, 12)});
  gap.play.cards[1] = -1;
  gap.play.cards[2] = Card(0, 12);
  PlayRecord overfull = Play(0, {Card(0, 13)});
  overfull.play.cardCount = 65;
  PlayRecord miscount = Play(0, {Card(0, 13)});
  miscount.play.cardCount = 2;
  PlayRecord empty = Play(0, {});
  const Case cases[] = {
      {"not the current chair", Play(3, {Card(1, 7)})},
      {"a duplicate id", Play(0, {Card(0, 13), Card(0, 13)})},
      {"a gap before the end", gap},
      {"more than 64 cards", overfull},
      {"a count that disagrees with the list", miscount},
      {"no card", empty},
      {"a card the chair does not hold", Play(0, {Card(1, 3)})},
      {"a card outside the deck", Play(0, {200})},
      {"cards across two suits", Play(0, {Card(0, 13), Card(1, 6)})},
  };
  // The cases share one table, which works because a refused check leaves the turn and the hands
  // as they were.
  for (const auto& c : cases) EXPECT_EQ(Check(server, c.request), 0) << c.name;

  EXPECT_EQ(Check(server, Play(0, {Card(0, 13)})), 1);
  // The same ace was accepted one line earlier, and a check does not take the card from the hand.
  // The phase bit is therefore the sole reason for the refusal that follows.
  server.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(Check(server, Play(0, {Card(0, 13)})), 0) << "not in trick play";
}

TEST_F(VemoPlay, ClientRulesRefuseEveryThrow) {
  // Ace and king of one suit are two separate groups and so a throw, while the two aces form a
  // single group. The other hands are empty, so the refusal cannot come from a higher card
  // elsewhere.
  Arrange(client, {{Card(0, 13), Card(0, 12), Card(0, 13, 1)}, {}, {}, {}});
  EXPECT_EQ(Check(client, Play(0, {Card(0, 13), Card(0, 12)})), 0);
  EXPECT_EQ(Check(client, Play(0, {Card(0, 13), Card(0, 13, 1)})), 1);  // a pair
}

TEST_F(VemoPlay, FollowingSuitAndPattern) {
  Arrange(server, {{Card(0, 8), Card(0, 8, 1), Card(0, 2)},
                   {Card(3, 3), Card(3, 4)},
                   {Card(0, 3), Card(3, 7), Card(3, 8)},
                   {Card(0, 11), Card(0, 11, 1), Card(0, 4), Card(3, 5)}});
  // CheckAndRecord also moves the turn on, which is why the next request can come from chair 3.
  // Requests that should be refused go through Check and leave the turn with the same chair.
  ASSERT_EQ(CheckAndRecord(server, Play(0, {Card(0, 8), Card(0, 8, 1)})), 1);
  // Chair 3 holds a pair of diamonds and must play it.
  EXPECT_EQ(Check(server, Play(3, {Card(0, 11), Card(0, 4)})), 0);
  // Chair 3 still holds two more diamonds here, so a spade may not fill the second place.
  EXPECT_EQ(Check(server, Play(3, {Card(0, 4), Card(3, 5)})), 0);
  EXPECT_EQ(Check(server, Play(3, {Card(0, 11)})), 0) << "too few cards";
  ASSERT_EQ(CheckAndRecord(server, Play(3, {Card(0, 11), Card(0, 11, 1)})), 1);
  // Chair 2 holds one diamond: it must be in the play.
  EXPECT_EQ(Check(server, Play(2, {Card(3, 7), Card(3, 8)})), 0);
  ASSERT_EQ(CheckAndRecord(server, Play(2, {Card(0, 3), Card(3, 8)})), 1);
  // Chair 1 has none: anything goes.
  ASSERT_EQ(CheckAndRecord(server, Play(1, {Card(3, 3), Card(3, 4)})), 1);
  // Chair 3's pair of value 11 beats the led pair of value 8. Neither chair 2 nor chair 1 played a
  // pair, so they could not win.
  EXPECT_EQ(server.GetCurrentChair(), 3) << "the higher pair took the trick";
}

// A run of trumps through the level cards and the jacks: the follow chooser answers a tractor
// lead with a tractor the check accepts (its weakest groups).
TEST_F(VemoPlay, AFollowFromALongTrumpRunIsATractor) {
  const int trump = 0, level = 4;  // diamonds; the fives are the level
  ArrangeDeal(server,
              {{Card(0, 12), Card(0, 12, 1), Card(0, 13), Card(0, 13, 1)},
               {Card(1, 2)},
               {Card(1, 3)},
               {Card(3, 4), Card(3, 4, 1), Card(0, 4), Card(0, 4, 1), Card(2, 10), Card(2, 10, 1),
                Card(0, 10), Card(0, 10, 1), SmallJoker(0), SmallJoker(1), BigJoker(), Card(1, 7)}},
              {}, 0, trump, level);
  // The lead as it stands on the table (the throw check would fail it against this hand).
  PlayRecord lead4 = Play(0, {Card(0, 12), Card(0, 12, 1), Card(0, 13), Card(0, 13, 1)});
  // RecordPlay answers 0 on success, unlike the checks, which answer 1. It accepts a lead that was
  // not checked first, and AdvanceTurn then brings chair 3 to move.
  ASSERT_EQ(server.RecordPlay(&lead4), 0);
  server.AdvanceTurn(&lead4);
  CardId hand[kVemoMaxHand], chosen[kVemoMaxHand];
  server.GetHandCards(3, hand);
  const PlayGroup& lead = server.GetDealState()->plays[0];
  server.SelectFollowCards(hand, kVemoMaxHand, chosen, trump, 4, lead.cards, trump, level);
  PlayRecord follow = Play(3, {});
  // The chooser fills a bare card array, so its first four entries and the count are put into the
  // request by hand. The count has to match, or the check would refuse the list.
  std::copy(chosen, chosen + 4, follow.play.cards);
  follow.play.cardCount = 4;
  // Compared as sets because the order of the chosen cards does not matter. The spade and diamond
  // fives are the weakest two neighbouring pairs of the run, and the jacks and jokers stay in
  // hand.
  EXPECT_EQ(std::set<CardId>(chosen, chosen + 4),
            (std::set<CardId>{Card(3, 4), Card(3, 4, 1), Card(0, 4), Card(0, 4, 1)}));
  EXPECT_EQ(Check(server, follow), 1);
  // Two pairs that are no tractor are refused while the hand holds one.
  EXPECT_EQ(Check(server, Play(3, {Card(3, 4), Card(3, 4, 1), Card(0, 10), Card(0, 10, 1)})), 0);
  // The diamond jacks and the small jokers also form a tractor. The check therefore accepts a
  // stronger one than the chooser picks.
  EXPECT_EQ(Check(server, Play(3, {Card(0, 10), Card(0, 10, 1), SmallJoker(0), SmallJoker(1)})), 1);
}

// Each case gives four hands, a lead by chair 0 and the expected verdict. When both parts can be
// beaten, as with the kings and the eight against a pair of aces, the single eight is forced. In
// the last case values 9 and 11 count as neighbours because the jacks, value 10, are trumps and
// leave the suit. A lone tractor goes through the same check, and when it is beaten the forced
// part is the whole lead.
TEST_F(VemoPlay, ThrowsStandOrFailWithTheBeatablePart) {
  const struct {
    const char* name;
    std::vector<std::vector<CardId>> hands;
    std::vector<CardId> lead;
    int expected;
    std::vector<CardId> forced;
  } cases[] = {
      {"a pair of aces and a king stand",
       {{Card(0, 13), Card(0, 13, 1), Card(0, 12)}, {Card(0, 3)}, {Card(0, 11)}, {Card(0, 12, 1)}},
       {Card(0, 13), Card(0, 13, 1), Card(0, 12)},
       1,
       {}},
      {"a higher single beats the queen",
       {{Card(0, 12), Card(0, 12, 1), Card(0, 11)}, {Card(0, 3)}, {Card(0, 13)}, {Card(1, 3)}},
       {Card(0, 12), Card(0, 12, 1), Card(0, 11)},
       -1,
       {Card(0, 11)}},
      {"a higher pair beats the kings, a single the eight",
       {{Card(0, 12), Card(0, 12, 1), Card(0, 8)},
        {Card(1, 3)},
        {Card(1, 4)},
        {Card(0, 13), Card(0, 13, 1)}},
       {Card(0, 12), Card(0, 12, 1), Card(0, 8)},
       -1,
       {Card(0, 8)}},
      {"a 5-10-K stands: nobody holds triples",
       {{Card(1, 4), Card(1, 9), Card(1, 12)}, {Card(1, 13)}, {Card(1, 13, 1)}, {Card(1, 11)}},
       {Card(1, 4), Card(1, 9), Card(1, 12)},
       1,
       {}},
      {"a 5-10-K with a beatable single",
       {{Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 3)},
        {Card(1, 13)},
        {Card(0, 2)},
        {Card(0, 3)}},
       {Card(1, 4), Card(1, 9), Card(1, 12), Card(1, 3)},
       -1,
       {Card(1, 3)}},
      {"a tractor stands",
       {{Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
        {Card(0, 13)},
        {Card(0, 12)},
        {Card(0, 11)}},
       {Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
       1,
       {}},
      {"a higher tractor beats a tractor",
       {{Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
        {Card(0, 9), Card(0, 9, 1), Card(0, 11), Card(0, 11, 1)},
        {Card(1, 2)},
        {Card(1, 3)}},
       {Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
       -1,
       {Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, since the hands differ and nothing may carry over from the
    // previous throw.
    CVemoRules rules(kServerRuleOptions);
    ArrangeDeal(rules, c.hands, {}, 0, kHearts, kSixes);
    PlayRecord lead = Play(0, {});
    for (size_t i = 0; i < c.lead.size(); ++i) lead.play.cards[i] = c.lead[i];
    lead.play.cardCount = static_cast<int>(c.lead.size());
    std::vector<CardId> out;
    EXPECT_EQ(Check(rules, lead, &out), c.expected);
    // The forced cards are compared for failed throws alone; for a throw that stands the list in
    // the table is left empty.
    if (c.expected == -1) {
      EXPECT_EQ(std::set<CardId>(out.begin(), out.end()),
                std::set<CardId>(c.forced.begin(), c.forced.end()));
    }
    // A refused or failed throw changes nothing.
    EXPECT_EQ(rules.GetDealState()->trickPlayCount, 0);
    // OwnsCards still finds the whole lead in the hand, because the check only judges and it is
    // RecordPlay that takes cards away.
    EXPECT_EQ(rules.OwnsCards(0, c.lead.data(), static_cast<int>(c.lead.size())), 1);
  }
}

// The first request lists one card but has a stray king in slot 5. RecordPlay must refuse it
// before touching anything, so the king is still counted in the hand. With the slot cleared the
// same request goes through, and the stored type is a single whatever the request claimed.
TEST_F(VemoPlay, RecordPlayKeepsExactlyTheListedCardsAndItsOwnPattern) {
  Arrange(server, {{Card(0, 13), Card(0, 12)}, {}, {}, {Card(0, 3)}});
  PlayRecord request = Play(0, {Card(0, 13)});
  request.play.type = PLAY_510K;        // what the requester claims is ignored
  request.play.cards[5] = Card(0, 12);  // beyond the count: not a valid list
  EXPECT_EQ(server.RecordPlay(&request), -1);
  EXPECT_EQ(server.GetDealState()->trickPlayCount, 0);
  EXPECT_EQ(server.GetHand(0)[Index(0, 12)], 1);

  request.play.cards[5] = -1;
  EXPECT_EQ(server.RecordPlay(&request), 0);
  const DealState& deal = *server.GetDealState();
  EXPECT_EQ(deal.plays[0].type, PLAY_SINGLE);
  EXPECT_EQ(deal.plays[0].cardCount, 1);
  EXPECT_EQ(deal.plays[0].cards[1], -1);
  EXPECT_EQ(deal.cards[Card(0, 13)].state, CARD_STATE_PLAYED);
  EXPECT_EQ(deal.cards[Card(0, 12)].state, CARD_STATE_HAND);
  EXPECT_EQ(server.GetHand(0)[Index(0, 13)], 0);
  // The first play of a trick fixes the led suit and sets the open bit, which later plays of the
  // trick are judged by.
  EXPECT_EQ(deal.ledSuit, 0);
  EXPECT_TRUE(server.GetStatus() & TABLE_STATUS_TRICK_OPEN);
}

struct TrickCase {
  const char* name;
  int trump;
  std::vector<std::vector<CardId>> plays;  // in play order: chairs 0, 3, 2, 1
  int winner;                              // position in the trick
};

// A ruff has to match the shape of the lead as well as be trump. Against a pair of value 8, the
// trumps 3 and 4 lose, yet a pair of the lowest trumps wins. Against a 5-10-K three loose trumps
// lose and a trump 5-10-K wins. The 5-10-K cases make spades trump so that the led clubs are a
// side suit.
TEST_F(VemoPlay, TrickWinners) {
  const TrickCase cases[] = {
      {"a ruff takes a single",
       kHearts,
       {{Card(0, 13)}, {Card(2, 3)}, {Card(0, 3)}, {Card(0, 4)}},
       1},
      {"an over-ruff", kHearts, {{Card(0, 13)}, {Card(2, 3)}, {Card(2, 9)}, {Card(0, 4)}}, 2},
      {"a side suit never wins",
       kHearts,
       {{Card(0, 7)}, {Card(3, 13)}, {Card(0, 8)}, {Card(1, 13)}},
       2},
      {"two singles do not beat a pair",
       kHearts,
       {{Card(0, 8), Card(0, 8, 1)},
        {Card(2, 3), Card(2, 4)},
        {Card(0, 2), Card(0, 3)},
        {Card(0, 4), Card(0, 6)}},
       0},
      {"a trump pair ruffs a pair",
       kHearts,
       {{Card(0, 8), Card(0, 8, 1)},
        {Card(2, 3), Card(2, 4)},
        {Card(2, 2), Card(2, 2, 1)},
        {Card(0, 4), Card(0, 6)}},
       2},
      {"a ruff of a thrown pair of singles",
       kHearts,
       {{Card(0, 13), Card(0, 12)},
        {Card(2, 3), Card(2, 4)},
        {Card(2, 8), Card(2, 13)},
        {Card(0, 4), Card(0, 6)}},
       2},
      {"a tractor ruff that is higher",
       kHearts,
       {{Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
        {Card(2, 3), Card(2, 3, 1), Card(2, 4), Card(2, 4, 1)},
        {Card(2, 8), Card(2, 8, 1), Card(2, 9), Card(2, 9, 1)},
        {Card(0, 2), Card(0, 3), Card(0, 4), Card(0, 6)}},
       2},
      {"a lower tractor ruff does not over-ruff",
       kHearts,
       {{Card(0, 7), Card(0, 7, 1), Card(0, 8), Card(0, 8, 1)},
        {Card(2, 8), Card(2, 8, 1), Card(2, 9), Card(2, 9, 1)},
        {Card(2, 3), Card(2, 3, 1), Card(2, 4), Card(2, 4, 1)},
        {Card(0, 2), Card(0, 3), Card(0, 4), Card(0, 6)}},
       1},
      {"a trump 5-10-K ruffs a 5-10-K",
       3,
       {{Card(1, 4), Card(1, 9), Card(1, 12)},
        {Card(3, 4), Card(3, 9), Card(3, 12)},
        {Card(1, 2), Card(1, 3), Card(1, 6)},
        {Card(1, 7), Card(1, 8), Card(1, 11)}},
       1},
      {"three trumps do not ruff a 5-10-K",
       3,
       {{Card(1, 4), Card(1, 9), Card(1, 12)},
        {Card(3, 2), Card(3, 3), Card(3, 7)},
        {Card(1, 2), Card(1, 3), Card(1, 6)},
        {Card(1, 7), Card(1, 8), Card(1, 11)}},
       0},
  };
  // Turns position in the trick into a chair. A winner at position 1 is chair 3, and one at
  // position 2 is chair 2.
  const int order[4] = {0, 3, 2, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVemoRules rules(kServerRuleOptions);
    std::vector<std::vector<CardId>> hands(4);
    // Each hand holds exactly the cards it plays, so nobody is void by accident or holds a pair
    // that must be followed with.
    for (int p = 0; p < 4; ++p) hands[order[p]] = c.plays[p];
    ArrangeDeal(rules, hands, {}, 0, c.trump, kSixes);
    for (int p = 0; p < 4; ++p) {
      PlayRecord request = Play(order[p], {});
      for (size_t i = 0; i < c.plays[p].size(); ++i) request.play.cards[i] = c.plays[p][i];
      request.play.cardCount = static_cast<int>(c.plays[p].size());
      CardId out[kMaxPlayCards];
      ASSERT_NE(rules.CheckPlay(&request, out), 0) << "play " << p;
      ASSERT_EQ(rules.RecordPlay(&request), 0);
      // The winner is read before AdvanceTurn closes the trick. GetTrickWinner gives a position
      // while the trickWinner field gives a chair, hence the mapping through order on the second
      // check.
      if (p == 3) {
        EXPECT_EQ(rules.GetTrickWinner(), c.winner);
        EXPECT_EQ(rules.GetDealState()->trickWinner, order[c.winner]);
      }
      rules.AdvanceTurn(&request);
    }
    EXPECT_EQ(rules.GetCurrentChair(), order[c.winner]);
  }
}

// CheckAndRecord answers -1 and still puts the forced queen on the table. The two kings go back to
// being ordinary hand cards, the others follow with one card each, and chair 2's ace takes the
// trick.
TEST_F(VemoPlay, AFailedThrowPlaysItsForcedPart) {
  Arrange(server,
          {{Card(0, 12), Card(0, 12, 1), Card(0, 11)}, {Card(0, 2)}, {Card(0, 13)}, {Card(0, 3)}});
  EXPECT_EQ(CheckAndRecord(server, Play(0, {Card(0, 12), Card(0, 12, 1), Card(0, 11)})), -1);
  const DealState& deal = *server.GetDealState();
  EXPECT_EQ(deal.plays[0].cardCount, 1);
  EXPECT_EQ(deal.plays[0].cards[0], Card(0, 11));
  EXPECT_EQ(deal.plays[0].type, PLAY_SINGLE);
  EXPECT_EQ(server.GetHand(0)[Index(0, 12)], 2);
  EXPECT_EQ(CheckAndRecord(server, Play(3, {Card(0, 3)})), 1);
  EXPECT_EQ(CheckAndRecord(server, Play(2, {Card(0, 13)})), 1);
  EXPECT_EQ(CheckAndRecord(server, Play(1, {Card(0, 2)})), 1);
  EXPECT_EQ(server.GetCurrentChair(), 2);
}

TEST_F(VemoPlay, TrickPointsAndTheTurn) {
  // The second card in each hand keeps the deal going after this trick. Without it this would be
  // the last trick, whose points can stay on the table for the bottom scoring.
  Arrange(server, {{Card(0, 4), Card(1, 2)},
                   {Card(0, 9), Card(1, 3)},
                   {Card(0, 12), Card(1, 6)},
                   {Card(0, 2), Card(1, 7)}});
  PlayRecord request = Play(0, {Card(0, 4)});
  CardId out[kMaxPlayCards];
  ASSERT_EQ(server.CheckPlay(&request, out), 1);
  server.RecordPlay(&request);
  // AdvanceTurn answers 0 while cards remain to be played, and writes the next chair and the
  // trick's outcome back into the request.
  EXPECT_EQ(server.AdvanceTurn(&request), 0);
  EXPECT_EQ(request.nextChair, 3);
  EXPECT_EQ(server.GetDealState()->trickPoints, 5);
  const Step steps[] = {{3, Card(0, 2)}, {2, Card(0, 12)}, {1, Card(0, 9)}};
  for (const Step& step : steps) {
    request = Play(step.chair, {step.card});
    ASSERT_EQ(server.CheckPlay(&request, out), 1);
    server.RecordPlay(&request);
    EXPECT_EQ(server.AdvanceTurn(&request), 0);
  }
  // Chair 2 (the banker's partner) took 25 points; the trick is cleared.
  EXPECT_EQ(request.trickDone, 1);
  EXPECT_EQ(request.winner, 2);
  // Five for value 4, ten for the king and ten for value 9 make 25, from three point cards. They
  // go to chair 2 but are not counted as caught, since that chair is on the banker's side.
  EXPECT_EQ(request.points, 25);
  EXPECT_EQ(server.GetChairState(2)->points, 25);
  EXPECT_EQ(server.GetChairState(2)->pointCardCount, 3);
  EXPECT_EQ(server.GetDealState()->caughtPointCount, 0);
  EXPECT_EQ(server.GetDealState()->trickPoints, 0);
  EXPECT_EQ(server.GetDealState()->trickPlayCount, 0);
  EXPECT_EQ(server.GetCurrentChair(), 2);
  EXPECT_EQ(server.GetTurnLimit(), (25 + 3) * 1000u + 1000u);
  EXPECT_EQ(server.GetDealState()->cards[Card(0, 4)].state, CARD_STATE_LAST_TRICK);
  EXPECT_FALSE(server.GetStatus() & TABLE_STATUS_TRICK_OPEN);
}

TEST_F(VemoPlay, TheLastTrickCaughtScoresTheBottomWithItsMultiplier) {
  // Chair 3 (a catcher) takes the last trick with a pair; the bottom holds 25 points.
  const std::vector<CardId> bottom = {Card(1, 4), Card(1, 9), Card(1, 12), Card(3, 2),
                                      Card(3, 3), Card(3, 6), Card(3, 7),  Card(3, 8)};
  Arrange(server,
          {{Card(0, 7), Card(0, 7, 1)},
           {Card(0, 2), Card(0, 3)},
           {Card(0, 4), Card(0, 6)},
           {Card(2, 2), Card(2, 2, 1)}},
          bottom);
  // Set after the deal is arranged, to stand for points from earlier tricks. The banker's 40 must
  // not show up in the catchers' total.
  server.GetChairState(1)->points = 30;  // earlier tricks
  server.GetChairState(0)->points = 40;
  EXPECT_EQ(CheckAndRecord(server, Play(0, {Card(0, 7), Card(0, 7, 1)})), 1);
  EXPECT_EQ(CheckAndRecord(server, Play(3, {Card(2, 2), Card(2, 2, 1)})), 1);
  EXPECT_EQ(CheckAndRecord(server, Play(2, {Card(0, 4), Card(0, 6)})), 1);
  PlayRecord last = Play(1, {Card(0, 2), Card(0, 3)});
  CardId out[kMaxPlayCards];
  ASSERT_EQ(server.CheckPlay(&last, out), 1);
  server.RecordPlay(&last);
  EXPECT_EQ(server.AdvanceTurn(&last), 1) << "the deal's cards are all played";
  // The last trick's 5 points stay in the trick for the bottom scoring.
  EXPECT_EQ(server.GetChairState(3)->points, 0);
  EXPECT_EQ(server.GetDealState()->trickPoints, 5);
  EXPECT_EQ(server.GetResultKind() & 1, 1);

  ResultBlock result;
  ASSERT_EQ(server.BuildResult(&result, sizeof result, 0, 0), 1);
  EXPECT_EQ(result.bottomCaught, 1);
  EXPECT_EQ(result.lastTrickWinner, 3);
  EXPECT_EQ(result.bottomMultiplier, 4);
  EXPECT_EQ(result.bottomPoints, 25);
  EXPECT_EQ(result.lastTrickPoints, 5);
  // The pair that won the last trick gives the multiplier 4, which applies to the bottom and the
  // last trick together: 30 + (25 + 5) * 4 = 150. The extra 120 goes into the team total alone, so
  // chair 1 keeps its own 30.
  EXPECT_EQ(result.catchersPoints, 30 + (25 + 5) * 4);
  EXPECT_EQ(result.points[1], 30);
}

TEST_F(VemoPlay, ANotCaughtBottomLeavesTheBottomFieldsZero) {
  Arrange(server, {{Card(0, 13)}, {Card(0, 4)}, {Card(0, 3)}, {Card(0, 6)}},
          {Card(1, 4), Card(1, 9), Card(1, 12), Card(3, 2), Card(3, 3), Card(3, 6), Card(3, 7),
           Card(3, 8)});
  // The banker's ace holds the last trick, so the bottom is not caught. The five from chair 1 is
  // then credited to chair 0 directly instead of waiting in the trick.
  const Step steps[] = {{0, Card(0, 13)}, {3, Card(0, 6)}, {2, Card(0, 3)}, {1, Card(0, 4)}};
  for (const Step& step : steps) {
    EXPECT_EQ(CheckAndRecord(server, Play(step.chair, {step.card})), 1);
  }
  ResultBlock result;
  ASSERT_EQ(server.BuildResult(&result, sizeof result, 0, 0), 1);
  EXPECT_EQ(result.lastTrickWinner, 0);
  EXPECT_EQ(result.bottomCaught, 0);
  EXPECT_EQ(result.bottomMultiplier, 0);
  EXPECT_EQ(result.bottomPoints, 0);
  EXPECT_EQ(result.lastTrickPoints, 0);
  EXPECT_EQ(server.GetChairState(0)->points, 5);
}

class VemoBury : public VemoPlay {
 protected:
  // Values 1 to 13 of diamonds and 1 to 12 of clubs give the banker 25 cards. The eight bottom
  // cards are spades, a suit the banker lacks, so a spade found in the hand later must have come
  // from the bottom.
  void SetUp() override {
    std::vector<CardId> banker;
    for (int v = 1; v <= 13; ++v) banker.push_back(Card(0, v));
    for (int v = 1; v <= 12; ++v) banker.push_back(Card(1, v));
    for (int v = 1; v <= 8; ++v) bottom.push_back(Card(3, v));
    ArrangeDeal(server, {banker, {Card(2, 1)}, {Card(2, 2)}, {Card(2, 3)}}, bottom, 0, kHearts,
                kSixes, TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  }
  // The count keeps the real length of the list even when it is not eight, so a short list reaches
  // FinishBury as a short request with -1 in the unused slots.
  BuryRecord Bury(int chair, std::vector<CardId> cards) {
    BuryRecord r{};
    r.chair = chair;
    r.cardCount = static_cast<int>(cards.size());
    FillMinusOne(r.cards, kVemoBottomCards);
    for (size_t i = 0; i < cards.size() && i < 8; ++i) r.cards[i] = cards[i];
    return r;
  }
  // The hand count of 25 shows that the bottom was not merged into the hand, and the state check
  // that no bottom card was moved by a refused request.
  void ExpectUnchanged() {
    EXPECT_TRUE(server.GetStatus() & TABLE_STATUS_BURY_BOTTOM);
    EXPECT_EQ(server.GetHandCount(0), 25);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(server.GetBottomCards()[k], bottom[k]);
      EXPECT_EQ(server.GetDealState()->cards[bottom[k]].state, CARD_STATE_BOTTOM);
    }
  }
  std::vector<CardId> bottom;
};

TEST_F(VemoBury, RefusedWithNothingChanged) {
  const std::vector<CardId> eight = {Card(0, 1), Card(0, 2), Card(0, 3), Card(0, 4),
                                     Card(0, 5), Card(0, 6), Card(0, 7), Card(0, 8)};
  // Each variant spoils only the last slot, so seven good cards come first and the refusal must
  // still undo or avoid work on them.
  auto duplicate = eight;
  duplicate[7] = duplicate[0];
  auto foreign = eight;
  foreign[7] = Card(2, 1);  // chair 1's card
  auto outside = eight;
  outside[7] = 300;
  const struct {
    const char* name;
    BuryRecord request;
  } cases[] = {
      {"not the banker", Bury(1, eight)},
      {"seven cards", Bury(0, std::vector<CardId>(eight.begin(), eight.begin() + 7))},
      {"a duplicate", Bury(0, duplicate)},
      {"a card of another chair", Bury(0, foreign)},
      {"a card outside the deck", Bury(0, outside)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(server.FinishBury(&c.request), 0);
    ExpectUnchanged();
  }
  server.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  const BuryRecord valid = Bury(0, eight);
  EXPECT_EQ(server.FinishBury(&valid), 0) << "not in the bury phase";
}

TEST_F(VemoBury, TheBankerBuriesFromHandAndBottom) {
  // Six of these come from the hand and two from the bottom. The banker gives up six cards and
  // takes in the other six of the bottom, so the hand stays at 25. Clubs of value 4, 9 and 12 show
  // that point cards may be buried.
  const std::vector<CardId> buried = {Card(0, 1), Card(0, 2), Card(0, 3), Card(1, 4),
                                      Card(3, 1), Card(3, 2), Card(1, 9), Card(1, 12)};
  const BuryRecord request = Bury(0, buried);
  ASSERT_EQ(server.FinishBury(&request), 1);
  EXPECT_EQ(server.GetStatus() & (TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY), TABLE_STATUS_PLAY);
  EXPECT_EQ(server.GetCurrentChair(), 0);
  EXPECT_EQ(server.GetHandCount(0), 25);
  CardId hand[kVemoMaxHand];
  EXPECT_EQ(server.GetHandCards(0, hand), 25);
  for (int k = 0; k < 8; ++k) {
    // The new bottom keeps the order of the request, and each record's position is its slot in
    // that list. Buried cards lose their owner, even those that came from the banker's hand.
    EXPECT_EQ(server.GetBottomCards()[k], buried[k]);
    const DealCardRecord& rec = server.GetDealState()->cards[buried[k]];
    EXPECT_EQ(rec.state, CARD_STATE_BOTTOM);
    EXPECT_EQ(rec.owner, -1);
    EXPECT_EQ(rec.position, k);
  }
  // The six bottom cards not buried are in the banker's hand now.
  EXPECT_EQ(server.GetDealState()->cards[Card(3, 8)].state, CARD_STATE_HAND);
  EXPECT_EQ(server.GetDealState()->cards[Card(3, 8)].owner, 0);
}

}  // namespace
