// Trick layer: bidding, trump calls with their log lines, settling the calls, phase steps and
// the time-outs of the acting chair.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"
#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

BidRecord Bid(int chair, int value, int pass = 0) {
  BidRecord b{};
  b.chair = chair;
  b.value = value;
  b.pass = pass;
  return b;
}

TrumpCallRequest Call(int chair, int suit, int shown, int valueB = 0, int final = 0) {
  TrumpCallRequest r{};
  r.chair = chair;
  r.suit = suit;
  r.shown = shown;
  r.valueB = valueB;
  r.final = final;
  // The offset ties value A to the caller, so a stored entry can be traced back to its request.
  r.valueA = 100 + chair;
  return r;
}

TEST(RulesBidding, EveryChairOnceThenTheLastHighestWins) {
  TestTrickRules r(RULE_OPT_BID_ONCE_EACH);
  r.currentChair_ = 0;
  // Chairs 2 and 1 both bid 150. The later one must win, so chair 1 takes the bank although chair
  // 2 reached 150 first.
  const BidRecord bids[] = {Bid(0, 120), Bid(3, 0, 1), Bid(2, 150), Bid(1, 150)};
  int done = -1;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.PlaceBid(&bids[i], &done), 1);
    EXPECT_EQ(done, 0);
  }
  EXPECT_EQ(r.GetCurrentChair(), 1);  // the turn passed 0 -> 3 -> 2 -> 1
  EXPECT_EQ(r.PlaceBid(&bids[3], &done), 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(r.GetBidValue(), 150);
  EXPECT_EQ(r.GetBanker(), 1);
  EXPECT_EQ(r.GetBidCount(), 4);
  // Entries are numbered from 1 in bidding order, not by chair: entry 2 is the pass by chair 3 and
  // entry 3 is the 150 by chair 2.
  EXPECT_EQ(r.GetBidEntry(2).pass, 1);
  EXPECT_EQ(r.GetBidEntry(3).value, 150);
}

TEST(RulesBidding, ImmediateWinsAndNoBids) {
  {
    TestTrickRules r(0);
    int done = 0;
    // Without the once-each option a bid of 300 ends the bidding in a single call, with no wait
    // for the other chairs.
    const BidRecord top = Bid(2, 300);
    r.PlaceBid(&top, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r.GetBanker(), 2);
    EXPECT_EQ(r.GetBidValue(), 300);
  }
  {
    TestTrickRules r(RULE_OPT_LOWEST_BID_WINS);
    int done = 0;
    // When the lowest bid wins, 100 is the value that ends the bidding at once.
    const BidRecord low = Bid(3, 100);
    r.PlaceBid(&low, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r.GetBanker(), 3);
  }
  {
    TestTrickRules r(RULE_OPT_BID_ONCE_EACH | RULE_OPT_LOWEST_BID_WINS);
    r.banker_ = 0;
    int done = 0;
    // The lowest bid here is 150, still above the default of 100, so banker 0 stays and the value
    // reads 100.
    for (const BidRecord& b : {Bid(0, 180), Bid(3, 150), Bid(2, 170), Bid(1, 150)})
      r.PlaceBid(&b, &done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r.GetBanker(), 0);  // bids above the default never take it
    EXPECT_EQ(r.GetBidValue(), 100);
  }
  {
    TestTrickRules r(RULE_OPT_BID_ONCE_EACH);
    r.banker_ = 2;
    int done = 0;
    // Four passes also complete the round; banker 2 and the default value of 100 are left as they
    // were.
    for (int c : {0, 3, 2, 1}) {
      const BidRecord pass = Bid(c, 0, 1);
      r.PlaceBid(&pass, &done);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r.GetBanker(), 2);
    EXPECT_EQ(r.GetBidValue(), 100);
  }
}

TEST(RulesBidding, RefusesBadChairsAndBoundsTheEntries) {
  TestTrickRules r(0);
  int done = 0;
  const BidRecord outside = Bid(4, 150);
  EXPECT_EQ(r.PlaceBid(&outside, &done), 0);
  EXPECT_EQ(r.PlaceBid(nullptr, &done), 0);
  const BidRecord b = Bid(1, 150);
  // Without the once-each option the same chair may bid again and again, until the 32 entries are
  // full. The next bid is refused and the count stays at 32.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(r.PlaceBid(&b, &done), 1);
  EXPECT_EQ(r.PlaceBid(&b, &done), 0);
  EXPECT_EQ(r.GetBidCount(), 32);
}

// Logging goes to the daily file in a temporary program folder.
class RulesCallLog : public ::testing::Test {
 protected:
  // The folder member is constructed before SetUp and destroyed after TearDown, so the log is
  // opened and closed while the temporary folder exists.
  void SetUp() override { KslLogInit("RulesCall", KSL_LOG_DEFAULT_FLAGS); }
  void TearDown() override { KslLogShutdown(); }
  // Reads the log and then deletes it, so a call returns what was written since the previous one.
  // The loops over cases rely on this to keep their lines apart. A log that cannot be opened gives
  // an empty text.
  std::string Log() {
    std::string text;
    if (FILE* f = plat::OpenFile(KslLogFilePath(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    std::filesystem::remove(plat::ToFsPath(KslLogFilePath()));
    return text;
  }
  static size_t Count(const std::string& text, const std::string& line) {
    size_t count = 0;
    // The search resumes one character after the last hit, so a shared tail such as "call main
    // failed." is counted once per log line.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  }
  testsupport::TempProgramDir dir_;
};

// The general refusal line for chair 2; the Chinese part says that the counter call or added call
// failed. It has to match the logged text exactly, including the leading space.
const std::string kFailed = " 反叫或者补叫失败。 chair 2 call main failed.";

TEST_F(RulesCallLog, CountersWithJokersAndSuits) {
  TestTrickRules r(RULE_OPT_JOKER_CALL | RULE_OPT_COUNTER_CALL);
  struct Step {
    TrumpCallRequest call;
    int accepted;
  };
  const Step steps[] = {
      {Call(0, 2, 1), 1},     // one heart
      {Call(1, 3, 2), 1},     // two spades beat it by count
      {Call(2, 2, 2), 0},     // two hearts do not beat two spades (2 < 3)
      {Call(3, 4, 2, 5), 1},  // two jokers beat any two-card suit call
      {Call(0, 4, 2, 5), 0},  // equal value B does not beat a joker call
      {Call(1, 4, 2, 6), 1},  // a higher value B does
      {Call(2, 1, 1), 0},     // fewer cards
  };
  // The steps share one rules object, so an accepted call becomes the one that the next step has
  // to beat, and a refused call leaves the standing one in place.
  for (const Step& s : steps) {
    EXPECT_EQ(r.CheckCall(&s.call), s.accepted) << "chair " << s.call.chair;
  }
  EXPECT_EQ(r.GetLastCaller(), 1);
  // Call entries are indexed by chair. The joker call by chair 1 has replaced its earlier two
  // spades, so suit, value B and value A are those of the later call.
  EXPECT_EQ(r.GetCallEntry(1).suit, 4);
  EXPECT_EQ(r.GetCallEntry(1).valueB, 6);
  EXPECT_EQ(r.GetCallEntry(1).valueA, 101);
  EXPECT_EQ(r.GetCallEntry(1).shown, 2);
  const std::string log = Log();
  EXPECT_EQ(Count(log, kFailed), 2u);
  EXPECT_EQ(Count(log, " 反叫或者补叫失败。 chair 0 call main failed."), 1u);
  // The total equals the two lines of chair 2 plus the one of chair 0, which rules out further
  // refusal lines.
  EXPECT_EQ(Count(log, "call main failed."), 3u);
}

TEST_F(RulesCallLog, EachOptionSetAndItsRefusalLine) {
  struct Case {
    const char* name;
    int options;
    TrumpCallRequest first, second;
    int accepted;
    std::vector<std::string> lines;
  };
  const std::string noRecall = " 不允许补叫或反主，叫主失败。 chair 2 call main failed.";
  const std::string noAdd = " 不允许补叫，补叫失败。 chair 2 call main failed.";
  const std::string noOwn = " 不允许反自己，反叫失败。 chair 2 call main failed.";
  // The second call comes from chair 2 in all cases, because the expected lines name that chair.
  // With the no-recall option a refusal logs its own line and the general one; the other refusals
  // log one line.
  const Case cases[] = {
      {"no recall",
       RULE_OPT_NO_RECALL | RULE_OPT_COUNTER_CALL,
       Call(1, 1, 1),
       Call(2, 3, 2),
       0,
       {noRecall, kFailed}},
      {"reinforce refused", 0, Call(2, 1, 1), Call(2, 1, 2), 0, {noAdd}},
      {"reinforce allowed", RULE_OPT_ADD_CALL, Call(2, 1, 1), Call(2, 1, 2), 1, {}},
      {"counter own refused", 0, Call(2, 1, 1), Call(2, 3, 2), 0, {noOwn}},
      {"counter own allowed", RULE_OPT_COUNTER_OWN, Call(2, 1, 1), Call(2, 3, 2), 1, {}},
      {"counter own still must beat",
       RULE_OPT_COUNTER_OWN,
       Call(2, 1, 2),
       Call(2, 0, 2),
       0,
       {kFailed}},
      {"jokers need the option", RULE_OPT_COUNTER_CALL, Call(1, 1, 1), Call(2, 4, 2), 0, {kFailed}},
      {"one joker never beats one card",
       RULE_OPT_JOKER_CALL,
       Call(1, 1, 1),
       Call(2, 4, 1),
       0,
       {kFailed}},
      {"equal suit calls need the counter option", 0, Call(1, 1, 2), Call(2, 3, 2), 0, {kFailed}},
      {"one card never beats one card",
       RULE_OPT_COUNTER_CALL,
       Call(1, 1, 1),
       Call(2, 3, 1),
       0,
       {kFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTrickRules r(c.options);
    // The second call is judged against this one, so the test stops if the first is not accepted.
    ASSERT_EQ(r.CheckCall(&c.first), 1);
    EXPECT_EQ(r.CheckCall(&c.second), c.accepted);
    // A refused call must leave the previous caller in place.
    EXPECT_EQ(r.GetLastCaller(), c.accepted ? c.second.chair : c.first.chair);
    const std::string log = Log();
    // Comparing the total with the expected number also catches refusal lines that are not listed.
    EXPECT_EQ(Count(log, "call main failed."), c.lines.size());
    for (const std::string& line : c.lines) EXPECT_EQ(Count(log, line), 1u) << line;
  }
}

TEST_F(RulesCallLog, JokerCallsNeedAsManyJokersAsDecks) {
  // The second argument is the number of decks. With 3 decks two jokers are refused and three are
  // needed to beat the single suit card.
  TestTrickRules r(RULE_OPT_JOKER_CALL, 3);
  const TrumpCallRequest first = Call(1, 1, 1);
  const TrumpCallRequest twoJokers = Call(2, 4, 2);
  const TrumpCallRequest threeJokers = Call(2, 4, 3);
  ASSERT_EQ(r.CheckCall(&first), 1);
  EXPECT_EQ(r.CheckCall(&twoJokers), 0);
  EXPECT_EQ(r.CheckCall(&threeJokers), 1);
  EXPECT_EQ(Count(Log(), kFailed), 1u);
}

TEST(RulesCalling, PassesCountOncePerChair) {
  TestTrickRules r(0);
  // A call that shows 0 cards is a pass, and its suit is ignored.
  const TrumpCallRequest pass = Call(1, 0, 0);
  EXPECT_EQ(r.CheckCall(&pass), 1);
  // Passing again is accepted, but the chair's passed flag is already set, so the count stays at
  // 1.
  EXPECT_EQ(r.CheckCall(&pass), 1);
  EXPECT_EQ(r.GetPassCount(), 1);
  EXPECT_EQ(r.GetChairFlags(1) & CHAIR_FLAG_PASSED, CHAIR_FLAG_PASSED);
  EXPECT_EQ(r.GetLastCaller(), -1);
  for (int c : {0, 2}) {
    const TrumpCallRequest p = Call(c, 0, 0);
    r.CheckCall(&p);
  }
  // Settling has to wait until all four chairs have passed; with chairs 0, 1 and 2 it returns 0.
  EXPECT_EQ(r.SettleCalls(), 0);  // chair 3 has not passed
  const TrumpCallRequest outside = Call(7, 1, 1);
  EXPECT_EQ(r.CheckCall(&outside), 0);
  const TrumpCallRequest badSuit = Call(3, 9, 1);
  EXPECT_EQ(r.CheckCall(&badSuit), 0);
  EXPECT_EQ(r.CheckCall(nullptr), 0);
}

TEST(RulesCalling, NobodyCalledGivesARandomTrumpAndKeepsTheBanker) {
  plat::FakeClock clock(1);
  SeededRandomSource seeded(5);
  ScopedRandomSource use(seeded);
  TestTrickRules r(0);
  r.banker_ = 2;
  r.gameNumber_ = 1;
  // Settling should replace the calling bit with the bury bit and keep the running bit, so both
  // start out set.
  r.SetStatusBits(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  for (int c = 0; c < 4; ++c) {
    const TrumpCallRequest pass = Call(c, 0, 0);
    r.CheckCall(&pass);
  }
  ASSERT_EQ(r.SettleCalls(), 1);
  EXPECT_GE(r.GetTrump(), 0);
  // The random trump is one of the suits 0 to 3 and not 4, the suit value used for joker calls.
  EXPECT_LT(r.GetTrump(), 4);
  EXPECT_EQ(r.GetBanker(), 2);
  EXPECT_EQ(r.GetWinningCallSize(), 0);
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(r.GetCurrentChair(), 2);
  EXPECT_EQ(r.GetTurnLimit(), 31000u);
}

TEST(RulesCalling, CallWinnerBecomesBankerOnGameOneOrAfterAWrap) {
  plat::FakeClock clock(1);
  struct Case {
    int game, previousFlags, banker;
  };
  // The caller is chair 3 and the old banker chair 0. Game 1 gives the bank to the caller, game 2
  // leaves it with chair 0, and game 2 after a result with flag 2 gives it to the caller again.
  const Case cases[] = {{1, 0, 3}, {2, 0, 0}, {2, 2, 3}};
  for (const Case& c : cases) {
    TestTrickRules r(0);
    r.banker_ = 0;
    r.gameNumber_ = c.game;
    r.prevResultFlags_ = c.previousFlags;
    const TrumpCallRequest call = Call(3, 1, 2);
    r.CheckCall(&call);
    // The caller passes as well. Its earlier call still stands, as the winning size of 2 shows.
    for (int chair = 0; chair < 4; ++chair) {
      const TrumpCallRequest pass = Call(chair, 0, 0);
      r.CheckCall(&pass);
    }
    ASSERT_EQ(r.SettleCalls(), 1);
    EXPECT_EQ(r.GetTrump(), 1) << c.game;
    EXPECT_EQ(r.GetWinningCallSize(), 2);
    EXPECT_EQ(r.GetBanker(), c.banker) << c.game << "/" << c.previousFlags;
  }
}

// Replaces the two bottom-card hooks with counters, so the phase steps can be checked without
// dealing cards or passing a real bury record.
class HookRules : public TestTrickRules {
 public:
  int gave = 0;
  int buried = 0;
  void GiveBottomToBanker() override { ++gave; }
  void BuryBottom(const BuryRecord*) override { ++buried; }
};

TEST(RulesCalling, RequestStepsTheStatusAndTheTurn) {
  plat::FakeClock clock(1);
  HookRules r;
  r.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_CALL_SUB);
  r.currentChair_ = 1;
  // A call that is not final moves just the turn, from chair 1 to chair 0; the bottom is not
  // handed out yet.
  const TrumpCallRequest plain = Call(1, 2, 1);
  EXPECT_EQ(r.OnCallRequest(&plain), 1);
  EXPECT_EQ(r.GetCurrentChair(), 0);  // the chair after the caller
  EXPECT_EQ(r.gave, 0);
  // The final mark hands out the bottom and swaps the sub-call bit for the bury bit. The calling
  // bit stays set here, and the caller keeps the turn instead of passing it on.
  const TrumpCallRequest finalCall = Call(0, 3, 2, 0, 1);
  EXPECT_EQ(r.OnCallRequest(&finalCall), 1);
  EXPECT_EQ(r.gave, 1);
  EXPECT_EQ(r.GetStatus(),
            TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(r.GetCurrentChair(), 0);
  EXPECT_EQ(r.GetTurnLimit(), 31000u);  // GetWaitFor (0x40) = 30 s
  // One card cannot beat the two shown before, and the refusal comes before the status or the turn
  // is touched.
  const TrumpCallRequest weak = Call(2, 1, 1);
  EXPECT_EQ(r.OnCallRequest(&weak), 0);  // refused: nothing moves
  EXPECT_EQ(r.GetCurrentChair(), 0);

  r.banker_ = 2;
  // The overridden hook ignores its argument, so null is enough. Finishing the bury moves the
  // status to play and gives the lead to banker 2.
  EXPECT_EQ(r.FinishBury(nullptr), 1);
  EXPECT_EQ(r.buried, 1);
  EXPECT_EQ(r.GetStatus() & (TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY), TABLE_STATUS_PLAY);
  EXPECT_EQ(r.GetCurrentChair(), 2);
  EXPECT_EQ(r.GetTurnLimit(), 26000u);  // first-lead time 25 s
}

TEST(RulesPhases, StatusSteps) {
  plat::FakeClock clock(1);
  TestTrickRules r(0);
  r.SetStartStatus();
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
  r.banker_ = 3;
  // Teams follow the banker: chair 3 and chair 1 opposite form team 0, and chair 0 falls into team
  // 1.
  EXPECT_EQ(r.StartCalling(), 1);
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  EXPECT_EQ(r.GetCurrentChair(), 3);
  EXPECT_EQ(r.GetTurnLimit(), 21000u);  // the call wait
  EXPECT_EQ(r.GetTeam(3), 0);
  EXPECT_EQ(r.GetTeam(1), 0);
  EXPECT_EQ(r.GetTeam(0), 1);
  r.EndCalling();
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  r.EndBuryBottom();
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  EXPECT_EQ(r.UpdatePlayStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  r.SetStatus(0x40);
  // Without a play record the result is 0, yet the status word is still rewritten, from 0x40 to
  // 0x101.
  EXPECT_EQ(r.RecordPlay(nullptr), 0);
  EXPECT_EQ(r.GetStatus(), 0x101);
  EXPECT_EQ(r.GetPhaseWait(0x20), 30);
  EXPECT_EQ(r.GetWaitFor(0x40), 30);
}

TEST(RulesTimeOuts, ActingChairByPhase) {
  plat::FakeClock clock(1000);
  TestTrickRules r(0);
  // Calling: after the limit, the first chair that has not passed.
  r.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  r.SetChairFlags(0, CHAIR_FLAG_PASSED);
  r.SetChairFlags(1, CHAIR_FLAG_PASSED);
  // Exactly 5000 ms is not past a 5 s limit, so the fallback chair 3 is returned. One more
  // millisecond gives chair 2, since chairs 0 and 1 have passed.
  clock.Advance(5000);
  EXPECT_EQ(r.GetTimedOutChair(3, 5), 3);
  clock.Advance(1);
  EXPECT_EQ(r.GetTimedOutChair(3, 5), 2);
  for (int c = 0; c < 4; ++c) r.SetChairFlags(c, CHAIR_FLAG_PASSED);
  // With no chair left to wait for, the answer is chair 0 and not the fallback.
  EXPECT_EQ(r.GetTimedOutChair(3, 5), 0);
  // Playing: the current chair once its turn ran out.
  r.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  r.SetCurrentChairTimed(1, 25);
  // The limit passed in decides here, not the 25 s of the turn: 8001 ms is over 8 s but under 9 s,
  // where the fallback comes back.
  clock.Advance(8001);
  EXPECT_EQ(r.GetTimedOutChair(3, 8), 1);
  EXPECT_EQ(r.GetTimedOutChair(1, 8), 1);
  EXPECT_EQ(r.GetTimedOutChair(3, 9), 3);
  // Idle: the first chair that is not ready.
  r.SetStatus(0);
  for (int c = 0; c < 4; ++c) r.SetChairFlags(c, c == 0 ? CHAIR_FLAG_READY : 0);
  // The idle time counts from the change of status. If the 8001 ms of the play phase still
  // counted, the 3 s limit below would have run out too.
  clock.Advance(2001);
  EXPECT_EQ(r.GetTimedOutChair(3, 2), 1);
  EXPECT_EQ(r.GetTimedOutChair(3, 3), 3);
}

TEST(RulesTimeOuts, DepartedChairsAreTimedOutQuickly) {
  plat::FakeClock clock(1000);
  TestTrickRules r(0);
  r.SetCurrentChairTimed(2, 25);
  // About a second is far inside the 25 s turn, so chair 2 is timed out only once it is marked as
  // departed.
  clock.Advance(1001);
  EXPECT_EQ(r.IsChairTimedOut2(2), 0);
  r.SetChairDeparted(2, 1);
  EXPECT_EQ(r.IsChairTimedOut2(2), 1);
  clock.Advance(26000);  // 27001 ms: first-lead 25 s + 2 s
  EXPECT_EQ(r.IsChairTimedOut2(1), 1);
  // A second table starts its turn at the current tick and has no departed chair, so the edge can
  // be tested cleanly: 27000 ms is not over the limit, 27001 is.
  TestTrickRules fresh(0);
  fresh.SetCurrentChairTimed(2, 25);
  clock.Advance(27000);
  EXPECT_EQ(fresh.IsChairTimedOut2(1), 0);
  clock.Advance(1);
  EXPECT_EQ(fresh.IsChairTimedOut2(1), 1);
}

}  // namespace
