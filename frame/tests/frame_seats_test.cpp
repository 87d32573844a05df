// The application's table state: loading the hall's table data and the server's seat
// notifications, the user lookups, results, penalties, silver, names and the match ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/records/replay_records.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/text/dbcs.h"

namespace {

// The command line in Launch spells out the same 1001, 5 and 2 as literal text, so a change to one
// of these constants has to be made there as well.
constexpr int kOwnId = 1001;
constexpr int kOwnTable = 5;
constexpr int kOwnChair = 2;

// The own player 1001 at table 5, chair 2, seated or watching.
void Launch(TestApp& app, int look_on = 0) {
  // The ninth field is the look-on flag: 0 launches the player as seated, 1 as a spectator.
  // LoadEnterData later checks the own record of the table data against it.
  app.SetCommandLine("7|host|11|22|33|1001|5|2|" + std::to_string(look_on) + "|0");
  // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only in
  // a function returning void. That is why Launch fills an app passed in instead of returning one.
  ASSERT_TRUE(app.ParseHallCommandLine());
  // Table and chair are set directly, so tests that never load table data still start from known
  // values and can check that refused data left them alone.
  app.SetTableNO(kOwnTable);
  app.SetChairNO(kOwnChair);
}

// Forces the match branch through the virtual call, so the match tests need no room data to switch
// the mode on.
class MatchApp : public TestApp {
 public:
  int IsMatchMode() override { return 1; }
};

// The record starts zeroed, so each field a test does not name is 0. That makes whole-record
// memcmp checks and comparisons with 0 meaningful.
SeatRecord Player(int user_id, int chair, int status = 0, int look_on = 0) {
  SeatRecord r{};
  r.userId = user_id;
  r.chair = chair;
  r.status = status;
  r.lookOn = look_on;
  r.tableNo = kOwnTable;
  // The "p" prefix marks a name that came from a seat record; Net uses "n". Tests tell by the
  // letter which source a seat's name was taken from.
  plat::CopyField(r.name, sizeof r.name, "p" + std::to_string(user_id));
  return r;
}

// Writes the raw bytes of a value at an offset, growing the buffer with zeros when it is too short
// and never shrinking it. Going through memcpy allows unaligned offsets, but T has to be trivially
// copyable.
template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, const T& value) {
  if (bytes.size() < offset + sizeof value) bytes.resize(offset + sizeof value, 0);
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The int32_t parameter fixes the width at four bytes whatever integer type the caller has. A
// direct Put of a wider value would spill into the next field.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  Put(bytes, offset, value);
}

// Table data of the hall. The counts announced default to the records given.
struct TableDataBuilder {
  // Bytes() works on a copy of this block and overwrites roomId and hasNameList there, so values a
  // test sets for those two are lost. Other fields, such as roomType and roomOptions, go through
  // unchanged.
  HallRoomInfo room{};
  std::vector<SeatRecord> players;
  std::vector<SeatRecord> lookOns;
  // Not owned: the text has to stay alive until Bytes() has run. Null leaves out the whole name
  // block and clears hasNameList.
  const char* names = nullptr;  // the '|' list, when given
  // A negative value means "use the size of the vector". A value of 0 or more is written as it is,
  // which lets a test announce more records than the payload carries.
  int announcedPlayers = -1;
  int announcedLookOns = -1;

  // Builds the payload: room block at 0, table block of 176 bytes at 444, then records of 320
  // bytes from 620 on, players before spectators, and last an optional name block of 360 bytes.
  // Two players, one spectator and names give 620 + 3 * 320 + 360 = 1940 bytes.
  std::vector<uint8_t> Bytes() const {
    HallRoomInfo r = room;
    r.roomId = 31;
    r.hasNameList = names != nullptr;
    HallTableInfo table{};
    table.tableNo = kOwnTable;
    table.playerCount = announcedPlayers >= 0 ? announcedPlayers : int(players.size());
    table.lookOnCount = announcedLookOns >= 0 ? announcedLookOns : int(lookOns.size());
    std::vector<uint8_t> bytes;
    Put(bytes, 0, r);
    Put(bytes, 444, table);
    size_t at = 444 + 176;
    // One running offset serves both lists, so the spectators start right after the last player.
    // The reader can find them only through the player count in the table block.
    for (const std::vector<SeatRecord>* part : {&players, &lookOns}) {
      for (const SeatRecord& p : *part) {
        Put(bytes, at, p);
        at += 320;
      }
    }
    if (names != nullptr) {
      // The block has its full 360 bytes even for a short list, and the zeros end the text, since
      // strlen leaves the terminator out of the copy. The list therefore has to be shorter than
      // 360 bytes.
      bytes.resize(at + 360, 0);
      std::memcpy(bytes.data() + at, names, std::strlen(names));
    }
    return bytes;
  }
};

// The payload is destroyed on return, so whatever a test reads from the app afterwards has to have
// been copied out of it.
bool Load(TestApp& app, const TableDataBuilder& b) {
  const std::vector<uint8_t> bytes = b.Bytes();
  return app.LoadEnterData(bytes.data(), bytes.size());
}

// Lists the user ids in chair order, with 0 for an empty chair. One comparison thus shows both who
// sits where and that no other chair was filled.
std::vector<int> SeatIds(const TestApp& app) {
  std::vector<int> ids;
  for (int c = 0; c < kSeatCount; ++c) ids.push_back(app.GetSeatUserID(c));
  return ids;
}

// Counts the recorded messages of one type. Tests compare with an exact number, so a message sent
// twice fails as surely as one not sent.
int Count(const RecordingPanel* panel, int type) {
  const std::vector<int> types = panel->Types();
  return int(std::count(types.begin(), types.end(), type));
}

// ---- LoadEnterData ----

TEST(LoadEnterDataTest, LoadsRoomSeatsSpectatorsAndNames) {
  TestApp app;
  Launch(app);
  TableDataBuilder b;
  b.room.roomType = ROOMTYPE_SILVER;
  b.players = {Player(2000, 0), Player(kOwnId, kOwnChair), Player(2003, 3)};
  // The spectators watch chairs 0 and 3 but are expected at list positions 0 and 1. The spectator
  // list is filled in payload order, and the chair in the record does not choose the slot.
  b.lookOns = {Player(3000, 0, 0, 1), Player(3001, 3, 0, 1)};
  b.names = "新手|学徒|高手";
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(app.GetRoomID(), 31);
  EXPECT_TRUE(app.IsSilverRoom());
  EXPECT_EQ(app.GetPlayerCount(), 3);
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, 0, kOwnId, 2003, 0, 0, 0, 0}));
  EXPECT_EQ(app.LookOn(0).userId, 3000);
  EXPECT_EQ(app.LookOn(1).userId, 3001);
  EXPECT_EQ(app.LookOn(2).userId, 0);
  EXPECT_EQ(app.GetExtraString(0), "新手");
  EXPECT_EQ(app.GetExtraString(2), "高手");
  EXPECT_EQ(app.GetExtraString(3), "");
}

// A load succeeds only if the list that fits the launch flag, players for 0 and spectators for 1,
// holds the own id at the launch chair. The right id on another chair or in the other list is
// refused.
TEST(LoadEnterDataTest, OwnRecordMustMatchTheLaunchRecord) {
  struct Case {
    const char* what;
    int look_on;  // of the launch record
    std::vector<SeatRecord> players, lookOns;
    bool ok;
  };
  const Case cases[] = {
      {"seated on the own chair", 0, {Player(kOwnId, kOwnChair)}, {}, true},
      {"seated on another chair", 0, {Player(kOwnId, 1)}, {}, false},
      {"no own record", 0, {Player(2000, kOwnChair)}, {}, false},
      {"watching the own chair",
       1,
       {Player(2000, kOwnChair)},
       {Player(kOwnId, kOwnChair, 0, 1)},
       true},
      {"watching another chair", 1, {}, {Player(kOwnId, 0, 0, 1)}, false},
      {"seated, launched as a spectator", 1, {Player(kOwnId, kOwnChair)}, {}, false},
      {"watching, launched seated", 0, {}, {Player(kOwnId, kOwnChair, 0, 1)}, false},
  };
  // Each case gets a new app, so seats left by an accepted load cannot make a later case pass.
  for (const Case& c : cases) {
    TestApp app;
    Launch(app, c.look_on);
    TableDataBuilder b;
    b.players = c.players;
    b.lookOns = c.lookOns;
    EXPECT_EQ(Load(app, b), c.ok) << c.what;
  }
}

// Both players carry the dropped status, but the one on the own chair stays in all three cases.
// Player 2003 is removed only when the random option is set without the no-exit-request option,
// and the player count then falls from 2 to 1.
TEST(LoadEnterDataTest, RandomRoomDropsStatus12PlayersOnOtherChairs) {
  struct Case {
    int options;
    std::vector<int> seats;
    int count;
  };
  const Case cases[] = {
      {ROOMOPT_RANDOM, {0, 0, kOwnId, 0, 0, 0, 0, 0}, 1},
      {ROOMOPT_RANDOM | ROOMOPT_NO_EXIT_REQUEST, {0, 0, kOwnId, 2003, 0, 0, 0, 0}, 2},
      {0, {0, 0, kOwnId, 2003, 0, 0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    TableDataBuilder b;
    b.room.roomOptions = c.options;
    b.players = {Player(kOwnId, kOwnChair, SEAT_STATUS_DROPPED),
                 Player(2003, 3, SEAT_STATUS_DROPPED)};
    EXPECT_TRUE(Load(app, b)) << c.options;
    EXPECT_EQ(SeatIds(app), c.seats) << c.options;
    EXPECT_EQ(app.GetPlayerCount(), c.count) << c.options;
  }
}

// The empty third piece ends the list. "three" and "four" are neither moved up to index 2 nor
// stored at their own indexes 3 and 4.
TEST(LoadEnterDataTest, NameListStopsAtTheFirstEmptyPiece) {
  TestApp app;
  Launch(app);
  TableDataBuilder b;
  b.players = {Player(kOwnId, kOwnChair)};
  b.names = "zero|one||three|four";
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(app.GetExtraString(0), "zero");
  EXPECT_EQ(app.GetExtraString(1), "one");
  EXPECT_EQ(app.GetExtraString(2), "");
  EXPECT_EQ(app.GetExtraString(3), "");
  EXPECT_EQ(app.GetExtraString(4), "");
}

// Valid chairs are 0 to 7. Records for chairs 8 and -1 are dropped one by one while the load still
// succeeds, and the player count becomes the 2 seated players, not the 4 announced.
TEST(LoadEnterDataTest, ChairsOutsideTheTableAreSkipped) {
  TestApp app;
  Launch(app);
  TableDataBuilder b;
  b.players = {Player(2000, 8), Player(kOwnId, kOwnChair), Player(2001, -1), Player(2007, 7)};
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(SeatIds(app), (std::vector<int>{0, 0, kOwnId, 0, 0, 0, 0, 2007}));
  EXPECT_EQ(app.GetPlayerCount(), 2);
  EXPECT_EQ(app.FindUser(2000), nullptr);
  EXPECT_EQ(app.FindUser(2001), nullptr);
}

TEST(LoadEnterDataTest, AtMost64SpectatorsAreKept) {
  TestApp app;
  Launch(app);
  TableDataBuilder b;
  b.players = {Player(kOwnId, kOwnChair)};
  for (int i = 0; i < 70; ++i) b.lookOns.push_back(Player(5000 + i, 0, 0, 1));
  // The list starts at 620 + 71 * 320 = 23340, behind the one player and all 70 spectators. A
  // reader that stepped over just the 64 kept spectators would look at 21420, inside a spectator
  // record.
  b.names = "after";
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(app.LookOn(63).userId, 5063);
  EXPECT_EQ(app.FindUser(5064), nullptr);
  EXPECT_EQ(app.GetExtraString(0), "after");  // the list still follows all 70 records
}

// The length is checked against everything announced before any state is written. A reader that
// stored blocks as it went would leave a room id or seats behind in some of these cases.
TEST(LoadEnterDataTest, ShortPayloadIsRefusedAndChangesNothing) {
  TableDataBuilder b;
  b.players = {Player(kOwnId, kOwnChair), Player(2003, 3)};
  b.lookOns = {Player(3000, 0, 0, 1)};
  b.names = "a|b";
  const std::vector<uint8_t> full = b.Bytes();
  TableDataBuilder more = b;
  // The payload still has 1940 bytes, but four records and the names need 2260. The name block is
  // longer than a record, so it could pass for the missing spectator; only counting the names in
  // as well shows the shortage.
  more.announcedLookOns = 2;  // announces a record that is not there
  const std::vector<uint8_t> over = more.Bytes();
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;
    size_t length;
  };
  const Case cases[] = {
      {"one byte of the name list missing", &full, full.size() - 1},
      {"no name list", &full, full.size() - 360},
      {"a spectator cut", &full, 444 + 176 + 2 * 320 + 319},
      {"a player cut", &full, 444 + 176 + 320 + 100},
      {"only the room block", &full, 444},
      {"part of the room block", &full, 100},
      {"a spectator more announced", &over, over.size()},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    EXPECT_FALSE(app.LoadEnterData(c.bytes->data(), c.length)) << c.what;
    // The four checks cover the room, the seats, the spectators and the names, so a partial load
    // is noticed whichever part was written first.
    EXPECT_EQ(app.GetRoomID(), 0) << c.what;
    EXPECT_EQ(app.FindUser(kOwnId), nullptr) << c.what;
    EXPECT_EQ(app.FindUser(3000), nullptr) << c.what;
    EXPECT_EQ(app.GetExtraString(0), "") << c.what;
  }
  // The counterpart to the cases above: the same bytes at full length do load, so the refusals
  // come from the length and not from the content.
  TestApp app;
  Launch(app);
  EXPECT_TRUE(app.LoadEnterData(full.data(), full.size()));
}

// ---- Lookups ----

class LookupTest : public ::testing::Test {
 protected:
  // Fills seats and spectators directly, so the lookups are tested without LoadEnterData. Users
  // 2001 and 2003 appear in both lists with different flags, chairs or view flags, which shows the
  // list each lookup reads.
  void SetUp() override {
    Launch(app);
    app.Seat(1) = Player(2001, 1);
    app.Seat(1).flags = SEATFLAG_MEMBER;
    app.Seat(1).viewFlag = 7;
    plat::CopyField(app.Seat(1).secondName, sizeof app.Seat(1).secondName, "二");
    app.Seat(3) = Player(2003, 3);
    app.Seat(3).flags = SEATFLAG_ADMIN;
    // 2001 also watches; its spectator record has other flags and chair.
    app.LookOn(4) = Player(2001, 3, 0, 1);
    app.LookOn(4).flags = SEATFLAG_ADMIN;
    app.LookOn(4).viewFlag = 9;
    // 2003 also watches, without the admin bit there.
    app.LookOn(5) = Player(2003, 0, 0, 1);
    // The spectators sit at positions 4, 5 and 9 with empty slots before and between them, so a
    // search that stopped at the first empty slot would miss user 3000.
    app.LookOn(9) = Player(3000, 0, 0, 1);
    app.LookOn(9).viewFlag = 4;
  }
  TestApp app;
};

TEST_F(LookupTest, SeatsComeBeforeSpectators) {
  ASSERT_NE(app.FindUser(2001), nullptr);
  EXPECT_EQ(app.FindUser(2001), &app.Seat(1));
  EXPECT_EQ(app.FindUser(3000), &app.LookOn(9));
  EXPECT_EQ(app.FindUser(4444), nullptr);
  // Id 0 marks an empty record. Without a special case, the search would match the first unused
  // seat and report it as a user.
  EXPECT_EQ(app.FindUser(0), nullptr);

  // For a user in both lists the seat decides the chair, the member flag and the view flag, and
  // the user does not count as a spectator. The admin flag alone is taken from the spectator
  // record. An unknown id gives chair -1 and 0 for the rest.
  struct Case {
    int id;
    int chair, seated, look_on, admin, member, view;
  };
  const Case cases[] = {
      {2001, 1, 1, 0, 1, 1, 7},  // admin from the spectator record
      {2003, 3, 1, 0, 0, 0, 0},  // not admin: the spectator record's flags count
      {3000, 0, 0, 1, 0, 0, 4},
      {4444, -1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.GetUserChair(c.id), c.chair) << c.id;
    // Both sides are reduced to zero or not zero, because only the truth of the result matters
    // here, not the exact number returned.
    EXPECT_EQ(app.IsSeatedUser(c.id) != 0, c.seated != 0) << c.id;
    EXPECT_EQ(app.IsLookOnUser(c.id) != 0, c.look_on != 0) << c.id;
    EXPECT_EQ(app.IsAdminUser(c.id) != 0, c.admin != 0) << c.id;
    EXPECT_EQ(app.IsMemberUser(c.id) != 0, c.member != 0) << c.id;
    EXPECT_EQ(app.GetUserViewFlag(c.id), c.view) << c.id;
  }
}

TEST_F(LookupTest, NamesAndSeats) {
  EXPECT_EQ(app.GetSeatUserID(1), 2001);
  EXPECT_TRUE(app.IsSeatUsed(3));
  EXPECT_FALSE(app.IsSeatUsed(0));
  EXPECT_EQ(app.GetSeatName(1), "p2001");
  // The second name is added in square brackets only when there is one. Chair 3 has none, so its
  // full name is the plain name without empty brackets.
  EXPECT_EQ(app.GetSeatFullName(1), "p2001[二]");
  EXPECT_EQ(app.GetSeatFullName(3), "p2003");
  EXPECT_EQ(app.GetUserName(3000), "p3000");
  EXPECT_EQ(app.GetUserFullName(2001), "p2001[二]");
  EXPECT_EQ(app.GetUserName(4444), "");
  EXPECT_EQ(app.GetUserFullName(4444), "");
}

// A tier is reported only in match mode and only when rankTierFlag is set; otherwise the result is
// -1. Chair 2 has tier 5 without the flag and so gives -1, not 5.
TEST(RankTierTest, OnlyMatchSeatsWithTheFlag) {
  MatchApp match;
  match.MatchSeat(1).rankTier = 3;
  match.MatchSeat(1).rankTierFlag = 1;
  match.MatchSeat(2).rankTier = 5;
  EXPECT_EQ(match.GetRankTier(1), 3);
  EXPECT_EQ(match.GetRankTier(2), -1);
  TestApp plain;
  // The same flagged record is put into an app outside match mode, so the mode is the only
  // difference between the 3 above and the -1 here.
  plain.MatchSeat(1) = match.MatchSeat(1);
  EXPECT_EQ(plain.GetRankTier(1), -1);
}

// ---- Score history ----

TEST(ScoreHistoryTest, RingKeepsTheLast30AndTotalsAll) {
  TestApp app;
  int64_t totals[kSeatCount] = {};
  for (int k = 0; k < 31; ++k) {
    int32_t values[kSeatCount];
    for (int c = 0; c < kSeatCount; ++c) {
      // Even chairs add their number and odd chairs subtract it, so no two chairs or games share a
      // value. In the first game chair 2 gets 12 and chair 3 gets 7. A value stored for the wrong
      // chair or slot cannot go unnoticed.
      values[c] = (k + 1) * 10 + c * (c % 2 == 0 ? 1 : -1);
      totals[c] += values[c];
    }
    // The return value is the number of games added so far, not the number of slots in use, so it
    // goes on to 31 although the ring holds 30.
    EXPECT_EQ(app.AddScoreHistory(values), k + 1);
  }
  EXPECT_EQ(app.GetScoreHistoryCount(), 31);
  for (int c = 0; c < kSeatCount; ++c) {
    const int sign = c % 2 == 0 ? 1 : -1;
    EXPECT_EQ(app.GetScoreHistory(c, 0), 310 + sign * c) << c;  // the 31st replaced the 1st
    // Slots 1 to 29 still hold games 2 to 30, as only slot 0 was reused: slot 1 of chair 0 reads
    // 20. The index is a slot of the ring, not an age, so slot 0 now holds the newest game.
    for (int i = 1; i < 30; ++i) EXPECT_EQ(app.GetScoreHistory(c, i), (i + 1) * 10 + sign * c);
    // The total still includes the first game, which the ring has lost. For chair 0 it is 10 + 20
    // + ... + 310 = 4960, while the 30 slots add up to 4950.
    EXPECT_EQ(app.GetScoreTotal(c), totals[c]) << c;
  }
  app.ResetScoreHistory();
  EXPECT_EQ(app.GetScoreHistoryCount(), 0);
  EXPECT_EQ(app.GetScoreHistory(3, 0), 0);
  EXPECT_EQ(app.GetScoreTotal(3), 0);
}

// ---- Match ranking ----

struct RankCase {
  const char* what;
  int leading_flag, leading_rows;
  std::vector<int> ids, keys;  // rows in order
  std::vector<int> sorted;     // ids after the sort
};

// The own row goes to the top whatever its key. With the flag set, the first leadingRows rows,
// counted before the sort, follow as a group ahead of the rest. Inside each group the smaller key
// comes first: in the second case 2002 with key 8 precedes 2001 with key 9, and both precede 2003
// with key 1.
TEST(SortMatchRankingTest, OwnRowFirstThenTheLeadingGroup) {
  const RankCase cases[] = {
      {"own row last moves to the top",
       0,
       0,
       {2001, 2002, 2003, kOwnId},
       {3, 1, 2, 9},
       {kOwnId, 2002, 2003, 2001}},
      {"flagged leading group first",
       1,
       2,
       {2001, 2002, 2003, 2004},
       {9, 8, 1, 2},
       {2002, 2001, 2003, 2004}},
      {"leading group without the flag",
       0,
       2,
       {2001, 2002, 2003, 2004},
       {9, 8, 1, 2},
       {2003, 2004, 2002, 2001}},
      {"own row before the leading group",
       1,
       1,
       {2001, 2002, kOwnId},
       {5, 1, 7},
       {kOwnId, 2001, 2002}},
  };
  for (const RankCase& c : cases) {
    TestApp app;
    Launch(app);
    FrameScene scene;
    // The scene has to be attached before the sort, because the messages counted below are
    // recorded by its panels.
    scene.Attach(app);
    app.RankHead().rowCount = int(c.ids.size());
    app.RankHead().leadingRows = c.leading_rows;
    app.RankHead().leadingFlag = c.leading_flag;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      app.RankRow(int(i)).userId = c.ids[i];
      app.RankRow(int(i)).sortKey = c.keys[i];
      // Score and name are derived from the id, so after the sort each row can be checked for
      // still belonging together.
      app.RankRow(int(i)).score = c.ids[i] * 10;
      plat::CopyField(app.RankRow(int(i)).name, 32, std::to_string(c.ids[i]));
    }
    app.SortMatchRanking();
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      const MatchRankRow& row = app.RankRow(int(i));
      EXPECT_EQ(row.userId, c.sorted[i]) << c.what << " row " << i;
      EXPECT_EQ(row.score, c.sorted[i] * 10) << c.what << " row " << i;  // whole rows move
      EXPECT_EQ(std::string(row.name), std::to_string(c.sorted[i])) << c.what;
    }
    EXPECT_EQ(Count(scene.subSystem, UIMSG_TABLE_MATCH_LIST), 1) << c.what;
    EXPECT_EQ(Count(scene.mainGame, UIMSG_TABLE_MATCH_LIST), 1) << c.what;
  }
}

// rowCount stays 0 although two rows are filled, and their keys 5 and 1 would swap if sorted. The
// order and the silence of both panels show that the head's count decides, not the rows' contents.
TEST(SortMatchRankingTest, NoRowsNoMessage) {
  TestApp app;
  Launch(app);
  FrameScene scene;
  scene.Attach(app);
  app.RankRow(0).userId = 2001;
  app.RankRow(0).sortKey = 5;
  app.RankRow(1).userId = 2002;
  app.RankRow(1).sortKey = 1;
  app.SortMatchRanking();
  EXPECT_EQ(app.RankRow(0).userId, 2001);
  EXPECT_EQ(Count(scene.subSystem, UIMSG_TABLE_MATCH_LIST), 0);
  EXPECT_EQ(Count(scene.mainGame, UIMSG_TABLE_MATCH_LIST), 0);
}

// A count of 5000 is cut to the kRankRowCount rows that exist instead of being refused. The keys
// start in exactly reversed order and the ids start at 3000, so no own row disturbs the expected
// sequence 1, 2, 3 and so on.
TEST(SortMatchRankingTest, RowCountAboveTheTableSortsItsRows) {
  TestApp app;
  Launch(app);
  app.RankHead().rowCount = 5000;
  for (int i = 0; i < kRankRowCount; ++i) {
    app.RankRow(i).userId = 3000 + i;
    app.RankRow(i).sortKey = kRankRowCount - i;
  }
  app.SortMatchRanking();
  for (int i = 0; i < kRankRowCount; ++i) EXPECT_EQ(app.RankRow(i).sortKey, i + 1);
}

// ---- Game result ----

// Seats 0-3 used with score 1000 and silver 5000 (not the record's old values), seat 5 used
// too although beyond the game's four chairs.
void SeatFourPlayers(TestApp& app) {
  // Chair 4 is left out on purpose, which gives the result, penalty and silver tests an empty
  // chair to aim at.
  for (int c : {0, 1, 2, 3, 5}) {
    app.Seat(c) = Player(2000 + c, c);
    app.Seat(c).score = 1000;
    app.Seat(c).silver = 5000;
    app.Seat(c).level = 1;
    app.Seat(c).wins = 10;
    app.Seat(c).losses = 20;
    app.Seat(c).draws = 30;
    app.Seat(c).games = 60;
  }
}

// Changes apply to the old values in this record, not to those in the seat. Chair 0 ends with a
// score of 100 - 5 = 95 and silver of 700 + 50 = 750, whereas adding to the seat's 1000 and 5000
// would give 995 and 5050.
GameResultRecord Result() {
  GameResultRecord r{};
  for (int c = 0; c < 8; ++c) {
    r.oldScore[c] = 100 + c;
    r.oldSilver[c] = 700 + c;
    r.newLevel[c] = 10 + c;
    plat::CopyField(r.levelName[c], 16, "lv" + std::to_string(c));
  }
  // Silver and score changes of opposite signs, so the one that decides shows.
  const int32_t silver[8] = {50, -30, 40, 0, 0, 60, 0, 0};
  const int32_t score[8] = {-5, 6, 7, 8, 0, 9, 0, 0};
  std::memcpy(r.silverChange, silver, sizeof silver);
  std::memcpy(r.scoreChange, score, sizeof score);
  // Bit n set in keepMask means chair n keeps its seat record. Here this is chair 2.
  r.keepMask = 1 << 2;
  return r;
}

// In a silver room the silver change decides win, loss or draw, elsewhere the score change does.
// Chair 0 has +50 silver and -5 score, so it wins in the first case and loses in the second; chair
// 3 has 0 silver and +8 score, a draw and then a win.
TEST(ApplyGameResultTest, OrdinaryRoomsUpdateTheUsedUnmaskedChairs) {
  struct Case {
    int room_type;
    int wins[4], losses[4], draws[4];
    int history0;  // chair 0's value in the history
  };
  const Case cases[] = {
      {ROOMTYPE_SILVER, {11, 10, 10, 10}, {20, 21, 20, 20}, {30, 30, 30, 31}, 50},
      {0, {10, 11, 10, 11}, {21, 20, 20, 20}, {30, 30, 30, 30}, -5},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    FrameScene scene;
    scene.Attach(app);
    app.Room().roomType = c.room_type;
    SeatFourPlayers(app);
    // Whole records are saved before the call, so the memcmp checks below catch a change in any
    // field, not just in those the test names.
    const SeatRecord kept = app.Seat(2);
    const SeatRecord beyond = app.Seat(5);
    const GameResultRecord r = Result();
    app.ApplyGameResult(r);

    for (int chair : {0, 1, 3}) {
      const SeatRecord& s = app.Seat(chair);
      SCOPED_TRACE("room type " + std::to_string(c.room_type) + " chair " + std::to_string(chair));
      EXPECT_EQ(s.level, 10 + chair);
      EXPECT_EQ(std::string(s.levelName), "lv" + std::to_string(chair));
      // For chair 1 this is 101 + 6 = 107, and the silver below is 701 - 30 = 671.
      EXPECT_EQ(s.score, r.oldScore[chair] + r.scoreChange[chair]);
      EXPECT_EQ(s.silver, r.oldSilver[chair] + r.silverChange[chair]);
      EXPECT_EQ(s.games, 61);
      EXPECT_EQ(s.wins, c.wins[chair]);
      EXPECT_EQ(s.losses, c.losses[chair]);
      EXPECT_EQ(s.draws, c.draws[chair]);
    }
    EXPECT_EQ(std::memcmp(&app.Seat(2), &kept, sizeof kept), 0) << "masked chair changed";
    EXPECT_EQ(std::memcmp(&app.Seat(5), &beyond, sizeof beyond), 0) << "chair beyond the game";
    EXPECT_EQ(app.GetSeatUserID(4), 0);
    EXPECT_EQ(app.Seat(4).games, 0) << "empty seat counted";

    EXPECT_EQ(std::memcmp(&app.LastResult(), &r, sizeof r), 0);
    EXPECT_EQ(app.GetScoreHistoryCount(), 1);
    // The history stores the same value that decided the game: silver 50 in the silver room, score
    // -5 otherwise.
    EXPECT_EQ(app.GetScoreHistory(0, 0), c.history0);
    EXPECT_EQ(app.GetScoreHistory(2, 0), c.room_type ? 40 : 7);  // masked chairs count here
    EXPECT_EQ(Count(scene.advertBar, UIMSG_ADVERT_REFRESH_SCORES), 1);
    EXPECT_EQ(Count(scene.userListBar, UIMSG_USERLIST_REFRESH), 1);
    EXPECT_EQ(Count(scene.userListBar, UIMSG_USERLIST_CLEAR_LOOKON), 1);
    EXPECT_EQ(
        std::count(scene.frame->calls.begin(), scene.frame->calls.end(), "RefreshPlayerDetail()"),
        1);
  }
}

// In match mode the result goes to the match seats and leaves the seat records alone. The first
// playerCount seats are written, and keepMask does not hold here: chair 2 is masked and still gets
// 102 + 7 = 109 and 702 + 40 = 742.
TEST(ApplyGameResultTest, MatchModeUpdatesMatchSeatsFromOldSilver) {
  MatchApp app;
  Launch(app);
  app.Room().roomType = ROOMTYPE_SILVER;
  SeatFourPlayers(app);
  const SeatRecord seat0 = app.Seat(0);
  for (int c = 0; c < kMatchSeatCount; ++c) {
    app.MatchSeat(c).userId = 2000 + c;
    // No expected result is -1, so a match seat that still shows it was certainly not written.
    app.MatchSeat(c).rankValue = -1;
    app.MatchSeat(c).silver = -1;
  }
  GameResultRecord r = Result();
  r.playerCount = 3;
  app.ApplyGameResult(r);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(app.MatchSeat(c).rankValue, r.oldScore[c] + r.scoreChange[c]) << c;
    EXPECT_EQ(app.MatchSeat(c).silver, r.oldSilver[c] + r.silverChange[c]) << c;
  }
  EXPECT_EQ(app.MatchSeat(3).rankValue, -1);
  EXPECT_EQ(app.MatchSeat(3).silver, -1);
  EXPECT_EQ(std::memcmp(&app.Seat(0), &seat0, sizeof seat0), 0)
      << "seat records change in match mode";
  EXPECT_EQ(app.GetScoreHistory(0, 0), 50);
}

// A playerCount of 1000 is limited to the match seats there are; the record is not refused. Seat 7
// is still updated, to 107 + 0 = 107.
TEST(ApplyGameResultTest, MatchPlayerCountIsBoundedByTheMatchSeats) {
  MatchApp app;
  Launch(app);
  GameResultRecord r = Result();
  r.playerCount = 1000;
  app.ApplyGameResult(r);
  EXPECT_EQ(app.MatchSeat(7).rankValue, r.oldScore[7] + r.scoreChange[7]);
}

// ---- Penalty, silver, names ----

std::vector<uint8_t> PenaltyData(int chair) {
  // The record has 64 bytes: chair at +4, old score and old silver at +24 and +28, their changes
  // at +32 and +36, the level at +44 and 16 bytes of level name from +48.
  std::vector<uint8_t> d(64, 0);
  PutWord(d, 4, chair);
  PutWord(d, 24, 300);
  PutWord(d, 28, 4000);
  PutWord(d, 32, -25);
  PutWord(d, 36, -150);
  PutWord(d, 44, 6);
  std::memcpy(d.data() + 48, "penalised", 10);
  return d;
}

// The seat's own 1000 and 5000 are replaced by values worked out from the record: 300 - 25 = 275
// and 4000 - 150 = 3850. The penalty also counts as a lost game, so losses and games each rise by
// one while wins and draws stay.
TEST(ApplyPlayerPenaltyTest, UsedChairTakesTheRecordsValues) {
  TestApp app;
  Launch(app);
  FrameScene scene;
  scene.Attach(app);
  SeatFourPlayers(app);
  const std::vector<uint8_t> d = PenaltyData(1);
  app.ApplyPlayerPenalty(d.data(), d.size());
  const SeatRecord& s = app.Seat(1);
  EXPECT_EQ(s.level, 6);
  EXPECT_STREQ(s.levelName, "penalised");
  EXPECT_EQ(s.score, 275);
  EXPECT_EQ(s.silver, 3850);
  EXPECT_EQ(s.losses, 21);
  EXPECT_EQ(s.games, 61);
  EXPECT_EQ(s.wins, 10);
  EXPECT_EQ(s.draws, 30);
  EXPECT_EQ(Count(scene.userListBar, UIMSG_USERLIST_REFRESH), 1);
  EXPECT_EQ(
      std::count(scene.frame->calls.begin(), scene.frame->calls.end(), "RefreshPlayerDetail()"), 1);
}

// Chairs outside 0 to 7 and unused chairs are ignored, and so is a record below 64 bytes. A length
// of 48 ends exactly before the level name, so all the numbers are present and it is still
// refused.
TEST(ApplyPlayerPenaltyTest, UnusedBadChairOrShortDataChangeNothing) {
  struct Case {
    const char* what;
    int chair;
    size_t length;
  };
  const Case cases[] = {
      {"empty chair", 4, 64},  {"chair 8", 8, 64},       {"chair -1", -1, 64},
      {"short record", 1, 63}, {"no level name", 1, 48},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    SeatFourPlayers(app);
    SeatRecord before[kSeatCount];
    // One copy takes in all the seats, as they lie one after another in memory. Comparing the
    // whole block also shows a write that landed on the wrong chair.
    std::memcpy(before, &app.Seat(0), sizeof before);
    const std::vector<uint8_t> d = PenaltyData(c.chair);
    app.ApplyPlayerPenalty(d.data(), c.length);
    EXPECT_EQ(std::memcmp(before, &app.Seat(0), sizeof before), 0) << c.what;
  }
}

// The record has 20 bytes: chair at +4, valid flag at +8 and the silver at +16.
std::vector<uint8_t> SilverData(int chair, int valid, int silver) {
  std::vector<uint8_t> d(20, 0);
  PutWord(d, 4, chair);
  PutWord(d, 8, valid);
  PutWord(d, 16, silver);
  return d;
}

// The silver is a new balance, not a change: 5000 becomes 777, not 5777. Chair 1 is checked in
// each case, also when the record names another chair, so a misdirected write would show.
TEST(UpdatePlayerSilverTest, ValidFlagAndUsedChair) {
  struct Case {
    const char* what;
    int chair, valid;
    size_t length;
    int seat_silver;
  };
  const Case cases[] = {
      {"applied", 1, 1, 20, 777},      {"not valid", 1, 0, 20, 5000},
      {"empty chair", 4, 1, 20, 5000}, {"short record", 1, 1, 19, 5000},
      {"chair 8", 8, 1, 20, 5000},     {"chair -1", -1, 1, 20, 5000},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    FrameScene scene;
    scene.Attach(app);
    SeatFourPlayers(app);
    const std::vector<uint8_t> d = SilverData(c.chair, c.valid, 777);
    app.UpdatePlayerSilver(d.data(), c.length);
    EXPECT_EQ(app.Seat(1).silver, c.seat_silver) << c.what;
    EXPECT_EQ(app.Seat(4).silver, 0) << c.what;
    if (c.seat_silver == 777) {
      EXPECT_EQ(Count(scene.userListBar, UIMSG_USERLIST_REFRESH), 1);
      // The order counts as well: the detail view is refreshed before OnSilverChanged is called,
      // and that call is given the record's length of 20.
      EXPECT_EQ(scene.frame->calls,
                (std::vector<std::string>{"RefreshPlayerDetail()", "OnSilverChanged(20)"}));
    }
  }
}

// Seat 1 and match seat 1 are both in use, and only the match seat takes the value. In match mode
// the seat record keeps its old 5000.
TEST(UpdatePlayerSilverTest, MatchModeWritesTheMatchSeat) {
  MatchApp app;
  Launch(app);
  SeatFourPlayers(app);
  app.MatchSeat(1).userId = 2001;
  const std::vector<uint8_t> d = SilverData(1, 1, 777);
  app.UpdatePlayerSilver(d.data(), d.size());
  EXPECT_EQ(app.MatchSeat(1).silver, 777);
  EXPECT_EQ(app.Seat(1).silver, 5000);
}

TEST(UpdatePlayerNamesTest, UsedChairsTakeTheirEntry) {
  TestApp app;
  Launch(app);
  FrameScene scene;
  scene.Attach(app);
  for (int c : {0, 1, 3, 5}) app.Seat(c) = Player(2000 + c, c);
  // One entry of 52 bytes for each of the four chairs, 208 in all. Chair 2 is unused and ignores
  // its entry, and chair 5 has no entry and keeps "p2005".
  std::vector<uint8_t> d(4 * 52, 0);
  for (int c = 0; c < 4; ++c)
    std::memcpy(d.data() + 52 * c, ("new" + std::to_string(c)).c_str(), 4);
  // An entry without a terminator may not run on into the bytes behind it. The name is cut to 31
  // characters, which leaves room for the terminator in a field of 32.
  std::memset(d.data() + 52 * 3, 'x', 52);  // no terminator in the entry
  ASSERT_TRUE(app.UpdatePlayerNames(d.data(), d.size()));
  EXPECT_EQ(app.GetSeatName(0), "new0");
  EXPECT_EQ(app.GetSeatName(1), "new1");
  EXPECT_EQ(app.GetSeatName(2), "");
  EXPECT_EQ(app.GetSeatName(3), std::string(31, 'x'));
  EXPECT_EQ(app.GetSeatName(5), "p2005");
  EXPECT_EQ(scene.frame->calls, (std::vector<std::string>{"OnPlayerNames(208)"}));
}

// At 207 bytes just the last entry is incomplete, yet the first three chairs keep their names as
// well: the length is checked once for all four entries, not entry by entry.
TEST(UpdatePlayerNamesTest, ShortDataChangesNothing) {
  TestApp app;
  Launch(app);
  for (int c = 0; c < 4; ++c) app.Seat(c) = Player(2000 + c, c);
  std::vector<uint8_t> d(4 * 52 - 1, 'n');
  app.UpdatePlayerNames(d.data(), d.size());
  for (int c = 0; c < 4; ++c) EXPECT_EQ(app.GetSeatName(c), "p" + std::to_string(2000 + c));
}

// ---- Seat notifications of the server ----

NetPlayerRecord Net(int user_id, int chair, int seconds = 600) {
  NetPlayerRecord r{};
  r.userId = user_id;
  r.chair = chair;
  // Differs on purpose from the table 12 that the table-change tests put in their header, so those
  // tests show that the header's number is the one used.
  r.tableNo = 9;
  r.seconds = seconds;
  r.score = user_id % 100;
  plat::CopyField(r.name, sizeof r.name, "n" + std::to_string(user_id));
  return r;
}

// A random table start: +4 table, +8 count, +12 ids, +64 records.
std::vector<uint8_t> RandomTableStart(int table, const std::vector<NetPlayerRecord>& players,
                                      int count = -1) {
  std::vector<uint8_t> d(64, 0);
  PutWord(d, 4, table);
  PutWord(d, 8, count >= 0 ? count : int(players.size()));
  for (size_t i = 0; i < players.size(); ++i) {
    // The id list has room for 13 ids: 12 + 4 * 13 = 64 is exactly where the records begin. More
    // players would write their ids over the records.
    PutWord(d, 12 + 4 * i, players[i].userId);
    Put(d, 64 + 136 * i, players[i]);
  }
  return d;
}

TEST(LoadTablePlayersTest, SeatsTheListAndFindsTheOwnChair) {
  TestApp app;
  Launch(app);
  // A player left from the previous table. The new list has to clear this chair, not just fill the
  // chairs it names.
  app.Seat(6) = Player(9999, 6);
  const std::vector<uint8_t> d =
      RandomTableStart(9, {Net(2000, 0), Net(kOwnId, 1, 7260), Net(2002, 2)});
  ASSERT_TRUE(app.LoadTablePlayers(d.data(), d.size()));
  // The own id is second in the id list, so the own chair moves from the launch's 2 to 1.
  EXPECT_EQ(app.GetChairNO(), 1);
  EXPECT_EQ(app.GetTableNO(), 9);
  EXPECT_EQ(app.Table().tableNo, 9);
  EXPECT_EQ(app.GetPlayerCount(), 3);
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, kOwnId, 2002, 0, 0, 0, 0, 0}));
  EXPECT_EQ(app.GetSeatName(1), "n1001");
  // The server sends seconds and the seat keeps whole minutes: 7260 / 60 = 121.
  EXPECT_EQ(app.Seat(1).minutes, 121);
  EXPECT_EQ(app.Seat(1).score, 1);
}

// The length has to cover the records announced. A count of 3 needs 64 + 3 * 136 = 472 bytes but
// only 336 are there, and 10 bytes do not even hold the whole count at +8. The old player on chair
// 6 shows that no seat was cleared before the refusal.
TEST(LoadTablePlayersTest, ShortDataChangesNothing) {
  const std::vector<uint8_t> d = RandomTableStart(9, {Net(2000, 0), Net(kOwnId, 1)});
  const std::vector<uint8_t> over = RandomTableStart(9, {Net(2000, 0), Net(kOwnId, 1)}, 3);
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;
    size_t length;
  };
  const Case cases[] = {
      {"record cut", &d, d.size() - 1},
      {"no records", &d, 64},
      {"header cut", &d, 10},
      {"count above the records", &over, over.size()},
  };
  for (const Case& c : cases) {
    TestApp app;
    Launch(app);
    app.Seat(6) = Player(9999, 6);
    app.LoadTablePlayers(c.bytes->data(), c.length);
    EXPECT_EQ(SeatIds(app), (std::vector<int>{0, 0, 0, 0, 0, 0, 9999, 0})) << c.what;
    EXPECT_EQ(app.GetChairNO(), kOwnChair) << c.what;
    EXPECT_EQ(app.GetTableNO(), kOwnTable) << c.what;
  }
}

// The data really holds all 13 records, so this tests the limit on seats and not the length check.
// The first eight are seated, with the own player on the last chair, 7, and the other five are
// dropped.
TEST(LoadTablePlayersTest, CountAboveTheSeatsIsBounded) {
  std::vector<NetPlayerRecord> players;
  for (int i = 0; i < 13; ++i) players.push_back(Net(i == 7 ? kOwnId : 2000 + i, i));
  TestApp app;
  Launch(app);
  const std::vector<uint8_t> d = RandomTableStart(9, players);
  app.LoadTablePlayers(d.data(), d.size());
  EXPECT_EQ(app.GetChairNO(), 7);
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, 2001, 2002, 2003, 2004, 2005, 2006, kOwnId}));
}

// A table change: +8 table, +12 own chair, +16 count, +68 records.
std::vector<uint8_t> TableChanged(int table, int own_chair,
                                  const std::vector<NetPlayerRecord>& players, int count = -1) {
  std::vector<uint8_t> d(68, 0);
  PutWord(d, 8, table);
  PutWord(d, 12, own_chair);
  PutWord(d, 16, count >= 0 ? count : int(players.size()));
  for (size_t i = 0; i < players.size(); ++i) Put(d, 68 + 136 * i, players[i]);
  return d;
}

// The chair in each record decides, not the position in the list: the first record goes to chair
// 5. The own chair and the table come from the header, and the old player on chair 6 is gone.
TEST(ApplyTableAssignmentTest, RecordsGoToTheirChairs) {
  TestApp app;
  Launch(app);
  app.Seat(6) = Player(9999, 6);
  const std::vector<uint8_t> d = TableChanged(12, 3, {Net(2005, 5), Net(kOwnId, 3), Net(2000, 0)});
  ASSERT_TRUE(app.ApplyTableAssignment(d.data(), d.size()));
  EXPECT_EQ(app.GetChairNO(), 3);
  EXPECT_EQ(app.GetTableNO(), 12);
  EXPECT_EQ(app.Table().tableNo, 12);
  EXPECT_EQ(app.GetPlayerCount(), 3);
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, 0, 0, kOwnId, 0, 2005, 0, 0}));
  EXPECT_EQ(app.GetSeatName(5), "n2005");
}

// A single record for chair 8 refuses the whole change, though the own record before it is valid.
// LoadEnterData differs here: it skips such a record and loads the rest.
TEST(ApplyTableAssignmentTest, ShortDataAndChairsOutsideTheSeatsChangeNothing) {
  const std::vector<uint8_t> d = TableChanged(12, 3, {Net(2005, 5), Net(kOwnId, 3)});
  const std::vector<uint8_t> over = TableChanged(12, 3, {Net(2005, 5), Net(kOwnId, 3)}, 3);
  const std::vector<uint8_t> bad_record = TableChanged(12, 3, {Net(kOwnId, 3), Net(2008, 8)});
  const std::vector<uint8_t> bad_own = TableChanged(12, 9, {Net(2005, 5)});
  // The cast in size_t(20) is needed: all pairs in the braced list have to be of one type, and a
  // plain 20 would make one of them a pair with int.
  for (const auto& [bytes, length] :
       {std::pair{&d, d.size() - 1}, std::pair{&d, size_t(20)}, std::pair{&over, over.size()},
        std::pair{&bad_record, bad_record.size()}, std::pair{&bad_own, bad_own.size()}}) {
    TestApp app;
    Launch(app);
    app.Seat(6) = Player(9999, 6);
    app.ApplyTableAssignment(bytes->data(), length);
    EXPECT_EQ(SeatIds(app), (std::vector<int>{0, 0, 0, 0, 0, 0, 9999, 0})) << length;
    EXPECT_EQ(app.GetChairNO(), kOwnChair) << length;
    EXPECT_EQ(app.GetTableNO(), kOwnTable) << length;
  }
}

// An enter reply for a running table: +8 count, +60 records.
std::vector<uint8_t> EnterRunning(const std::vector<NetPlayerRecord>& players, int count = -1) {
  std::vector<uint8_t> d(60, 0);
  PutWord(d, 8, count >= 0 ? count : int(players.size()));
  for (size_t i = 0; i < players.size(); ++i) Put(d, 60 + 136 * i, players[i]);
  return d;
}

// The reply contains the own player too, but that seat keeps its earlier silver and the name
// "p1001". Only the other chairs are filled from the records.
TEST(LoadOtherPlayersTest, FillsTheOthersAndKeepsTheOwnSeat) {
  TestApp app;
  Launch(app);
  app.Seat(kOwnChair) = Player(kOwnId, kOwnChair);
  app.Seat(kOwnChair).silver = 4321;
  const std::vector<uint8_t> d =
      EnterRunning({Net(2000, 0), Net(2001, 1), Net(kOwnId, kOwnChair), Net(2003, 3)});
  ASSERT_TRUE(app.LoadOtherPlayers(d.data(), d.size()));
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, 2001, kOwnId, 2003, 0, 0, 0, 0}));
  EXPECT_EQ(app.Seat(kOwnChair).silver, 4321);
  EXPECT_EQ(app.GetSeatName(kOwnChair), "p1001");
  EXPECT_EQ(app.GetSeatName(3), "n2003");

  // A new app is used for the refusals, since chair 0 is already taken in the first one and could
  // not show that nothing was written.
  TestApp other;
  Launch(other);
  const std::vector<uint8_t> over = EnterRunning({Net(2000, 0), Net(2001, 1)}, 3);
  for (size_t length : {d.size() - 1, size_t(60)}) {
    other.LoadOtherPlayers(d.data(), length);
    EXPECT_EQ(other.GetSeatUserID(0), 0) << length;
  }
  other.LoadOtherPlayers(over.data(), over.size());
  EXPECT_EQ(other.GetSeatUserID(0), 0) << "count above the records";
}

TEST(LoadOtherPlayersTest, CountAboveTheSeatsIsBounded) {
  std::vector<NetPlayerRecord> players;
  for (int i = 0; i < 10; ++i) players.push_back(Net(2000 + i, i));
  TestApp app;
  Launch(app);
  const std::vector<uint8_t> d = EnterRunning(players);
  app.LoadOtherPlayers(d.data(), d.size());
  // Chair 2 stays empty although the list has user 2002 for it. The own seat is left out by chair
  // number, not by user id, and chairs 8 and 9 are dropped.
  EXPECT_EQ(SeatIds(app), (std::vector<int>{2000, 2001, 0, 2003, 2004, 2005, 2006, 2007}));
}

// ---- Match seats ----

TEST(CopyMatchSeatToSeatTest, MapsTheMatchRecord) {
  TestApp app;
  Launch(app);
  MatchSeatRecord m{};
  m.userId = kOwnId;
  m.flags = 0x1001;
  m.sex = 1;
  m.value = 44;
  m.characterId = 9;
  plat::CopyField(m.name, 32, "name");
  plat::CopyField(m.secondName, 16, "second");
  m.silver = 888;
  m.brokenGames = 2;
  m.wins = 3;
  m.losses = 4;
  m.draws = 5;
  m.games = 12;
  m.seconds = 360;
  m.rankValue = 77;
  SeatRecord out;
  // The target is filled with a nonzero pattern, so the zeros expected at bytes 148 to 171 can
  // only come from the copy itself.
  std::memset(&out, 0x5A, sizeof out);
  app.CopyMatchSeatToSeat(&out, m, 4, 21);
  EXPECT_EQ(out.userId, kOwnId);
  EXPECT_EQ(out.flags, 0x1001);
  EXPECT_EQ(out.sex, 1);
  EXPECT_EQ(out.value, 44);
  EXPECT_EQ(out.characterId, 9);
  EXPECT_STREQ(out.name, "name");
  EXPECT_STREQ(out.secondName, "second");
  EXPECT_EQ(out.silver, 888);
  EXPECT_EQ(out.brokenGames, 2);
  EXPECT_EQ(out.wins, 3);
  EXPECT_EQ(out.losses, 4);
  EXPECT_EQ(out.draws, 5);
  EXPECT_EQ(out.games, 12);
  EXPECT_EQ(out.seconds, 360);
  EXPECT_EQ(out.tableNo, 21);
  EXPECT_EQ(out.chair, 4);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&out);
  EXPECT_TRUE(std::all_of(bytes + 148, bytes + 172, [](uint8_t b) { return b == 0; }));
  // The copied record belongs to the own player, so the call also moves the app to chair 4 and
  // table 21. It is thus more than a conversion of records.
  EXPECT_EQ(app.GetChairNO(), 4);
  EXPECT_EQ(app.GetTableNO(), 21);

  // For another user the record is still converted, but the app's own chair and table stay at 4
  // and 21 instead of becoming 6 and 30.
  m.userId = 2000;
  app.CopyMatchSeatToSeat(&out, m, 6, 30);
  EXPECT_EQ(app.GetChairNO(), 4);
  EXPECT_EQ(app.GetTableNO(), 21);
}

// ---- Replays ----

TEST(ReplayTest, TableRecordSetsTheRoomAndTable) {
  TestApp app;
  Launch(app);
  ReplayTableRecord t{};
  t.roomId = 41;
  t.tableNo = 17;
  t.chairCount = 4;
  t.roomType = ROOMTYPE_SILVER;
  t.silverRoom = 1;
  t.roomOptions = ROOMOPT_RANDOM;
  // One byte less than the record is refused before anything is stored, so the room id is still 0
  // when the full record is loaded next.
  EXPECT_FALSE(app.SetTableFromReplay(&t, sizeof t - 1));
  EXPECT_EQ(app.GetRoomID(), 0);
  ASSERT_TRUE(app.SetTableFromReplay(&t, sizeof t));
  EXPECT_EQ(app.GetRoomID(), 41);
  EXPECT_EQ(app.Table().tableNo, 17);
  // The replay's chair count is what the player count reports here, although no seat has been
  // filled.
  EXPECT_EQ(app.GetPlayerCount(), 4);
  EXPECT_EQ(app.GetRoomType(), ROOMTYPE_SILVER);
  EXPECT_EQ(app.GetRoomOptions(), ROOMOPT_RANDOM);
}

TEST(ReplayTest, SeatRecordMapsToTheSeat) {
  TestApp app;
  Launch(app);
  ReplaySeatRecord r{};
  r.userId = 2001;
  r.flags = 0x1001;
  r.status = 3;
  r.chair = 1;
  r.sex = 1;
  r.value = 44;
  r.characterId = 9;
  plat::CopyField(r.name, 32, "name");
  plat::CopyField(r.secondName, 16, "second");
  r.silver = 888;
  r.level = 5;
  plat::CopyField(r.levelName, 16, "level");
  r.score = -20;
  r.brokenGames = 2;
  r.wins = 3;
  r.losses = 4;
  r.draws = 5;
  r.games = 12;
  r.seconds = 360;
  SeatRecord out{};
  // The short record comes first, while the target is still zeroed; a user id of 0 afterwards
  // shows that it was not partly filled.
  EXPECT_FALSE(app.UnpackReplaySeat(&out, &r, sizeof r - 1));
  EXPECT_EQ(out.userId, 0);
  ASSERT_TRUE(app.UnpackReplaySeat(&out, &r, sizeof r));
  EXPECT_EQ(out.userId, 2001);
  EXPECT_EQ(out.flags, 0x1001);
  EXPECT_EQ(out.status, 3);
  EXPECT_EQ(out.chair, 1);
  EXPECT_EQ(out.sex, 1);
  EXPECT_EQ(out.value, 44);
  EXPECT_EQ(out.characterId, 9);
  EXPECT_STREQ(out.name, "name");
  EXPECT_STREQ(out.secondName, "second");
  EXPECT_EQ(out.silver, 888);
  EXPECT_EQ(out.level, 5);
  EXPECT_STREQ(out.levelName, "level");
  EXPECT_EQ(out.score, -20);
  EXPECT_EQ(out.brokenGames, 2);
  EXPECT_EQ(out.wins, 3);
  EXPECT_EQ(out.losses, 4);
  EXPECT_EQ(out.draws, 5);
  EXPECT_EQ(out.games, 12);
  EXPECT_EQ(out.seconds, 360);
}

}  // namespace

namespace {

// ---- What the table data corrects ----

TEST(LoadEnterDataTest, TheTableBlockCorrectsTheTableAndCountsSeatsOnce) {
  TestApp app;
  // Launch is not used here because it sets table 5 itself, which would hide whether the 5 below
  // really came from the table block.
  app.SetCommandLine("7|host|11|22|33|1001|9|2|0|0");  // the launch record says table 9
  ASSERT_TRUE(app.ParseHallCommandLine());
  TableDataBuilder b;
  // Four records are announced, but three of them share chair 0. The count is taken from the seats
  // in use, so it is 2 and not 4.
  b.players = {Player(kOwnId, kOwnChair), Player(2000, 0), Player(2001, 0), Player(2002, 0)};
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(app.GetTableNO(), kOwnTable);
  EXPECT_EQ(app.GetPlayerCount(), 2);  // three records of chair 0 fill one seat
}

TEST(LoadEnterDataTest, NameListStopsAtSixtyPieces) {
  TestApp app;
  Launch(app);
  TableDataBuilder b;
  b.players = {Player(kOwnId, kOwnChair)};
  std::string names;
  // The 62 pieces "n0" to "n61" and their bars take 237 characters, which fits into the 360 bytes
  // of the block. What ends the list is thus the limit of 60 pieces, indexes 0 to 59, not a cut
  // text.
  for (int i = 0; i < 62; ++i) names += (i ? "|n" : "n") + std::to_string(i);
  b.names = names.c_str();
  ASSERT_TRUE(Load(app, b));
  EXPECT_EQ(app.GetExtraString(59), "n59");
  EXPECT_EQ(app.GetExtraString(60), "");
}

TEST(ServerSeatsTest, AnOwnIdBeyondTheSeatsOrMissingChangesNothing) {
  TestApp app;
  Launch(app);
  // With 9 the own id is in the list but past the last chair, 7; with -1 it is not there at all.
  // One app can serve both passes, because neither may change it.
  for (const int own_at : {9, -1}) {  // -1: not in the list
    std::vector<uint8_t> data;
    PutWord(data, 4, 6);
    PutWord(data, 8, 10);
    for (int i = 0; i < 10; ++i) PutWord(data, 12 + 4 * i, i == own_at ? kOwnId : 100 + i);
    // The buffer has room for all ten records announced, so the refusal has to come from the own
    // id and not from the length check.
    data.resize(64 + 10 * sizeof(NetPlayerRecord), 0);
    EXPECT_FALSE(app.LoadTablePlayers(data.data(), data.size())) << own_at;
    EXPECT_EQ(app.GetChairNO(), kOwnChair) << own_at;
    EXPECT_EQ(app.GetTableNO(), kOwnTable) << own_at;
  }
  std::vector<uint8_t> moved;
  PutWord(moved, 8, 6);
  PutWord(moved, 12, 9);  // no such chair
  // With no records announced, the 68 bytes are a complete message, which leaves the own chair 9
  // as the reason for the refusal.
  PutWord(moved, 16, 0);
  moved.resize(68, 0);
  EXPECT_FALSE(app.ApplyTableAssignment(moved.data(), moved.size()));
  EXPECT_EQ(app.GetChairNO(), kOwnChair);
  EXPECT_EQ(app.GetTableNO(), kOwnTable);
}

}  // namespace
