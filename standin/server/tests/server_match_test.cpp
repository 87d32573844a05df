// The tournament room: its settings, its state by itself, and over loopback entering the match,
// signing up and giving up with the counts everyone in the room is sent, a player's details,
// the start by the scaled match clock, or the system's cancel when too few signed up, and the
// deals at the arranged tables with the rankings, progress, board texts, end and results.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/random/random.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/server/match_room.h"
#include "standin/server/server_config.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using server_test::Answer;
using server_test::Body;
using server_test::TestClient;
using server_test::TextAt;
using server_test::WordAt;
using vemo_server::CMatchRoom;
using vemo_server::MatchConfig;
using vemo_server::MatchPhase;
using vemo_server::MatchTable;

constexpr uint32_t kEnterMatch = 201220, kSignUp = 201231, kGiveUp = 201232, kQuery = 201230,
                   kReady = 201221;
constexpr uint32_t kEntered = 210500, kNotSignedUp = 210521, kOver = 210534, kLate = 210540;
constexpr uint32_t kRanking = 211170, kEnd = 211190, kResult = 211191, kOutFull = 211210,
                   kProgress = 211220, kBoardText = 211243, kFinished = 211410,
                   kTableCheck = 201161, kTableState = 211160, kResultList = 211030;
constexpr uint32_t kMatchTable = 211150, kMatchStart = 211199, kSystemCancel = 211201,
                   kSignUpOk = 211203, kGiveUpOk = 211204, kSignUpFailed = 211205,
                   kGiveUpFailed = 211206, kDetail = 211241, kSignUpCount = 211242;
constexpr int32_t kMatchId = 7, kMatchRoom = 2;

std::optional<vemo_server::ServerConfig> Load(const std::string& ini, std::string* error) {
  const char* argv[] = {"vemo-server", "--ini", ini.c_str()};
  return vemo_server::LoadServerConfig(3, argv, error);
}

TEST(MatchConfigTest, TheMatchSectionPlaysInTheRoomsThatSayMatch) {
  testsupport::TempProgramDir dir;
  const std::string head =
      "[Server]\r\nPort=1\r\nKey=00112233445566778899aabbccddeeff\r\n"
      "[Rooms]\r\nIds=1,2,3\r\n";
  std::string error;
  auto config = Load(dir.Write("a.ini", head + "[Room2]\r\nMatch=1\r\n[Room3]\r\nMatch=0\r\n"
                                               "[Match]\r\nId=7\r\nName=新春杯\r\nFeeType=2\r\n"
                                               "Fee=30\r\nStartOffset=90061\r\nRounds=3\r\n"
                                               "Places=4\r\nClockScale=600\r\nMinPlayers=8\r\n"),
                     &error);
  ASSERT_TRUE(config) << error;
  ASSERT_TRUE(config->match);
  EXPECT_EQ(config->matchRooms, (std::vector<int32_t>{2}));
  EXPECT_EQ(config->match->matchId, 7);
  EXPECT_EQ(config->match->name, "新春杯");
  EXPECT_EQ(config->match->feeType, 2);
  EXPECT_EQ(config->match->fee, 30);
  EXPECT_EQ(config->match->startOffset, 90061);
  EXPECT_EQ(config->match->rounds, 3);
  EXPECT_EQ(config->match->places, 4);
  EXPECT_EQ(config->match->clockScale, 600);
  EXPECT_EQ(config->match->minPlayers, 8);
  // Without a room that plays it there is no match.
  config = Load(dir.Write("b.ini", head + "[Match]\r\nId=7\r\n"), &error);
  ASSERT_TRUE(config) << error;
  EXPECT_FALSE(config->match);
  for (const char* bad :
       {"FeeType=3", "ClockScale=0", "Rounds=x", "StartOffset=-1", "MinPlayers=0"}) {
    SCOPED_TRACE(bad);
    config =
        Load(dir.Write("c.ini", head + "[Room1]\r\nMatch=1\r\n[Match]\r\n" + bad + "\r\n"), &error);
    EXPECT_FALSE(config);
    EXPECT_NE(error.find("[Match]"), std::string::npos) << error;
  }
}

TEST(MatchRoomTest, TheClockRunsScaledAndTheEntryAnswersFollowTheState) {
  MatchConfig config;
  config.matchId = kMatchId;
  config.startOffset = 3600;
  config.clockScale = 60;  // a minute of the match clock each second
  CMatchRoom room(kMatchRoom, config, 1000);
  EXPECT_EQ(room.SecondsToStart(1000), 3600);
  EXPECT_EQ(room.SecondsToStart(2000), 3540);
  EXPECT_EQ(room.MsToStart(1000), 60000);
  EXPECT_EQ(room.MsToStart(61000), 0);
  EXPECT_EQ(room.SecondsToStart(62000), -60) << "a minute since the start";
  // A clock far past the start stays within the word.
  EXPECT_EQ(room.SecondsToStart(INT64_MAX / 1000), INT32_MIN);

  EXPECT_EQ(room.Enter(5, 0, 1000).code, kNotSignedUp);
  EXPECT_EQ(room.GiveUp(5), "您还没有报名。");
  EXPECT_EQ(room.SignUp(5), "");
  EXPECT_EQ(room.SignUp(5), "您已经报名了。");
  const CMatchRoom::Answer entered = room.Enter(5, 0x40, 2000);
  ASSERT_EQ(entered.code, kEntered);
  ASSERT_EQ(entered.data.size(), 328u);
  EXPECT_EQ(WordAt(entered.data, 0), 5);
  EXPECT_EQ(WordAt(entered.data, 4), 0x40);
  EXPECT_EQ(TextAt(entered.data, 20, 32), "选手5");
  EXPECT_EQ(WordAt(entered.data, 260), 3540) << "seconds to the start";
  EXPECT_EQ(WordAt(entered.data, 264), 1) << "signed up";
  EXPECT_EQ(WordAt(room.SignUpCountRecord(), 8), 1);
  room.Start();
  EXPECT_EQ(room.Enter(6, 0, 62000).code, kLate);
  EXPECT_EQ(WordAt(room.Enter(5, 0, 62000).data, 260), -60);
  EXPECT_EQ(room.SignUp(6), "比赛已经开始，报名已截止。");
  EXPECT_EQ(room.GiveUp(5), "比赛已经开始，不能退赛。");
  EXPECT_EQ(room.Phase(), MatchPhase::kStarted);
  room.End();
  EXPECT_EQ(room.Enter(5, 0, 63000).code, kOver) << "signed up or not";
  EXPECT_EQ(room.Enter(6, 0, 63000).code, kOver);
}

TEST(MatchRoomTest, TheFirstRoundSeatsThoseSignedUpFourToATableAndFillsTheLast) {
  MatchConfig config;
  config.matchId = kMatchId;
  CMatchRoom room(kMatchRoom, config, 0);
  EXPECT_TRUE(room.ArrangeTables().empty()) << "nobody signed up";
  for (int32_t user : {505, 501, 503, 502, 504}) ASSERT_EQ(room.SignUp(user), "");
  const std::vector<MatchTable> tables = room.ArrangeTables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].tableNo, 0) << "counted from 0, as the rooms' tables";
  EXPECT_EQ(tables[0].users, (std::array<int32_t, 4>{501, 502, 503, 504}));
  EXPECT_EQ(tables[1].tableNo, 1);
  EXPECT_EQ(tables[1].users, (std::array<int32_t, 4>{505, -2, -3, -4}));
  const std::vector<uint8_t> record = room.TableRecord(tables[1]);
  ASSERT_EQ(record.size(), 244u + 4 * 288u);
  EXPECT_EQ(WordAt(record, 0), kMatchRoom);
  EXPECT_EQ(WordAt(record, 4), kMatchId);
  EXPECT_EQ(WordAt(record, 8), 1);
  EXPECT_EQ(WordAt(record, 12), 4) << "players";
  EXPECT_EQ(WordAt(record, 16), 1) << "the first round";
  const struct {
    int chair;
    int32_t user;
    const char* name;
  } seats[] = {{0, 505, "选手505"}, {1, -2, "电脑2"}, {3, -4, "电脑4"}};
  for (const auto& seat : seats) {
    SCOPED_TRACE(seat.chair);
    const size_t at = 244 + seat.chair * 288;
    EXPECT_EQ(WordAt(record, at), seat.user);
    EXPECT_EQ(TextAt(record, at + 20, 32), seat.name);
    EXPECT_EQ(WordAt(record, at + 264), 1) << "the enter word";
  }
}

TEST(MatchRoomTest, DealPointsRankThePlayersAndTheResultsFollowTheRanks) {
  MatchConfig config;
  config.matchId = kMatchId;
  config.rounds = 2;
  config.places = 1;
  CMatchRoom room(kMatchRoom, config, 0);
  for (int32_t user : {501, 502, 503}) ASSERT_EQ(room.SignUp(user), "");
  room.SetTables(room.ArrangeTables());
  EXPECT_EQ(room.TablesPlaying(), 1);
  room.CountDeal(0, {501, 502, 503, -4}, {-20, 40, 10, 99});
  EXPECT_FALSE(room.TableDone(0));
  room.CountDeal(0, {501, 502, 503, -4}, {30, -10, 5, 99});
  EXPECT_TRUE(room.TableDone(0));
  EXPECT_EQ(room.TablesPlaying(), 0);
  EXPECT_EQ(room.Standings(), (std::vector<int32_t>{502, 503, 501})) << "30, 15, 10 points";
  EXPECT_EQ(room.RankOf(-4), 0) << "automatic players are not ranked";

  const std::vector<uint8_t> ranking = room.RankingRecord();
  ASSERT_EQ(ranking.size(), 24u + 3 * 64u);
  EXPECT_EQ(WordAt(ranking, 4), 3) << "rows";
  EXPECT_EQ(WordAt(ranking, 8), 1) << "the leading rows: the places";
  EXPECT_EQ(WordAt(ranking, 20), 1) << "marked";
  const struct { int32_t user, points; } rows[] = {{502, 30}, {503, 15}, {501, 10}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const size_t at = 24 + i * 64;
    EXPECT_EQ(WordAt(ranking, at), rows[i].user);
    EXPECT_EQ(WordAt(ranking, at + 4), rows[i].points);
    EXPECT_EQ(WordAt(ranking, at + 12), i + 1) << "the rank is the sort key";
    EXPECT_EQ(TextAt(ranking, at + 32, 32), "选手" + std::to_string(rows[i].user));
  }

  const std::vector<uint8_t> first = room.ResultRecord(502);
  ASSERT_EQ(first.size(), 224u);
  EXPECT_EQ(WordAt(first, 12), 502);
  EXPECT_EQ(WordAt(first, 16), 1) << "qualified";
  EXPECT_EQ(WordAt(first, 20), 1);
  EXPECT_GT(WordAt(first, 24), 0);
  EXPECT_GT(WordAt(first, 36), 0) << "the winner's award";
  EXPECT_EQ(TextAt(first, 44, 136), "冠军奖杯");
  const std::vector<uint8_t> last = room.ResultRecord(501);
  EXPECT_EQ(WordAt(last, 16), 0);
  EXPECT_EQ(WordAt(last, 20), 3);
  EXPECT_EQ(WordAt(last, 36), 0) << "no award";
  EXPECT_EQ(TextAt(last, 44, 136), "");
  EXPECT_EQ(WordAt(room.ProgressRecord("x"), 20), 0) << "no table plays";
  EXPECT_EQ(TextAt(room.ProgressRecord("第1桌已赛完"), 28, 128), "第1桌已赛完");
  EXPECT_EQ(WordAt(room.OutFullRecord(), 8), 1);
  EXPECT_EQ(TextAt(room.FinishedRecord(), 32, 256).find('|') != std::string::npos, true)
      << "a message and a link";
}

class MatchServerTest : public server_test::ServerFixture {
 protected:
  void SetUp() override {
    config_.key.resize(16);
    ASSERT_TRUE(plat::RandomBytes(config_.key.data(), config_.key.size()));
    config_.roomIds = {1, kMatchRoom};
    config_.tablesPerRoom = 4;
    MatchConfig match;
    match.matchId = kMatchId;
    match.name = "新春杯";
    match.startOffset = StartOffset();
    match.clockScale = 1000;
    match.minPlayers = MinPlayers();
    match.rounds = 2;
    match.places = 1;
    config_.match = match;
    config_.matchRooms = {kMatchRoom};
    StartServer();
  }
  // Seconds of the match clock to the start: a thousand of them pass each real second.
  virtual int32_t StartOffset() { return 3600000; }
  virtual int32_t MinPlayers() { return 1; }

  std::unique_ptr<TestClient> InRoom(int32_t user) {
    return Connect(server_test::Who{user, kMatchRoom, 0, 0, false});
  }
  static Body EnterBody(int32_t user, int32_t room = kMatchRoom, int32_t match = kMatchId) {
    return std::move(Body(176).Word(0, user).Word(12, match).Word(16, room));
  }
  static Body EntryBody(int32_t user, int32_t room = kMatchRoom) {
    return std::move(Body(56).Word(0, user).Word(4, 1).Word(8, room));
  }
  static int32_t CountOf(const std::optional<server_test::Notice>& notice) {
    return notice ? WordAt(notice->data, 8) : -1;
  }
};

TEST_F(MatchServerTest, SigningUpEntersTheMatchAndEveryoneInTheRoomHearsTheCount) {
  auto a = InRoom(501);
  auto b = InRoom(502);
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  EXPECT_EQ(b->Ask(kEnterMatch, EnterBody(502)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  EXPECT_TRUE(a->WaitFor(kSignUpOk));
  EXPECT_EQ(CountOf(a->WaitFor(kSignUpCount)), 1);
  EXPECT_EQ(CountOf(b->WaitFor(kSignUpCount)), 1);
  // Entering again after the sign-up: the match seat and status.
  const Answer entered = a->Ask(kEnterMatch, EnterBody(501));
  ASSERT_EQ(entered.code, kEntered);
  ASSERT_EQ(entered.data.size(), 328u);
  EXPECT_EQ(WordAt(entered.data, 0), 501);
  const int32_t seconds = WordAt(entered.data, 260);
  EXPECT_GT(seconds, 3600000 - 60000) << "a minute of real time at most has passed";
  EXPECT_LE(seconds, 3600000);
  EXPECT_EQ(WordAt(entered.data, 264), 1);
  // A second sign-up is refused with its reason; so is giving up unsigned.
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  const auto refused = a->WaitFor(kSignUpFailed);
  ASSERT_TRUE(refused);
  EXPECT_EQ(TextAt(refused->data, 16, 128), "您已经报名了。");
  ASSERT_TRUE(b->Tell(kGiveUp, EntryBody(502)));
  const auto not_signed = b->WaitFor(kGiveUpFailed);
  ASSERT_TRUE(not_signed);
  EXPECT_EQ(TextAt(not_signed->data, 16, 128), "您还没有报名。");
  // Giving up: the count falls for both.
  ASSERT_TRUE(a->Tell(kGiveUp, EntryBody(501)));
  EXPECT_TRUE(a->WaitFor(kGiveUpOk));
  EXPECT_EQ(CountOf(a->WaitFor(kSignUpCount)), 0);
  EXPECT_EQ(CountOf(b->WaitFor(kSignUpCount)), 0);
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
}

TEST_F(MatchServerTest, RequestsOutsideTheRoomOrForAnotherUserAreRefused) {
  auto a = InRoom(501);
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501, 1)).code, server_test::kUnsupported)
      << "room 1 plays no match";
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501, kMatchRoom, kMatchId + 1)).code,
            server_test::kFailed)
      << "another match";
  EXPECT_EQ(a->Ask(kEnterMatch, Body(12)).code, server_test::kUnsupported) << "short body";
  // Before entering, and as someone else, nothing is signed up.
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(777)));
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(777)).code, server_test::kFailed)
      << "the connection is 501's";
  EXPECT_FALSE(a->WaitFor(kSignUpOk, 200));
  EXPECT_FALSE(a->WaitFor(kSignUpCount, 0));
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501, kMatchRoom, 0)).code, kNotSignedUp)
      << "a client without a table yet knows no match id";
}

TEST_F(MatchServerTest, APlayersDetailsComeAsTheMatchNotice) {
  auto a = InRoom(501);
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kQuery, Body(32).Word(0, kMatchRoom).Word(4, 501).Word(8, 602)));
  const auto detail = a->WaitFor(kDetail);
  ASSERT_TRUE(detail);
  ASSERT_EQ(detail->data.size(), 160u);
  EXPECT_EQ(WordAt(detail->data, 0), 602);
  EXPECT_EQ(TextAt(detail->data, 20, 32), "选手602");
  EXPECT_TRUE(a->Tell(kReady, Body(32).Word(0, 501).Word(4, kMatchId)));  // logged only
}

TEST_F(MatchServerTest, TheControlReachesAPlayerInTheMatchRoom) {
  auto a = InRoom(501);
  EXPECT_NE(server_->RunCommandLine("notify 501 211170 00"), "ok") << "not entered yet";
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  EXPECT_EQ(server_->RunCommandLine("notify 501 211170 0102"), "ok");
  const auto pushed = a->WaitFor(211170);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->data, (std::vector<uint8_t>{1, 2}));
}

// The start falls due when the control says, after the sign-ups, however slow the machine.
class MatchStartTest : public MatchServerTest {
 protected:
  void StartNow() { ASSERT_EQ(server_->RunCommandLine("matchstart"), "ok"); }
};

TEST_F(MatchStartTest, TheStartReachesThoseSignedUpAndClosesTheSignUp) {
  auto a = InRoom(501);
  auto b = InRoom(502);
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  ASSERT_EQ(b->Ask(kEnterMatch, EnterBody(502)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  ASSERT_TRUE(a->WaitFor(kSignUpOk));
  StartNow();
  const auto start = a->WaitFor(kMatchStart);
  ASSERT_TRUE(start);
  EXPECT_EQ(WordAt(start->data, 0), kMatchId);
  EXPECT_EQ(WordAt(start->data, 4), kMatchRoom);
  EXPECT_FALSE(a->WaitFor(kMatchTable, 200)) << "the table comes once the player is ready";
  ASSERT_TRUE(b->Tell(kReady, Body(32).Word(0, 502).Word(4, kMatchId)));
  EXPECT_FALSE(b->WaitFor(kMatchTable, 200)) << "502 sits at no table";
  ASSERT_TRUE(a->Tell(kReady, Body(32).Word(0, 501).Word(4, kMatchId)));
  const auto table = a->WaitFor(kMatchTable);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->data.size(), 244u + 4 * 288u);
  EXPECT_EQ(WordAt(table->data, 8), 0) << "the first table";
  EXPECT_EQ(WordAt(table->data, 244), 501);
  EXPECT_EQ(WordAt(table->data, 244 + 288), -2) << "an automatic player";
  EXPECT_FALSE(b->WaitFor(kMatchStart, 0)) << "502 did not sign up";
  EXPECT_EQ(b->Ask(kEnterMatch, EnterBody(502)).code, kLate);
  ASSERT_TRUE(b->Tell(kSignUp, EntryBody(502)));
  const auto late = b->WaitFor(kSignUpFailed);
  ASSERT_TRUE(late);
  EXPECT_EQ(TextAt(late->data, 16, 128), "比赛已经开始，报名已截止。");
  const Answer entered = a->Ask(kEnterMatch, EnterBody(501));
  ASSERT_EQ(entered.code, kEntered);
  EXPECT_LE(WordAt(entered.data, 260), 0) << "the clock is past the start";
}

// The deals of the match: with the server playing every chair, each table plays its two deals
// and the match ends; the players hear it all in order.
TEST_F(MatchStartTest, TheTablesPlayTheirDealsAndTheMatchEndsWithEachPlayersResult) {
  std::vector<std::unique_ptr<TestClient>> players;
  for (int32_t user = 501; user <= 505; ++user) {
    players.push_back(InRoom(user));
    ASSERT_EQ(players.back()->Ask(kEnterMatch, EnterBody(user)).code, kNotSignedUp);
    ASSERT_TRUE(players.back()->Tell(kSignUp, EntryBody(user)));
    ASSERT_TRUE(players.back()->WaitFor(kSignUpOk));
    ASSERT_EQ(server_->RunCommandLine("autoplay " + std::to_string(user)), "ok");
  }
  StartNow();
  for (auto& p : players) {
    ASSERT_TRUE(p->WaitFor(kMatchStart));
    const auto progress = p->WaitFor(kProgress);
    ASSERT_TRUE(progress);
    EXPECT_EQ(WordAt(progress->data, 20), 2) << "two tables play";
    EXPECT_EQ(WordAt(progress->data, 24), 1) << "the places";
  }
  // Table 1 waits for its last player's ready: its first deal has not begun.
  for (int i = 0; i < 4; ++i) {
    if (i == 3) {
      EXPECT_FALSE(players[0]->WaitFor(kBoardText, 300)) << "no deal without 504";
    }
    ASSERT_TRUE(players[i]->Tell(kReady, Body(32).Word(0, 501 + i).Word(4, kMatchId)));
    ASSERT_TRUE(players[i]->WaitFor(kMatchTable));
  }
  ASSERT_TRUE(players[4]->Tell(kReady, Body(32).Word(0, 505).Word(4, kMatchId)));
  ASSERT_TRUE(players[4]->WaitFor(kMatchTable));

  for (size_t i = 0; i < players.size(); ++i) {
    SCOPED_TRACE(501 + i);
    TestClient& p = *players[i];
    for (const char* text : {"第1局结束", "第2局结束"}) {
      const auto board = p.WaitFor(kBoardText, 30000);
      ASSERT_TRUE(board);
      EXPECT_EQ(TextAt(board->data, 24, 128), text);
    }
    const auto out_full = p.WaitFor(kOutFull, 0);
    ASSERT_TRUE(out_full) << "before the last deal";
    EXPECT_EQ(WordAt(out_full->data, 8), 1);
    EXPECT_TRUE(p.WaitFor(kResultList, 0)) << "the table's scores after a deal";
    // The ranking after each of the four deals of the match, the last one all of them.
    std::optional<server_test::Notice> ranking;
    for (int deal = 0; deal < 4; ++deal) ranking = p.WaitFor(kRanking);
    ASSERT_TRUE(ranking);
    ASSERT_EQ(WordAt(ranking->data, 4), 5) << "every player signed up";
    for (int row = 1; row < 5; ++row) {
      EXPECT_GE(WordAt(ranking->data, 24 + (row - 1) * 64 + 4),
                WordAt(ranking->data, 24 + row * 64 + 4))
          << "more points rank first";
      EXPECT_EQ(WordAt(ranking->data, 24 + row * 64 + 12), row + 1);
    }
    EXPECT_TRUE(p.WaitFor(kEnd));
    const auto result = p.WaitFor(kResult);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->data.size(), 224u);
    EXPECT_EQ(WordAt(result->data, 12), 501 + static_cast<int32_t>(i));
    int rank_in_list = 0;
    for (int row = 0; row < 5; ++row) {
      if (WordAt(ranking->data, 24 + row * 64) == 501 + static_cast<int32_t>(i)) {
        rank_in_list = row + 1;
      }
    }
    EXPECT_EQ(WordAt(result->data, 20), rank_in_list) << "the result's rank is the ranking's";
    EXPECT_EQ(WordAt(result->data, 36) > 0, rank_in_list == 1) << "the winner's award";
    const auto finished = p.WaitFor(kFinished);
    ASSERT_TRUE(finished);
    EXPECT_NE(TextAt(finished->data, 32, 256).find('|'), std::string::npos);
  }
  // Each table's end told the progress; the last one left none playing.
  const auto first_done = players[0]->WaitFor(kProgress, 0);
  const auto last_done = players[0]->WaitFor(kProgress, 0);
  ASSERT_TRUE(first_done && last_done);
  EXPECT_EQ(WordAt(first_done->data, 20), 1);
  EXPECT_EQ(WordAt(last_done->data, 20), 0);
  EXPECT_EQ(players[0]->Ask(kEnterMatch, EnterBody(501)).code, kOver);
}

// The table check: a running deal's state again, or the table to a player who never took it.
TEST_F(MatchStartTest, TheTableCheckShowsThePlayerWhereTheMatchHasHim) {
  auto a = InRoom(501);
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  ASSERT_TRUE(a->WaitFor(kSignUpOk));
  StartNow();
  ASSERT_TRUE(a->WaitFor(kMatchStart));
  // Not ready yet: the check seats the player.
  ASSERT_TRUE(a->Tell(kTableCheck, Body(32).Word(0, 501).Word(4, kMatchRoom)));
  const auto table = a->WaitFor(kMatchTable);
  ASSERT_TRUE(table);
  EXPECT_EQ(WordAt(table->data, 244), 501);
  // Now at the table, whose deal waits for 501's moves: the check sends its state.
  ASSERT_TRUE(a->Tell(kTableCheck, Body(32).Word(0, 501).Word(4, kMatchRoom)));
  const auto state = a->WaitFor(kTableState);
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->data.empty());
  EXPECT_FALSE(a->WaitFor(kMatchTable, 200)) << "the table came once";
}

class MatchCancelTest : public MatchStartTest {
 protected:
  int32_t MinPlayers() override { return 2; }
};

TEST_F(MatchCancelTest, TooFewSignedUpAndTheSystemCancelsTheMatch) {
  auto a = InRoom(501);
  auto b = InRoom(502);
  ASSERT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kNotSignedUp);
  ASSERT_EQ(b->Ask(kEnterMatch, EnterBody(502)).code, kNotSignedUp);
  ASSERT_TRUE(a->Tell(kSignUp, EntryBody(501)));
  ASSERT_TRUE(a->WaitFor(kSignUpOk));
  StartNow();
  EXPECT_TRUE(a->WaitFor(kSystemCancel));
  EXPECT_FALSE(a->WaitFor(kMatchStart, 200)) << "a cancelled match never starts";
  EXPECT_FALSE(b->WaitFor(kSystemCancel, 0)) << "502 did not sign up";
  EXPECT_EQ(a->Ask(kEnterMatch, EnterBody(501)).code, kOver);
  EXPECT_EQ(b->Ask(kEnterMatch, EnterBody(502)).code, kOver);
  ASSERT_TRUE(b->Tell(kSignUp, EntryBody(502)));
  EXPECT_TRUE(b->WaitFor(kSignUpFailed)) << "the sign-up is closed";
}

}  // namespace
