// test-label: threads
// The tournament through the frame probe (vemo-frame) as the real vemo-hall starts it in
// match mode, with the real vemo-server playing the match in room 1 on a scaled clock: not
// signed up, the probe is offered the sign-up; its sign-up is confirmed and it enters again,
// now with its match status; at the start the begin sequence runs and its ready reaches the
// server; a click on the match list's row brings that player's details from the server; the
// result's award and exchange buttons open their pages through the hall. With too few signed
// up the system cancels the match instead, and the probe shows its badge.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/tests/support/standin_server.h"
#include "standin/server/tests/support/test_client.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

constexpr int kOwnUser = 1001;  // the hall's user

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
                            {"Match", "AwardUrl", "http://award.example/m?u=1"}});
  HallRun& hall = run.hall;
  const std::string entered = "user " + std::to_string(kOwnUser) + " entered the match of room 1: ";
  ASSERT_TRUE(server.WaitForLog(entered + "210521", 15000)) << server.Log();
  ASSERT_TRUE(hall.Expect("probe: ShowNotSignedUp"));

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

}  // namespace
}  // namespace e2e
