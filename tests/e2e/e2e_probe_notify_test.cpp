// test-label: threads
// The platform's notifications through the frame probe (vemo-frame) as the real vemo-hall
// starts it, with the real vemo-server: what other clients at the table make the server send,
// what the server's room settings send, every other code pushed through the server's loopback
// control, and hostile bodies of every code, after each of which the probe still lists the
// next good notification.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/notify/notify_codes.h"
#include "frame/tests/support/standin_server.h"
#include "net/proto/ksl_message.h"
#include "platform/text/gbk.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

using server_test::Body;
using server_test::TestClient;
using server_test::Who;

constexpr int kOwnUser = 1001;  // the hall's user, at table 3 chair 2
constexpr int kOwnTable = 3;
constexpr int kOtherUser = 2002;

// The server's requests the second client sends.
constexpr uint32_t kReqCallPlayer = 201200;
constexpr uint32_t kReqChat = 201211;
constexpr uint32_t kReqLeave = 201125;
constexpr uint32_t kReqStart = 201160;

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> key;
  const std::string hex = kGameKeyHex;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// The literals are GBK; the hall prints the probe's lines as UTF-8.
std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

// The probe at its table, entered, with the server at hand to push notifications to it.
class EnteredProbe {
 public:
  explicit EnteredProbe(conntest::StandinConfig config = {}, bool stay = false) : run(false, stay) {
    config.keyHex = kGameKeyHex;
    started_ = server.Start(config);
    if (!started_) return;
    run.Start(server.port());
    entered_ = run.hall.Expect("probe: OnEnterWaitingTable").has_value();
  }
  [[nodiscard]] bool Entered() const { return started_ && entered_; }

  // The server's push of the code with the body to the own user; false unless it went.
  [[nodiscard]] bool Push(uint32_t code, const std::vector<uint8_t>& body) {
    const std::string hex = body.empty() ? "" : " " + Hex(body);
    return server.Command("notify " + std::to_string(kOwnUser) + " " + std::to_string(code) +
                          hex) == "ok";
  }

  // A second client of the server entered at the probe's table.
  std::unique_ptr<TestClient> Join(int user, int chair) {
    auto client = std::make_unique<TestClient>(server.port(), KeyBytes(),
                                               Who{user, 1, kOwnTable, chair, false});
    if (!client->connected() || !client->Enter().ok) return nullptr;
    return client;
  }

  conntest::StandinServer server;
  ProbeRun run;

 private:
  bool started_ = false;
  bool entered_ = false;
};

// A chat record naming the marker: the side panel lists it as "record ...: <marker>".
std::vector<uint8_t> ChatRecord(const std::string& marker) {
  return Body(36 + marker.size() + 1).Word(0, kOtherUser).Word(8, 1).Text(36, marker).bytes();
}

// What the second client at the table does, as the probe lists it: its enter with its name,
// its chat, its call of the own user (a line and the call sound), its leave; and what the
// room's settings make the server send on the enter.
TEST(ProbeNotifyE2e, WhatAnotherPlayerDoesReachesTheProbe) {
  conntest::StandinConfig config;
  config.advertUrl = "http://ads.example/room1";
  config.systemMessage = "欢迎来到练习房";
  EnteredProbe probe(config);
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  EXPECT_TRUE(hall.Expect("probe: advert: http://ads.example/room1"));
  EXPECT_TRUE(hall.Expect(U("欢迎来到练习房")));

  hall.Mark();
  auto other = probe.Join(kOtherUser, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(hall.Expect(U("probe: OnPlayerSeated user=2002 chair=0 name=玩家2002")));

  hall.Mark();
  ASSERT_TRUE(other->Tell(kReqChat, other->ChatBody("大家好")));
  EXPECT_TRUE(hall.Expect(U("probe: chat 玩家2002: 大家好")));

  hall.Mark();
  ASSERT_TRUE(other->Ask(kReqCallPlayer, other->Head(40).Word(16, kOwnUser).Word(20, 2)).ok);
  const auto notice = hall.Expect(U("呼叫"));
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find(U("玩家2002呼叫 <c=32768>")), std::string::npos) << *notice;
  const auto sound = hall.Expect("probe: PlaySound SndAhoo loops=1");
  ASSERT_TRUE(sound);
  EXPECT_NE(HallRun::Value(*sound, "channel"), "0") << "the call sound plays";

  hall.Mark();
  ASSERT_TRUE(other->Ask(kReqLeave, other->LeaveBody()).ok);
  EXPECT_TRUE(hall.Expect("probe: OnPlayerLeftSeat user=2002 chair=0"));
}

// With automatic players on, a start of the other player fills the free chairs: the probe
// sees them seated besides the other player.
TEST(ProbeNotifyE2e, AutomaticPlayersTakeTheFreeChairsOnAStart) {
  conntest::StandinConfig config;
  config.autoFill = true;
  EnteredProbe probe(config);
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  hall.Mark();
  auto other = probe.Join(kOtherUser, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(hall.Expect("probe: OnPlayerSeated user=2002"));
  ASSERT_TRUE(other->Tell(kReqStart, other->Head(16)));
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return hall.Count("probe: OnPlayerSeated") == 3; }, kPatience));
  for (const char* chair : {" chair=1 ", " chair=3 "}) {
    const auto seated = hall.Expect(chair);
    ASSERT_TRUE(seated) << chair;
    EXPECT_NE(seated->find("probe: OnPlayerSeated"), std::string::npos) << *seated;
  }
  EXPECT_EQ(hall.Count("probe: OnPlayerSeated user=2002"), 1u);
}

// A body of n bytes with words and texts put in.
Body Words(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words = {}) {
  Body body(size);
  for (const auto& [at, value] : words) body.Word(at, value);
  return body;
}

// Every other code as the server's control pushes it: the line the probe lists for its
// handler's effect.
TEST(ProbeNotifyE2e, EveryPushedCodeReachesItsHandler) {
  EnteredProbe probe({}, /*stay=*/true);  // the tournament codes would end the run midway
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  auto other = probe.Join(kOtherUser, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(hall.Expect("probe: OnPlayerSeated user=2002"));
  const struct {
    uint32_t code;
    Body body;
    const char* line;  // GBK
  } kCases[] = {
      {NTF_EXIT_REQUEST, Words(84, {{0, kOtherUser}}), "probe: ShowExitRequest length=84"},
      {NTF_EXIT_ANSWER, Words(40, {{0, kOtherUser}, {16, kOwnUser}, {20, 0}}), "的退出请求"},
      {NTF_HALL_COMMAND, Words(4, {{0, 77}}), "probe: notify code=211025 length=4"},
      {NTF_PLAYER_INFO_LIST, Words(20 + 52, {{0, 1}, {20, kOtherUser}, {28, 11}}),
       "probe: notify code=211030 length=72"},
      {NTF_SILVER_SHORT, Words(4, {{0, kOtherUser}}), "的银子不够了，这一桌游戏结束。"},
      {NTF_PLAYER_NOT_SEATED, Body(0), "有玩家未入座，游戏结束。"},
      {NTF_SCORE_SHORT, Words(4, {{0, kOtherUser}}), "的积分不够了，这一桌游戏结束。"},
      {NTF_SCORE_OVER_LIMIT, Words(4, {{0, kOtherUser}}), "的积分超出限制，这一桌游戏结束。"},
      {NTF_PLAYER_ROUNDS_OVER, Words(16, {{0, kOtherUser}, {12, 50}}), "的总局数超出限制(50局)"},
      {NTF_TABLE_ROUNDS_OVER, Words(12, {{8, 20}}), "这一桌的局数超出限制(20局)，游戏结束。"},
      {NTF_OUT_OF_HOURS, Words(92, {{8, 1}, {28, 800}, {60, 2230}}), "8点00分 ~ 22点30分"},
      {NTF_MATCH_END, Body(40), "probe: OnMatchEndNotice length=40"},
      {NTF_MATCH_RESULT, Body(224), "probe: OnMatchResultNotice length=224"},
      {NTF_MATCH_START, Body(8), "probe: OnMatchBegin length=8"},
      {NTF_CHAT_RECORD, Body(48).Word(0, kOtherUser).Word(8, 1).Text(36, "系统"), "系统"},
      {NTF_MATCH_SYSTEM_CANCEL, Body(0), "probe: ShowSystemCancelled"},
      {NTF_SIGNUP_ACK, Body(8), "probe: notify code=211202 length=8"},
      {NTF_SIGNUP_OK, Body(0), "probe: OnSignUpOk"},
      {NTF_GIVEUP_OK, Body(0), "probe: OnGiveUpOk"},
      {NTF_SIGNUP_FAILED, Body(80), "报名失败,请重试!"},
      {NTF_GIVEUP_FAILED, Body(16), "退赛失败,请重试!"},
      {NTF_MATCH_OUT_FULL, Words(12, {{8, 3}}), "出局人数已满"},
      {NTF_MATCH_PROGRESS, Body(40), "probe: ShowMatchProgress length=40"},
      {NTF_GAME_TIMEOUT, Body(0), "游戏超时，本局结束!"},
      {NTF_MATCH_PLAYER_INFO, Body(160), "probe: OnMatchPlayerInfo length=160"},
      {NTF_SIGNUP_COUNT, Words(12, {{8, 9}}), "probe: notify code=211242 length=12"},
      {NTF_MATCH_BOARD_TEXT, Body(40).Text(24, "第二轮"), "第二轮"},
      {NTF_PLAYER_RESULT, Body(64).Word(4, 0).Word(24, 5).Text(48, "新手"),
       "probe: RefreshPlayerDetail"},
      {NTF_SILVER_CHANGED, Words(20, {{4, 0}, {8, 1}, {16, 999}}),
       "probe: OnSilverChanged length=20"},
      {NTF_IDLE_ROUNDS, Words(12, {{0, kOwnUser}, {4, 2}, {8, 3}}), "3"},
      {NTF_AMULET_NOTICE, Words(68, {{0, kOtherUser}}), "probe: notify code=211900 length=68"},
      {NTF_PLAYER_NAMES, Body(4 * 52).Text(4, "甲").Text(56, "乙"),
       "probe: OnPlayerNames length=208"},
      {NTF_GAME_TEXT, Body(40).Text(32, "加倍"), "probe: notify code=211920 length=40"},
      {NTF_LOOKON_LEAVE, Words(4, {{0, 4444}}), "probe: notify code=211020 length=4"},
      {NTF_PLAYER_LEFT, Words(36, {{0, kOtherUser}, {4, 0}, {28, kOwnTable}}),
       "probe: OnPlayerLeftSeat user=2002 chair=0"},
      // The application's modal box, which the probe does not list; it stays open, last.
      {NTF_MESSAGE_BOX, Body(16).Text(0, "服务器将要重启"), "probe: notify code=210530 length=16"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    hall.Mark();
    ASSERT_TRUE(probe.Push(c.code, c.body.bytes()));
    EXPECT_TRUE(hall.Expect("probe: notify code=" + std::to_string(c.code)));
    EXPECT_TRUE(hall.Expect(U(c.line))) << U(c.line);
  }
}

// Another player's exit request: the probe's frame shows the request box, which refuses by
// itself after its 30 seconds; the refusal goes to the server as the own answer (which has no
// open vote to count it in).
TEST(ProbeNotifyE2e, AnExitRequestThatIsNotAnsweredIsRefusedAfterThirtySeconds) {
  EnteredProbe probe;
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  auto other = probe.Join(kOtherUser, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(hall.Expect("probe: OnPlayerSeated user=2002"));
  ASSERT_TRUE(
      probe.Push(NTF_EXIT_REQUEST, Words(84, {{0, kOtherUser}}).Text(20, "有急事").bytes()));
  EXPECT_TRUE(hall.Expect("probe: ShowExitRequest length=84"));
  EXPECT_FALSE(probe.server.WaitForLog("request 201213", 25000)) << "no answer before its time";
  EXPECT_TRUE(probe.server.WaitForLog("(user 1001) refused with", 10000)) << probe.server.Log();
  EXPECT_TRUE(probe.server.WaitForLog("no exit request of user 2002 to answer", 1000));
}

// An agreed forced exit: the server's abort closes the connection and keeps the window, and
// the hall's player-left record then changes nothing; without the abort the probe reports the
// leave to the server (which refuses a report of another player). The hall's player detail
// that follows the record shows that it was handled.
TEST(ProbeNotifyE2e, AfterAnAbortedGameTheHallsPlayerLeftRecordsAreIgnored) {
  for (const bool aborted : {true, false}) {
    SCOPED_TRACE(aborted ? "aborted" : "not aborted");
    EnteredProbe probe;
    ASSERT_TRUE(probe.Entered()) << probe.server.Output();
    HallRun& hall = probe.run.hall;
    hall.Mark();
    if (aborted) {
      ASSERT_TRUE(probe.Push(NTF_GAME_ABORTED, {}));
      EXPECT_TRUE(hall.Expect("probe: notify code=211000 length=0"));
      EXPECT_TRUE(probe.server.WaitForLog("user 1001 (peer")) << probe.server.Log();
    }
    hall.Command("left 2002 3 0");
    hall.Command("detail 1001");
    EXPECT_TRUE(hall.Expect("probe: ShowPlayerDetail user=1001"));
    const bool reported = probe.server.WaitForLog("request 201120", aborted ? 0 : 5000);
    EXPECT_EQ(reported, !aborted) << probe.server.Log();
    EXPECT_EQ(hall.Count("probe: WM_CLOSE"), 0u);
  }
}

// The hall's player record shows the detail panel at the pointer; the server's match player
// notice shows it pinned beside the list, and one a byte short of its record is refused and
// logged.
TEST(ProbeNotifyE2e, PlayerDetailsFromTheHallAndTheServerShowThePanel) {
  EnteredProbe probe;
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  hall.Mark();
  hall.Command("detail 1001");
  EXPECT_TRUE(hall.Expect("probe: ShowPlayerDetailAt user=1001"));
  auto panel = hall.Expect("probe: detail panel left=");
  ASSERT_TRUE(panel);
  EXPECT_NE(panel->find("shown=1"), std::string::npos) << *panel;
  hall.Mark();
  ASSERT_TRUE(probe.Push(NTF_MATCH_PLAYER_INFO, Body(159).Word(0, kOtherUser).bytes()));
  EXPECT_TRUE(hall.Expect("probe: OnMatchPlayerInfo length=159"));
  ASSERT_TRUE(probe.Push(NTF_MATCH_PLAYER_INFO, Body(160).Word(0, kOtherUser).bytes()));
  EXPECT_TRUE(hall.Expect("probe: ShowPlayerDetailBesideList user=2002 pinned=1"));
  EXPECT_EQ(hall.Count("probe: ShowPlayerDetailBesideList"), 1u);
  EXPECT_NE(probe.run.ClientLog().find("match player detail: 159 bytes"), std::string::npos);
}

// ---- Hostile bodies ------------------------------------------------------------------------

// The fixed part each code reads: words (4 bytes) and the first byte of texts (1).
struct Read {
  size_t offset, size;
};
Read W(size_t offset) { return {offset, 4}; }
Read T(size_t offset) { return {offset, 1}; }

const struct {
  uint32_t code;
  std::vector<Read> reads;
} kReads[] = {
    {NTF_CALL_PLAYER, {W(0), W(16)}},
    {NTF_CHAT, {W(0), T(48)}},
    {NTF_EXIT_REQUEST, {W(0), T(20)}},
    {NTF_EXIT_ANSWER, {W(0), W(16), W(20)}},
    {NTF_MESSAGE_BOX, {T(0)}},
    {NTF_PLAYER_LEFT, {W(0), W(4), W(28), W(32)}},
    {NTF_PLAYER_SEATED, {W(0), W(16), {0, 136}}},
    {NTF_LOOKON_LEAVE, {W(0)}},
    {NTF_HALL_COMMAND, {W(0)}},
    {NTF_RANDOM_TABLE_START, {W(4), W(8), {12, 52}}},
    {NTF_PLAYER_INFO_LIST, {W(0), {20, 1}}},
    {NTF_SILVER_SHORT, {W(0)}},
    {NTF_PLAYER_NOT_SEATED, {}},
    {NTF_SCORE_SHORT, {W(0)}},
    {NTF_SCORE_OVER_LIMIT, {W(0)}},
    {NTF_PLAYER_ROUNDS_OVER, {W(0), W(12)}},
    {NTF_TABLE_ROUNDS_OVER, {W(8)}},
    {NTF_OUT_OF_HOURS, {W(8)}},
    {NTF_SYSTEM_MESSAGE, {T(8)}},
    {NTF_MATCH_GAME_START, {W(12), {0, 244}}},
    {NTF_MATCH_RANKING, {W(4), {0, 24}}},
    {NTF_MATCH_END, {}},
    {NTF_MATCH_RESULT, {}},
    {NTF_MATCH_START, {}},
    {NTF_CHAT_RECORD, {W(0), W(8), T(36)}},
    {NTF_MATCH_SYSTEM_CANCEL, {}},
    {NTF_SIGNUP_ACK, {}},
    {NTF_SIGNUP_OK, {}},
    {NTF_GIVEUP_OK, {}},
    {NTF_SIGNUP_FAILED, {{16, 1}}},
    {NTF_GIVEUP_FAILED, {{16, 1}}},
    {NTF_MATCH_OUT_FULL, {W(8)}},
    {NTF_MATCH_PROGRESS, {}},
    {NTF_GAME_TIMEOUT, {}},
    {NTF_MATCH_PLAYER_INFO, {}},
    {NTF_SIGNUP_COUNT, {W(8)}},
    {NTF_MATCH_BOARD_TEXT, {T(24)}},
    {NTF_ADVERT_URL, {T(32)}},
    {NTF_MATCH_FINISHED, {T(32)}},
    {NTF_PLAYER_RESULT, {W(4), W(24), W(28), W(32), W(36), W(44), {48, 16}}},
    {NTF_SILVER_CHANGED, {W(4), W(8), W(16)}},
    {NTF_TABLE_CHANGED, {W(8), W(12), W(16), {68, 1}}},
    {NTF_IDLE_ROUNDS, {W(0), W(4), W(8)}},
    {NTF_AMULET_NOTICE, {W(0), {4, 64}}},
    {NTF_PLAYER_NAMES, {{0, 4 * 52}}},
    {NTF_GAME_TEXT, {T(32)}},
};

bool ShowsWholeText(uint32_t code) {
  for (const uint32_t shown : {NTF_MESSAGE_BOX, NTF_SYSTEM_MESSAGE, NTF_SIGNUP_FAILED,
                               NTF_GIVEUP_FAILED, NTF_MATCH_BOARD_TEXT, NTF_GAME_TEXT, NTF_CHAT}) {
    if (code == shown) return true;
  }
  return false;
}

struct Hostile {
  std::string what;
  uint32_t code;
  std::vector<uint8_t> body;
};

// Bodies of every code that a sound client refuses or bounds: empty, one byte short of each
// read, large ones of 'A's without a NUL (up to the network's message cap), and words of -1,
// bound + 1 and 0x7FFFFFFF in each word read (counts and chairs alike).
std::vector<Hostile> HostileBodies() {
  std::vector<Hostile> bodies;
  for (const auto& c : kReads) {
    if (c.code == NTF_GAME_ABORTED || c.code == NTF_MATCH_FINISHED) continue;  // they close
    bodies.push_back({"empty", c.code, {}});
    bodies.push_back({"64 KiB without a NUL", c.code, std::vector<uint8_t>(64 * 1024, 'A')});
    // Codes that show their text lay out all of it, without a bound: near the cap that takes
    // longer than the patience in a sanitizer's build, so they get the 64 KiB body only.
    if (!ShowsWholeText(c.code)) {
      bodies.push_back(
          {"near the message cap", c.code, std::vector<uint8_t>(KSL_MAX_MESSAGE_SIZE - 4096, 'A')});
    }
    for (const Read& read : c.reads) {
      bodies.push_back({"short of +" + std::to_string(read.offset), c.code,
                        std::vector<uint8_t>(read.offset + read.size - 1, 0x41)});
      if (read.size != 4) continue;
      for (const int32_t value : {-1, 8, 9, 101, 0x7FFFFFFF}) {
        bodies.push_back({"word +" + std::to_string(read.offset) + " = " + std::to_string(value),
                          c.code, Words(1024, {{read.offset, value}}).bytes()});
      }
    }
  }
  return bodies;
}

// Each hostile body of every code: the probe stays up and lists the good notification that
// follows it.
TEST(ProbeNotifyE2e, AfterEveryHostileBodyTheProbeListsTheNextGoodOne) {
  // Table-end bodies show boxes that leave the table when their seconds run out, and a
  // tournament sign-up enters a match the room does not hold: the probe stays, so that
  // neither ends the run midway.
  EnteredProbe probe({}, /*stay=*/true);
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  int n = 0;
  for (const Hostile& h : HostileBodies()) {
    SCOPED_TRACE(std::to_string(h.code) + " " + h.what);
    hall.Mark();
    ASSERT_TRUE(probe.Push(h.code, h.body));
    EXPECT_TRUE(hall.Expect("probe: notify code=" + std::to_string(h.code) +
                            " length=" + std::to_string(h.body.size())));
    const std::string marker = "good-" + std::to_string(++n);
    ASSERT_TRUE(probe.Push(NTF_CHAT_RECORD, ChatRecord(marker)));
    ASSERT_TRUE(hall.Expect("probe: record kind=1 user=2002: " + marker));
  }
  EXPECT_EQ(hall.SanitizerReports(), std::vector<std::string>{});
}

// A player whose name holds markup: the seat notice and the call's chat line show the name,
// opening no tag.
TEST(ProbeNotifyE2e, NamesWithMarkupAreEscapedInTheChatLines) {
  EnteredProbe probe;
  ASSERT_TRUE(probe.Entered()) << probe.server.Output();
  HallRun& hall = probe.run.hall;
  hall.Mark();
  ASSERT_TRUE(
      probe.Push(NTF_PLAYER_SEATED,
                 Words(136, {{0, 2003}, {12, kOwnTable}, {16, 1}}).Text(36, "<a>#1").bytes()));
  ASSERT_TRUE(hall.Expect("probe: OnPlayerSeated user=2003 chair=1 name=<a>#1"));
  // The side panel's seat notice names the player escaped too.
  EXPECT_TRUE(hall.Expect(U("probe: notice:  <c=255>#<a#>##1进入第4桌")));
  ASSERT_TRUE(probe.Push(NTF_CALL_PLAYER, Words(40, {{0, 2003}, {16, kOwnUser}}).bytes()));
  const auto notice = hall.Expect(U("呼叫"));
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find(U("#<a#>##1呼叫 <c=32768>")), std::string::npos) << *notice;
}

}  // namespace
}  // namespace e2e
