// Table base: players and lookers-on, chairs and turn order, teams, seat names and the
// anonymous seats shown to other players.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "rules/table_rules.h"

namespace {

// Checks who may sit at a table, what seating and leaving do to a chair, and what other players
// get to see of it. Records are passed as unique_ptr by reference: an accepted record leaves the
// caller's pointer empty and a refused one stays in it, so the tests look at the pointer as well
// as the return value. Seated players then serve as the ground for ready lists and for anonymous
// seats, whose looks are drawn once, stored for a viewer and given back on later requests.
std::unique_ptr<PlayerRecord> Player(int32_t userId, int chair, int score = 0) {
  auto p = std::make_unique<PlayerRecord>();
  p->userId = userId;
  p->chair = chair;
  p->score = score;
  return p;
}

class RulesTablePlayers : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each case starts with an empty table
  // of four chairs.
  CTableRules table{1, 2, 1, 4, 0, 0};
};

TEST_F(RulesTablePlayers, SeatingRefusals) {
  for (int c = 0; c < 4; ++c) {
    auto p = Player(100 + c, c);
    // AddPlayer returns the number of players now seated, not the chair: 1 to 4 here, and 1 again
    // further down when a lone player takes chair 3.
    EXPECT_EQ(table.AddPlayer(p), c + 1);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(table.IsTableFull(), 1);
  auto fifth = Player(200, 1);
  EXPECT_EQ(table.AddPlayer(fifth), -1);
  ASSERT_NE(fifth, nullptr);  // a refused record stays with the caller
  EXPECT_EQ(table.FindPlayer(200), nullptr);
  EXPECT_EQ(table.GetChairPlayer(1)->userId, 101);
}

TEST_F(RulesTablePlayers, OccupiedOrOutsideChairWritesNothing) {
  auto first = Player(1, 2);
  table.AddPlayer(first);
  auto same = Player(2, 2);
  EXPECT_EQ(table.AddPlayer(same), -1);
  EXPECT_EQ(table.GetPlayerCount(), 1);
  // Covers both edges of a four-chair table, the first index past the eight-chair maximum, and a
  // far value. A refusal must leave neither a count nor a findable id behind.
  for (int chair : {-1, 4, 8, 1000}) {
    auto p = Player(3, chair);
    EXPECT_EQ(table.AddPlayer(p), -1) << chair;
    EXPECT_NE(p, nullptr);
  }
  EXPECT_EQ(table.GetPlayerCount(), 1);
  EXPECT_EQ(table.IsPlayer(3), 0);
  std::unique_ptr<PlayerRecord> none;
  EXPECT_EQ(table.AddPlayer(none), -1);
}

TEST_F(RulesTablePlayers, SeatingClearsReadyAndReplacingAnIdUnseatsTheOldRecord) {
  table.SetChairFlags(1, CHAIR_FLAG_READY | CHAIR_FLAG_CONFIRMED);
  auto p = Player(7, 1);
  table.AddPlayer(p);
  // The confirmed bit set before seating survives; the ready bit does not, so a new player has to
  // become ready anew.
  EXPECT_EQ(table.GetChairFlags(1), CHAIR_FLAG_CONFIRMED);
  auto again = Player(7, 3);  // same user id, other chair
  // The count stays at 1 because a user id has one record: the old one is unseated from chair 1
  // before the new one counts.
  EXPECT_EQ(table.AddPlayer(again), 1);
  EXPECT_EQ(table.GetChairPlayer(1), nullptr);
  EXPECT_EQ(table.GetChairPlayer(3)->userId, 7);
}

TEST_F(RulesTablePlayers, RemovingPlayersAndVisitors) {
  auto p = Player(10, 0);
  table.AddPlayer(p);
  // Gives the chair some state of its own, so that the reset after the player leaves can be seen.
  table.SetChairWords(0, 0x4, 0x1);
  table.SetTeam(0, 0);
  auto v = Player(11, 0);
  v->lookOn = 1;
  EXPECT_GE(table.AddVisitor(v), 0);
  EXPECT_EQ(table.IsVisitor(11), 1);
  EXPECT_EQ(table.IsPlayer(11), 0);
  EXPECT_TRUE(table.IsUserAtChair(11, 0));
  EXPECT_EQ(table.GetPlayerCount(), 1);  // lookers-on are not players

  EXPECT_EQ(table.RemovePlayer(99), -1);
  std::unique_ptr<PlayerRecord> kept;
  // The return value is the chair that was left, so 0 is a success here and -1 is the failure. The
  // optional second argument receives the removed record; ownership passes to the caller.
  EXPECT_EQ(table.RemovePlayer(10, &kept), 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->userId, 10);
  EXPECT_EQ(table.GetChairPlayer(0), nullptr);
  EXPECT_EQ(table.GetTeam(0), -1);           // the chair was reset
  EXPECT_FALSE(table.IsUserAtChair(11, 0));  // including its attached users

  table.RemoveUser(11, true);
  EXPECT_EQ(table.IsVisitor(11), 0);
  EXPECT_EQ(table.IsTableEmpty(), 1);
  EXPECT_EQ(table.HasPlayers(), 0);
}

TEST_F(RulesTablePlayers, RemovingAVisitorKeepsTheSeatedPlayersChair) {
  auto p = Player(10, 2);
  table.AddPlayer(p);
  table.SetTeam(2, 1);
  auto v = Player(11, 2);
  v->lookOn = 1;
  table.AddVisitor(v);
  // The looker-on's chair, 2, is returned, but the chair is not reset as it is for a leaving
  // player, since player 10 still sits there.
  EXPECT_EQ(table.RemovePlayer(11), 2);
  EXPECT_EQ(table.GetChairPlayer(2)->userId, 10);
  EXPECT_EQ(table.GetTeam(2), 1);
}

TEST_F(RulesTablePlayers, ChairOrderAndValidity) {
  // Turn order runs downwards through the chair numbers and wraps: 0, 3, 2, 1. GetPrevChair is the
  // inverse, so 3 leads back to 0.
  EXPECT_EQ(table.GetNextChair(0), 3);
  EXPECT_EQ(table.GetNextChair(3), 2);
  EXPECT_EQ(table.GetPrevChair(3), 0);
  EXPECT_EQ(table.GetPrevChair(0), 1);
  EXPECT_EQ(table.IsValidChair(3), 1);
  EXPECT_EQ(table.IsValidChair(4), 0);
  EXPECT_EQ(table.IsValidChair(-1), 0);
  CTableRules big(1, 2, 1, 20, 0, 0);  // at most 8 chairs
  EXPECT_EQ(big.GetChairCount(), 8);
}

TEST_F(RulesTablePlayers, Teams) {
  EXPECT_EQ(table.CountTeams(), 1);  // all -1
  // After the reset the four chairs count as four teams, so no two of them share one.
  EXPECT_EQ(table.ResetTeams(), 4);
  EXPECT_EQ(table.CountTeams(), 4);
  table.SetTeam(0, 0);
  table.SetTeam(2, 0);
  table.SetTeam(1, 1);
  table.SetTeam(3, 1);
  EXPECT_EQ(table.CountTeams(), 2);
  EXPECT_EQ(table.CountInTeam(0), 2);
  EXPECT_EQ(table.CountNotInTeam(0), 2);
  // Going down from chair 0, chair 3 is on team 1 and is passed over; chair 2 is the first
  // partner.
  EXPECT_EQ(table.NextChairInTeam(0, 0), 2);
  EXPECT_EQ(table.NextChairNotInTeam(0, 0), 3);
  EXPECT_EQ(table.NextChairInTeam(0, 5), -1);
  EXPECT_EQ(table.IsSameTeam(0, 2), 0);  // the base compares chairs
  EXPECT_EQ(table.IsSameTeam(2, 2), 1);
  EXPECT_EQ(table.GetTeamRelation(1, 1, 7), -7);
  EXPECT_EQ(table.GetTeamRelation(0, 1, 7), 1);
  EXPECT_EQ(table.GetTeamRelation(0, 2, 7), 0);
  // 101 shared by the two chairs off chair 0's team; the first after it in turn order (3)
  // takes the remainder.
  EXPECT_EQ(table.ShareOut(0, 3, 0, 101), 51);
  // 101 / 2 leaves one over: chair 3 has 51 and chair 1 has 50, which together make the full 101.
  EXPECT_EQ(table.ShareOut(0, 1, 0, 101), 50);
  EXPECT_EQ(table.ShareOut(0, 0, 0, 101), 0);
}

TEST(RulesTableSeatNames, ChairMarks) {
  CTableRules table(1, 2, 1, 8, 0, 0);
  const char* marks[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"};
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(table.GetChairName(c), std::string("游戏玩家【") + marks[c] + "】") << c;
  }
  EXPECT_EQ(table.GetChairName(8), "游戏玩家");
  EXPECT_EQ(table.GetChairName(-1), "游戏玩家");
  // GBK bytes: "游" is D3 CE.
  const std::string name = table.GetChairName(7);
  // The comparisons above would also pass if the literals on both sides were compiled in another
  // charset, so one raw byte is pinned as well.
  EXPECT_EQ(static_cast<unsigned char>(name[0]), 0xD3);
  const char8_t* utf8 = u8"游戏玩家【辛】";
  EXPECT_EQ(plat::GbkToUtf8(name), reinterpret_cast<const char*>(utf8));
}

TEST(RulesTableReadyChairs, NeedsEveryChairConfirmedAndSeated) {
  CTableRules table(1, 2, 1, 2, 0, 0);
  for (int c = 0; c < 2; ++c) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = 50 + c;
    p->chair = c;
    p->score = 120 * (c + 1);
    p->levelIndex = c + 3;
    table.AddPlayer(p);
  }
  table.SetChairFlags(0, CHAIR_FLAG_CONFIRMED);
  ReadyChairsList out;
  // The 0x5A fill exposes any early write to the count: one unconfirmed chair must refuse the
  // whole list before it is touched.
  std::memset(&out, 0x5A, sizeof out);
  EXPECT_EQ(table.CollectReadyChairs(&out, nullptr), 0);
  EXPECT_EQ(out.count, 0x5A5A5A5A);  // nothing written
  table.SetChairFlags(1, CHAIR_FLAG_CONFIRMED);
  LevelTitleMap titles;
  LevelTitle t{1, {}};
  std::strcpy(t.title, "新手");
  // Key 4 is the levelIndex given to chair 1 (1 + 3), so the title must turn up in entry 1.
  titles[4] = t;
  EXPECT_EQ(table.CollectReadyChairs(&out, &titles), 1);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.entries[1].userId, 51);
  EXPECT_EQ(out.entries[1].score, 240);
  EXPECT_STREQ(out.entries[1].title, "新手");
}

SeatList FourSeats() {
  SeatList list;
  std::memset(&list, 0, sizeof list);
  list.seatCount = 4;
  for (int i = 0; i < 4; ++i) {
    list.present[i] = 1;
    list.seats[i].chair = i;
  }
  return list;
}

TEST(RulesTableAnonymousSeats, FieldsAndRanges) {
  plat::FakeClock clock(5000);
  CTableRules table(1, 2, 1, 4, 0, 0);
  for (int c = 0; c < 4; ++c) {
    auto p = std::make_unique<PlayerRecord>();
    p->userId = c + 1;
    p->chair = c;
    p->seedA = 3 * c;
    p->seedB = 5;
    table.AddPlayer(p);
  }
  for (int round = 0; round < 50; ++round) {
    clock.Advance(7);
    AnonSeatRecord seat;
    // A field left unwritten would keep 0x33333333 and fail the range and zero checks below.
    std::memset(&seat, 0x33, sizeof seat);
    seat.chair = round % 4;
    EXPECT_EQ(table.FillAnonymousSeat(0, &seat), 0);
    EXPECT_TRUE(seat.member == 0 || seat.member == 1);
    EXPECT_TRUE(seat.appearanceBit == 0 || seat.appearanceBit == 1);
    EXPECT_GE(seat.appearanceIndex, 0);
    EXPECT_LT(seat.appearanceIndex, 107);
    EXPECT_GE(seat.value, 10);
    EXPECT_LE(seat.value, 100);
    EXPECT_GE(seat.furtherValue, 0);
    EXPECT_LT(seat.furtherValue, 187);
    // Each appearance bit rules out one value: bit 1 never comes with 0, and bit 0 never comes
    // with 1.
    EXPECT_NE(seat.furtherValue, seat.appearanceBit == 1 ? 0 : 1);
    EXPECT_EQ(seat.thousand, 1000);
    EXPECT_EQ(seat.levelIndex, 4);  // level index of score 100
    EXPECT_EQ(seat.hundred, 100);
    for (int32_t w : seat.cleared68) EXPECT_EQ(w, 0);
    for (int32_t w : seat.cleared96) EXPECT_EQ(w, 0);
    EXPECT_EQ(std::string(seat.name), table.GetChairName(seat.chair));
  }
}

TEST(RulesTableAnonymousSeats, StableForOneViewer) {
  plat::FakeClock clock(100);
  CTableRules table(1, 2, 1, 4, 0, 0);
  SeatList list = FourSeats();
  // Three of four seats are replaced; the viewer's own seat, 1, is left out, which is why the loop
  // below skips it. The call also stores the looks that later requests must repeat.
  EXPECT_EQ(table.AnonymiseSeatList(1, &list), 3);
  for (int ask = 0; ask < 2; ++ask) {
    clock.Advance(977);  // another tick: a fresh draw would differ
    for (int c = 0; c < 4; ++c) {
      if (c == 1) continue;
      AnonSeatRecord seat{};
      seat.chair = c;
      table.FillAnonymousSeatForViewer(1, &seat);
      EXPECT_EQ(seat.appearanceBit, list.seats[c].appearanceBit) << c;
      EXPECT_EQ(seat.appearanceIndex, list.seats[c].appearanceIndex) << c;
      EXPECT_EQ(seat.furtherValue, list.seats[c].furtherValue) << c;
    }
  }
}

TEST(RulesTableAnonymousSeats, OutsideSeatCountsAndChairsAreIgnored) {
  CTableRules table(1, 2, 1, 4, 0, 0);
  SeatList list = FourSeats();
  list.seatCount = 1000;           // more seats than the list holds
  list.seats[2].chair = 77;        // a chair outside the table
  table.StoreSeatLooks(9, &list);  // a viewer outside the table
  table.StoreSeatLooks(0, &list);
  AnonSeatRecord seat{};
  seat.chair = 77;
  // Chair 77 has no mark, so the name falls back to the plain one, as GetChairName does for 8 and
  // -1.
  table.FillAnonymousSeatForViewer(0, &seat);
  EXPECT_EQ(std::string(seat.name), "游戏玩家");
}

TEST(RulesTableSeatNames, StoreSkipsAbsentSeats) {
  CTableRules table(1, 2, 1, 4, 0, 0);
  SeatList list = FourSeats();
  list.present[1] = 0;
  std::strcpy(list.seats[0].name, "甲方");
  std::strcpy(list.seats[2].name, "丙方");
  // With no terminator in the field, the copy has to stop at the field's 32 bytes.
  std::memset(list.seats[3].name, 'z', sizeof list.seats[3].name);  // not terminated
  table.StoreSeatNames(&list);
  EXPECT_EQ(table.GetStoredSeatName(0), "甲方");
  // Names are packed in order of the present seats, not kept by seat number: with seat 1 absent,
  // seats 0, 2 and 3 fill slots 0, 1 and 2.
  EXPECT_EQ(table.GetStoredSeatName(1), "丙方");
  EXPECT_EQ(table.GetStoredSeatName(2), std::string(32, 'z'));
  EXPECT_EQ(table.GetStoredSeatName(3), "");
  EXPECT_EQ(table.GetStoredSeatName(9), "");
}

}  // namespace
