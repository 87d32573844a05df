// Whole deals by the automatic players: after every move each card is in exactly one place,
// the hand counts match the records and the rules count the tricks of the deal; at the end the
// points add up, the units balance and the levels move by the steps of the score table; across
// many seeds tractors, 5-10-K sets and throws (standing and failed) all occur.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/time/clock.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/deal_driver.h"

namespace {

// What a card is where: hands hold their state-1 cards, and while no trick is being played
// also the cards they show in a call; the hand lists follow the records.
void ExpectConsistent(CVemoRules& rules, const char* move) {
  // The ASSERT macros return only from this helper, so a failed check does not stop the deal by
  // itself. The test looks at HasFatalFailure once PlayDeal comes back.
  ASSERT_EQ(rules.CheckDeck(), 1) << move;
  const DealState& deal = *rules.GetDealState();
  // The played state has two meanings. Before play it marks a card shown in a call, which still
  // counts to its owner's hand; during play the card lies in the trick and has left the hand.
  const bool playing = (rules.GetStatus() & TABLE_STATUS_PLAY) != 0;
  CardCounts held[kVemoChairs] = {};
  int bottom = 0;
  for (const DealCardRecord& rec : deal.cards) {
    const bool inHand =
        rec.state == CARD_STATE_HAND || (!playing && rec.state == CARD_STATE_PLAYED);
    if (inHand) {
      ASSERT_GE(rec.owner, 0) << move;
      ASSERT_LT(rec.owner, kVemoChairs) << move;
      ++held[rec.owner][rec.cardIndex];
    }
    if (rec.state == CARD_STATE_BOTTOM) {
      ++bottom;
      // Bottom cards belong to no chair, so they never enter the held counts, and each must also
      // be found in the rules' own bottom list.
      ASSERT_EQ(rec.owner, -1) << move;
      bool listed = false;
      for (int k = 0; k < kVemoBottomCards; ++k) listed |= rules.GetBottomCards()[k] == rec.cardId;
      ASSERT_TRUE(listed) << move << ": bottom card " << rec.cardId << " not listed";
    }
  }
  // The bottom is laid aside as a whole: a partial one after any move means a card was lost or
  // moved singly.
  ASSERT_TRUE(bottom == 0 || bottom == kVemoBottomCards) << move;
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    // Index 0 stands for no card, so the counts are compared from 1.
    for (int i = 1; i < kVemoIndexCount; ++i) {
      ASSERT_EQ(rules.GetHand(chair)[i], held[chair][i])
          << move << ": chair " << chair << " index " << i;
    }
  }
  // The hands the rules read (kept beside the records) are the state-1 records in deck order.
  for (int chair = 0; chair < kVemoChairs; ++chair) {
    // This view is stricter than the counts above: a card shown in a call is left out here even
    // before play, so the two may differ while calls are open.
    std::vector<CardId> scanned;
    for (const DealCardRecord& rec : deal.cards) {
      if (rec.state == CARD_STATE_HAND && rec.owner == chair) scanned.push_back(rec.cardId);
    }
    CardId hand[kVemoMaxHand];
    const int n = rules.GetHandCards(chair, hand);
    ASSERT_EQ(std::vector<CardId>(hand, hand + n), scanned) << move << ": chair " << chair;
    ASSERT_EQ(rules.GetFirstHandCard(chair), scanned.empty() ? -1 : scanned[0]) << move;
    CardCounts counted = {};
    for (CardId c : scanned) ++counted[VemoIndexOf(c)];
    ASSERT_TRUE(std::equal(counted, counted + kVemoIndexCount, rules.GetHeldCounts(chair)))
        << move << ": chair " << chair;
    // Cards for counts (here half the hand's, rounded up) are those TakeCard takes, index by
    // index, from a copy of the records.
    CardCounts half = {};
    // A count of 2 asks for (2 + 1) / 2 = 1 card and a count of 1 also for one. Asking for one
    // card of a pair makes the choice between the two copies part of the check.
    for (int i = 1; i < kVemoIndexCount; ++i) half[i] = (counted[i] + 1) / 2;
    DealCardRecord copy[kVemoCardCount];
    // TakeCard works on a copy because this check runs after every move and must leave the deal as
    // it found it.
    std::memcpy(copy, deal.cards, sizeof copy);
    std::vector<CardId> expected;
    for (int i = 1; i < kVemoIndexCount; ++i) {
      for (int k = 0; k < half[i]; ++k) expected.push_back(rules.TakeCard(copy, chair, i));
    }
    CardId taken[kMaxPlayCards];
    const int got = rules.TakeCardsByCounts(half, taken, chair);
    ASSERT_EQ(std::vector<CardId>(taken, taken + got), expected) << move << ": chair " << chair;
  }
  int inTrick = 0;
  for (const DealCardRecord& rec : deal.cards) inTrick += playing && rec.state == CARD_STATE_PLAYED;
  int listed = 0;
  for (int p = 0; p < deal.trickPlayCount; ++p) listed += deal.plays[p].cardCount;
  // Outside play the shown cards belong to calls and not to a trick, so there is nothing to hold
  // against the recorded plays.
  if (playing) {
    ASSERT_EQ(inTrick, listed) << move;
  }
}

// The phase that follows the calls, and who acts in it.
void ExpectPhaseAfterCalls(CVemoRules& rules) {
  // The branches follow the order in which the phases take precedence: no trump goes straight to
  // play, then a pending return, then a pending tribute, and only then the burying of the bottom.
  // Comparing the whole masked value proves that exactly one phase bit is set.
  const int status = rules.GetStatus();
  const int phases = status & (TABLE_STATUS_RETURN_CARDS | TABLE_STATUS_TRIBUTE |
                               TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY);
  ASSERT_EQ(status & TABLE_STATUS_CALL_TRUMP, 0);
  if (rules.GetTrump() == kNoTrump) {
    EXPECT_EQ(phases, TABLE_STATUS_PLAY);
    EXPECT_EQ(rules.GetCurrentChair(), rules.GetBanker());
  } else if (rules.IsReturnPending()) {
    EXPECT_EQ(phases, TABLE_STATUS_RETURN_CARDS);
    EXPECT_EQ(rules.GetCurrentChair(), rules.GetDealState()->latestCaller);
  } else if (rules.IsTributePending()) {
    EXPECT_EQ(phases, TABLE_STATUS_TRIBUTE);
    // Adding 3 modulo 4 gives the chair numbered one below the banker: banker 0 makes chair 3 act,
    // banker 2 makes chair 1 act.
    EXPECT_EQ(rules.GetCurrentChair(), (rules.GetBanker() + 3) % 4);
  } else {
    EXPECT_EQ(phases, TABLE_STATUS_BURY_BOTTOM);
    EXPECT_EQ(rules.GetCurrentChair(), rules.GetBanker());
  }
}

// Steps a level the way the score table should, skipping 10, the value of the jacks. From 9 one
// step gives 11; from 13 it gives 14, which turns into 1 and sets wrapped. The flag is set but
// never cleared here, so one flag can gather the result of several chairs and the caller must
// start it at false.
int NextLevel(int level, int steps, bool* wrapped) {
  for (int s = 0; s < steps; ++s) {
    ++level;
    if (level == 10) level = 11;
    if (level > 13) {
      level = 1;
      *wrapped = true;
    }
  }
  return level;
}

class VemoDeals : public vemotest::ProgramDirTest {
 protected:
  plat::FakeClock clock_{1};
};

// 64 seeds of 16 deals make 1024 deals. The counts at the end of the test need rare events to
// occur, so a smaller run may fail without any rule being broken.
constexpr int kSeeds = 64;
constexpr int kDealsPerSeed = 16;

TEST_F(VemoDeals, WholeDealsKeepEveryCardAndBalance) {
  DealSummary totals;
  int deals = 0, noTrump = 0, caught = 0, returns = 0, tributes = 0;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    CVemoDealDriver driver(seed);
    int tricks = 0;
    // The trick counter is adjusted before the comparison: after "deal" the rules must report 0,
    // and after "trick" one more than before. Every other move must leave the count alone.
    driver.SetMoveObserver([&](CVemoRules& rules, const char* move) {
      ExpectConsistent(rules, move);
      if (std::strcmp(move, "settle") == 0) ExpectPhaseAfterCalls(rules);
      if (std::strcmp(move, "deal") == 0) tricks = 0;
      if (std::strcmp(move, "trick") == 0) ++tricks;
      ASSERT_EQ(rules.GetTrickCount(), tricks) << move;
    });
    for (int d = 0; d < kDealsPerSeed; ++d) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " deal " + std::to_string(d + 1));
      CVemoRules& rules = driver.Rules();
      // Levels are read before the deal because PlayDeal moves them; the expected levels are
      // computed from these.
      int levelsBefore[4];
      for (int c = 0; c < 4; ++c) levelsBefore[c] = rules.GetChairLevel(c);
      DealSummary s;
      ASSERT_TRUE(driver.PlayDeal(&s)) << driver.error();
      // A fatal failure inside the observer leaves only the observer, and PlayDeal can still
      // return true, so it has to be caught here.
      if (HasFatalFailure()) return;
      EXPECT_EQ(s.tricks, tricks);
      ++deals;
      const ResultBlock& r = s.result;

      // Each suit of a deck holds 5 + 10 + 10 = 25 points, and two decks have eight such suits:
      // 200 in all, wherever the cards end up.
      EXPECT_EQ(s.trickPoints + s.bottomPoints, 200);
      int catchers = 0;
      for (int c = 0; c < 4; ++c) catchers += rules.IsSameTeam(c, s.banker) ? 0 : r.points[c];
      // For example, 60 points of the catchers' own, 10 in the bottom, 20 in the last trick and a
      // multiplier of 2 give 60 + 30 * 2 = 120.
      EXPECT_EQ(r.catchersPoints,
                catchers + (r.bottomPoints + r.lastTrickPoints) * r.bottomMultiplier);
      if (r.bottomCaught) {
        EXPECT_EQ(r.bottomPoints, s.bottomPoints);
        EXPECT_EQ(r.bottomMultiplier % 2, 0);
        ++caught;
      }

      int units = 0;
      for (int c = 0; c < 4; ++c) units += r.table.units[c];
      // Units cancel out among the four chairs, except in a deal that wraps the levels, where they
      // add up to 12.
      EXPECT_EQ(units, r.wrap ? 12 : 0);

      const int threshold = s.trump == kNoTrump ? 100 : 80;
      // Reaching the threshold is enough for the catchers: with a trump, 75 points leave the
      // banker's side holding and 80 do not.
      const bool held = r.catchersPoints < threshold;
      bool wrapped = false;
      int expected[4];
      for (int c = 0; c < 4; ++c) {
        const bool raise = held && rules.IsSameTeam(c, s.banker);
        // Only the banker's side can rise, by one level and only when it held; the catchers keep
        // their levels even when they win the deal.
        expected[c] = raise ? NextLevel(levelsBefore[c], 1, &wrapped) : levelsBefore[c];
      }
      EXPECT_EQ(r.wrap != 0, wrapped);
      // A wrap by either partner sends all four chairs back to level 1, the catchers included.
      for (int c = 0; c < 4; ++c) EXPECT_EQ(r.levels[c], wrapped ? 1 : expected[c]) << c;
      if (!wrapped) {
        // The bank passes to the partner when held, otherwise to the chair numbered one below:
        // from banker 1 to chair 3 or to chair 0. After a wrap the next banker is not checked.
        EXPECT_EQ(r.nextBanker, held ? (s.banker + 2) % 4 : (s.banker + 3) % 4);
      }

      noTrump += s.trump == kNoTrump;
      returns += s.returnedCalls;
      tributes += s.tributeCards;
      totals.tractorLeads += s.tractorLeads;
      totals.fiveTenKingLeads += s.fiveTenKingLeads;
      totals.throwsAccepted += s.throwsAccepted;
      totals.throwsFailed += s.throwsFailed;
      totals.ruffedThrows += s.ruffedThrows;
    }
  }
  EXPECT_EQ(deals, kSeeds * kDealsPerSeed);
  EXPECT_GT(totals.tractorLeads, 0);
  EXPECT_GT(totals.fiveTenKingLeads, 0);
  // The strict comparison needs more standing throws than one for each tractor and 5-10-K lead, so
  // those leads alone could not satisfy it.
  EXPECT_GT(totals.throwsAccepted, totals.tractorLeads + totals.fiveTenKingLeads);
  EXPECT_GT(totals.throwsFailed, 0);
  EXPECT_GT(totals.ruffedThrows, 0);
  EXPECT_GT(noTrump, 0);
  EXPECT_GT(caught, 0);
  EXPECT_GT(returns, 0);
  EXPECT_GT(tributes, 0);
}

TEST_F(VemoDeals, ASeedReplaysTheSameDeals) {
  // The three drivers take turns deal by deal, so state shared between them would also show up as
  // a difference between the two with seed 99.
  CVemoDealDriver a(99), b(99), c(100);
  std::string textA, textB, textC;
  for (int d = 0; d < 5; ++d) {
    DealSummary sa, sb, sc;
    ASSERT_TRUE(a.PlayDeal(&sa)) << a.error();
    ASSERT_TRUE(b.PlayDeal(&sb)) << b.error();
    ASSERT_TRUE(c.PlayDeal(&sc)) << c.error();
    textA += sa.text + "\n";
    textB += sb.text + "\n";
    textC += sc.text + "\n";
    EXPECT_EQ(
        std::memcmp(sa.result.initialHands, sb.result.initialHands, sizeof sa.result.initialHands),
        0);
  }
  EXPECT_EQ(textA, textB);
  EXPECT_NE(textA, textC);
}

TEST_F(VemoDeals, ClientRulesPlayWithoutThrows) {
  // Under the client options a throw must not even be tried, hence failed throws are 0 as well as
  // accepted ones.
  CVemoDealDriver driver(7, kClientRuleOptions);
  for (int d = 0; d < 4; ++d) {
    DealSummary s;
    ASSERT_TRUE(driver.PlayDeal(&s)) << driver.error();
    EXPECT_EQ(s.throwsAccepted, 0);
    EXPECT_EQ(s.throwsFailed, 0);
    EXPECT_EQ(s.trickPoints + s.bottomPoints, 200);
  }
}

TEST_F(VemoDeals, SummaryLine) {
  CVemoDealDriver driver(3);
  DealSummary s;
  ASSERT_TRUE(driver.PlayDeal(&s)) << driver.error();
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(s.text.rfind("第1局", 0), 0u);  // GBK text
  EXPECT_NE(s.text.find("抓分"), std::string::npos);
}

}  // namespace
