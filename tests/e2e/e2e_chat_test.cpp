// test-label: threads
// Chat over loopback: the frame probe (vemo-frame) as the real vemo-hall starts it, on the null
// backend, with the real vemo-server and two more clients of the server at its table. The
// probe types its lines into the side panel's chat field (the test's steps); what the server
// relays, what the command filter takes and what the panel writes into its chat box are
// checked: the byte limits on character boundaries, the flood gate, own and others' lines,
// the seat, look-on, table and safe-box notices and the welcome line.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/text/gbk.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

using server_test::TestClient;
using server_test::Who;

constexpr int kOwnTable = 3;
constexpr uint32_t kReqChat = 201211;
constexpr uint32_t kReqLeave = 201125;
constexpr uint32_t kNtfChat = 201210;
constexpr size_t kChatTextOffset = 48;
// The chat colours the probe's table view publishes: green for the own lines, blue for the
// names of others, grey for their texts.
constexpr int kGreen = 0x408000, kBlue = 0xF67130, kGrey = 0x404040;
// A little more than the flood gate's 2000 ms.
constexpr std::chrono::milliseconds kPastTheGate{2200};

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> key;
  const std::string hex = kGameKeyHex;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

// The literals are GBK; the hall prints the probe's lines as UTF-8.
std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

// The probe entered at its table, with the server at hand.
class ChatTable {
 public:
  explicit ChatTable(std::vector<Setting> settings = {}) {
    conntest::StandinConfig config;
    config.keyHex = kGameKeyHex;
    started_ = server.Start(config);
    if (!started_) return;
    run.Start(server.port(), std::move(settings));
    entered_ = run.hall.Expect("probe: OnEnterWaitingTable").has_value();
  }
  [[nodiscard]] bool Entered() const { return started_ && entered_; }

  // Another client of the server at the probe's table.
  std::unique_ptr<TestClient> Join(int user, int chair, bool look_on = false) {
    auto client = std::make_unique<TestClient>(server.port(), KeyBytes(),
                                               Who{user, 1, kOwnTable, chair, look_on});
    if (!client->connected() || !client->Enter().ok) return nullptr;
    return client;
  }
  // The probe types the line (GBK) into its chat field and presses Enter.
  void Type(const std::string& gbk) { run.hall.Step("chat " + U(gbk)); }

  // The next chat line the client hears: its text.
  static std::string Heard(TestClient& client) {
    const auto line = client.WaitFor(kNtfChat, static_cast<int>(kPatience.count()));
    return line ? server_test::TextAt(line->data, kChatTextOffset, 80) : "(nothing)";
  }

  conntest::StandinServer server;
  ProbeRun run;

 private:
  bool started_ = false;
  bool entered_ = false;
};

std::string Colour(int colour) { return "<c=" + std::to_string(colour) + ">"; }

// The next line since the mark that holds the text (UTF-8) is exactly that text.
void ExpectLine(HallRun& hall, const std::string& text) {
  const auto line = hall.Expect(text);
  ASSERT_TRUE(line) << text;
  EXPECT_EQ(*line, text);
}

TEST(ChatE2e, OwnLinesAreCutGatedFilteredAndComeBackFromTheServer) {
  ChatTable table;
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  HallRun& hall = table.run.hall;
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);

  // A non-member's 200 bytes go as their first 60; the own line comes back as a record.
  hall.Mark();
  table.Type(std::string(200, 'a'));
  EXPECT_EQ(ChatTable::Heard(*other), std::string(60, 'a'));
  ExpectLine(hall, "probe: FilterChatCommand: " + std::string(60, 'a'));
  ExpectLine(hall, U("probe: chatbox view:  " + Colour(kGreen) + "我说: ") + std::string(60, 'a'));

  // Typed again at once: the gate drops the line, which stays typed and goes with the next.
  std::this_thread::sleep_for(kPastTheGate);
  hall.Mark();
  table.Type("one");
  table.Type("two");
  EXPECT_EQ(ChatTable::Heard(*other), "one");
  std::this_thread::sleep_for(kPastTheGate);
  table.Type("three");
  EXPECT_EQ(ChatTable::Heard(*other), "twothree");
  // The probe printed the line before it sent it, but the run reads the probe's output on a
  // thread of its own: the line is waited for before the lines are counted.
  ExpectLine(hall, "probe: FilterChatCommand: twothree");
  EXPECT_EQ(hall.Count("probe: FilterChatCommand: two"), 1u) << "only with three";

  // A command is taken by the filter and never sent; a character across the limit stays whole.
  std::this_thread::sleep_for(kPastTheGate);
  table.Type("/who");
  ExpectLine(hall, "probe: FilterChatCommand: /who");
  std::this_thread::sleep_for(kPastTheGate);
  table.Type(std::string(59, 'b') + "中文");
  EXPECT_EQ(ChatTable::Heard(*other), std::string(59, 'b')) << "not /who";
}

TEST(ChatE2e, AMembersLineIsCutAt250AndTheRequestCarries61) {
  ChatTable table({{"Self", "Flags", "1"}});
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  HallRun& hall = table.run.hall;
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  hall.Mark();
  table.Type(std::string(300, 'm'));
  ExpectLine(hall, "probe: FilterChatCommand: " + std::string(250, 'm'));
  EXPECT_EQ(ChatTable::Heard(*other), std::string(61, 'm'));
  // The member's own line carries the badge.
  ExpectLine(hall, U("probe: chatbox view:  <m=vrAzurin>" + Colour(kGreen) + "我说: ") +
                       std::string(61, 'm'));
}

TEST(ChatE2e, OthersLinesAndTheTableNoticesHaveTheirTexts) {
  ChatTable table;
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  HallRun& hall = table.run.hall;
  ExpectLine(
      hall,
      U("probe: chatbox text:  欢迎来到 <s=180,c=10715996,e=b>测试服务器  <> 您的位置：新手房 第4桌"));

  hall.Mark();
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  ExpectLine(hall, U("probe: chatbox text:  <c=255>玩家2002进入第4桌"));
  // What a peer types shows as typed: its tags open nothing, its colour codes stay.
  hall.Mark();
  ASSERT_TRUE(other->Tell(kReqChat, other->ChatBody("大家好<c=255>#r")));
  ExpectLine(hall, U("probe: chatbox view:  " + Colour(kBlue) + "玩家2002说: " + Colour(kGrey) +
                     "大家好#<c=255#>#r"));

  // A spectator the hall announces, who then leaves the server's table.
  hall.Mark();
  hall.Command("lookon 2004 0 w2004");
  ExpectLine(hall, U("probe: chatbox text:  <c=2906200>w2004进入旁观"));
  auto watcher = table.Join(2004, 0, true);
  ASSERT_NE(watcher, nullptr);
  hall.Mark();
  ASSERT_TRUE(watcher->Ask(kReqLeave, watcher->LeaveBody()).ok);
  ExpectLine(hall, U("probe: chatbox text:  <c=2906200>w2004退出旁观"));

  hall.Mark();
  ASSERT_EQ(table.server.Command("silver 1001 1 500 1500 30"), "ok");
  ExpectLine(hall, U("probe: chatbox text:  <z=vr系统通知> <c=255>我自己<>从保险箱中取出"
                     "<c=255>500<>两银子, 现有<c=255>1500<>两银子"));
  ExpectLine(hall, U("probe: chatbox text:  <z=vr系统通知> 当前基础银为<c=255>30<>两"));

  hall.Mark();
  ASSERT_TRUE(other->Ask(kReqLeave, other->LeaveBody()).ok);
  ExpectLine(hall, U("probe: chatbox text:  <c=255>玩家2002离开第4桌"));

  // The server moves the probe to table 6 (shown as 7), chair 1, alone there.
  hall.Mark();
  std::string moved(68 * 2, '0');
  moved.replace(8 * 2, 2, "06");
  moved.replace(12 * 2, 2, "01");
  ASSERT_EQ(table.server.Command("notify 1001 211700 " + moved), "ok");
  ExpectLine(hall, U("probe: chatbox text:  <c=255>您已经被换到第7桌"));
}

TEST(ChatE2e, InAnAnonymousRoomTheWelcomeAndTheNoticesNameNoTable) {
  ChatTable table({{"Launch", "RoomOptions", "8"}});
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  HallRun& hall = table.run.hall;
  ExpectLine(
      hall,
      U("probe: chatbox text:  欢迎来到 <s=180,c=10715996,e=b>测试服务器  <> 您的位置：新手房"));
  hall.Mark();
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  const auto seated = hall.Expect(U("probe: chatbox text:  <c=255>玩家2002进入"));
  ASSERT_TRUE(seated);
  EXPECT_EQ(seated->find(U("桌")), std::string::npos) << *seated;
}

}  // namespace
}  // namespace e2e
