// test-label: threads
// The loopback control: its lines as parsed, and over loopback the requests answered as told,
// the replies held back while others are served, notifications pushed and connections dropped.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "net/base/ksl_log.h"
#include "platform/tests/support/wait_until.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;
using vemo_server::ControlCommand;
using vemo_server::ParseControlLine;
using Kind = ControlCommand::Kind;

// The first test gives lines to the parser alone; the others steer a running server, by direct
// calls or by text lines, and watch the effect through loopback clients. An order about a request
// code stays in force until a later order for that code replaces it or the code is served again.
// Where a reply is held back, the client asks on a second thread, and the test waits for the
// server's log line before it goes on, so that the request is known to have arrived.
constexpr uint32_t kCheckVersion = 201001, kCheckLeave = 201130, kLeaveTable = 201125;

// Lines of the log so far that hold the text.
size_t CountInLog(const std::string& text) {
  // Opened anew on each call to see lines added since. A file that cannot be opened counts as 0,
  // and a line counts once however often it holds the text.
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

// Waits until the server logged one more line with the text than `before`.
bool LoggedOnceMore(const std::string& text, size_t before) {
  // The caller takes `before` ahead of the request, because the log may already hold such lines.
  // Gives false when none is added within kWaitMs.
  return testsupport::WaitUntil([&] { return CountInLog(text) > before; },
                                std::chrono::milliseconds(kWaitMs));
}

// Fields not set here keep their defaults. The comparison with a parsed command therefore also
// fails if the parser fills a field that its line does not give.
ControlCommand Command(Kind kind, uint32_t code, std::vector<uint8_t> data = {}) {
  ControlCommand c;
  c.kind = kind;
  c.code = code;
  c.data = std::move(data);
  return c;
}

TEST(ControlLineTest, LinesAndTheirCommands) {
  // Called on the spot, so hold is a finished command that two rows share; the lambdas below it
  // are called once per row.
  const auto hold = [] {
    ControlCommand c = Command(Kind::kHold, 201130);
    c.ms = 6000;
    return c;
  }();
  const auto answer = [](uint32_t reply, std::vector<uint8_t> data) {
    ControlCommand c = Command(Kind::kAnswer, 200110, std::move(data));
    c.replyCode = reply;
    return c;
  };
  const auto user = [](Kind kind, int32_t id, uint32_t code, std::vector<uint8_t> data) {
    ControlCommand c = Command(kind, code, std::move(data));
    c.userId = id;
    return c;
  };
  const auto values = [](Kind kind, int32_t id, std::vector<int32_t> words) {
    ControlCommand c = Command(kind, 0);
    c.userId = id;
    c.values = std::move(words);
    return c;
  };
  // Blanks and tabs around the parts of a line do not matter, nor does a carriage return at its
  // end. Words are sent low byte first: 45 becomes 45 0 0 0 and -1 becomes four bytes of FF. A
  // text loses the blanks before it and the line end, but keeps its own trailing blank.
  const struct {
    const char* line;
    ControlCommand command;
  } cases[] = {
      {"hold 201130 6000", hold},
      {"  hold\t201130   6000 \r", hold},
      {"answer 200110 210008", answer(210008, {})},
      {"answer 200110 10 hex 0a0B", answer(10, {0x0A, 0x0B})},
      {"answer 200110 10 version 3 -2", answer(10, vemo_server::VersionData(3, -2))},
      {"answer 200110 210085 words 45 -1", answer(210085, {45, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      // The text is the rest of the line, blanks inside kept, sent as GBK with its zero.
      {reinterpret_cast<const char*>(u8"answer 200110 60031 text  房间 已满 \r\n"),
       answer(60031, vemo_server::TextData("房间 已满 "))},
      {"serve 200110", Command(Kind::kServe, 200110)},
      {"notify 104 229500 00ff", user(Kind::kNotify, 104, 229500, {0x00, 0xFF})},
      {"notify 104 1", user(Kind::kNotify, 104, 1, {})},
      {"drop 104", user(Kind::kDrop, 104, 0, {})},
      {"autoplay 104", user(Kind::kAutoPlay, 104, 0, {})},
      {"silver 104 2 500 1500 -30", values(Kind::kSilver, 104, {2, 500, 1500, -30})},
      {"amulet 104 12", values(Kind::kAmulet, 104, {12})},
      {"matchstart", Command(Kind::kMatchStart, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    const std::optional<ControlCommand> parsed = ParseControlLine(c.line, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(*parsed, c.command);
  }
  // The block is 28 bytes long although only two numbers, 8 bytes, are given.
  EXPECT_EQ(vemo_server::VersionData(3, -2).size(), 28u);
  EXPECT_EQ(vemo_server::TextData("房间").size(), 5u);  // GBK: two bytes a character

  // Missing, surplus and malformed parts are all refused. Among the limits, 86400001 is one
  // millisecond more than a day, 4294967296 is 2^32 and does not fit a 32-bit code, abc has an odd
  // number of hex digits, and 0 is no user id.
  for (const char* line : {"",
                           "   ",
                           "wait 1 2",
                           "hold 201130",
                           "hold 201130 1 2",
                           "hold -1 5",
                           "hold 1 86400001",
                           "hold 4294967296 1",
                           "answer 1",
                           "answer 1 2 hex",
                           "answer 1 2 hex abc",
                           "answer 1 2 hex zz",
                           "answer 1 2 hex 00 11",
                           "answer 1 2 version 3",
                           "answer 1 2 words",
                           "answer 1 2 words x",
                           "answer 1 2 blob 00",
                           "serve",
                           "notify 0 1",
                           "notify 5",
                           "notify 5 1 0",
                           "drop",
                           "drop x",
                           "drop 1 2",
                           "autoplay",
                           "autoplay 0",
                           "silver 104 1 2 3",
                           "silver 104 1 2 3 x",
                           "amulet 104",
                           "amulet 0 5",
                           "matchstart 1"}) {
    SCOPED_TRACE(line);
    std::string error;
    EXPECT_FALSE(ParseControlLine(line, &error));
    EXPECT_FALSE(error.empty());
  }
}

using ControlTest = ServerFixture;

TEST_F(ControlTest, RequestsAreAnsweredAsToldUntilServedAgain) {
  // Rows with the same request replace each other's order, so after the loop the last row of each
  // request is the one in force.
  const struct {
    uint32_t request;
    uint32_t reply;
    std::vector<uint8_t> data;
  } cases[] = {
      {kCheckVersion, kSuccess, vemo_server::VersionData(4, 1)},
      {kCheckVersion, kSuccess, {3, 0, 0, 0}},  // shorter than a version
      {kEnter, 60031, vemo_server::TextData("房间已满")},
      {kEnter, 210008, {}},
      {kEnter, 210060, {}},
      {kEnter, kEnterState, std::vector<uint8_t>(300, 7)},
      {kLeaveTable, 210085, vemo_server::WordsData({45})},
  };
  auto client = Connect(Who{101, 1, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_TRUE(server_->AnswerWith(c.request, c.reply, c.data));
    // Every request carries the same enter body, whatever its code, since the answer was fixed
    // beforehand.
    const Answer answer = client->Ask(c.request, client->EnterBody());
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.code, c.reply);
    EXPECT_EQ(answer.data, c.data);
  }
  // Answered, the enter seated nobody; served again, it does, and the version is the server's.
  ASSERT_TRUE(server_->ServeAgain(kEnter));
  ASSERT_TRUE(server_->ServeAgain(kCheckVersion));
  EXPECT_EQ(client->Enter().code, kEnterWaiting);
  const Answer version = client->Ask(kCheckVersion, {});
  // The numbers 2 and 5 match neither of the version answers told above, so they can only come
  // from the server itself.
  EXPECT_EQ(WordAt(version.data, 0), 2);
  EXPECT_EQ(WordAt(version.data, 4), 5);
  // Still answered as told: the leave changes nothing, the player keeps the chair.
  EXPECT_EQ(client->Ask(kLeaveTable, client->LeaveBody()).code, 210085u);
  // Asks for the chair that 101 holds. The enter is served again, so this 210060 is the server's
  // own refusal and not the answer told earlier.
  auto other = Connect(Who{102, 1, 0, 0});
  EXPECT_EQ(other->Enter().code, 210060u);
}

TEST_F(ControlTest, AHeldReplyComesLateWhileOtherRequestsAreServed) {
  auto waiting = Entered(101, 0);
  auto other = Entered(102, 1);
  ASSERT_TRUE(server_->HoldReplies(kCheckLeave, 1000));
  // Counted before the request goes out; counted later, the new line might be included already and
  // the wait below would run into its limit.
  const size_t logged = CountInLog("held for 1000 ms");
  const auto start = std::chrono::steady_clock::now();
  // Ask blocks until its answer, so it needs a thread of its own. Without launch::async the call
  // could be put off until get(), and the log line awaited next would not come.
  auto held =
      std::async(std::launch::async, [&] { return waiting->Ask(kCheckLeave, waiting->Head(16)); });
  EXPECT_TRUE(LoggedOnceMore("held for 1000 ms", logged));
  // The other player's requests are answered meanwhile.
  EXPECT_EQ(other->Ask(kCheckVersion, {}).code, kSuccess);
  // A look without waiting: the first player's Ask is still blocked after the other's was
  // answered, so a hold delays one reply and not the server.
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  const Answer late = held.get();
  EXPECT_TRUE(late.ok);
  EXPECT_EQ(late.code, kSuccess);
  // The clock started before the request, so the whole hold lies inside the measured time; 950
  // instead of 1000 leaves room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));

  // A hold of 0 ms replaces the one of 1000, and the request is answered as usual.
  ASSERT_TRUE(server_->HoldReplies(kCheckLeave, 0));
  EXPECT_EQ(waiting->Ask(kCheckLeave, waiting->Head(16)).code, kSuccess);
}

TEST_F(ControlTest, StoppingWithAReplyHeldEndsTheWaitingConnection) {
  auto waiting = Entered(101, 0);
  // A minute, far longer than the test needs, so the reply cannot come by itself before the server
  // is gone.
  ASSERT_TRUE(server_->HoldReplies(kCheckLeave, 60000));
  const size_t logged = CountInLog("held for 60000 ms");
  auto held =
      std::async(std::launch::async, [&] { return waiting->Ask(kCheckLeave, waiting->Head(16)); });
  // The reply must be held before the server goes, or the test would stop a server with nothing
  // pending.
  EXPECT_TRUE(LoggedOnceMore("held for 60000 ms", logged));
  server_.reset();  // its timer goes with the game thread: nothing is sent to the gone peer
  EXPECT_TRUE(waiting->WaitClosed());
  waiting->Close();  // a closed peer does not end a wait by itself; closing the client does
  EXPECT_FALSE(held.get().ok);
}

TEST_F(ControlTest, NotificationsOfAnyCodeReachTheUser) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 1);
  // Takes the notice of the second player's seat out of the first one's queue, which must be empty
  // at the check below.
  ASSERT_TRUE(a->WaitFor(kSeated));
  const std::vector<uint8_t> body{1, 2, 3, 0xFE};
  ASSERT_TRUE(server_->PushNotification(102, 123456, body));
  ASSERT_TRUE(server_->PushNotification(102, kChatLine));
  const auto pushed = b->WaitFor(123456);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->data, body);
  const auto empty = b->WaitFor(kChatLine);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
  EXPECT_TRUE(a->Pending().empty());  // only the user's connection gets it
  EXPECT_FALSE(server_->PushNotification(999, 123456, body));
  // Command leaves the user id at 0, hence user 0 in the text. Control gives the bare reason;
  // RunCommandLine puts "error: " in front of it.
  EXPECT_EQ(server_->Control(Command(Kind::kNotify, 1)), "user 0 is not on line");
}

TEST_F(ControlTest, SilverChangesAndAmuletsReachTheWholeTable) {
  auto a = Entered(101, 0);
  auto b = Entered(102, 2);
  // Looks on at chair 2 without sitting there: it hears the table's notices, but silver cannot be
  // changed for it, as the end of the test shows.
  auto watcher = Entered(103, 2, true);
  EXPECT_EQ(server_->RunCommandLine("silver 102 1 500 1500 30"), "ok");
  EXPECT_EQ(server_->RunCommandLine("amulet 102 12"), "ok");
  for (TestClient* c : {a.get(), b.get(), watcher.get()}) {
    const auto silver = c->WaitFor(211600);
    ASSERT_TRUE(silver);
    ASSERT_EQ(silver->data.size(), 24u);
    // The user, its chair, then the four numbers of the line in their order: six words, 24 bytes.
    const int32_t expected[] = {102, 2, 1, 500, 1500, 30};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(WordAt(silver->data, 4 * i), expected[i]) << i;
    const auto amulet = c->WaitFor(211900);
    ASSERT_TRUE(amulet);
    // After the first word come two rows with a word per chair, user ids from byte 4 and amulets
    // from byte 36. Chair 2 is thus at 4 + 8 = 12 and 36 + 8 = 44, while chair 0, with no amulet,
    // reads 0 at 36.
    ASSERT_EQ(amulet->data.size(), 68u);
    EXPECT_EQ(WordAt(amulet->data, 0), 1);
    EXPECT_EQ(WordAt(amulet->data, 4), 101);
    EXPECT_EQ(WordAt(amulet->data, 12), 102);
    EXPECT_EQ(WordAt(amulet->data, 36 + 8), 12);
    EXPECT_EQ(WordAt(amulet->data, 36), 0);
  }
  // User 103 is connected but only looks on, whereas 999 is not there at all, so the two refusals
  // differ.
  EXPECT_EQ(server_->RunCommandLine("silver 103 1 1 1 1"), "error: user 103 is not seated");
  EXPECT_EQ(server_->RunCommandLine("amulet 999 1"), "error: user 999 is not on line");
}

TEST_F(ControlTest, ADroppedPlayerOfAPlayingTableComesBackToItsGame) {
  auto players = PlayingTable();
  // User 104 sits in chair 3, so the loop below covers the three who remain, and each must be told
  // who dropped.
  ASSERT_TRUE(server_->DropUser(104));
  EXPECT_TRUE(players[3]->WaitClosed());
  for (int chair = 0; chair < 3; ++chair) {
    const auto offline = players[chair]->WaitFor(kOffline);
    ASSERT_TRUE(offline);
    EXPECT_EQ(WordAt(offline->data, 0), 104);
  }
  EXPECT_FALSE(server_->DropUser(104));  // gone already
  auto back = Connect(Who{104, 1, 0, 3});
  // The running code, not the waiting one: the deal went on and the chair was kept for the same
  // user.
  EXPECT_EQ(back->Enter().code, kEnterRunning);
}

TEST_F(ControlTest, TextLinesAnswerOkOrWhyNot) {
  EXPECT_EQ(server_->RunCommandLine("answer 201001 10 version 7 3"), "ok");
  auto client = Connect(Who{101});
  EXPECT_EQ(WordAt(client->Ask(kCheckVersion, {}).data, 0), 7);
  // The client has a connection and got an answer, but it never entered, and until then its user
  // does not count as on line.
  EXPECT_EQ(server_->RunCommandLine("drop 101"), "error: user 101 is not on line");
  EXPECT_EQ(server_->RunCommandLine("jump 1"), "error: unknown command jump");
  // Stop leaves the object in place, unlike the reset() used earlier, so a well-formed line can
  // still be given to it and gets a refusal as its answer.
  server_->Stop();
  EXPECT_EQ(server_->RunCommandLine("serve 201001"), "error: the server does not run");
}

}  // namespace
