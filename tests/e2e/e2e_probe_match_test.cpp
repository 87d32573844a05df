// test-label: threads
// The tournament through the frame probe (vemo-frame) as the real vemo-hall starts it in
// match mode, with the real vemo-server playing the match in room 1 on a scaled clock: not
// signed up, the probe is offered the sign-up; its sign-up is confirmed and it enters again,
// now with its match status; at the start the begin sequence runs and its ready reaches the
// server; a click on the match list's row brings that player's details from the server; the
// result's award and exchange buttons open their pages through the hall. With too few signed
// up the system cancels the match instead, and the probe shows its badge. With eight headless
// players more the match plays its deals at three tables to its end, whose result dialog's
// close button ends the probe; an end arriving during the begin sequence cancels it; and each
// badge of the enter replies ends the probe 15 s later on its clock, skipped ahead.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "platform/text/gbk.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

constexpr int kOwnUser = 1001;  // the hall's user
constexpr int kMatchRoom = 1, kMatchId = 7;
constexpr uint32_t kEnterMatch = 201220, kSignUp = 201231, kReady = 201221;
constexpr uint32_t kNotSignedUp = 210521, kSignUpOk = 211203, kMatchStart = 211199,
                   kMatchTable = 211150;

// The literals are GBK; the hall prints the probe's lines as UTF-8.
std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

std::vector<uint8_t> KeyBytes() {
  std::vector<uint8_t> key;
  const std::string hex = kGameKeyHex;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    key.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return key;
}

// A client of the server without a window that entered the match and signed up.
std::unique_ptr<server_test::TestClient> SignedUp(const conntest::StandinServer& server,
                                                  int32_t user) {
  auto client = std::make_unique<server_test::TestClient>(
      server.port(), KeyBytes(), server_test::Who{user, kMatchRoom, 0, 0, false});
  if (!client->connected()) return nullptr;
  const server_test::Body enter =
      std::move(server_test::Body(176).Word(0, user).Word(12, kMatchId).Word(16, kMatchRoom));
  if (client->Ask(kEnterMatch, enter).code != kNotSignedUp) return nullptr;
  if (!client->Tell(kSignUp, server_test::Body(56).Word(0, user).Word(4, 1).Word(8, kMatchRoom)) ||
      !client->WaitFor(kSignUpOk)) {
    return nullptr;
  }
  return client;
}

// The hall's settings of a match run: the notify texts every ten minutes (at 0 the frame
// would fetch them every millisecond).
std::vector<Setting> MatchSettings() {
  return {{"Match", "Mode", "1"}, {"Match", "Name", "新春杯"}, {"Room", "NotifyInterval", "600"}};
}

// The probe in the match of room 1, signed up.
void SignUpProbe(ProbeRun& run) {
  HallRun& hall = run.hall;
  ASSERT_TRUE(hall.Expect("probe: ShowNotSignedUp"));
  hall.Step("signup");
  ASSERT_TRUE(hall.Expect("probe: OnSignUpOk"));
  ASSERT_TRUE(hall.Expect("probe: ShowMatchStatus"));
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

TEST(ProbeMatchE2e, SigningUpEntersTheMatchAndTheStartReachesTheProbe) {
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  // Ten hours of the match clock run in 10 s of real time: time enough to sign up first.
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=36000\n"
      "ClockScale=3600\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run;
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), {{"Match", "Mode", "1"},
                            {"Match", "Name", "新春杯"},
                            {"Match", "AwardUrl", "http://award.example/m?u=1"},
                            {"Match", "FeeType", "1"},
                            {"Match", "Fee", "500"}});
  HallRun& hall = run.hall;
  const std::string entered = "user " + std::to_string(kOwnUser) + " entered the match of room 1: ";
  ASSERT_TRUE(server.WaitForLog(entered + "210521", 15000)) << server.Log();
  ASSERT_TRUE(hall.Expect("probe: ShowNotSignedUp"));
  ASSERT_TRUE(hall.Expect("probe: fee shown: type 1, 500"));  // the hall's fee, beside the button

  hall.Step("signup");
  ASSERT_TRUE(hall.Expect("probe: SignUp"));
  ASSERT_TRUE(server.WaitForLog("user 1001 signed up for the match of room 1 (1)")) << server.Log();
  ASSERT_TRUE(hall.Expect("probe: OnSignUpOk"));
  ASSERT_TRUE(server.WaitForLog(entered + "210500")) << server.Log();
  ASSERT_TRUE(hall.Expect("probe: ShowMatchStatus"));

  // A ranking fills the match list; a click on its second row asks the server for that
  // player, whose details show beside the list.
  server_test::Body ranking(24 + 2 * 64);
  ranking.Word(4, 2).Word(12, 2);
  ranking.Word(24, kOwnUser).Word(24 + 12, 2).Text(24 + 32, "我自己");
  ranking.Word(88, 2001).Word(88 + 4, 300).Word(88 + 12, 1).Text(88 + 32, "东风破");
  ASSERT_EQ(server.Command("notify 1001 211170 " + Hex(ranking.bytes())), "ok");
  ASSERT_TRUE(hall.Expect("probe: notify code=211170"));
  hall.Step("listclick 1");
  EXPECT_TRUE(hall.Expect("probe: ShowPlayerDetailBesideList user=2001"));

  ASSERT_TRUE(server.WaitForLog("the match of room 1 starts with 1 players", 30000))
      << server.Log();
  ASSERT_TRUE(hall.Expect("probe: OnMatchBegin length=40"));
  EXPECT_TRUE(server.WaitForLog("user 1001 (peer", 15000));
  EXPECT_TRUE(server.WaitForLog("is ready for match", 15000)) << server.Log();
  // Ready, the player is shown the table the match arranged and its round.
  EXPECT_TRUE(hall.Expect("probe: notify code=211150 length=1396"));
  EXPECT_TRUE(hall.Expect("probe: ShowWashoutRound"));

  // Third place with award 7: the dialog's award button opens the claim through the hall,
  // its exchange button the award list.
  const std::vector<uint8_t> result =
      server_test::Body(224).Word(12, kOwnUser).Word(20, 3).Word(36, 7).Text(44, "金牌").bytes();
  ASSERT_EQ(server.Command("notify 1001 211191 " + Hex(result)), "ok");
  ASSERT_TRUE(hall.Expect("probe: OnMatchResultNotice length=224"));
  ASSERT_TRUE(hall.Expect("probe: ShowMatchResult length=224"));  // after the end animation
  hall.Step("award");
  EXPECT_TRUE(hall.Expect("url=http://award.example/m?u=1&act=lj&awardid=7"));
  hall.Step("exchange");
  EXPECT_TRUE(hall.Expect("url=http://award.example/m?u=1&act=dj"));
}

TEST(ProbeMatchE2e, TooFewSignedUpAndTheSystemCancelShowsItsBadge) {
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=36000\n"
      "ClockScale=3600\nMinPlayers=2\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run;
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), {{"Match", "Mode", "1"}, {"Match", "Name", "新春杯"}});
  HallRun& hall = run.hall;
  ASSERT_TRUE(hall.Expect("probe: ShowNotSignedUp"));
  hall.Step("signup");
  ASSERT_TRUE(server.WaitForLog("user 1001 signed up for the match of room 1 (1)")) << server.Log();
  ASSERT_TRUE(server.WaitForLog("the match of room 1 is cancelled: 1 signed up, 2 needed", 30000))
      << server.Log();
  EXPECT_TRUE(hall.Expect("probe: notify code=211201"));
  EXPECT_TRUE(hall.Expect("probe: ShowSystemCancelled"));
  EXPECT_FALSE(server.WaitForLog("the match of room 1 starts", 0));
}

// Nine players, three tables, no qualifying places: every chair is the server's to play.
TEST(ProbeMatchE2e, TheMatchPlaysItsDealsAtThreeTablesToTheResultWhoseCloseEndsTheProbe) {
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  // The start falls due by the control only.
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=36000\n"
      "ClockScale=1\nRounds=1\nPlaces=0\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run;
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), MatchSettings());
  HallRun& hall = run.hall;
  SignUpProbe(run);
  std::vector<std::unique_ptr<server_test::TestClient>> others;
  for (int32_t user = 2001; user <= 2008; ++user) {
    others.push_back(SignedUp(server, user));
    ASSERT_TRUE(others.back()) << user;
  }
  for (int32_t user : {1001, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008}) {
    ASSERT_EQ(server.Command("autoplay " + std::to_string(user)), "ok");
  }
  ASSERT_EQ(server.Command("matchstart"), "ok");
  ASSERT_TRUE(hall.Expect("probe: OnMatchBegin length=40"));
  EXPECT_TRUE(hall.Expect("probe: rest tables shown: " + U("还有3桌游戏中")));
  for (size_t i = 0; i < others.size(); ++i) {
    ASSERT_TRUE(others[i]->WaitFor(kMatchStart));
    ASSERT_TRUE(others[i]->Tell(
        kReady, server_test::Body(32).Word(0, 2001 + static_cast<int32_t>(i)).Word(4, kMatchId)));
    ASSERT_TRUE(others[i]->WaitFor(kMatchTable));
  }
  // Once the probe's banner faded, its table: the seats drawn anew from the match's.
  EXPECT_TRUE(hall.Expect("probe: notify code=211150 length=1396"));
  EXPECT_TRUE(hall.Expect("probe: MainGame: match game, seats drawn: 0=" +
                          U("选手1001 1=选手2001 2=选手2002 3=选手2003")));
  EXPECT_TRUE(hall.Expect("probe: ShowSystemBoard colour=16777215 size=16: " + U("第1局结束")));
  EXPECT_TRUE(server.WaitForLog("the match of room 1 is over", 30000)) << server.Log();
  EXPECT_TRUE(hall.Expect("probe: OnMatchEndNotice length=40"));
  EXPECT_TRUE(hall.Expect("probe: PlayMatchEndAnimation"));
  EXPECT_TRUE(hall.Expect("probe: ShowMatchResult length=224"));
  EXPECT_TRUE(hall.Expect("probe: notify code=211410"));
  EXPECT_EQ(hall.Count("probe-exit"), 0u);
  hall.Step("resultclose");
  EXPECT_TRUE(hall.Expect("probe-exit status=0"));
}

TEST(ProbeMatchE2e, AnEndDuringTheBeginSequenceCancelsItsReady) {
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.extraIni =
      "Match=1\n[Match]\nId=7\nName=新春杯\nFeeType=1\nFee=500\nStartOffset=36000\n"
      "ClockScale=1\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run(/*real_window=*/false, /*stay=*/false, /*fake_clock=*/true);
  run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  run.Start(server.port(), MatchSettings());
  HallRun& hall = run.hall;
  SignUpProbe(run);
  // The start and the end back to back: the end comes while the banner still plays.
  const std::string forty(80, '0');
  ASSERT_EQ(server.Command("notify 1001 211199 " + forty), "ok");
  ASSERT_EQ(server.Command("notify 1001 211190 " + forty), "ok");
  ASSERT_TRUE(hall.Expect("probe: OnMatchBegin length=40"));
  ASSERT_TRUE(hall.Expect("probe: OnMatchEndNotice length=40"));
  EXPECT_TRUE(hall.Expect("probe: PlayMatchEndAnimation"));
  // Well past the fade's end on the probe's clock: the ready never went.
  hall.Step("skip 5000");
  EXPECT_TRUE(hall.Expect("step: skip 5000"));
  EXPECT_FALSE(server.WaitForLog("is ready for match", 1000)) << server.Log();
  // Nor did the sequence's last step show the waiting sprite: the end banner alone is up.
  hall.Step("matchitems");
  EXPECT_TRUE(hall.Expect("probe: match items: waiting=0 banner=1"));
}

// Each badge the enter replies show ends the probe 15 s later, and not before.
TEST(ProbeMatchE2e, EachBadgeEndsTheProbeFifteenSecondsLater) {
  conntest::StandinConfig config;
  config.keyHex = kGameKeyHex;
  config.extraIni = "Match=1\n[Match]\nId=7\nName=新春杯\nStartOffset=36000\n";
  conntest::StandinServer server;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  const struct {
    uint32_t reply;
    const char* shown;
  } badges[] = {{210531, "ShowWashedOut"},       {210534, "ShowMatchOver"},
                {210540, "ShowMatchLate"},       {210536, "ShowSystemCancelled"},
                {210538, "ShowWaitSignUpCheck"}, {210539, "ShowSystemRejected"},
                {210533, "ShowMatchStarted"}};
  for (const auto& badge : badges) {
    SCOPED_TRACE(badge.shown);
    ASSERT_EQ(server.Command("answer 201220 " + std::to_string(badge.reply)), "ok");
    ProbeRun run(/*real_window=*/false, /*stay=*/false, /*fake_clock=*/true);
    run.hall.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
    run.Start(server.port(), MatchSettings());
    HallRun& hall = run.hall;
    ASSERT_TRUE(hall.Expect(std::string("probe: ") + badge.shown));
    hall.Step("skip 14000");
    EXPECT_TRUE(hall.Expect("step: skip 14000"));
    EXPECT_FALSE(hall.Expect("probe-exit", std::chrono::milliseconds(300))) << "a second early";
    hall.Step("skip 1000");
    EXPECT_TRUE(hall.Expect("probe-exit status=0"));
  }
}

}  // namespace
}  // namespace e2e
