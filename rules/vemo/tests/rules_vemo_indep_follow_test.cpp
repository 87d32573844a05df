// Checking plays: leads, follows, throws on the server's rules, ruffs against a throw and the
// trump helpers. The trump suit is 3 and the level 5 (the sixes) throughout.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/tests/support/rules_vemo_indep_fixture.h"

namespace {

using namespace indep;

// Card values sit one below the printed rank: 1 is the two, 4 the five, 5 the six, 10 the jack, 12
// the king, 13 the ace. With this trump and level, the expected results treat sixes and jacks of
// the other suits, and the jokers, as trumps alongside suit 3.
constexpr int kTrump = 3, kLevel = 5;
const CardId kK1 = Card(1, 12), kK1b = Card(1, 12, 1), kQ1 = Card(1, 11), kQ1b = Card(1, 11, 1);
const CardId kA1 = Card(1, 13), kA1b = Card(1, 13, 1);

// Holds copies, not pointers, so a Snapshot taken before a call still shows the old deal when
// compared with one taken after it.
struct Snapshot {
  explicit Snapshot(Table& t) : block(*t.rules.GetTableState()) {
    for (int c = 0; c < 4; ++c) std::memcpy(hands[c], t.rules.GetHand(c), sizeof(CardCounts));
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(&block, &o.block, sizeof block) == 0 &&
           std::memcmp(hands, o.hands, sizeof hands) == 0;
  }
  TableStateBlock block;
  CardCounts hands[4];
};

// ---- CheckPlay on the client's rules ----------------------------------------------------------

class IndepClientPlay : public testing::Test {
 protected:
  // Give moves chosen cards to known chairs once AllInHands has dealt them out. StartPlay comes
  // last and leaves chair 0 to lead.
  void SetUp() override {
    t.AllInHands();
    t.Give(0, {kK1, kK1b, kQ1});
    t.Give(1, Card(1, 7));
    t.StartPlay(kTrump, kLevel);
  }
  int Check(int chair, const std::vector<CardId>& cards, int count, CardId* out) {
    PlayRecord r = MakePlay(chair, cards);
    // Overrides the count so that it can disagree with the list, for example two kings with a
    // count of 1.
    r.play.cardCount = count;
    return t.rules.CheckPlay(&r, out);
  }
  Table t;
};

TEST_F(IndepClientPlay, LeadsAcceptedAndRefused) {
  struct Case {
    const char* name;
    int chair;
    std::vector<CardId> cards;
    int count;  // -1: the number of cards
    int expected;
  };
  // King and queen together are refused because these are the client's rules; mixed leads of this
  // kind can stand under the server's rules further down. The gap case claims two cards, but its
  // first two slots hold one king and kNoCard, so the second king lies beyond the count.
  const Case cases[] = {
      {"single", 0, {kK1}, -1, 1},
      {"pair", 0, {kK1, kK1b}, -1, 1},
      {"two different cards on a client", 0, {kK1, kQ1}, -1, 0},
      {"not the current chair", 1, {Card(1, 7)}, -1, 0},
      {"count above the cards", 0, {kK1}, 2, 0},
      {"count below the cards", 0, {kK1, kK1b}, 1, 0},
      {"a card of another chair", 0, {Card(1, 7)}, -1, 0},
      {"the same card twice", 0, {kK1, kK1}, -1, 0},
      {"a gap before the end", 0, {kK1, kNoCard, kK1b}, 2, 0},
      {"no cards", 0, {}, -1, 0},
      {"more than 64 cards", 0, {kK1}, 65, 0},
      {"an id outside the deck", 0, {108}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = c.count < 0 ? static_cast<int>(c.cards.size()) : c.count;
    CardId out[kMaxPlayCards];
    // A slot that CheckPlay left alone would keep 99 and fail the accepted cases, which expect
    // kNoCard after the cards played.
    std::fill(std::begin(out), std::end(out), 99);
    const Snapshot before(t);
    EXPECT_EQ(Check(c.chair, c.cards, count, out), c.expected);
    EXPECT_TRUE(Snapshot(t) == before) << "a checked play changed the deal";
    if (c.expected == 1) {
      for (int i = 0; i < kMaxPlayCards; ++i) {
        EXPECT_EQ(out[i], i < count ? c.cards[i] : kNoCard) << i;
      }
    }
  }
}

TEST_F(IndepClientPlay, RefusedOutsideTrickPlay) {
  CardId out[kMaxPlayCards];
  t.rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(Check(0, {kK1}, 1, out), 0);
  // The play bit without the running bit is refused too, so CheckPlay needs both.
  t.rules.SetStatus(TABLE_STATUS_PLAY);
  EXPECT_EQ(Check(0, {kK1}, 1, out), 0);
  t.rules.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  EXPECT_EQ(Check(0, {kK1}, 1, out), 1);
}

TEST_F(IndepClientPlay, FollowersMustFollowSuit) {
  // Chair 3 holds a club; chair 2 holds none (the clubs that are not trumps).
  t.Give(3, {Card(1, 3), Card(0, 7)});
  // Walks the ids from the first club two to the second club ace and moves those chair 2 holds to
  // chair 1. EffectiveSuit passes over club sixes and jacks, which may stay because they count as
  // trumps.
  for (CardId id = Card(1, 1); id <= Card(1, 13, 1); ++id)
    if (EffectiveSuit(id, kTrump, kLevel) == 1 && t.Owner(id) == 2) t.Give(1, id);
  t.Give(2, Card(0, 8));
  t.Play(0, {kK1});
  ASSERT_EQ(t.rules.GetCurrentChair(), 3);
  CardId out[kMaxPlayCards];
  EXPECT_EQ(Check(3, {Card(0, 7)}, 1, out), 0);
  EXPECT_EQ(Check(3, {Card(1, 3), Card(0, 7)}, 2, out), 0);
  EXPECT_EQ(Check(2, {Card(0, 8)}, 1, out), 0);  // not its turn yet
  EXPECT_EQ(Check(3, {Card(1, 3)}, 1, out), 1);
  t.Play(3, {Card(1, 3)});
  // The card refused above for the turn now passes: chair 3 has played, and chair 2 has no club to
  // follow with.
  EXPECT_EQ(Check(2, {Card(0, 8)}, 1, out), 1);
}

// ---- CheckFollow ------------------------------------------------------------------------------

TEST(IndepFollow, FollowRules) {
  // The hand is the one before the play, so it lists the played cards as well.
  struct Case {
    const char* name;
    std::vector<CardId> lead, hand, play;
    int expected;
  };
  const auto P = [](int s, int v) { return std::vector<CardId>{Card(s, v), Card(s, v, 1)}; };
  const auto cat = [](std::initializer_list<std::vector<CardId>> parts) {
    std::vector<CardId> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The follower owes the led shape first, then as many cards of the led suit as it has. Against a
  // pair, three single clubs in hand mean two must be played, so one club and a side card fails; a
  // hand with one club may fill up with a side card. Against a two-pair tractor, pairs 7 and 8
  // must go together when held. With pairs 7 and 12 and no tractor, both pairs are due, not one
  // pair and two singles.
  const Case cases[] = {
      {"off-suit card while holding the suit",
       {Card(1, 7)},
       {Card(1, 3), Card(0, 7), Card(2, 2)},
       {Card(0, 7)},
       0},
      {"suit card", {Card(1, 7)}, {Card(1, 3), Card(0, 7), Card(2, 2)}, {Card(1, 3)}, 1},
      {"wrong count",
       {Card(1, 7)},
       {Card(1, 3), Card(0, 7), Card(2, 2)},
       {Card(1, 3), Card(0, 7)},
       0},
      {"void: a trump", {Card(1, 7)}, {Card(0, 7), Card(3, 2)}, {Card(3, 2)}, 1},
      {"void: any card", {Card(1, 7)}, {Card(0, 7), Card(3, 2)}, {Card(0, 7)}, 1},
      {"a club jack is a trump, not a club",
       {Card(1, 7)},
       {Card(1, 10), Card(0, 2)},
       {Card(0, 2)},
       1},
      {"singles to a pair while holding a pair",
       P(1, 8),
       {Card(1, 3), Card(1, 3, 1), Card(1, 6), Card(1, 13), Card(0, 2)},
       {Card(1, 6), Card(1, 13)},
       0},
      {"the pair to a pair",
       P(1, 8),
       {Card(1, 3), Card(1, 3, 1), Card(1, 6), Card(1, 13)},
       P(1, 3),
       1},
      {"the one suit card to a pair",
       P(1, 8),
       {Card(1, 3), Card(0, 7), Card(0, 8)},
       {Card(1, 3), Card(0, 8)},
       1},
      {"without the one suit card",
       P(1, 8),
       {Card(1, 3), Card(0, 7), Card(0, 8)},
       {Card(0, 7), Card(0, 8)},
       0},
      {"two suit singles to a pair",
       P(1, 8),
       {Card(1, 3), Card(1, 6), Card(1, 13), Card(0, 2)},
       {Card(1, 3), Card(1, 6)},
       1},
      {"one suit single and another",
       P(1, 8),
       {Card(1, 3), Card(1, 6), Card(1, 13), Card(0, 2)},
       {Card(1, 3), Card(0, 2)},
       0},
      {"side card to a trump lead",
       {Card(0, 5)},
       {Card(2, 10), Card(0, 7), Card(0, 8)},
       {Card(0, 7)},
       0},
      {"jack to a trump lead",
       {Card(0, 5)},
       {Card(2, 10), Card(0, 7), Card(0, 8)},
       {Card(2, 10)},
       1},
      {"pairs apart while holding a tractor", cat({P(1, 3), P(1, 4)}),
       cat({P(1, 7), P(1, 8), P(1, 12), {Card(0, 2)}}), cat({P(1, 7), P(1, 12)}), 0},
      {"the tractor to a tractor", cat({P(1, 3), P(1, 4)}),
       cat({P(1, 7), P(1, 8), P(1, 12), {Card(0, 2)}}), cat({P(1, 7), P(1, 8)}), 1},
      {"both pairs when no tractor", cat({P(1, 3), P(1, 4)}),
       cat({P(1, 7), P(1, 12), {Card(1, 2), Card(1, 3)}}), cat({P(1, 7), P(1, 12)}), 1},
      {"a pair and singles when two pairs", cat({P(1, 3), P(1, 4)}),
       cat({P(1, 7), P(1, 12), {Card(1, 2), Card(1, 3)}}), cat({P(1, 7), {Card(1, 2), Card(1, 3)}}),
       0},
  };
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lead = Slots<kMaxPlayCards>(c.lead);
    const auto hand = Slots<kVemoMaxHand>(c.hand);
    const auto play = Slots<kMaxPlayCards>(c.play);
    // Takes the effective suit: Card(0, 5) is a six and leads trumps, so Card(0, 7) does not
    // follow it but the jack Card(2, 10) does.
    const int ledSuit = EffectiveSuit(c.lead[0], kTrump, kLevel);
    EXPECT_EQ(r.CheckFollow(hand.data(), kVemoMaxHand, play.data(), static_cast<int>(c.play.size()),
                            ledSuit, static_cast<int>(c.lead.size()), lead.data(), kTrump, kLevel),
              c.expected);
  }
}

// ---- Throws on the server's rules -------------------------------------------------------------

class IndepServerThrow : public testing::Test {
 protected:
  // Under the server's options a mixed lead is judged by its parts: CheckPlay answers 1 when the
  // throw stands, and -1 when a part can be beaten, with the cards to play instead in out.
  IndepServerThrow() : t(kServerRuleOptions) {}
  void SetUp() override { t.AllInHands(); }
  int Lead(const std::vector<CardId>& cards, CardId* out) {
    PlayRecord r = MakePlay(0, cards);
    return t.rules.CheckPlay(&r, out);
  }
  Table t;
};

TEST_F(IndepServerThrow, PairAndSingleStandWhenNothingBeatsThem) {
  t.Give(0, {kK1, kK1b, kQ1});
  t.Give(1, kQ1b);
  // With both aces buried and both kings in the throw, no higher club is left in a rival's hand.
  // Chair 1's queen merely equals the thrown one, and an equal card does not beat the earlier one.
  t.Bury({kA1, kA1b});
  t.StartPlay(kTrump, kLevel);
  CardId out[kMaxPlayCards];
  EXPECT_EQ(Lead({kK1, kK1b, kQ1}, out), 1);
  EXPECT_EQ(Valid(out, kMaxPlayCards), (std::vector<CardId>{kK1, kK1b, kQ1}));
}

TEST_F(IndepServerThrow, BeatablePartIsForced) {
  t.Give(0, {kK1, kK1b, kQ1});
  t.Give(1, kQ1b);
  t.Give(2, kA1);
  // Chair 2's ace tops the queen. Burying the other ace rules out a pair of aces, so the kings
  // hold and the queen is the one beatable part.
  t.Bury({kA1b});
  t.StartPlay(kTrump, kLevel);
  CardId out[kMaxPlayCards];
  const Snapshot before(t);
  EXPECT_EQ(Lead({kK1, kK1b, kQ1}, out), -1);
  EXPECT_EQ(Valid(out, kMaxPlayCards), std::vector<CardId>{kQ1});
  EXPECT_TRUE(Snapshot(t) == before);
}

TEST_F(IndepServerThrow, FiveTenKingWithASingle) {
  const std::vector<CardId> throwCards = {Card(1, 4), Card(1, 9), kK1, kQ1};
  t.Give(0, {Card(1, 4), Card(1, 9), kK1, kQ1});
  // The second king is buried along with the aces: chair 0 has just one king here, and the other
  // in a rival's hand would top the queen.
  t.Bury({kA1, kA1b, kK1b});
  t.StartPlay(kTrump, kLevel);
  CardId out[kMaxPlayCards];
  EXPECT_EQ(Lead(throwCards, out), 1);
  EXPECT_EQ(Valid(out, kMaxPlayCards), throwCards);
}

TEST_F(IndepServerThrow, FiveTenKingWithABeatenSingle) {
  t.Give(0, {Card(1, 4), Card(1, 9), kK1, kQ1});
  t.Give(3, kA1b);
  t.Give(2, kQ1b);  // the forced queen can then only be the thrower's own copy
  // This leaves chair 3's ace as the one club outside the throw that tops the queen. Five, ten and
  // king stand as a set, so out names the queen alone.
  t.Bury({kA1, kK1b});
  t.StartPlay(kTrump, kLevel);
  CardId out[kMaxPlayCards];
  EXPECT_EQ(Lead({Card(1, 4), Card(1, 9), kK1, kQ1}, out), -1);
  EXPECT_EQ(Valid(out, kMaxPlayCards), std::vector<CardId>{kQ1});
}

TEST_F(IndepServerThrow, ThrowAcrossTwoSuitsIsNeverAccepted) {
  t.Give(0, {kK1, Card(0, 13)});
  t.StartPlay(kTrump, kLevel);
  CardId out[kMaxPlayCards];
  std::fill(std::begin(out), std::end(out), kNoCard);
  const int answer = Lead({kK1, Card(0, 13)}, out);
  // A plain refusal (0) and a forced part (-1) are both allowed; just acceptance is ruled out.
  EXPECT_NE(answer, 1);
  if (answer == -1) {
    // A failed throw must name cards of the throw to play instead.
    const auto forced = Valid(out, kMaxPlayCards);
    EXPECT_FALSE(forced.empty());
    for (CardId c : forced) EXPECT_TRUE(c == kK1 || c == Card(0, 13)) << c;
  }
}

// ---- Ruffs against a throw --------------------------------------------------------------------

TEST(IndepRuff, MatchRuffAgainstThrows) {
  // An expected 1 means the lead holds, -1 that the ruff wins. The type and marked fields are
  // compared only for -1.
  struct Case {
    const char* name;
    std::vector<CardId> lead, follower;
    int expected, type;
    std::vector<int> marked;  // indexes marked in the out counts
  };
  const std::vector<CardId> kkq = {kK1, kK1b, kQ1};
  // A ruff needs trumps throughout and the main shape of the throw. Sixes of suit 0 serve as a
  // trump pair, but trump pairs 2 and 8 are not neighbours and fail against a tractor. A throw
  // that is itself in trumps cannot be ruffed, even by jokers. Against two singles only the
  // highest trump is marked: the big joker, not Card(3, 1).
  const Case cases[] = {
      {"trump pair and single",
       kkq,
       {Card(3, 1), Card(3, 1, 1), Card(3, 7)},
       -1,
       PLAY_PAIR,
       {Idx(3, 1)}},
      {"trumps without a pair", kkq, {Card(3, 1), Card(3, 2), Card(3, 7)}, 1, 0, {}},
      {"a pair with a side card", kkq, {Card(3, 1), Card(3, 1, 1), Card(0, 7)}, 1, 0, {}},
      {"fixed trump pair",
       kkq,
       {Card(0, 5), Card(0, 5, 1), Card(3, 2)},
       -1,
       PLAY_PAIR,
       {Idx(0, 5)}},
      {"trump lead",
       {Card(3, 12), Card(3, 12, 1), Card(3, 11)},
       {BigJoker(), BigJoker(1), SmallJoker()},
       1,
       0,
       {}},
      {"singles ruffed by singles",
       {kK1, kQ1},
       {BigJoker(), Card(3, 1)},
       -1,
       PLAY_SINGLE,
       {Idx(4, 2)}},
      {"tractor and single ruffed by a trump tractor",
       {Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1), kQ1},
       {Card(3, 2), Card(3, 2, 1), Card(3, 3), Card(3, 3, 1), Card(3, 9)},
       -1,
       PLAY_PAIR_TRACTOR,
       {Idx(3, 2), Idx(3, 3)}},
      {"two trump pairs against a tractor",
       {Card(1, 3), Card(1, 3, 1), Card(1, 4), Card(1, 4, 1), kQ1},
       {Card(3, 2), Card(3, 2, 1), Card(3, 8), Card(3, 8, 1), Card(3, 9)},
       1,
       0,
       {}},
  };
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lead = Slots<kMaxPlayCards>(c.lead);
    const auto follower = Slots<kMaxPlayCards>(c.follower);
    int32_t outCounts[kCardCountsLength] = {};
    int outType = 0;
    EXPECT_EQ(r.MatchRuff(kMaxPlayCards, lead.data(), PLAY_MIXED, follower.data(),
                          static_cast<int>(c.follower.size()), outCounts, &outType, kTrump, kLevel),
              c.expected);
    if (c.expected != -1) continue;
    EXPECT_EQ(outType, c.type);
    std::vector<int> marked;
    // Gathers indexes in rising order, so marked must be listed that way too. How large a count is
    // goes unchecked.
    for (int i = 0; i < kCardCountsLength; ++i)
      if (outCounts[i] > 0) marked.push_back(i);
    EXPECT_EQ(marked, c.marked);
  }
}

// ---- Trump helpers ----------------------------------------------------------------------------

TEST(IndepFollow, CollectingTrumpsAndSuits) {
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  const auto list = Slots<27>(
      {Card(1, 7), Card(3, 2), Card(0, 5), Card(1, 10), Card(1, 3), Card(2, 13), BigJoker()});
  std::array<CardId, 27> out;
  // Clears out before each call so that cards from an earlier one are not counted, then ties the
  // returned number to the cards written. Here n is an upper limit: asking for five clubs yields
  // two.
  const auto collect = [&](int n, int suit) {
    out.fill(kNoCard);
    const int got = r.CollectSuitCards(list.data(), 27, out.data(), n, suit, kTrump, kLevel);
    auto cards = Valid(out.data(), 27);
    EXPECT_EQ(got, static_cast<int>(cards.size()));
    return cards;
  };
  out.fill(kNoCard);
  EXPECT_EQ(r.CollectTrumpCards(list.data(), 27, out.data(), kTrump, kLevel), 4);
  EXPECT_EQ(Valid(out.data(), 27),
            (std::vector<CardId>{Card(3, 2), Card(0, 5), Card(1, 10), BigJoker()}));
  EXPECT_EQ(collect(1, 1), std::vector<CardId>{Card(1, 7)});
  EXPECT_EQ(collect(5, 1), (std::vector<CardId>{Card(1, 7), Card(1, 3)}));
  // The limit of three is reached in list order before the big joker at the end.
  EXPECT_EQ(collect(3, 3), (std::vector<CardId>{Card(3, 2), Card(0, 5), Card(1, 10)}));
  EXPECT_EQ(collect(5, 0), std::vector<CardId>{});
}

// The answer is 1 when no trump kept back ranks above one that was played. Playing the ace and
// Card(3, 2) from ace, king and Card(3, 2) gives 0, because the king stays behind.
TEST(IndepFollow, TrumpCover) {
  struct Case {
    const char* name;
    std::vector<CardId> held, played;
    int expected;
  };
  // A six of another suit ranks above the trump ace, so the ace must go before Card(3, 2). A play
  // from a side suit gives 0. The eight-trump hand lists its highest cards last, so a check that
  // relied on the first slots would fail.
  const Case cases[] = {
      {"the two highest",
       {Card(3, 13), Card(3, 12), Card(3, 2), Card(1, 7)},
       {Card(3, 13), Card(3, 12)},
       1},
      {"a low trump kept back a higher one",
       {Card(3, 13), Card(3, 12), Card(3, 2), Card(1, 7)},
       {Card(3, 13), Card(3, 2)},
       0},
      {"every trump",
       {Card(3, 13), Card(3, 12), Card(3, 2), Card(1, 7)},
       {Card(3, 13), Card(3, 12), Card(3, 2)},
       1},
      {"a level card and the ace",
       {Card(0, 5), Card(3, 13), Card(3, 2)},
       {Card(0, 5), Card(3, 13)},
       1},
      {"the ace kept back", {Card(0, 5), Card(3, 13), Card(3, 2)}, {Card(0, 5), Card(3, 2)}, 0},
      {"an equal card kept back", {Card(3, 7), Card(3, 7, 1), Card(3, 2)}, {Card(3, 7)}, 1},
      {"side suit", {Card(1, 7), Card(1, 13)}, {Card(1, 7)}, 0},
      {"the two highest of many, held last",
       {Card(3, 1), Card(3, 2), Card(3, 3), Card(3, 6), Card(3, 7), Card(3, 8), Card(3, 12),
        Card(3, 13)},
       {Card(3, 13), Card(3, 12)},
       1},
  };
  CVemoRules r;
  r.SetTrump(kTrump, kLevel);
  for (const Case& c : cases) {
    const auto held = Slots<kVemoMaxHand>(c.held);
    const auto played = Slots<kMaxPlayCards>(c.played);
    EXPECT_EQ(r.CheckTrumpCover(held.data(), static_cast<int>(c.held.size()), played.data(),
                                static_cast<int>(c.played.size()), kTrump, kLevel),
              c.expected)
        << c.name;
  }
}

}  // namespace
