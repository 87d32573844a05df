// test-label: threads
// The platform's requests against a scripted server on loopback: the bytes of every body from
// one application state, and what each reply does to the result, the text and the
// application.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "frame/conn/request_codes.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/scripted_game_server.h"
#include "frame/ui_messages.h"
#include "frame/util/platform_util.h"
#include "platform/msg/message_core.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"

namespace {

using conntest::ConnTestApp;
using conntest::Hex;
using conntest::ReceivedRequest;
using conntest::ScriptedReply;
using conntest::Words;

// A byte is two hex digits, so Z(12) gives 24 zeros. The argument counts bytes of the body, not
// characters of the hex text.
std::string Z(size_t bytes) { return std::string(2 * bytes, '0'); }

// The terminating zero of the text is not copied. Replies that need one have it appended by the
// caller as `+ '\0'`.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// An application whose text-and-close is recorded, not waited for.
class RequestsApp : public ConnTestApp {
 public:
  void ShowTextAndClose(const char* text) override { closedWith.push_back(text); }
  std::vector<std::string> closedWith;
};

// User 1001 on chair 2 of table 5 in room 7, a silver room with the safe box, and user 1002
// on chair 0; connected to the scripted server.
class ConnRequestsTest : public ::testing::Test {
 protected:
  ConnRequestsTest() : server_(root_.key()) {}

  // The server has to start first, because its port goes into both the command line and the
  // Connect call. The numbers set here are the ones the golden bodies spell out, so a change to
  // any of them changes the expected bytes below.
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    scene_.Attach(app_);
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|1001|5|2|0|0|牌局|" +
                        std::to_string(server_.port()) + "\"");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    HallRoomInfo& room = app_.Room();
    room.roomId = 7;
    room.roomType = ROOMTYPE_SILVER;
    room.roomOptions = ROOMOPT_SAFEBOX;
    // Four different bytes make the position and byte order visible in the bodies: this value is
    // expected as 0d0c0b0a and the match parameter below as 04030201.
    room.roomEnterParam = 0x0A0B0C0D;
    room.matchRoomParam = 0x01020304;
    app_.MatchTable().roomId = 7;
    app_.MatchTable().matchId = 77;
    app_.MatchTable().tableNo = 5;
    app_.ApplyMatchTableHeader();
    SeatRecord& own = app_.Seat(2);
    own.userId = 1001;
    own.flags = 0x1001;
    own.tableNo = 5;
    own.chair = 2;
    own.sex = 1;
    own.characterId = 3;
    // The name takes two bytes per character and appears as d5c5c8fd in the seat record of the
    // 244-byte enter body, followed by 28 zero bytes.
    std::strcpy(own.name, "张三");
    own.silver = 5000;
    own.level = 4;
    own.score = 120;
    own.wins = 6;
    own.losses = 7;
    own.games = 13;
    own.seconds = 3600;
    SeatRecord& other = app_.Seat(0);
    other.userId = 1002;
    other.chair = 0;
    char id[32];
    GetMachineUniqueID(id);
    // The id is read at run time, so the golden layouts hold the placeholder M for it. All 32
    // bytes of the buffer go into the comparison, not just the text up to a zero.
    machine_ = Hex(id, sizeof id);
    ASSERT_TRUE(app_.connection.InitCipher());
    app_.connection.SetNotifyThread(plat::GetCurrentThreadId());
    int error = 0;
    ASSERT_TRUE(app_.connection.Connect("game", "127.0.0.1", server_.port(), &error));
  }

  // The one request the server got since the last look, which has the code.
  ReceivedRequest Only(uint32_t code) {
    // A request that is not waited for can return before the server has read it, so the arrival is
    // awaited before the list is taken. Take also empties the list, and the size check then fails
    // if the call under test sent something extra or an earlier step left requests untaken.
    EXPECT_TRUE(server_.WaitFor(code)) << code;
    std::vector<ReceivedRequest> got = server_.Take();
    EXPECT_EQ(got.size(), 1u) << code;
    return got.empty() ? ReceivedRequest{} : got.back();
  }
  // Nothing reached the server: a waited request after it is the first it sees.
  void ExpectNothingSent() {
    // CheckLeave returns after its reply, by which time anything sent earlier on the connection
    // would be in the list too. One entry, the check itself, therefore proves silence. Requests
    // from earlier steps must have been taken before this runs.
    EXPECT_EQ(app_.connection.CheckLeave(), 0);
    const std::vector<ReceivedRequest> got = server_.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, REQ_CHECK_LEAVE);
  }
  // A script is not used up by one request: it answers further requests of the same code until
  // another script for that code replaces it. Some tests enter twice on one Answer for this
  // reason.
  void Answer(uint32_t request, uint32_t reply, std::vector<uint8_t> data = {}) {
    ScriptedReply script;
    script.code = reply;
    script.data = std::move(data);
    server_.Script(request, std::move(script));
  }
  // The list is emptied as it is returned, so each check sees just the frame calls made since the
  // previous one.
  std::vector<std::string> FrameCalls() { return std::exchange(scene_.frame->calls, {}); }

  // The order of these members matters: the constructor passes root_.key() to server_, so root_
  // has to be declared, and thereby built, before it. Destruction runs the other way, with the
  // application going before the scene and the server.
  conntest::HallRoot root_;
  conntest::ScriptedGameServer server_;
  FrameScene scene_;
  RequestsApp app_;
  std::string machine_;
};

// ---- Bodies --------------------------------------------------------------------------------

// The hex of a golden body written as words and bytes separated by spaces: "H" is the own
// header (1001, 7, 5, 2), "M" the 32-byte machine id, "zN" N zero bytes.
std::string Golden(const std::string& layout, const std::string& machine) {
  // The layout is cut at single spaces and each token is expanded in turn. "H z2" becomes the 32
  // digits of the header followed by "0000"; an empty layout gives an empty body, as the version
  // case expects.
  std::string hex;
  size_t at = 0;
  while (at < layout.size()) {
    size_t end = layout.find(' ', at);
    // The last token has no space after it and runs to the end of the layout.
    if (end == std::string::npos) end = layout.size();
    const std::string token = layout.substr(at, end - at);
    if (token == "H") {
      // Four little-endian words: 1001 is 0x3E9 and so reads e9030000, followed by room 7, table 5
      // and chair 2.
      hex += "e9030000070000000500000002000000";
    } else if (token == "M") {
      hex += machine;
    } else if (token[0] == 'z') {
      // The number after the z is decimal and counts bytes: "z12" adds 24 digits.
      hex += Z(std::stoul(token.substr(1)));
    } else {
      hex += token;
    }
    // Steps over the space. After the last token this is one past the size, which ends the loop.
    at = end + 1;
  }
  return hex;
}

// All cases run against one connection and one application state, so a case that changes the room
// has to put it back before it ends. Each is checked for its code, for whether the sender waits
// for a reply, and for its length and bytes.
TEST_F(ConnRequestsTest, GoldenBodiesOfEveryBuilder) {
  std::string text;
  // Sent as 2c010000 in the safe-box save body, since 300 is 0x12C.
  int amount = 300;
  uint32_t code = 0;
  SafeBoxRecord box;
  SafeBoxKeyRecord key;
  // The length, not the zero contents, is what the client-state case shows: 136 bytes appear as
  // 88000000, and the 128 recorded before it as 80000000.
  const uint8_t notice[136] = {};
  struct Case {
    const char* name;
    std::function<void()> send;
    uint32_t code;
    bool waits;
    std::string golden;
  };
  // Six words, the 32-byte id, and then 4 + 12 + 4 + 12 + 4 + 16 bytes make 24 + 32 + 52 = 108.
  // The 31 from the command line is the third word, 1f000000.
  const std::string enter =
      "e9030000 01100000 1f000000 07000000 05000000 02000000 M 00000000 z12 00000000 z12 "
      "0d0c0b0a z16";
  // The own seat record as sent, 136 bytes, which brings the enter body from 108 to 244. The
  // values come from SetUp: silver 5000 is 88130000, score 120 is 78000000, 3600 seconds is
  // 100e0000.
  const std::string own_player =
      "e9030000 01100000 00000000 05000000 02000000 01000000 00000000 00000000 03000000 "
      "d5c5c8fd z28 z16 88130000 04000000 78000000 00000000 06000000 07000000 00000000 "
      "0d000000 100e0000 z16";
  // The pulse has to stay the first row. Waited requests are counted towards its figures, so after
  // any of the waited rows its body need not be zero behind the user id.
  const Case cases[] = {
      {"pulse after a minute without waits", [&] { app_.connection.SendPulse(); }, REQ_PULSE, false,
       "e9030000 00000000 00000000 00000000"},
      {"check leave", [&] { app_.connection.CheckLeave(); }, REQ_CHECK_LEAVE, true, "H"},
      {"table state", [&] { app_.connection.GetTableState(); }, REQ_GET_TABLE_STATE, true, "H"},
      {"version", [&] { app_.connection.CheckVersion(text, nullptr, nullptr); }, REQ_CHECK_VERSION,
       true, ""},
      {"enter match", [&] { app_.connection.EnterMatch(text); }, REQ_ENTER_MATCH, true,
       "e9030000 01100000 1f000000 4d000000 07000000 05000000 02000000 M 00000000 04030201 "
       "0d0c0b0a z104"},
      {"enter, 108 bytes", [&] { app_.connection.EnterGame(text); }, REQ_ENTER_GAME, true, enter},
      {"enter with random seating, 244 bytes",
       [&] {
         // The random-seating option makes the same call append the own seat record. It is cleared
         // again so that the rows below see the plain silver room.
         app_.Room().roomOptions |= ROOMOPT_RANDOM;
         app_.connection.EnterGame(text);
         app_.Room().roomOptions &= ~ROOMOPT_RANDOM;
       },
       REQ_ENTER_GAME, true, enter + " " + own_player},
      {"checked start", [&] { app_.connection.StartGameChecked(text); }, REQ_START_GAME_CHECKED,
       true, "H"},
      {"start", [&] { app_.connection.StartGame(text); }, REQ_START_GAME, false, "H"},
      {"match table check", [&] { app_.connection.SendMatchTableCheck(text); },
       REQ_MATCH_TABLE_CHECK, false, "H"},
      {"report another's leave", [&] { app_.connection.ReportLeave(1002, 0); }, REQ_REPORT_LEAVE,
       false, "ea030000 07000000 05000000 00000000 01000000 05000000 02000000 e9030000 M z32"},
      {"leave table", [&] { app_.connection.LeaveTable(text, 1001, 2); }, REQ_LEAVE_TABLE, true,
       "e9030000 07000000 05000000 02000000 00000000 05000000 02000000 e9030000 M z32"},
      {"chat", [&] { app_.connection.SendChat("你好 table"); }, REQ_CHAT, false,
       "H M c4e3bac3 207461626c65 z70"},
      {"call", [&] { app_.connection.CallPlayer(1002); }, REQ_CALL_PLAYER, false,
       "H ea030000 00000000 z16"},
      {"match ready", [&] { app_.connection.MatchReady(); }, REQ_MATCH_READY, false,
       "e9030000 4d000000 07000000 0d0c0b0a z16"},
      {"client state",
       [&] {
         // The two ticks tell the times in the body apart: the notification is recorded at
         // 0x12340000, expected as 00003412, and the state is sent at 0x12345678, expected as
         // 78563412. The codes 211011 and 201210 read 43380300 and fa110300.
         plat::FakeClock clock(0x12340000);
         app_.notify.RecordLastNotification(201210, notice, 128);
         clock.SetTick(0x12345678);
         app_.connection.SendClientState(211011, notice, sizeof notice);
       },
       REQ_CLIENT_STATE, false,
       "H 00000000 43380300 00000000 88000000 78563412 fa110300 00000000 80000000 00003412 "
       "00000000 z72"},
      {"query player", [&] { app_.connection.QueryPlayer(1002); }, REQ_QUERY_PLAYER, false,
       "07000000 e9030000 ea030000 z20"},
      {"sign up", [&] { app_.connection.MatchSignUp(); }, REQ_MATCH_SIGNUP, false,
       "e9030000 1f000000 07000000 z44"},
      {"give up", [&] { app_.connection.MatchGiveUp(); }, REQ_MATCH_GIVEUP, false,
       "e9030000 1f000000 07000000 z44"},
      {"forced exit", [&] { app_.connection.RequestForcedExit("有事先走"); }, REQ_EXIT_REQUEST,
       false, "H 00000000 d3d0cac2cfc8d7df z56"},
      {"exit answer", [&] { app_.connection.AnswerExitRequest(1002, 1); }, REQ_EXIT_ANSWER, false,
       "H ea030000 01000000 z16"},
      {"hand view answer", [&] { app_.connection.SendViewCardsAnswer(1003, 0); },
       REQ_VIEW_CARDS_ANSWER, false, "H eb030000 00000000 z16"},
      {"change table", [&] { app_.connection.ChangeTable(text); }, REQ_CHANGE_TABLE, true, "H"},
      {"next table",
       [&] {
         // RequestNextTable sends nothing unless both options are set, and Only would then fail.
         // The plain assignment afterwards restores the options of SetUp.
         app_.Room().roomOptions |= ROOMOPT_NO_EXIT_REQUEST | ROOMOPT_AUTO_START;
         app_.connection.RequestNextTable(text);
         app_.Room().roomOptions = ROOMOPT_SAFEBOX;
       },
       REQ_NEXT_TABLE, true, "H"},
      {"safe box", [&] { app_.connection.QuerySafeBox(text, &box); }, REQ_SAFEBOX_QUERY, true,
       "e9030000 1f000000 00000000 M z32"},
      {"save to the safe box", [&] { app_.connection.SaveToSafeBox(text, &amount, &code); },
       REQ_SAFEBOX_SAVE, true,
       "e9030000 1f000000 07000000 05000000 02000000 2c010000 00000000 z20 M 88130000 01000000 "
       "z24"},
      {"take from the safe box", [&] { app_.connection.TakeFromSafeBox(text, 500, 4321); },
       REQ_SAFEBOX_TAKE, true,
       "e9030000 1f000000 07000000 05000000 02000000 f4010000 e1100000 z20 M 88130000 00000000 "
       "z24"},
      {"safe-box key", [&] { app_.connection.QuerySafeBoxKey(text, &key, &code); }, REQ_SAFEBOX_KEY,
       true, "e9030000 1f000000 00000000 M z32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.send();
    const ReceivedRequest got = Only(c.code);
    const std::string golden = Golden(c.golden, machine_);
    EXPECT_EQ(got.wantsReply, c.waits);
    // Compared before the bytes so that a failure shows a wrong length as such. The golden text
    // has two digits for each byte of the body.
    EXPECT_EQ(got.body.size() * 2, golden.size());
    EXPECT_EQ(Hex(got.body), golden);
  }
}

// The text field starts at byte 48, behind the 16-byte header and the 32-byte machine id, and is
// 62 bytes long, so 61 are left before the terminating zero. With 60 letters the two-byte
// character would need bytes 61 and 62 and is dropped whole; with 59 it ends exactly at byte 61
// and stays.
TEST_F(ConnRequestsTest, ChatTextsAreCutTo61BytesNeverInsideACharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(100, 'a'), std::string(61, 'a')},
      {std::string(60, 'b') + "你", std::string(60, 'b')},
      {std::string(59, 'c') + "你", std::string(59, 'c') + "你"},
  };
  for (const auto& [text, sent] : cases) {
    ASSERT_TRUE(app_.connection.SendChat(text.c_str()));
    const ReceivedRequest got = Only(REQ_CHAT);
    ASSERT_EQ(got.body.size(), 128u);
    const std::string field(got.body.begin() + 48, got.body.begin() + 48 + 62);
    // The rest of the field must be zero, which also shows that no first half of a dropped
    // character was left behind.
    EXPECT_EQ(field, sent + std::string(62 - sent.size(), '\0')) << text.size();
  }
}

// The reason follows the header and one word, at byte 20, in a field of 64 bytes. 62 letters plus
// a two-byte character would fill all 64 and leave no terminating zero, so the character goes and
// two zeros remain.
TEST_F(ConnRequestsTest, AnExitReasonIsCutTo63Bytes) {
  ASSERT_TRUE(app_.connection.RequestForcedExit((std::string(62, 'r') + "走").c_str()));
  const ReceivedRequest got = Only(REQ_EXIT_REQUEST);
  ASSERT_EQ(got.body.size(), 84u);
  EXPECT_EQ(std::string(got.body.begin() + 20, got.body.end()),
            std::string(62, 'r') + std::string(2, '\0'));
}

TEST_F(ConnRequestsTest, RequestsWithoutTheirConditionsSendNothing) {
  // The old text shows that a refused call still clears what the caller passed in.
  std::string text = "stale";
  SafeBoxRecord box;
  // A spectator is refused all five calls of this block, although the room itself has the safe
  // box.
  app_.SetLookOn(1);
  EXPECT_FALSE(app_.connection.QuerySafeBox(text, &box));
  EXPECT_EQ(text, "");
  text = "stale";
  EXPECT_FALSE(app_.connection.ChangeTable(text));
  EXPECT_EQ(text, "");
  // Both options are set so that the look-on state is what stops the next-table request, not a
  // missing option.
  app_.Room().roomOptions |= ROOMOPT_NO_EXIT_REQUEST | ROOMOPT_AUTO_START;
  EXPECT_FALSE(app_.connection.RequestNextTable(text));
  int amount = 100;
  uint32_t code = 5;
  EXPECT_FALSE(app_.connection.SaveToSafeBox(text, &amount, &code));
  EXPECT_FALSE(app_.connection.TakeFromSafeBox(text, 100, 0));
  ExpectNothingSent();

  // The player is seated again, so each refusal in this block comes from the room: first from its
  // options, then from its type.
  app_.SetLookOn(0);
  app_.Room().roomOptions = ROOMOPT_SAFEBOX | ROOMOPT_AUTO_START;  // bit 1 missing
  EXPECT_FALSE(app_.connection.RequestNextTable(text));
  app_.Room().roomType = 0;  // not a silver room: no safe box
  EXPECT_FALSE(app_.connection.SaveToSafeBox(text, &amount, &code));
  EXPECT_FALSE(app_.connection.TakeFromSafeBox(text, 100, 0));
  ExpectNothingSent();

  app_.Seat(2).userId = 0;  // no own record
  text = "stale";
  EXPECT_FALSE(app_.connection.EnterGame(text));
  // Unlike the refusals above, entering without an own seat record leaves a text for the user.
  EXPECT_EQ(text, "对象不存在。");
  text = "stale";
  EXPECT_FALSE(app_.connection.EnterMatch(text));
  EXPECT_EQ(text, "对象不存在。");
  ExpectNothingSent();
}

// ---- The synchronous call ------------------------------------------------------------------

TEST_F(ConnRequestsTest, RepliesBecomeTextsAndASendFailureKeepsTheCode) {
  const uint8_t head[16] = {};
  for (uint32_t reply :
       {1000u, 1001u, 1010u, 10000u, 210008u, 210010u, 210020u, 210060u, 10u, 210200u}) {
    // One word of data goes with each reply, so the length must come back as 4. Its value is 5 for
    // code 10 and 0 for the others.
    Answer(REQ_GET_TABLE_STATE, reply, Words({reply == 10 ? 5 : 0}));
    std::string text = "caller's";
    std::string expected = "caller's";
    // The expected text comes from GetReplyText itself, starting from the same caller's text. This
    // checks that SendRequest applies that mapping, including where it leaves the text alone, and
    // not the wording.
    app_.connection.GetReplyText(expected, reply);
    // The length goes both ways: the size of the body on the call, the size of the reply data
    // afterwards. It has to be set again before each request.
    int32_t length = sizeof head;
    uint32_t code = 0;
    ReplyData data;
    // TRUE means that a reply came and was not a text for the user. Codes that stand for a refusal
    // by the server return TRUE as well, and the caller has to look at the code.
    EXPECT_TRUE(
        app_.connection.SendRequest(text, REQ_GET_TABLE_STATE, length, head, code, data, 1));
    EXPECT_EQ(code, reply);
    EXPECT_EQ(text, expected) << reply;
    ASSERT_EQ(length, 4);
    EXPECT_TRUE(data != nullptr) << "the caller gets the data";
  }

  // A text for the user: FALSE, exactly the text up to its zero, and no data.
  Answer(REQ_GET_TABLE_STATE, RSP_TEXT,
         Bytes(std::string("您的帐号已在别处登录。") + '\0' + "junk"));
  std::string text = "caller's";
  int32_t length = sizeof head;
  uint32_t code = 0;
  ReplyData data;
  EXPECT_FALSE(app_.connection.SendRequest(text, REQ_GET_TABLE_STATE, length, head, code, data, 1));
  EXPECT_EQ(code, RSP_TEXT);
  // The reply carries "junk" after the zero, which must not reach the text.
  EXPECT_EQ(text, "您的帐号已在别处登录。");
  EXPECT_TRUE(data == nullptr);
  EXPECT_EQ(length, 0);

  // Past the library's message cap nothing is sent: not a time-out, the code stays.
  std::vector<uint8_t> huge(size_t{1} << 20, 0);
  length = static_cast<int32_t>(huge.size());
  // A value no reply here uses, so that it can be seen to survive. A time-out would have replaced
  // it with RSP_LOCAL_TIMEOUT.
  code = 4242;
  EXPECT_FALSE(
      app_.connection.SendRequest(text, REQ_GET_TABLE_STATE, length, huge.data(), code, data, 1));
  EXPECT_EQ(code, 4242u);
  EXPECT_EQ(text, "请求发送失败。");
}

TEST_F(ConnRequestsTest, CheckLeaveGivesUpAfterFiveSeconds) {
  ScriptedReply held;
  // The server takes the request but sends no reply, so the wait ends by its time limit.
  held.hold = true;
  server_.Script(REQ_CHECK_LEAVE, held);
  const uint8_t head[16] = {};
  std::string text;
  int32_t length = sizeof head;
  uint32_t code = 0;
  ReplyData data;
  const auto start = std::chrono::steady_clock::now();
  // The request goes through SendRequest directly, which shows that the shorter limit belongs to
  // the request code and not to the CheckLeave wrapper.
  EXPECT_FALSE(app_.connection.SendRequest(text, REQ_CHECK_LEAVE, length, head, code, data, 1));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(code, RSP_LOCAL_TIMEOUT);
  EXPECT_EQ(text, "请求处理超时。");
  // The limits lie around five seconds with room for a coarse timer below and a slow machine
  // above, while staying under the ten seconds that would mean the general time-out.
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::milliseconds(9000)) << "the check's own time-out, not 10 s";
  EXPECT_EQ(app_.connection.GetReplyCount(), 0u) << "an unanswered wait is not counted";
}

// The waits are measured on the fake clock, which the server's script moves forward before it
// replies. The figures are therefore exact, and no real time passes for them.
TEST_F(ConnRequestsTest, ThePulseReportsWaitedRequestsCappedAndThenResets) {
  plat::FakeClock clock(5000);
  std::mutex lock;  // the delays are taken on the server's thread
  std::vector<uint32_t> delays;
  ScriptedReply slow;
  slow.before = [&] {
    std::lock_guard hold(lock);
    // Each table-state request uses up one delay, so set_delays must provide as many as there are
    // requests to follow; front() needs a list that is not empty.
    clock.Advance(delays.front());
    delays.erase(delays.begin());
  };
  server_.Script(REQ_GET_TABLE_STATE, slow);
  const auto pulse = [&] {
    EXPECT_TRUE(app_.connection.SendPulse());
    const ReceivedRequest got = Only(REQ_PULSE);
    return Hex(got.body);
  };
  const auto set_delays = [&](std::vector<uint32_t> next) {
    std::lock_guard hold(lock);
    delays = std::move(next);
  };
  set_delays({3000, 1000});
  app_.connection.GetTableState();
  app_.connection.GetTableState();
  // Drops the two table-state requests, because Only accepts a single entry in the list.
  server_.Take();
  std::string text;
  app_.connection.StartGame(text);  // not waited: not counted
  Only(REQ_START_GAME);
  EXPECT_EQ(app_.connection.GetReplyCount(), 2u);
  // The body holds the user, the mean wait and the longest wait: (3000 + 1000) / 2 = 2000 is
  // d0070000 and 3000 is b80b0000.
  EXPECT_EQ(pulse(),
            "e9030000"
            "d0070000"
            "b80b0000"
            "00000000");  // 2000, 3000

  set_delays({130000, 10000});
  app_.connection.GetTableState();
  app_.connection.GetTableState();
  server_.Take();
  // The cap applies to the finished figures, not to the single waits. The mean is (130000 + 10000)
  // / 2 = 70000 and is cut to 60000, or 60ea0000; capping each wait first would have given 35000.
  EXPECT_EQ(pulse(),
            "e9030000"
            "60ea0000"
            "60ea0000"
            "00000000");  // 70000, 130000: 60000
  EXPECT_EQ(pulse(), "e9030000000000000000000000000000") << "reset after the body was built";
}

// The first two words of the reply are the server's major and minor version. Just the equal pair
// passes. A newer major or minor is reported through its own out parameter, an older server gives
// the "being updated" text, and a reply that is too short or has another code than 10 counts as a
// busy server.
TEST_F(ConnRequestsTest, VersionRowsAgainstTheProgramsThreeOne) {
  struct Case {
    std::vector<uint8_t> reply;
    uint32_t code;
    int result;
    const char* text;
    int major, minor;
  };
  const Case cases[] = {
      {Words({3, 1, 0, 0, 0, 0, 0}), 10, 1, "", 0, 0},
      {Words({4, 1, 0, 0, 0, 0, 0}), 10, 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4,
       0},
      {Words({2, 9, 0, 0, 0, 0, 0}), 10, 0, "服务正在更新中，请稍候再试。", 0, 0},
      {Words({3, 2, 0, 0, 0, 0, 0}), 10, 0, "您的游戏程序需要更新。", 0, 2},
      {Words({3, 0, 0, 0, 0, 0, 0}), 10, 0, "服务正在更新中，请稍候再试。", 0, 0},
      {Words({3}), 10, 0, "服务器繁忙，请稍候再试。", 0, 0},
      {{}, 10, 0, "服务器繁忙，请稍候再试。", 0, 0},
      {Words({4, 1, 0, 0, 0, 0, 0}), 1010, 0, "服务器繁忙，请稍候再试。", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.reply) + " code " + std::to_string(c.code));
    Answer(REQ_CHECK_VERSION, c.code, c.reply);
    std::string text;
    // Zero before each call, so a row expecting 0 shows that the parameter was not given a
    // version.
    int major = 0, minor = 0;
    EXPECT_EQ(app_.connection.CheckVersion(text, &major, &minor), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

// ---- Entering ------------------------------------------------------------------------------

TEST_F(ConnRequestsTest, EnterRepliesFillTheBlocksAndTellTheApplication) {
  // Ten bytes more than the block holds, to see the copy stop at kStartInfoSize. The rising
  // pattern starts at 3, so a shifted or missing copy would not match.
  std::vector<uint8_t> start(kStartInfoSize + 10);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i + 3);
  std::string text;

  Answer(REQ_ENTER_GAME, RSP_ENTER_WAITING, start);
  // Set beforehand so that the reply can be seen to clear it.
  app_.SetResumedPlay(1);
  EXPECT_TRUE(app_.connection.EnterGame(text));
  EXPECT_EQ(app_.IsResumedPlay(), 0);
  EXPECT_EQ(std::memcmp(app_.startInfo.data(), start.data(), kStartInfoSize), 0)
      << "cut to the block";
  EXPECT_EQ(app_.IsGameRunning(), 0);
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{"OnEnterWaitingTable()"});

  const std::vector<uint8_t> state = Bytes("running table state");
  Answer(REQ_ENTER_GAME, RSP_ENTER_RUNNING, state);
  EXPECT_TRUE(app_.connection.EnterGame(text));
  EXPECT_EQ(app_.IsResumedPlay(), 1) << "a seated player resumes";
  EXPECT_EQ(std::memcmp(app_.tableState.data(), state.data(), state.size()), 0);
  EXPECT_EQ(app_.IsGameRunning(), 1);
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{"OnEnterRunningTable()"});

  app_.SetLookOn(1);
  // The RSP_ENTER_RUNNING script is still in force, so the look-on state is the one thing that
  // differs from the entry above.
  EXPECT_TRUE(app_.connection.EnterGame(text));
  EXPECT_EQ(app_.IsResumedPlay(), 0) << "a spectator does not";
  app_.SetLookOn(0);
  // Discards the frame call of the spectator's entry, which the next check would otherwise find.
  FrameCalls();

  // The running reply left the game marked as running. Both marks are put to the opposite of what
  // the next reply should produce.
  app_.ClearGameRunning();
  app_.SetResumedPlay(1);
  Answer(REQ_ENTER_GAME, RSP_ENTER_TABLE_STATE, Bytes("looked-on table"));
  EXPECT_TRUE(app_.connection.EnterGame(text));
  EXPECT_EQ(app_.IsResumedPlay(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(app_.tableState.data()), 15),
            "looked-on table");
  EXPECT_EQ(app_.IsGameRunning(), 1);
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{"OnEnterTableState()"});

  Answer(REQ_ENTER_GAME, RSP_ENTER_FAILED);
  EXPECT_FALSE(app_.connection.EnterGame(text));
  EXPECT_EQ(text, "进入游戏失败，请重新开始。");
  Answer(REQ_ENTER_GAME, RSP_TEXT, Bytes(std::string("房间已满。") + '\0'));
  EXPECT_FALSE(app_.connection.EnterGame(text));
  EXPECT_EQ(text, "房间已满。") << "the server's own text stays";
  // Covers both failed entries: neither the failure code nor the server's text calls the frame.
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{});

  // With the connection closed no reply can come, and both ways of entering replace the text with
  // the same local message.
  app_.connection.Close();
  EXPECT_FALSE(app_.connection.EnterGame(text));
  EXPECT_EQ(text, "服务器未回应登入请求!");
  EXPECT_FALSE(app_.connection.EnterMatch(text));
  EXPECT_EQ(text, "服务器未回应登入请求!");
}

// In an anonymous room the running-table reply has 60 bytes in front, with the player count at
// byte 8, then that many player records, and the table state last. The records go to the seats,
// and just the remainder goes to the table block.
TEST_F(ConnRequestsTest, ARunningTableOfAnAnonymousRoomLoadsTheOtherPlayers) {
  app_.Room().roomOptions |= ROOMOPT_ANONYMOUS;
  std::vector<uint8_t> reply(60 + 2 * sizeof(NetPlayerRecord));
  const int32_t count = 2;
  std::memcpy(reply.data() + 8, &count, 4);
  NetPlayerRecord first{};
  first.userId = 3001;
  first.chair = 0;
  std::strcpy(first.name, "甲");
  NetPlayerRecord second{};
  // This record has no name, so loading it would blank the name in seat 2; the name from SetUp
  // must still be there.
  second.userId = 1001;  // the own chair stays as it is
  second.chair = 2;
  std::memcpy(reply.data() + 60, &first, sizeof first);
  std::memcpy(reply.data() + 60 + sizeof first, &second, sizeof second);
  const std::string rest = "the table after the players";
  reply.insert(reply.end(), rest.begin(), rest.end());
  // A filler that the reply does not write past its end: the byte right after the copied state
  // must still be 0xEE.
  app_.tableState.fill(0xEE);
  Answer(REQ_ENTER_GAME, RSP_ENTER_RUNNING, reply);
  std::string text;
  EXPECT_TRUE(app_.connection.EnterGame(text));
  EXPECT_EQ(app_.Seat(0).userId, 3001);
  EXPECT_STREQ(app_.Seat(0).name, "甲");
  EXPECT_STREQ(app_.Seat(2).name, "张三");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(app_.tableState.data()), rest.size()), rest);
  EXPECT_EQ(app_.tableState[rest.size()], 0xEE);
}

// Each of these refusals counts as handled: EnterMatch returns TRUE, makes one frame call and has
// no use for the data. Only the failure code at the end returns FALSE with a text.
TEST_F(ConnRequestsTest, EveryMatchEnterReply) {
  struct Case {
    uint32_t reply;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {RSP_MATCH_NOT_SIGNED_UP, {"ShowNotSignedUp()"}},
      {RSP_MATCH_WASHED_OUT, {"ShowWashedOut()"}},
      {RSP_MATCH_STARTED, {"ShowMatchStarted()"}},
      {RSP_MATCH_OVER, {"ShowMatchOver()"}},
      {RSP_MATCH_SYSTEM_CANCEL, {"ShowSystemCancelled()"}},
      {RSP_MATCH_SELF_CANCEL, {"ShowSelfCancelled()"}},
      {RSP_MATCH_WAIT_CHECK, {"ShowWaitSignUpCheck()"}},
      {RSP_MATCH_REJECTED, {"ShowSystemRejected()"}},
      {RSP_MATCH_LATE, {"ShowMatchLate()"}},
  };
  std::string text;
  for (const Case& c : cases) {
    Answer(REQ_ENTER_MATCH, c.reply, Bytes("ignored"));
    EXPECT_TRUE(app_.connection.EnterMatch(text)) << c.reply;
    EXPECT_EQ(FrameCalls(), c.calls) << c.reply;
  }
  // The first word of the block is the user id of the first match seat, which is how the test sees
  // that the data was stored.
  std::vector<uint8_t> entered(328, 0);
  const int32_t user = 1001;
  std::memcpy(entered.data(), &user, 4);
  Answer(REQ_ENTER_MATCH, RSP_MATCH_ENTERED, entered);
  EXPECT_TRUE(app_.connection.EnterMatch(text));
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{"ShowMatchStatus()"});
  EXPECT_EQ(app_.MatchSeat(0).userId, 1001);

  Answer(REQ_ENTER_MATCH, RSP_MATCH_CLOSED, Bytes(std::string("比赛已关闭。") + '\0'));
  // The closing text goes to the application's ShowTextAndClose, recorded in closedWith, and not
  // to the frame; the empty call list at the end confirms it.
  EXPECT_TRUE(app_.connection.EnterMatch(text));
  EXPECT_EQ(app_.closedWith, std::vector<std::string>{"比赛已关闭。"});

  Answer(REQ_ENTER_MATCH, RSP_ENTER_FAILED_MATCH);
  EXPECT_FALSE(app_.connection.EnterMatch(text));
  EXPECT_EQ(text, "进入游戏失败，请重新开始。");
  EXPECT_EQ(FrameCalls(), std::vector<std::string>{});
}

// ---- The table -----------------------------------------------------------------------------

TEST_F(ConnRequestsTest, LeaveTableRefusesOrLetsGo) {
  struct Case {
    uint32_t reply;
    std::vector<uint8_t> data;
    int result;
    const char* text;
  };
  // A result of 1 keeps the player at the table and 0 lets him go. A failed request also lets him
  // go, though with a text. The wait reply without data counts as 0 seconds instead of being
  // rejected.
  const Case cases[] = {
      {RSP_LEAVE_REFUSED,
       {},
       1,
       "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)"},
      {RSP_LEAVE_WAIT, Words({45}), 1,
       "系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。"},
      {RSP_LEAVE_WAIT, {}, 1, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
      {RSP_SUCCESS, {}, 0, ""},
      {RSP_FAILED, {}, 0, "请求处理失败。"},
  };
  for (const Case& c : cases) {
    Answer(REQ_LEAVE_TABLE, c.reply, c.data);
    std::string text = "stale";
    EXPECT_EQ(app_.connection.LeaveTable(text, 1001, 2), c.result) << c.reply;
    EXPECT_EQ(text, c.text) << c.reply;
  }
}

TEST_F(ConnRequestsTest, CheckLeaveAndTableState) {
  Answer(REQ_CHECK_LEAVE, RSP_GAME_IN_PROGRESS);
  EXPECT_TRUE(app_.connection.CheckLeave());
  EXPECT_EQ(app_.GetRoomType(), ROOMTYPE_SILVER) << "no data: the room type stays";
  // The word sent with the reply becomes the room type, replacing the silver type from SetUp.
  Answer(REQ_CHECK_LEAVE, RSP_SUCCESS, Words({0x4004}));
  EXPECT_FALSE(app_.connection.CheckLeave());
  EXPECT_EQ(app_.GetRoomType(), 0x4004);

  Answer(REQ_GET_TABLE_STATE, RSP_SUCCESS, Bytes("state"));
  EXPECT_TRUE(app_.connection.GetTableState());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(app_.tableState.data()), 5), "state");
  // A table state needs both success and data. Success without data and data with a failure code
  // are refused, and the stored block keeps its earlier "state".
  Answer(REQ_GET_TABLE_STATE, RSP_SUCCESS);
  EXPECT_FALSE(app_.connection.GetTableState());
  Answer(REQ_GET_TABLE_STATE, RSP_FAILED, Bytes("other"));
  EXPECT_FALSE(app_.connection.GetTableState());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(app_.tableState.data()), 5), "state");
}

TEST_F(ConnRequestsTest, CheckedStartsAndNextTablesPromptForSilver) {
  app_.Room().roomOptions |= ROOMOPT_NO_EXIT_REQUEST | ROOMOPT_AUTO_START;
  // The third word is the silver carried and the fourth the room's limit. 100 against 500 is 400
  // short; 900 against 500 below is 400 over.
  const std::vector<uint8_t> silver = Words({0, 0, 100, 500});
  for (const auto& [request, name] : {std::pair{REQ_START_GAME_CHECKED, "checked start"},
                                      std::pair{REQ_NEXT_TABLE, "next table"}}) {
    SCOPED_TRACE(name);
    // The request is captured by an initialiser because C++17 does not let a lambda capture a
    // structured binding by name.
    const auto send = [&, request = request](std::string& text) {
      return request == REQ_START_GAME_CHECKED ? app_.connection.StartGameChecked(text)
                                               : app_.connection.RequestNextTable(text);
    };
    std::string text = "stale";
    Answer(request, RSP_SUCCESS);
    EXPECT_TRUE(send(text));
    EXPECT_EQ(text, "");
    Answer(request, RSP_SILVER_TOO_LOW, silver);
    EXPECT_FALSE(send(text));
    Answer(request, RSP_SILVER_TOO_HIGH, Words({0, 0, 900, 500}));
    EXPECT_FALSE(send(text));
    Answer(request, RSP_FAILED);
    EXPECT_FALSE(send(text));
    // Four replies, two message boxes: success and the plain failure add none. Reading the calls
    // also empties them for the second request.
    EXPECT_EQ(
        FrameCalls(),
        (std::vector<std::string>{
            "ShowMessageBox(本房间最少需携带银子500两\r\n您只携带了100两\r\n仍少了400两,是否从保险箱划银？,10,53,lmf财神)",
            "ShowMessageBox(本房间最多可携带银子500两\r\n您携带了900两\r\n仍超了400两,是否将银子存入保险箱？,10,53,lmf财神)"}));
  }
}

TEST_F(ConnRequestsTest, ChangingTablesTooOftenIsToldInTheChat) {
  std::string text;
  Answer(REQ_CHANGE_TABLE, RSP_SUCCESS);
  EXPECT_TRUE(app_.connection.ChangeTable(text));
  Answer(REQ_CHANGE_TABLE, RSP_CHANGE_TOO_OFTEN);
  EXPECT_FALSE(app_.connection.ChangeTable(text));
  Answer(REQ_CHANGE_TABLE, RSP_FAILED);
  EXPECT_FALSE(app_.connection.ChangeTable(text));
  // One notice from three replies, so neither the success nor the general failure writes to the
  // chat.
  ASSERT_EQ(scene_.subSystem->Types(), std::vector<int>{UIMSG_SUBSYS_ADD_NOTICE});
  EXPECT_STREQ(reinterpret_cast<const char*>(scene_.subSystem->received[0].p1),
               " <z=vr系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
}

// ---- The safe box --------------------------------------------------------------------------

TEST_F(ConnRequestsTest, SafeBoxQueries) {
  // Ten different words, so that a field copied to the wrong place fails the byte comparison.
  std::vector<uint8_t> balance = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Answer(REQ_SAFEBOX_QUERY, RSP_SUCCESS, balance);
  SafeBoxRecord box;
  std::string text = "stale";
  EXPECT_TRUE(app_.connection.QuerySafeBox(text, &box));
  EXPECT_EQ(text, "");
  EXPECT_EQ(std::memcmp(&box, balance.data(), sizeof box), 0);
  Answer(REQ_SAFEBOX_QUERY, 60019);
  EXPECT_FALSE(app_.connection.QuerySafeBox(text, &box));
  EXPECT_EQ(text, "非常抱歉，系统正在维护中，请稍候再操作。");
  Answer(REQ_SAFEBOX_QUERY, RSP_SUCCESS);
  EXPECT_FALSE(app_.connection.QuerySafeBox(text, &box)) << "success without the record";
  EXPECT_EQ(text, "操作失败！");

  SafeBoxKeyRecord key;
  uint32_t code = 0;
  Answer(REQ_SAFEBOX_KEY, RSP_SUCCESS, Words({0, 8765, 0, 0, 0, 0}));
  EXPECT_TRUE(app_.connection.QuerySafeBoxKey(text, &key, &code));
  // The challenge is the second word of the reply.
  EXPECT_EQ(key.challenge, 8765);
  EXPECT_EQ(code, RSP_SUCCESS);
  Answer(REQ_SAFEBOX_KEY, RSP_SAFEBOX_NO_KEY);
  EXPECT_FALSE(app_.connection.QuerySafeBoxKey(text, &key, &code));
  EXPECT_EQ(code, RSP_SAFEBOX_NO_KEY);
  EXPECT_EQ(text, "操作失败！");
}

TEST_F(ConnRequestsTest, TakingFromTheSafeBox) {
  struct Case {
    uint32_t reply;
    std::vector<uint8_t> data;
    const char* text;
  };
  // Code 10 is the one success and still has a text to show. For 60086 the words are the amount
  // already moved today and the daily limit: 1000 of 1000 leaves nothing until tomorrow, 300 of
  // 1000 leaves 700. The name in 【】 is the one from the command line in SetUp.
  const Case cases[] = {
      {10, {}, "银子已经成功划入您指定的游戏。"},
      {1011, {}, "保护密码计算结果错误。"},
      {60005, {}, "您的保险箱里的银子不够。"},
      {60029, {}, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
      {60042, {}, "系统禁止在【牌局】里存放银子。"},
      {60086, Words({1000, 1000}),
       "系统限定每日划入【牌局】不能超过1000两，\r\n今天您已经超限，到明天才能划银。"},
      {60086, Words({300, 1000}),
       "系统限定每日划入【牌局】不能超过1000两，\r\n今天您最多还可以划入700两。"},
      {229600, {}, "已经准备的游戏不能划帐。"},
      {229601, {}, "正在玩的游戏不能划帐。"},
      {229604, Words({20000}), "高于房间最高银子限制【20000两】。"},
      {60087, {}, "服务器繁忙！"},
      {99999, {}, "操作失败！"},
  };
  for (const Case& c : cases) {
    Answer(REQ_SAFEBOX_TAKE, c.reply, c.data);
    std::string text;
    EXPECT_EQ(app_.connection.TakeFromSafeBox(text, 500, 1234), c.reply == 10 ? 1 : 0) << c.reply;
    EXPECT_EQ(text, c.text) << c.reply;
  }
}

TEST_F(ConnRequestsTest, SavingToTheSafeBox) {
  struct Case {
    uint32_t reply;
    std::vector<uint8_t> data;
    const char* text;
    int amount;
  };
  // Success leaves the text empty here, unlike taking. For 60092 the amount is lowered for the
  // caller: 5000 less the 1000 to be kept is 4000. The other rows leave it at 5000.
  const Case cases[] = {
      {10, {}, "", 5000},
      {60005, {}, "您的划帐数额超过现在拥有的金额。", 5000},
      {60042, {}, "系统禁止在【牌局】里存放银子。", 5000},
      {60070, Words({5}),
       "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 5 局才能转出。", 5000},
      {60071, Words({30}),
       "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 30 分钟才能转出。", 5000},
      {60092, Words({5000, 1000}),
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出4000两。(至少保留1000两)",
       4000},
      {229600, {}, "已经准备的游戏不能划帐。", 5000},
      {229601, {}, "正在玩的游戏不能划帐。", 5000},
      {229603, Words({2000}), "低于房间最低银子限制【2000两】。", 5000},
      {60040, {}, "对不起，此房间已关闭，请到别的房间。", 5000},
      {12345, {}, "操作失败！", 5000},
  };
  for (const Case& c : cases) {
    Answer(REQ_SAFEBOX_SAVE, c.reply, c.data);
    std::string text;
    // Set again for each row, since the call may write a lower amount through the pointer.
    int amount = 5000;
    uint32_t code = 0;
    EXPECT_EQ(app_.connection.SaveToSafeBox(text, &amount, &code), c.reply == 10 ? 1 : 0)
        << c.reply;
    EXPECT_EQ(code, c.reply);
    EXPECT_EQ(text, c.text) << c.reply;
    EXPECT_EQ(amount, c.amount) << c.reply;
  }
}

TEST_F(ConnRequestsTest, TheApplicationsLeaveReportAndCloseGoThroughTheConnection) {
  app_.ReportLeave(1002, 0);
  const ReceivedRequest got = Only(REQ_REPORT_LEAVE);
  // Sixteen digits are the first two words, user 1002 and room 7; the full body is compared in the
  // golden test.
  EXPECT_EQ(Hex(got.body).substr(0, 16), "ea03000007000000");
  EXPECT_TRUE(app_.connection.IsConnected());
  app_.CloseConnection();
  EXPECT_FALSE(app_.connection.IsConnected());
  // The name, host and port of the server stay readable after the close.
  EXPECT_STREQ(app_.connection.GetRemoteName(), "game");
  EXPECT_STREQ(app_.connection.GetRemoteHost(), "127.0.0.1");
  EXPECT_EQ(app_.connection.GetRemotePort(), server_.port());
}

}  // namespace
