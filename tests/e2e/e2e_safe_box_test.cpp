// test-label: threads
// The safe box over loopback: the frame probe (vemo-frame) as the real vemo-hall starts it, in
// a silver room with the safe box, at a table of the real vemo-server whose boxes hold a
// protection password, with another client of the server at the table. The probe's steps pick
// the input bar's presets, answer the silver-limit question (from a refused start too) and the
// challenge, and deposit through the safe box's dialog; the boxes the probe shows, its deposit
// field and amount list, and the silver changes the table hears are checked.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <memory>
#include <string>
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
constexpr uint32_t kNtfSilverChanged = 211600;
// The server's boxes: password 7, every challenge 7, so the answer is 14.
constexpr const char* kSafeBoxIni =
    "[SafeBox]\nBalance=100000\nPassword=7\nChallenge=7\nLockSeconds=300\n";

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> key;
  const std::string hex = kGameKeyHex;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

class SafeBoxTable {
 public:
  explicit SafeBoxTable(const char* safe_box_ini = kSafeBoxIni) {
    conntest::StandinConfig config;
    config.keyHex = kGameKeyHex;
    config.extraIni = safe_box_ini;
    started_ = server.Start(config);
    if (!started_) return;
    run.Start(server.port(), {{"Launch", "RoomType", "4"},            // silver
                              {"Launch", "RoomOptions", "16777216"},  // the safe box
                              {"Self", "Silver", "500"}});
    entered_ = run.hall.Expect("probe: OnEnterWaitingTable").has_value();
  }
  [[nodiscard]] bool Entered() const { return started_ && entered_; }

  std::unique_ptr<TestClient> Join(int user, int chair) {
    auto client = std::make_unique<TestClient>(server.port(), KeyBytes(),
                                               Who{user, 1, kOwnTable, chair, false});
    if (!client->connected() || !client->Enter().ok) return nullptr;
    return client;
  }
  // The server's seat carries the silver; the probe and the other client heard it.
  [[nodiscard]] bool SetCarried(TestClient& other, int silver) {
    run.hall.Mark();
    if (server.Command("silver 1001 1 0 " + std::to_string(silver) + " 0") != "ok") return false;
    return run.hall.Expect("probe: OnSilverChanged") &&
           other.WaitFor(kNtfSilverChanged, static_cast<int>(kPatience.count()));
  }
  // A step of the probe's safe box; the box it shows then holds the text (GBK).
  void ExpectBox(const std::string& step, const std::string& text) {
    run.hall.Mark();
    run.hall.Step("safebox " + step);
    EXPECT_TRUE(run.hall.Expect(U("ShowMessageBox seconds=10 style=48 face=lmf打牌: ") + U(text)))
        << step << ": " << U(text);
  }

  conntest::StandinServer server;
  ProbeRun run;

 private:
  bool started_ = false;
  bool entered_ = false;
};

TEST(SafeBoxE2e, PresetsAndTheSilverQuestionMoveSilverThroughTheProtectedBox) {
  SafeBoxTable table;
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  // The server's seat carries what the hall gave the player (the enter request of a room
  // that is not random carries no player record).
  ASSERT_TRUE(table.SetCarried(*other, 500));

  // No preset file: the defaults. 500 is what the player carries: nothing is sent.
  table.ExpectBox("preset 2", "当前银子等于设定值。");
  // 200: the surplus goes into the box, and the table hears it.
  table.ExpectBox("preset 1", "设定成功。");
  EXPECT_TRUE(table.run.hall.Expect(U("已经存入保险箱 300 两，牌局当前有银子 200 两")));
  EXPECT_TRUE(table.run.hall.Expect("probe: OnSilverChanged"));
  EXPECT_TRUE(other->WaitFor(kNtfSilverChanged, static_cast<int>(kPatience.count())));

  // 1000: the challenge comes first; the computed answer takes the shortfall.
  table.run.hall.Mark();
  table.run.hall.Step("safebox preset 3");
  table.ExpectBox("answer 14", "设定成功。");
  EXPECT_TRUE(table.run.hall.Expect(U("已经从保险箱中取出 800 两，牌局当前有银子 1000 两")));
  EXPECT_TRUE(table.run.hall.Expect("probe: OnSilverChanged"));
  EXPECT_TRUE(other->WaitFor(kNtfSilverChanged, static_cast<int>(kPatience.count())));

  // The silver-limit question's 1500, not a preset, is what the answer completes.
  table.run.hall.Step("safebox silver 1500");
  table.ExpectBox("answer 14", "设定成功。");
  EXPECT_TRUE(table.run.hall.Expect(U("已经从保险箱中取出 500 两，牌局当前有银子 1500 两")));
  EXPECT_TRUE(table.run.hall.Expect("probe: OnSilverChanged"));

  // The silver reached the target while the challenge waited: nothing is sent, no box.
  table.run.hall.Mark();
  table.run.hall.Step("safebox preset 5");  // 30000
  // Steps and the server's notices come on two channels: the silver changes only once the
  // challenge is up, or the preset would see 40000 already.
  table.run.hall.Step("safebox challenge");
  ASSERT_TRUE(table.run.hall.Expect("safebox challenge shown: 1"));
  ASSERT_TRUE(table.SetCarried(*other, 40000));
  table.run.hall.Mark();
  table.run.hall.Step("safebox answer 14");
  table.run.hall.Step("safebox preset 2");  // 500: its box comes after whatever the answer did
  EXPECT_TRUE(table.run.hall.Expect(U("已经存入保险箱 39500 两")));
  EXPECT_EQ(table.run.hall.Count("ShowMessageBox"), 1u);
  EXPECT_EQ(table.run.hall.Count(U("已经从保险箱中取出")), 0u);
  ASSERT_TRUE(table.run.hall.Expect("probe: OnSilverChanged"));

  // Wrong answers: the server's text twice, then the lock.
  for (int i = 0; i < 2; ++i) {
    table.run.hall.Step("safebox preset 4");
    table.ExpectBox("answer 15", "保护密码计算结果错误。");
  }
  table.run.hall.Step("safebox preset 4");
  table.ExpectBox("answer 15", "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。");
}

TEST(SafeBoxE2e, TheRoomsSilverQuestionCompletesAWithdrawalThroughItsBox) {
  // Room 1's keys come before the safe box's section.
  SafeBoxTable table(("MinSilver=1500\n" + std::string(kSafeBoxIni)).c_str());
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(table.SetCarried(*other, 500));
  // The checked start is refused for the room's least silver, and the question is asked.
  table.run.hall.Mark();
  table.run.hall.Step("safebox start");
  EXPECT_TRUE(table.run.hall.Expect(
      U("ShowMessageBox seconds=10 style=53 face=lmf财神 ok: 本房间最少需携带银子1500两  "
        "您只携带了500两  仍少了1000两,是否从保险箱划银？")));
  // Its OK takes the room's amount through the challenge.
  table.run.hall.Step("safebox ok");
  table.ExpectBox("answer 14", "设定成功。");
  EXPECT_TRUE(table.run.hall.Expect(U("已经从保险箱中取出 1000 两，牌局当前有银子 1500 两")));
  EXPECT_TRUE(other->WaitFor(kNtfSilverChanged, static_cast<int>(kPatience.count())));
  // Now the start goes through.
  table.run.hall.Mark();
  table.run.hall.Step("safebox start");
  EXPECT_TRUE(table.run.hall.Expect("safebox start 1"));
}

TEST(SafeBoxE2e, TheDepositDialogKeepsTheGiftsAmountAndSixNewestAmounts) {
  // The server's seat carries the hall's 500 from its own settings.
  SafeBoxTable table("[SafeBox]\nBalance=100000\nGiftKeep=400\n[Users]\nSilver=500\n");
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  // 300 would leave less than the gift: the field is left with what may go.
  table.run.hall.Mark();
  table.run.hall.Step("safebox save 300");
  EXPECT_TRUE(
      table.run.hall.Expect(U("ShowMessageBox seconds=10 style=53 face=lmf打牌 ok: "
                              "确定要从【牌局】划出【300两】银子到保险箱?")));
  table.run.hall.Step("safebox ok");
  EXPECT_TRUE(table.run.hall.Expect("ShowMessageBox seconds=10 style=48"));
  table.run.hall.Step("safebox field");
  EXPECT_TRUE(table.run.hall.Expect("safebox field: 100 list:  stored:  safe box shown: 1"));
  // Seven deposits: the oldest leaves the list and the file. The success box's answer, as
  // its time-out gives it, closes the safe box too.
  for (int amount = 1; amount <= 7; ++amount) {
    table.run.hall.Mark();
    table.run.hall.Step("safebox save " + std::to_string(amount));
    table.run.hall.Step("safebox ok");
    ASSERT_TRUE(table.run.hall.Expect(
        U("ShowMessageBox seconds=10 style=48 face=lmf打牌 ok: 银子已经存入保险箱！")))
        << amount;
    ASSERT_TRUE(table.run.hall.Expect("probe: OnSilverChanged"));
    table.run.hall.Step("safebox ok");
  }
  table.run.hall.Mark();
  table.run.hall.Step("safebox field");
  EXPECT_TRUE(table.run.hall.Expect(
      "safebox field: 7 list: 2|3|4|5|6|7| stored: 2|3|4|5|6|7| safe box shown: 0"));
}

TEST(SafeBoxE2e, WithoutAPasswordTheWithdrawalNeedsNoChallenge) {
  SafeBoxTable table("[SafeBox]\nBalance=100000\n");
  ASSERT_TRUE(table.Entered()) << table.server.Output();
  auto other = table.Join(2002, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(table.SetCarried(*other, 500));
  table.ExpectBox("preset 4", "设定成功。");  // 10000, at once
  EXPECT_TRUE(table.run.hall.Expect(U("已经从保险箱中取出 9500 两，牌局当前有银子 10000 两")));
  EXPECT_TRUE(other->WaitFor(kNtfSilverChanged, static_cast<int>(kPatience.count())));
}

}  // namespace
}  // namespace e2e
