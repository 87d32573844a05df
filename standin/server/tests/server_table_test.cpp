// test-label: threads
// Headless clients at one table over loopback: entering as player and looker-on, the seat and
// start notices, chat, calls, table messages, leaving, the forced exit, and the drop and return.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "net/base/ksl_log.h"
#include "standin/server/exit_penalty.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

using TableTest = ServerFixture;

// Reads the whole log anew on each call, so lines written since the last call are found. If the
// file cannot be opened the result is empty, and a search for a line then fails.
std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The client asks without having entered a table, and with an empty body.
TEST_F(TableTest, VersionCheckAnswersTheServerVersion) {
  auto client = Connect(Who{7});
  const Answer answer = client->Ask(201001, {});
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.code, kSuccess);
  ASSERT_EQ(answer.data.size(), 28u);
  EXPECT_EQ(WordAt(answer.data, 0), 2);
  EXPECT_EQ(WordAt(answer.data, 4), 5);
}

// Seat notices go both ways: those already seated hear of the newcomer, and the newcomer hears of
// each player seated before it.
TEST_F(TableTest, PlayersAndLookersOnEnterAndSeeTheSeatedPlayers) {
  auto first = Entered(101, 0);
  auto second = Connect(Who{102, 1, 0, 2});
  const Answer reply = second->Enter();
  EXPECT_EQ(reply.code, kEnterWaiting);
  EXPECT_EQ(reply.data.size(), 1096u);

  const auto seated = first->WaitFor(kSeated);
  ASSERT_TRUE(seated);
  ASSERT_EQ(seated->data.size(), 136u);
  EXPECT_EQ(WordAt(seated->data, 0), 102);
  EXPECT_EQ(WordAt(seated->data, 12), 0);  // table
  EXPECT_EQ(WordAt(seated->data, 16), 2);  // chair
  EXPECT_EQ(TextAt(seated->data, 36, 32), "玩家102");
  const auto earlier = second->WaitFor(kSeated);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(WordAt(earlier->data, 0), 101);
  EXPECT_EQ(WordAt(earlier->data, 16), 0);

  auto watcher = Entered(103, 2, true);
  // Two waits for two seated players: each wait takes one notice from the client's queue.
  EXPECT_TRUE(watcher->WaitFor(kSeated));
  EXPECT_TRUE(watcher->WaitFor(kSeated));
  // A looker-on takes no seat: the players get no seat notice of it.
  ASSERT_EQ(first->Ask(kStartChecked, first->Head(16)).code, kSuccess);
  for (TestClient* c : {first.get(), second.get(), watcher.get()}) {
    const auto started = c->WaitFor(kStart);
    ASSERT_TRUE(started);
    EXPECT_EQ(WordAt(started->data, 12), 0);  // the chair that started
    EXPECT_EQ(WordAt(started->data, 0), 101);
  }
  // The first client has taken its seat notice of 102 and the start notice. A notice of the
  // looker-on's entry would still be queued here.
  EXPECT_TRUE(first->Pending().empty());

  // The next player to enter sees the start mark of chair 0 in the start information.
  auto third = Connect(Who{104, 1, 0, 1});
  const Answer later = third->Enter();
  EXPECT_EQ(WordAt(later.data, 20), 0x2);
  EXPECT_EQ(WordAt(later.data, 28), 0);
}

TEST_F(TableTest, AnEnteredClientIsSentItsRoomsAdvertPageAndSystemMessage) {
  // The fixture's server is already running, so it is taken down before the configuration changes
  // and started again with the new one. Other tests below do the same.
  server_.reset();
  // The three texts of a room are, in order, the advert page, the system message and the enter
  // text. They arrive below as 211400, 211138 and a chat record. Room 2 has only the middle one.
  config_.roomTexts[1] = {"http://127.0.0.1/advert.htm", "欢迎光临", "<c=255>本房间规则"};
  config_.roomTexts[2] = {"", "room two", ""};
  StartServer();
  auto player = Entered(101, 0);
  auto watcher = Entered(102, 0, true);
  for (TestClient* client : {player.get(), watcher.get()}) {
    const auto advert = client->WaitFor(211400);
    ASSERT_TRUE(advert);
    EXPECT_EQ(WordAt(advert->data, 0), 0);
    EXPECT_EQ(TextAt(advert->data, 32, advert->data.size() - 32), "http://127.0.0.1/advert.htm");
    const auto message = client->WaitFor(211138);
    ASSERT_TRUE(message);
    EXPECT_EQ(TextAt(message->data, 8, message->data.size() - 8), "欢迎光临");
    // The text is sent with its closing zero byte.
    EXPECT_EQ(message->data.back(), 0);
    // The enter text comes as a system chat record.
    const auto record = client->WaitFor(kChatRecord);
    ASSERT_TRUE(record);
    EXPECT_EQ(WordAt(record->data, 8), 2);
    // The server adds the line end; the configured text has none.
    EXPECT_EQ(TextAt(record->data, 36, record->data.size() - 36), "<c=255>本房间规则\r\n");
  }
  // Another room sends only what its section has; a room without one sends neither.
  auto other = Connect(Who{103, 2, 0, 1});
  EXPECT_EQ(other->Enter().code, kEnterWaiting);
  const auto message = other->WaitFor(211138);
  ASSERT_TRUE(message);
  EXPECT_EQ(TextAt(message->data, 8, message->data.size() - 8), "room two");
  // The wait for the missing advert also gives a chat record time to arrive, so the next check
  // needs no wait of its own.
  EXPECT_FALSE(other->WaitFor(211400, 200));
  EXPECT_FALSE(other->WaitFor(kChatRecord, 0));
}

// The player's name and the word at 84 are taken from the record the client sends, while user,
// table and chair come from what the server granted. The record claims user 555, table 3 and chair
// 1; the others are told 102, 0 and 3.
TEST_F(TableTest, TheLongEnterRequestCarriesThePlayersOwnRecord) {
  auto first = Entered(101, 0);
  auto second = Connect(Who{102, 1, 0, 3});
  // The player's record starts at byte 108 and fills the remaining 136 bytes, the size of a seat
  // notice. Its offsets are those of the notice too: the word written at 108 + 84 is read back at
  // 84.
  Body body(244);
  body.Raw(0, second->EnterBody());
  body.Word(108, 555).Word(108 + 12, 3).Word(108 + 16, 1);  // user, table, chair of its own
  body.Text(108 + 36, "张三").Word(108 + 84, 2000);
  EXPECT_EQ(second->Ask(kEnter, body).code, kEnterWaiting);
  const auto seated = first->WaitFor(kSeated);
  ASSERT_TRUE(seated);
  EXPECT_EQ(WordAt(seated->data, 0), 102);  // what the server granted
  EXPECT_EQ(WordAt(seated->data, 12), 0);
  EXPECT_EQ(WordAt(seated->data, 16), 3);
  EXPECT_EQ(TextAt(seated->data, 36, 32), "张三");
  EXPECT_EQ(WordAt(seated->data, 84), 2000);
}

// Each case uses a connection of its own while user 101 holds chair 1 of table 0 in room 1. The
// rows of `who` give user, room, table, chair and whether it is a looker-on.
TEST_F(TableTest, EnterRefusals) {
  auto holder = Entered(101, 1);
  const struct {
    const char* name;
    Who who;
    size_t body;  // 0: the whole record
    uint32_t code;
  } cases[] = {
      {"seat held by another user", {102, 1, 0, 1}, 0, 210060},
      {"chair outside the table", {102, 1, 0, 4}, 0, 210060},
      {"user id 0", {0, 1, 0, 0}, 0, 210008},
      {"no such room", {102, 9, 0, 0}, 0, 1000},
      {"no such table", {102, 1, 4, 0}, 0, 1000},
      {"looker-on of an empty chair", {102, 1, 0, 3, true}, 0, 210010},
      {"the same user on a second connection", {101, 1, 0, 2}, 0, 210070},
      {"short body", {102, 1, 0, 0}, 60, kFailed},
  };
  for (const auto& c : cases) {
    auto client = Connect(c.who);
    Body body = client->EnterBody();
    // A `body` of 0 sends the whole record, another value only that many bytes: 60 cuts the
    // request short to get the refusal for its length.
    const std::vector<uint8_t> bytes(
        body.bytes().begin(), body.bytes().begin() + (c.body ? c.body : body.bytes().size()));
    const Answer answer = client->Ask(kEnter, bytes);
    EXPECT_TRUE(answer.ok) << c.name;
    EXPECT_EQ(answer.code, c.code) << c.name;
    // The log names the user the request named, though it never entered.
    const std::string line =
        "(user " + std::to_string(c.who.user) + ") refused with " + std::to_string(c.code) + ": ";
    EXPECT_NE(ReadLog().find(line), std::string::npos) << c.name << ": " << line;
  }
  // The seated player hears nothing of refused entries.
  EXPECT_TRUE(holder->Pending().empty());
  // User 102 was refused several times above and can still enter: a refusal leaves neither the
  // user nor a chair taken.
  auto again = Entered(102, 0);
  EXPECT_EQ(again->Enter().code, kFailed);  // entered already
}

TEST_F(TableTest, ChatIsRelayedToTheTableWithTheSenderCutAt61Bytes) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  auto watcher = Entered(103, 1, true);
  // 60 ASCII bytes and a two-byte character across the 61-byte limit: the character goes.
  const std::string text = std::string(60, 'x') + "好" + "tail";
  // The 61st byte would be the first half of the two-byte character. The cut therefore falls
  // before it, at 60 bytes, and "tail" is lost as well.
  ASSERT_TRUE(b->Tell(kChat, b->ChatBody(text)));
  for (TestClient* c : {a.get(), watcher.get()}) {
    const auto line = c->WaitFor(kChatLine);
    ASSERT_TRUE(line);
    // A chat line has a fixed size: 48 bytes of head and 80 for the text.
    ASSERT_EQ(line->data.size(), 128u);
    EXPECT_EQ(WordAt(line->data, 0), 102);
    EXPECT_EQ(WordAt(line->data, 12), 1);
    EXPECT_EQ(TextAt(line->data, 48, 80), std::string(60, 'x'));
  }
  // The sender gets its line back as its own chat record, with a line end.
  const auto own = b->WaitFor(kChatRecord);
  ASSERT_TRUE(own);
  EXPECT_EQ(WordAt(own->data, 0), 102);
  EXPECT_EQ(WordAt(own->data, 8), 8);
  EXPECT_EQ(TextAt(own->data, 36, own->data.size() - 36), std::string(60, 'x') + "\r\n");
  EXPECT_EQ(own->data.back(), 0);
  // The sender gets the chat record in place of the line the others get, so its text does not
  // reach it twice.
  EXPECT_FALSE(b->WaitFor(kChatLine, 200));
  // The name of the sender is the one of its seat notice.
  const auto seat = a->WaitFor(kSeated);
  ASSERT_TRUE(seat);
  EXPECT_EQ(TextAt(seat->data, 36, 32), "玩家102");
}

TEST_F(TableTest, CallsAndTableMessagesReachEveryoneAtTheTable) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  auto watcher = Entered(103, 0, true);
  // The first call names chair 3 for user 102, who sits at chair 1. The relayed call must carry 1,
  // which shows that the server fills in the chair itself.
  ASSERT_TRUE(a->Tell(201200, a->Head(40).Word(16, 102).Word(20, 3)));
  ASSERT_TRUE(a->Tell(201200, a->Head(40).Word(16, 103)));
  for (TestClient* c : {b.get(), watcher.get()}) {
    // The calls must arrive in the order they were made, 102 before 103.
    for (const int32_t callee : {102, 103}) {
      const auto call = c->WaitFor(201200);
      ASSERT_TRUE(call);
      ASSERT_EQ(call->data.size(), 40u);
      EXPECT_EQ(WordAt(call->data, 0), 101);
      EXPECT_EQ(WordAt(call->data, 12), 0);
      EXPECT_EQ(WordAt(call->data, 16), callee);
      // The callee's chair as the server knows it; a looker-on's is the chair he watches.
      EXPECT_EQ(WordAt(call->data, 20), callee == 102 ? 1 : 0);
    }
  }
  // The caller shows his call himself: the server does not send it back.
  EXPECT_FALSE(a->WaitFor(201200, 200));
  const std::vector<uint8_t> payload = {1, 0, 0, 0};
  const Answer answer = b->Ask(kTableMessage, b->TableMessage(19840329, payload));
  EXPECT_EQ(answer.code, kSuccess);
  // Unlike a call, a table message also goes back to its sender.
  for (TestClient* c : {a.get(), b.get(), watcher.get()}) {
    const auto note = c->WaitFor(kTableMessageNote);
    ASSERT_TRUE(note);
    ASSERT_EQ(note->data.size(), 24u);
    EXPECT_EQ(WordAt(note->data, 0), 1);    // room
    EXPECT_EQ(WordAt(note->data, 4), 102);  // sender
    EXPECT_EQ(WordAt(note->data, 8), 19840329);
    // The word at 16 is the payload's length and the payload follows at 20, so four bytes make a
    // note of 24.
    EXPECT_EQ(WordAt(note->data, 16), 4);
    EXPECT_EQ(WordAt(note->data, 20), 1);
  }
}

// Rooms 1 and 2 are both in use because the last case needs an anonymous room. There the callee
// does sit at the caller's table, so only the room's rule can refuse the call.
TEST_F(TableTest, CallsThatDoNotFitAreRefusedWithTheirReason) {
  server_.reset();
  config_.anonymousRooms = {2};
  StartServer();
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  auto watcher = Entered(103, 0, true);
  auto hidden = Connect(Who{201, 2, 0, 0});
  ASSERT_EQ(hidden->Enter().code, kEnterWaiting);
  auto hiddenOther = Connect(Who{202, 2, 0, 1});
  ASSERT_EQ(hiddenOther->Enter().code, kEnterWaiting);
  // Calling oneself is refused with the same words as calling a user who is absent: 101 calls 101
  // and is told 101 is not at the table.
  const struct {
    const char* reason;
    TestClient* caller;
    int32_t callee;
  } cases[] = {
      {"a looker-on does not call", watcher.get(), 101},
      {"user 101 is not at the table", a.get(), 101},
      {"user 999 is not at the table", a.get(), 999},
      {"user 0 is not at the table", b.get(), 0},
      {"nobody is called in an anonymous room", hidden.get(), 202},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // The client is told only that the call failed; the reason is looked for in the server's log.
    EXPECT_EQ(c.caller->Ask(201200, c.caller->Head(40).Word(16, c.callee)).code, kFailed);
    EXPECT_NE(ReadLog().find(c.reason), std::string::npos);
  }
  // No refused call was passed on, neither to the callees nor to anyone else at the two tables.
  for (TestClient* c : {a.get(), b.get(), watcher.get(), hidden.get(), hiddenOther.get()}) {
    EXPECT_FALSE(c->WaitFor(201200, 0)) << c->who().user;
  }
}

// A player's leaving is told with `kLeft`, a looker-on's with 211020.
TEST_F(TableTest, LeavingTellsTheOthers) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  auto watcher = Entered(103, 0, true);
  EXPECT_EQ(b->Ask(201130, b->Head(16)).code, kSuccess);
  EXPECT_EQ(b->Ask(201125, b->LeaveBody()).code, kSuccess);
  const auto left = a->WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), 102);
  EXPECT_EQ(WordAt(left->data, 4), 1);
  EXPECT_EQ(WordAt(left->data, 28), 0);
  // This word is 1 when a player leaves a running game with the others' consent, as in the forced
  // exit below; an ordinary leave has 0.
  EXPECT_EQ(WordAt(left->data, 32), 0);
  EXPECT_TRUE(watcher->WaitFor(kLeft));

  EXPECT_EQ(watcher->Ask(201125, watcher->LeaveBody()).code, kSuccess);
  const auto gone = a->WaitFor(211020);
  ASSERT_TRUE(gone);
  EXPECT_EQ(WordAt(gone->data, 0), 103);
  // A looker-on whose connection ends has left too.
  auto lost = Entered(105, 0, true);
  // The connection is closed without a leave request, and the table must still get the same
  // notice.
  lost->Close();
  const auto lostGone = a->WaitFor(211020);
  ASSERT_TRUE(lostGone);
  EXPECT_EQ(WordAt(lostGone->data, 0), 105);
  // The chair is free again.
  auto c = Entered(104, 1);
}

TEST_F(TableTest, ANewPlayerWaitsTheRoomsLeaveTimeBeforeLeaving) {
  server_.reset();
  config_.leaveWaitSeconds = 3600;
  StartServer();
  auto a = Entered(101, 0);
  auto watcher = Entered(102, 0, true);
  const Answer wait = a->Ask(201125, a->LeaveBody());
  EXPECT_EQ(wait.code, 210085u);
  ASSERT_EQ(wait.data.size(), 4u);
  // The answer holds the seconds still to wait. Ten seconds of slack allow for the time between
  // entering and asking.
  EXPECT_GE(WordAt(wait.data, 0), 3590);
  EXPECT_LE(WordAt(wait.data, 0), 3600);
  // The wait binds players only: the looker-on entered after the player and may go at once.
  EXPECT_EQ(watcher->Ask(201125, watcher->LeaveBody()).code, kSuccess);  // lookers-on go
  EXPECT_TRUE(a->WaitFor(211020));
}

// With this room type, both requests a player makes on the way out are refused during a game, each
// with its own code. A second start is refused too.
TEST_F(TableTest, APlayingTableKeepsItsPlayers) {
  server_.reset();
  config_.roomRules[1].type = vemo_server::kRoomTypeNoLeaveWhilePlaying;
  StartServer();
  auto players = PlayingTable();
  TestClient& a = *players[0];
  EXPECT_EQ(a.Ask(201130, a.Head(16)).code, 210030u);
  EXPECT_EQ(a.Ask(201125, a.LeaveBody()).code, 210086u);
  EXPECT_EQ(a.Ask(kStartChecked, a.Head(16)).code, kFailed);
  // Chair 0 is taken, so a late player gets the same code as for any held seat.
  auto late = Connect(Who{109, 1, 0, 0});
  EXPECT_EQ(late->Enter().code, 210060u);
  // Watching a running game is allowed. The looker-on gets the whole table state, of the same size
  // as a returning player's but under another code.
  auto watcher = Connect(Who{110, 1, 0, 2, true});
  const Answer state = watcher->Enter();
  EXPECT_EQ(state.code, kEnterState);
  EXPECT_EQ(state.data.size(), 8108u);
}

// The request is made twice: the first is ended by one refusal, the second runs until all three
// others have agreed. The playing table seats users 101 to 104 at chairs 0 to 3.
TEST_F(TableTest, ForcedExitNeedsEveryOtherPlayer) {
  auto players = PlayingTable();
  TestClient& leaver = *players[0];
  // An ASSERT that fails inside this lambda ends only the lambda; the test itself goes on after
  // the call.
  const auto ask = [&] {
    ASSERT_TRUE(leaver.Tell(201212, leaver.Head(84).Text(20, "有事")));
    for (int chair = 1; chair < 4; ++chair) {
      const auto request = players[chair]->WaitFor(201212);
      ASSERT_TRUE(request);
      EXPECT_EQ(WordAt(request->data, 0), 101);
      EXPECT_EQ(TextAt(request->data, 20, 64), "有事");
    }
  };
  // Each answer is shown to all four players, the leaver and the one who answers included. The
  // word at 16 names the leaver, the one at 20 is 1 for consent and 0 for refusal.
  const auto answer = [&](int chair, int agree) {
    TestClient& p = *players[chair];
    ASSERT_TRUE(p.Tell(201213, p.Head(40).Word(16, 101).Word(20, agree)));
    for (auto& q : players) {
      const auto seen = q->WaitFor(201213);
      ASSERT_TRUE(seen);
      EXPECT_EQ(WordAt(seen->data, 0), 101 + chair);
      EXPECT_EQ(WordAt(seen->data, 16), 101);
      EXPECT_EQ(WordAt(seen->data, 20), agree);
    }
  };
  ask();
  answer(1, 0);  // a refusal ends the request
  // Chair 2 agrees too late: chair 1's refusal has closed the request, so there is nothing left to
  // answer.
  EXPECT_EQ(players[2]->Ask(201213, players[2]->Head(40).Word(16, 101).Word(20, 1)).code, kFailed);
  // The new request starts from nothing, so chairs 1 and 2 must both answer again.
  ask();
  answer(1, 1);
  answer(2, 1);
  // Two of three consents are not enough: the leaver has seen both answers and has no further
  // notice.
  EXPECT_TRUE(leaver.Pending().empty());
  answer(3, 1);
  const auto left = leaver.WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), 101);
  EXPECT_EQ(WordAt(left->data, 32), 1);
  for (int chair = 1; chair < 4; ++chair) {
    const auto aborted = players[chair]->WaitFor(211000);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(WordAt(aborted->data, 4), 0);
    EXPECT_EQ(WordAt(aborted->data, 8), 1) << "forced";
    // The score penalty applies even though everyone agreed.
    EXPECT_EQ(WordAt(aborted->data, 20), -vemo_server::kExitScorePenalty);
    EXPECT_EQ(WordAt(aborted->data, 24), 0) << "no silver carried";
  }
  // The table waits again: the chair can be taken and the others may leave.
  EXPECT_EQ(players[1]->Ask(201130, players[1]->Head(16)).code, kSuccess);
  // Chair 0, which the leaver held, can be taken by a new user.
  auto next = Entered(105, 0);
}

// Leaving a running game without the others' consent ends it the same way, with the same
// loss; the silver lost is what the leaver carries, at most the penalty.
TEST_F(TableTest, ALeaverOfARunningGameLosesThePenaltyAndEndsTheGame) {
  // `lost` is the smaller of the silver carried and the penalty: 120 is lost whole, while of 5000
  // only `kExitSilverPenalty` goes.
  struct Case {
    int32_t carried;
    int32_t lost;
  } cases[] = {{0, 0}, {120, 120}, {5000, vemo_server::kExitSilverPenalty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carried);
    // A new server for each case, so that the same users can sit down and play again with nothing
    // left of the last game.
    server_.reset();
    StartServer();
    auto players = PlayingTable();
    TestClient& leaver = *players[2];
    // User 103 is the leaver at chair 2. The silver must be set before the leave request, because
    // the loss is worked out from it.
    ASSERT_EQ(server_->RunCommandLine("silver 103 0 0 " + std::to_string(c.carried) + " 0"), "ok");
    for (auto& p : players) ASSERT_TRUE(p->WaitFor(211600));  // the silver notice
    EXPECT_EQ(leaver.Ask(201125, leaver.LeaveBody()).code, kSuccess);
    const auto left = leaver.WaitFor(kLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(WordAt(left->data, 0), 103);
    EXPECT_EQ(WordAt(left->data, 32), 0) << "nobody agreed";
    // The three who stay get the abort notice, which names the leaver, its chair and its losses as
    // negative numbers.
    for (int chair : {0, 1, 3}) {
      const auto aborted = players[chair]->WaitFor(211000);
      ASSERT_TRUE(aborted);
      EXPECT_EQ(WordAt(aborted->data, 0), 103);
      EXPECT_EQ(WordAt(aborted->data, 4), 2);
      EXPECT_EQ(WordAt(aborted->data, 8), 1);
      EXPECT_EQ(WordAt(aborted->data, 20), -vemo_server::kExitScorePenalty);
      EXPECT_EQ(WordAt(aborted->data, 24), -c.lost);
    }
    // The chair is free and the game over.
    EXPECT_EQ(players[0]->Ask(201130, players[0]->Head(16)).code, kSuccess);
    auto next = Entered(120, 2);
  }
}

// Chairs 1 and 2 agree and chair 3 never answers. Its dropped connection then takes the place of
// the missing consent.
TEST_F(TableTest, AnExitRequestNeedsNoAnswerFromADroppedPlayer) {
  auto players = PlayingTable();
  TestClient& leaver = *players[0];
  ASSERT_TRUE(leaver.Tell(201212, leaver.Head(84)));
  for (int chair = 1; chair < 3; ++chair) {
    TestClient& p = *players[chair];
    ASSERT_TRUE(p.WaitFor(201212));
    ASSERT_TRUE(p.Tell(201213, p.Head(40).Word(16, 101).Word(20, 1)));
  }
  // Each of the three takes both answers from its queue. Only then does the empty queue checked
  // next show that the leaver is still held at the table.
  for (int chair = 0; chair < 3; ++chair) {
    for (int answers = 0; answers < 2; ++answers) ASSERT_TRUE(players[chair]->WaitFor(201213));
  }
  EXPECT_TRUE(leaver.Pending().empty());
  players[3]->Close();
  const auto left = leaver.WaitFor(kLeft);
  ASSERT_TRUE(left);
  // The exit counts as agreed, although the fourth player never answered.
  EXPECT_EQ(WordAt(left->data, 32), 1);
  EXPECT_TRUE(players[1]->WaitFor(211000));
  // The game is over: the dropped player's chair is freed with it, and the others see it go.
  const auto gone = players[1]->WaitFor(kLeft);
  ASSERT_TRUE(gone);
  EXPECT_EQ(WordAt(gone->data, 0), 104);
  EXPECT_EQ(WordAt(gone->data, 4), 3);
  auto next = Entered(120, 3);
}

// In a running game a drop is told as offline and the chair is kept, so the same user can come
// back to it and gets the whole table state.
TEST_F(TableTest, ADroppedPlayerIsOfflineUntilItEntersAgain) {
  auto players = PlayingTable();
  players[3]->Close();
  for (int chair = 0; chair < 3; ++chair) {
    const auto offline = players[chair]->WaitFor(kOffline);
    ASSERT_TRUE(offline);
    EXPECT_EQ(WordAt(offline->data, 0), 104);
  }
  auto stranger = Connect(Who{120, 1, 0, 3});
  EXPECT_EQ(stranger->Enter().code, 210060u);  // the chair stays the dropped user's

  auto back = Connect(Who{104, 1, 0, 3});
  const Answer state = back->Enter();
  // The code differs from `kEnterWaiting`, which a player gets on entering a table that is not
  // playing.
  EXPECT_EQ(state.code, kEnterRunning);
  EXPECT_EQ(state.data.size(), 8108u);
  // The server itself announces the return first, in a table message whose four payload bytes are
  // the chair, 3.
  for (int chair = 0; chair < 3; ++chair) {
    const auto mark = players[chair]->WaitFor(kTableMessageNote);
    ASSERT_TRUE(mark);
    EXPECT_EQ(WordAt(mark->data, 8), kPlayerBack);
    EXPECT_EQ(WordAt(mark->data, 16), 4);
    EXPECT_EQ(WordAt(mark->data, 20), 3);
  }
  // The returned client answers with its own mark, which everyone sees.
  EXPECT_EQ(back->Ask(kTableMessage, back->TableMessage(kBackOnline)).code, kSuccess);
  // The second note each of them takes is the client's own mark, sent on under its user id 104.
  for (int chair = 0; chair < 3; ++chair) {
    const auto online = players[chair]->WaitFor(kTableMessageNote);
    ASSERT_TRUE(online);
    EXPECT_EQ(WordAt(online->data, 4), 104);
    EXPECT_EQ(WordAt(online->data, 8), kBackOnline);
  }
  EXPECT_TRUE(back->WaitFor(kTableMessageNote));
  // No client may send the server's return mark.
  EXPECT_EQ(back->Ask(kTableMessage, back->TableMessage(kPlayerBack)).code, kFailed);
}

// With no game running there is nothing to come back to. The drop is told as a leave instead of as
// offline, and another user can take the chair at once.
TEST_F(TableTest, ADropAtAWaitingTableFreesTheChair) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  b->Close();
  const auto left = a->WaitFor(kLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(WordAt(left->data, 0), 102);
  auto c = Entered(103, 1);
}

}  // namespace
