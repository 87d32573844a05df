// Trick layer object: construction, resets, per-room throw times, start, and the table-info
// and result records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/ini/ini.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"
#include "rules/room_settings.h"
#include "rules/tests/support/trick_test_rules.h"

namespace {

using namespace rulestest;

// Points the rules at a settings file of the test's choosing; the throw times are then read
// through the normal path.
class IniRules : public TestTrickRules {
 public:
  explicit IniRules(std::string path) : path_(std::move(path)) {}
  std::string GetIniPath() override { return path_; }

 private:
  std::string path_;
};

// The settings cache outlives a single rules object, so it is cleared before and after each test;
// otherwise values read in one test could answer in the next. The fake clock decides when a cached
// read grows old. Members are built in the order declared, so dir_ has to stand before path_,
// which is made from it.
class RulesThrowTimes : public ::testing::Test {
 protected:
  void SetUp() override { ClearRoomSettingsCache(); }
  void TearDown() override { ClearRoomSettingsCache(); }
  plat::FakeClock clock_{1000};
  testsupport::TempProgramDir dir_;
  std::string path_ = dir_.Path("VeMoSvr.ini").string();
};

TEST_F(RulesThrowTimes, LeadTimeUntilTheSettingsAreRead) {
  TestTrickRules r;  // no settings file
  // Two defaults are at work: 25 seconds hold until settings are read, and 30 come from a read
  // that finds no value. Game 0 skips the read, so 25 stays.
  EXPECT_EQ(r.GetFirstLeadTime(), 25);
  EXPECT_EQ(r.GetLaterLeadTime(), 25);
  r.ReadThrowTimes();  // game 0: nothing read
  EXPECT_EQ(r.GetFirstLeadTime(), 25);
  r.gameNumber_ = 1;
  r.ReadThrowTimes();
  EXPECT_EQ(r.GetFirstLeadTime(), 30);
  EXPECT_EQ(r.GetLaterLeadTime(), 30);
}

TEST_F(RulesThrowTimes, PerRoomValuesAreCachedAndReadAgainAfterASecond) {
  // The values are stored under the key -1, which is where these rules look them up as built here.
  ASSERT_TRUE(plat::WritePrivateProfileString("FirstThrowTime", "-1", "18", path_));
  ASSERT_TRUE(plat::WritePrivateProfileString("OtherThrowTime", "-1", "12", path_));
  IniRules first(path_);
  first.gameNumber_ = 1;
  first.ReadThrowTimes();
  EXPECT_EQ(first.GetFirstLeadTime(), 18);
  EXPECT_EQ(first.GetLaterLeadTime(), 12);

  ASSERT_TRUE(plat::WritePrivateProfileString("FirstThrowTime", "-1", "40", path_));
  // The cache belongs to the path and not to the object: a new rules object still gets 18 although
  // the file already says 40, because the clock has not moved.
  IniRules second(path_);  // built later, e.g. on the stack
  second.gameNumber_ = 1;
  second.ReadThrowTimes();
  EXPECT_EQ(second.GetFirstLeadTime(), 18);  // from the cache

  ClearRoomSettingsCache();
  second.ReadThrowTimes();
  EXPECT_EQ(second.GetFirstLeadTime(), 40);

  ASSERT_TRUE(plat::WritePrivateProfileString("FirstThrowTime", "-1", "41", path_));
  // At 999 ms the old value still answers; the read at 1000 ms goes back to the file. Moving the
  // clock in two parts fixes that edge exactly.
  clock_.Advance(999);
  second.ReadThrowTimes();
  EXPECT_EQ(second.GetFirstLeadTime(), 40);
  clock_.Advance(1);
  second.ReadThrowTimes();
  EXPECT_EQ(second.GetFirstLeadTime(), 41);

  std::filesystem::remove(path_);
  // No time has passed since the last read, so without this clear the cache could still answer 41
  // for the removed file.
  ClearRoomSettingsCache();
  IniRules missing(path_);
  missing.gameNumber_ = 1;
  missing.ReadThrowTimes();
  EXPECT_EQ(missing.GetFirstLeadTime(), 30);
  EXPECT_EQ(missing.GetLaterLeadTime(), 30);
}

// A held read that says it is current is exactly what the cache would answer, through edits,
// clears, reads of another file and the clock passing or wrapping.
TEST_F(RulesThrowTimes, ACurrentReadIsTheCachesAnswer) {
  const std::string paths[2] = {path_, dir_.Path("Other.ini").string()};
  // The clock starts at 1000, so this puts it 19001 ms before the 32-bit tick count returns to
  // zero. About five steps in eight advance it by some 200 ms on average, so the wrap comes early
  // in the run and most steps follow it.
  clock_.Advance(0xFFFFFFFFu - 20000);  // wraps during the run
  // The fixed seed, together with an engine whose output the standard defines, gives the same
  // sequence on each run, so a failing step number can be reproduced.
  std::mt19937 random(26);
  RoomSettings held[2] = {LoadRoomSettings(paths[0]), LoadRoomSettings(paths[1])};
  int current = 0, stale = 0;
  for (int step = 0; step < 4000; ++step) {
    const int p = static_cast<int>(random() % 2);
    switch (random() % 8) {
      case 0:
        // Values stay between 1 and 50, inside the accepted range, and change with the step, so an
        // outdated read usually differs from the file.
        ASSERT_TRUE(plat::WritePrivateProfileString("FirstThrowTime", "-1",
                                                    std::to_string(step % 50 + 1), paths[p]));
        break;
      case 1:
        // A clear happens in about one step of 64. If it came more often, few held reads would
        // live long enough to age by the clock.
        if (random() % 8 == 0) ClearRoomSettingsCache();
        break;
      case 2:
        held[p] = LoadRoomSettings(paths[p]);
        break;
      default:
        clock_.Advance(random() % 400);
    }
    // One tick value serves both questions, so IsCurrent and the cache judge the same moment.
    const uint32_t now = plat::GetTickCount();
    for (int q = 0; q < 2; ++q) {
      // The promise goes one way only: a read that is not current may or may not match the cache,
      // so it is counted and not compared.
      if (!held[q].IsCurrent(now)) {
        ++stale;
        continue;
      }
      ++current;
      ASSERT_TRUE(LoadRoomSettings(paths[q], now).IsSameRead(held[q])) << step;
    }
  }
  // Of the 8000 checks, both outcomes must be common. Without these bounds an IsCurrent that keeps
  // answering false would pass the loop without a single comparison.
  EXPECT_GT(current, 500);
  EXPECT_GT(stale, 500);
  // Settings that were built without a read are not current, even at tick 0.
  EXPECT_FALSE(RoomSettings().IsCurrent(0));
  EXPECT_FALSE(LoadRoomSettings("").IsCurrent(plat::GetTickCount()));
}

// No throw time from the file reaches the turn arithmetic unchecked: not positive or no number
// gives the default, more than an hour is an hour.
TEST_F(RulesThrowTimes, HostileValuesGiveSaneTurnLimits) {
  // 3600 is the last value taken as it is, and 3601 falls back to it. 4294967 is chosen because
  // its milliseconds, 4294967000, just fit in 32 bits, and the extra second added to a turn limit
  // would overflow them. 4294967295 has the bit pattern of -1 and gives the default as -1 does.
  const struct {
    const char* value;
    int seconds;
  } cases[] = {
      {"18", 18},        {"3600", 3600},       {"3601", 3600},
      {"4294967", 3600}, {"2147483647", 3600}, {"99999999999", 3600},
      {"-1", 30},        {"-2147483648", 30},  {"4294967295", 30},
      {"0", 30},         {"abc", 30},          {"", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(plat::WritePrivateProfileString("FirstThrowTime", "-1", c.value, path_));
    ASSERT_TRUE(plat::WritePrivateProfileString("OtherThrowTime", "-1", c.value, path_));
    // Each row rewrites the same file, so the cached values of the row before have to go first.
    ClearRoomSettingsCache();
    IniRules r(path_);
    r.gameNumber_ = 1;
    r.ReadThrowTimes();
    EXPECT_EQ(r.GetFirstLeadTime(), c.seconds);
    EXPECT_EQ(r.GetLaterLeadTime(), c.seconds);
    r.FinishBury(nullptr);  // the banker's first lead
    // The turn limit is one second longer than the throw time: 18 seconds give 19000 ms.
    EXPECT_EQ(r.GetTurnLimit(), (c.seconds + 1) * 1000u);
    // The chair times out only once a further second on top of the limit has been passed. For 18
    // seconds, 20000 ms is still in time and 20001 ms is late.
    clock_.Advance(c.seconds * 1000 + 2000);
    EXPECT_EQ(r.IsChairTimedOut2(1), 0);
    clock_.Advance(1);
    EXPECT_EQ(r.IsChairTimedOut2(1), 1);
  }
}

// Parameters out of range are pulled to the nearest limit instead of being refused, so the object
// stays usable. The index length of 64 is also the size of the count arrays these tests hand to
// the rules.
TEST(RulesTrickObject, ConstructionClampsParameters) {
  TrickRulesParams p = TestParams(0);
  p.rowWidth = 0;  // the kit's value: the index function's 14 is used
  p.decks = 99;
  p.bottomCount = 100;
  p.indexLength = 500;
  CTrickRules r(p);
  EXPECT_EQ(r.GetRowWidth(), 14);
  EXPECT_EQ(r.GetDecks(), 15);
  EXPECT_EQ(r.GetBottomCount(), 32);
  EXPECT_EQ(r.GetIndexLength(), 64);
  CTrickRules kit(TrickRulesParams::Kit());
  EXPECT_EQ(kit.GetCardCount(), 324);
  EXPECT_EQ(kit.GetChairCount(), 8);
  EXPECT_EQ(kit.GetMinTractor(2), 0);
  EXPECT_EQ(kit.GetCardIndex(5), 6);  // suit 0, value card + 1
}

TEST(RulesTrickObject, ResetsAndStart) {
  plat::FakeClock clock(1);
  TestTrickRules r;
  // The four chairs are filled before StartGame, which is expected to return START_OK with them
  // seated.
  for (int c = 0; c < 4; ++c) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = c + 1;
    p->chair = c;
    r.AddPlayer(p);
  }
  int failed = -1;
  EXPECT_EQ(r.StartGame(&failed, StartGameArgs{}), START_OK);
  EXPECT_EQ(r.GetTrump(), 3);
  EXPECT_EQ(r.GetCurrentLevel(), 1);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(r.GetChairLevel(c), 1) << c;  // all 8, 4 chairs or not
  EXPECT_EQ(r.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);

  // A chair level, a hand count and a bottom card are changed here so that each reset below has
  // something to clear or to keep.
  r.SetChairLevel(2, 9);
  r.hands_[1][5] = 2;
  r.GetBottomCards()[0] = 17;
  r.Reset(0);
  EXPECT_EQ(r.GetChairLevel(2), 9);  // levels survive
  EXPECT_EQ(r.GetHandCount(1), 0);   // the deal does not
  EXPECT_EQ(r.GetBottomCards()[0], -1);
  EXPECT_EQ(r.GetBidValue(), 100);
  EXPECT_EQ(r.GetLastCaller(), -1);
  EXPECT_EQ(r.GetPlayerCount(), 4);
  // ResetGame also drops the trump, but a chair's level still carries over to the next game.
  r.ResetGame();
  EXPECT_EQ(r.GetChairLevel(2), 9);
  EXPECT_EQ(r.GetTrump(), 0);
  // Reset(1) is the full one: players leave and levels fall to 0, not to the 1 that a start gives.
  r.Reset(1);
  EXPECT_EQ(r.GetChairLevel(2), 0);
  EXPECT_EQ(r.GetPlayerCount(), 0);
}

TEST(RulesTrickObject, ContinueTakesTheNextBankersLevel) {
  plat::FakeClock clock(1);
  TestTrickRules r;
  // The level played comes from the chair that will hold the bank. The 7 is set on chair 1, the
  // one named in the result, so a level taken from another chair would show.
  r.SetChairLevel(1, 7);
  TrickResult result{};
  result.nextBanker = 1;
  r.ContinueGame(&result.base, 0);
  EXPECT_EQ(r.GetCurrentLevel(), 7);
  EXPECT_EQ(r.GetTrump(), 3);
}

TEST(RulesTrickObject, TableInfoLayout) {
  TestTrickRules r;
  // The filler 0xAB tells written bytes from untouched ones: zeros up to offset 1095 must have
  // been written, and the byte at 1096 must be left alone. A buffer one byte short gives 0.
  std::vector<uint8_t> buffer(1200, 0xAB);
  EXPECT_EQ(r.GetTableInfoSize(), 1096);
  EXPECT_EQ(r.BuildTableInfo(buffer.data(), 1095), 0);
  EXPECT_EQ(r.BuildTableInfo(buffer.data(), buffer.size()), 1096);
  int32_t chairs;
  // Copying the bytes avoids reading an integer through a pointer that may be misaligned.
  std::memcpy(&chairs, buffer.data() + 8, 4);
  EXPECT_EQ(chairs, 4);
  for (int i = 88; i < 1096; ++i) ASSERT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(buffer[1096], 0xAB);
  // The table state of this layer is empty: zero-filled, size 0.
  EXPECT_EQ(r.GetTableStateSize(), 0);
  // The size is 0, yet the whole buffer passed in is cleared, so a caller does not send old bytes.
  std::vector<uint8_t> state(64, 0x11);
  r.BuildTableState(state.data(), state.size(), 0, 0);
  for (uint8_t b : state) EXPECT_EQ(b, 0);
}

// Replaces the parts of the result that would need a played game, with a fixed point total, a pair
// as the last winning play and a simple multiplier, so that BuildResult can be checked alone.
class ResultRules : public TestTrickRules {
 public:
  int catchers = 0;
  int GetCatchersPoints() override { return catchers; }
  int GetLastWinnerCards(CardId* out) override {
    out[0] = Card(0, 1);
    out[1] = Card(0, 1, 1);
    return 2;
  }
  // Counts over kPlayGroupCards entries although GetLastWinnerCards writes two. The expected
  // multiplier of 4 therefore needs the rest of the array to hold negative values.
  int GetBottomMultiplier(const CardId* cards) override {
    return 2 * CountNonNegative(cards, kPlayGroupCards);
  }
};

TEST(RulesTrickResultRecord, BottomCaughtByTheCatchers) {
  plat::FakeClock clock(1);
  ResultRules r;
  for (int c = 0; c < 4; ++c) r.SetChairLevel(c, 1);
  r.banker_ = 0;
  r.AssignTeams();
  // Whoever is the current chair at the end took the last trick, and its team decides whether the
  // bottom cards count.
  r.currentChair_ = 1;  // the last trick went to a catcher
  r.catchers = 60;
  r.GetBottomCards()[0] = Card(0, VALUE_KING);
  r.GetBottomCards()[1] = Card(1, VALUE_FIVE);
  std::vector<uint8_t> buffer(700, 0xEE);
  EXPECT_EQ(r.GetResultSize(), 652);
  EXPECT_EQ(r.BuildResult(buffer.data(), 651, 0, 0), 0);
  ASSERT_EQ(r.BuildResult(buffer.data(), buffer.size(), 0, 0), 1);
  // Reading by byte offset pins the record's layout, so a field that moves or changes size fails
  // here. The bottom cards fill 32 slots of 4 bytes from 480 to 608, and the 8 levels run from 612
  // to 644.
  auto word = [&](int offset) {
    int32_t v;
    std::memcpy(&v, buffer.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(word(468), 1);
  EXPECT_EQ(word(472), 4);            // 2 x the two cards of the winning play
  EXPECT_EQ(word(476), 15);           // king and five
  EXPECT_EQ(word(464), 60 + 15 * 4);  // 120: the catchers took the bank
  EXPECT_EQ(word(480), Card(0, VALUE_KING));
  EXPECT_EQ(word(480 + 4 * 8), -1);
  EXPECT_EQ(word(608), 0);
  EXPECT_EQ(word(644), 3);          // catchers won: the next chair off the banker's team
  EXPECT_EQ(word(612 + 4 * 3), 5);  // catchers raised by (120 - 80) / 10 = 4 steps
  EXPECT_EQ(word(56 + 4 * 1), 5);   // units of a catcher: (120 - 80) / 10 + 1
  EXPECT_EQ(word(56), -5);
  EXPECT_EQ(word(52), 0);  // next banker is off the banker's team
  EXPECT_EQ(buffer[652], 0xEE);
}

TEST(RulesTrickResultRecord, BankerTeamTookTheLastTrick) {
  plat::FakeClock clock(1);
  ResultRules r;
  for (int c = 0; c < 4; ++c) r.SetChairLevel(c, 1);
  r.banker_ = 1;
  r.AssignTeams();
  // Chair 3 plays with banker 1, so the king left in the bottom adds nothing to the 35 points. The
  // banker's side then lacks 45, which rounds up to 5 steps and 5 units.
  r.currentChair_ = 3;  // the banker's partner
  r.catchers = 35;
  r.GetBottomCards()[0] = Card(0, VALUE_KING);
  std::vector<uint8_t> buffer(652);
  ASSERT_EQ(r.BuildResult(buffer.data(), buffer.size(), 0, 0), 1);
  TrickResult result;
  // The copy takes sizeof result bytes, so the buffer of 652 has to be at least as large as the
  // struct.
  std::memcpy(&result, buffer.data(), sizeof result);
  EXPECT_EQ(result.bottomCaught, 0);
  EXPECT_EQ(result.bottomMultiplier, 0);
  EXPECT_EQ(result.bottomPoints, 0);
  EXPECT_EQ(result.catchersPoints, 35);  // unchanged
  EXPECT_EQ(result.nextBanker, 3);       // the banker's partner
  EXPECT_EQ(result.levels[1], 6);        // 1 + 5 steps
  EXPECT_EQ(result.levels[3], 6);
  EXPECT_EQ(result.levels[0], 1);
  EXPECT_EQ(result.base.units[1], 5);
  EXPECT_EQ(result.base.nextBankerOnBankerTeam, 1);
}

TEST(RulesTrickObject, InputEventCodes) {
  TestTrickRules r;
  struct Row {
    int code, expected;
  };
  // Two runs are accepted, with a gap of 19840333 and 19840334 between them. The rows sit on the
  // ends of both runs and just outside them.
  const Row rows[] = {{19840323, 0}, {19840324, 1}, {19840332, 1}, {19840333, 0},
                      {19840334, 0}, {19840335, 1}, {19840341, 1}, {19840342, 0}};
  for (const Row& row : rows) EXPECT_EQ(r.IsInputEventCode(row.code), row.expected) << row.code;
}

TEST(RulesTrickObject, PlaySuitOfMixedAndSingleSuitLists) {
  TestTrickRules r;
  // The list ends with an empty slot, which is skipped and does not make the list mixed.
  const CardId hearts[] = {Card(2, 3), Card(2, 9), -1};
  EXPECT_EQ(r.GetPlaySuit(hearts, 3, 3, 5), 2);
  const CardId withTrump[] = {Card(2, 3), Card(0, 5), Card(3, 7)};  // the five is a level card
  EXPECT_EQ(r.GetPlaySuit(withTrump, 3, 3, 5), 2);                  // mixed: the first card's suit
  // A level card of another suit, a joker and a card of suit 3 all count as trump, so the list has
  // one suit, the trump suit 3.
  const CardId trumps[] = {Card(1, 5), 104, Card(3, 2)};
  EXPECT_EQ(r.GetPlaySuit(trumps, 3, 3, 5), 3);
  const CardId none[] = {-1};
  EXPECT_EQ(r.GetPlaySuit(none, 1, 3, 5), -1);
}

TEST(RulesTrickObject, ShuffleDrawsAPermutation) {
  class Shuffler : public TestTrickRules {
   public:
    std::vector<int32_t> seen;
    // Keeps a copy of the drawn order and passes it on, so the real shuffle still runs and its
    // return value reaches the test.
    int ApplyShuffle(const std::vector<int32_t>& order) override {
      seen = order;
      return CTrickRules::ApplyShuffle(order);
    }
  } r;
  EXPECT_EQ(r.ShuffleDeck(), 108);
  // Once sorted, a permutation of 108 cards reads 0 to 107; a repeated or lost card would shift an
  // entry.
  std::vector<int32_t> sorted = r.seen;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 108; ++i) EXPECT_EQ(sorted[i], i);
}

}  // namespace
