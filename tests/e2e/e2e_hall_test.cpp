// test-label: threads
// The real vemo-hall with the test client (hall_client_main.cpp), which runs the frame's hall
// side: the launch record, the hall's records and messages both ways, sign replies, relaunch,
// the hall's web host, and the ends of hall and client.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/time/chrono.h"
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/gbk.h"
#include "platform/transfer/http_get.h"
#include "tests/e2e/hall_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Output lines are UTF-8; the literals here are GBK.
std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

// Writes two lowercase digits for each byte, high half first, so 'u' (0x75) becomes "75". The
// client and hall commands are lines of text, and this is how raw record bytes get into them.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Unsigned on purpose: a byte from 0x80 up taken as a signed char would shift to a negative
  // index into kDigits.
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Reads the bytes as they are, without newline translation; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HallE2eTest : public ::testing::Test {
 protected:
  // Runs after each test, a failed one too. The run is ended before the checks, so they look at
  // what hall and client left behind: no key in a file or in the output, and no sanitizer report.
  void TearDown() override {
    run_.End();
    // Asked before the checks below, so the output is printed for a failure of the test body, not
    // for one found only here.
    if (HasFailure()) {
      for (const std::string& line : run_.Lines()) std::printf("  | %s\n", line.c_str());
    }
    EXPECT_EQ(run_.FilesHoldingKeys(), std::vector<std::string>{});
    EXPECT_FALSE(run_.OutputHoldsKeys());
    EXPECT_EQ(run_.SanitizerReports(), std::vector<std::string>{});
  }

  // Starts the hall and waits until its client took the table data; hall_, client_ and
  // start_ are the hall's window, the client's and the client's start line.
  void Launch(const std::vector<Setting>& changes = {},
              const std::vector<std::string>& args = {"--commands"}) {
    // Has to come before Start: a hall without a settings file prints its usage and exits with
    // status 2.
    run_.WriteSettings(changes);
    ASSERT_TRUE(run_.Start(args));
    const auto hall = run_.Expect("hall window=");
    ASSERT_TRUE(hall);
    hall_ = HallRun::Value(*hall, "window");
    const auto web = run_.Expect("web 127.0.0.1:");
    ASSERT_TRUE(web);
    web_ = web->substr(4, web->find(' ', 4) - 4);
    // A missing launch line does not stop the start here; launch_ stays empty and the test that
    // compares it fails.
    launch_ = run_.Expect("launch ").value_or("");
    start_ = run_.Expect("client: start pid=").value_or("");
    ASSERT_NE(start_, "");
    // The bare word also fits the "announce-match window=" line of match rooms, so Launch serves
    // both kinds of room.
    const auto announce = run_.Expect("announce");
    ASSERT_TRUE(announce) << "no announce";
    client_ = HallRun::Value(*announce, "window");
    ASSERT_TRUE(run_.Expect("client: game-start"));
  }

  // The client's log so far.
  std::string ClientLog() {
    // Joins all files of the program folder whose names begin with "Game". The folder is walked in
    // no fixed order, so the result is fit for searching, not for comparing the order of lines.
    std::string all;
    for (const auto& entry : fs::directory_iterator(run_.ProgramDir())) {
      if (entry.path().filename().string().rfind("Game", 0) == 0) all += ReadFile(entry.path());
    }
    return all;
  }
  // Rereads the files until the text appears or kPatience runs out, as the client writes its log
  // in its own time.
  [[nodiscard]] bool ClientLogGets(const std::string& text) {
    return testsupport::WaitUntil([&] { return ClientLog().find(text) != std::string::npos; },
                                  kPatience);
  }

  HallRun run_;
  // The windows are kept as the decimal text the programs print, ready to be joined into expected
  // lines; a test that calculates with one converts it first.
  std::string hall_, client_, web_, launch_, start_;
};

TEST_F(HallE2eTest, TheClientStartsFromTheLaunchRecordAndTakesTheTableData) {
  // An ASSERT inside Launch only returns from Launch; this wrapper is what ends the test when the
  // start failed.
  ASSERT_NO_FATAL_FAILURE(Launch());
  // Fifteen fields parted by '|'. The client's start line below shows the same values in the same
  // order under their names, so a shifted field shows up there.
  EXPECT_EQ(launch_, "launch \"31|127.0.0.1|11|" + hall_ + "|33|1001|5|2|0|0|" + U("牌局") +
                         "|4100|4|0|0\"");
  EXPECT_NE(start_.find(" game=31 host=127.0.0.1 value-a=11 hall=" + hall_ +
                        " value-b=33 user=1001 table=5 chair=2 lookon=0 relaunched=0 name=" +
                        U("牌局") + " port=4100 room-type=4 options=0 features=0 match=0"),
            std::string::npos)
      << start_;
  EXPECT_TRUE(run_.Expect("announce window=" + client_ + " table=5"));
  // 444 + 176 + 2 * 320 = 1260 bytes: one 320-byte record for each of the two people at the table,
  // users 7 and 1001.
  EXPECT_TRUE(run_.Expect("sent type=1 window=" + client_ +
                          " bytes=" + std::to_string(444 + 176 + 2 * 320)));
  // Each seat is written user@chair: user 7 on chair 0 and the hall's own user on chair 2.
  EXPECT_TRUE(
      run_.Expect("client: game-start room=7 table=5 chair=2 players=2 lookon-count=0 "
                  "seats=7@0,1001@2 lookons="));
  EXPECT_TRUE(run_.Expect("client: room area=3 type=4 options=0 features=0 server=" +
                          U("测试服务器") + " name=" + U("新手房") + " names="));
  // The room's web and notify hosts are the hall's web host.
  EXPECT_TRUE(run_.Expect("client: web host=" + web_ + " notify=" + web_ + " advert=http://" +
                          web_ + "/advert/window/31/lm.htm"));

  // The platform root: the hall program's link, the machine settings and the private keys.
  const fs::path link = run_.Root() / "VeruRudo";
  EXPECT_TRUE(fs::is_symlink(link));
  // Follows the link, so it must lead to the very hall program under test; the settings below name
  // the link itself, not its target.
  EXPECT_TRUE(fs::equivalent(link, VEMO_HALL_PROGRAM));
  EXPECT_EQ(plat::GetPrivateProfileString("SYSTEM", "ExePath", "", run_.MachineIni().string()),
            link.string());
  struct stat st {};
  ASSERT_EQ(stat((run_.Root() / "VeruRudo.ini").c_str(), &st), 0);
  // The mask drops the file type bits; 0600 lets only the owner read and write the keys.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The client's LaunchHall starts that program without arguments: it has no settings in the
  // program folder, says how it is used and ends.
  run_.Mark();
  run_.Step("launch-hall");
  EXPECT_TRUE(run_.Expect("usage: "));
  EXPECT_EQ(run_.Count("hall window="), 0u);
}

TEST_F(HallE2eTest, TheHallsWebHostServesTheRoomsNotifyTextsAndPages) {
  fs::create_directories(run_.WebFolder() / "notify/game");
  fs::create_directories(run_.WebFolder() / "advert/window/31");
  std::ofstream(run_.WebFolder() / "notify/game/31.txt") << "<notify>tonight at eight";
  std::ofstream(run_.WebFolder() / "advert/window/31/lm.htm") << "<html>advert 31</html>";
  ASSERT_NO_FATAL_FAILURE(Launch());
  const auto web = run_.Expect("client: web host=");
  ASSERT_TRUE(web);
  const std::string notify = HallRun::Value(*web, "notify");
  const std::string advert = HallRun::Value(*web, "advert");

  // Reused by the requests below; each body is checked before the next request may overwrite it.
  std::string body;
  // The client's notify address: "http://%s/%s" with a path that begins with '/'.
  EXPECT_TRUE(plat::HttpGetBody("http://" + notify + "//notify/game/31.txt", &body).Ok());
  // These are 24 bytes, the length that the hall's log line for this request must name below.
  EXPECT_EQ(body, "<notify>tonight at eight");
  EXPECT_TRUE(plat::HttpGetBody(advert, &body).Ok());
  EXPECT_EQ(body, "<html>advert 31</html>");
  // "%2e" is an encoded dot, so the path means "/../VeruRudo.ini", a step out of the web folder.
  // The host must answer 400, and it logs the path still encoded.
  const plat::HttpGetResult outside =
      plat::HttpGetBody("http://" + notify + "/%2e%2e/VeruRudo.ini", &body);
  EXPECT_EQ(outside.status, 400);
  EXPECT_TRUE(run_.Expect(" GET //notify/game/31.txt 200 24"));
  EXPECT_TRUE(run_.Expect(" GET /%2e%2e/VeruRudo.ini 400"));
}

TEST_F(HallE2eTest, MatchRoomsSendTheMatchData) {
  // The client's side of a match room, written before the start because the client's first line
  // already reports match=1. The hall's side is the Match section of the settings.
  run_.WriteProgramFile("vemo.ini", "[Test]\nIsMatch=1\n");
  ASSERT_NO_FATAL_FAILURE(Launch({{"Match", "Mode", "1"},
                                  {"Match", "Name", "周末赛"},
                                  {"Match", "AwardUrl", "http://award.example/"},
                                  {"Room", "NotifyInterval", "45"}}));
  EXPECT_NE(start_.find(" match=1"), std::string::npos);
  EXPECT_TRUE(run_.Expect("announce-match window=" + client_ + " user=1001"));
  EXPECT_TRUE(run_.Expect("sent type=1 window=" + client_ + " bytes=2548"));
  EXPECT_TRUE(run_.Expect("client: notify-timer seconds=45"));
  // In this room the client sits on chair 0, although the plain rooms above start it on chair 2.
  EXPECT_TRUE(run_.Expect("client: game-start room=7 table=5 chair=0 "));
  EXPECT_TRUE(run_.Expect("client: match name=" + U("周末赛") + " award=http://award.example/"));
}

TEST_F(HallE2eTest, NameListAndTheSixtyFifthSpectator) {
  std::vector<Setting> settings = {{"Room", "NameListFlag", "1"},
                                   {"Room", "NameList", "新手|高手||大师"}};
  // Users 501 to 563, spread over chairs 0 to 3 by the remainder: 501 watches chair 1, 504 chair 0
  // and 563 chair 3.
  for (int i = 1; i <= 63; ++i) {
    const std::string section = "LookOn" + std::to_string(i);
    settings.push_back({section, "User", std::to_string(500 + i)});
    settings.push_back({section, "Chair", std::to_string(i % 4)});
  }
  ASSERT_NO_FATAL_FAILURE(Launch(settings));
  // 63 spectators and 2 players make 65 records, and the name list adds 360 bytes: 444 + 176 +
  // 20800 + 360 = 21780.
  EXPECT_TRUE(run_.Expect("sent type=1 window=" + client_ +
                          " bytes=" + std::to_string(444 + 176 + 65 * 320 + 360)));
  EXPECT_TRUE(run_.Expect("client: game-start room=7 table=5 chair=2 players=2 lookon-count=63 "));
  // The list stops at its first empty piece.
  EXPECT_TRUE(run_.Expect(" names=0:" + U("新手") + ",1:" + U("高手")));
  EXPECT_EQ(run_.Count(U("大师")), 0u);

  run_.Mark();
  // The 64th spectator takes the last free record.
  run_.Command("lookon 900 1 l900");
  EXPECT_TRUE(run_.Expect("client: lookon-joined user=900 chair=1"));
  EXPECT_TRUE(run_.Expect("client: lookon-count=64"));
  run_.Mark();
  run_.Command("lookon 901 1");
  // The client prints its count even when nobody was added. Waiting for that line shows the
  // command was handled, which gives the zero count below its meaning.
  EXPECT_TRUE(run_.Expect("client: lookon-count=64"));
  EXPECT_EQ(run_.Count("lookon-joined"), 0u);  // no free record: nothing changed
}

TEST_F(HallE2eTest, AnOwnRecordAtAnotherChairFailsAndClosesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  // Expect and Count look only at lines after the mark. Without it the game-start that Launch
  // waited for would be counted below.
  run_.Mark();
  // The launch record put the user on chair 2, so table data with the own record on chair 3
  // contradicts it.
  run_.Command("enter-chair 3");
  EXPECT_TRUE(run_.Expect("client: copydata type=1"));
  EXPECT_TRUE(run_.Expect("client: close"));
  EXPECT_EQ(run_.Count("client: game-start"), 0u);
  EXPECT_TRUE(ClientLogGets("游戏程序初始化失败!"));
}

TEST_F(HallE2eTest, APlayerLeftIsReportedOnlyForTheOwnTableAndHall) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  run_.Mark();
  run_.Command("left 7 6 0");                                           // another table
  run_.Command("left 7 5 0 " + std::to_string(std::stoul(hall_) + 1));  // another hall window
  // The one that fits comes last: once its lines are there, the two before it have been handled,
  // and the counts below are final. All three arrive as type 6, but only this one has an effect.
  run_.Command("left 7 5 0");
  EXPECT_TRUE(run_.Expect("client: report-leave user=7 chair=0"));
  EXPECT_TRUE(run_.Expect("client: player-quit user=7 table=5 chair=0"));
  EXPECT_EQ(run_.Count("client: copydata type=6"), 3u);
  EXPECT_EQ(run_.Count("client: player-quit"), 1u);
  EXPECT_EQ(run_.Count("client: report-leave"), 1u);
}

TEST_F(HallE2eTest, ASpectatorHearsOfALeaverButReportsNoLeave) {
  ASSERT_NO_FATAL_FAILURE(Launch({{"Launch", "LookOn", "1"}}));
  // Compared with a player's start, user 1001 has moved from the seats to the spectators, which
  // leaves one player.
  EXPECT_TRUE(
      run_.Expect("client: game-start room=7 table=5 chair=2 players=1 lookon-count=1 "
                  "seats=7@0 lookons=1001@2"));
  run_.Mark();
  run_.Command("left 7 5 0");
  // Sent after the player-left as an end marker: when its type 13 line appears, a leave report
  // would already have been caused.
  run_.Command("ignored");
  EXPECT_TRUE(run_.Expect("client: player-quit user=7 table=5 chair=0"));
  EXPECT_TRUE(run_.Expect("client: copydata type=13 bytes=16"));
  EXPECT_EQ(run_.Count("report-leave"), 0u);
}

TEST_F(HallE2eTest, DetailsLeaveReportsPagesAndRelaysReachTheirWindows) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  const std::string& w = client_;
  run_.Mark();
  // Command speaks to the hall, Step to the test client. Here the hall sends a detail the client
  // never requested, and it must be shown all the same.
  run_.Command("detail 7");  // unasked
  EXPECT_TRUE(run_.Expect("client: detail user=7 name=p7"));
  EXPECT_TRUE(run_.Expect("client: detail-at user=7 x=10 y=20"));
  run_.Mark();
  run_.Step("detail 1001");
  EXPECT_TRUE(run_.Expect("detail-request window=" + w + " user=1001"));
  EXPECT_TRUE(run_.Expect("client: detail user=1001 name=" + U("我自己")));
  run_.Mark();
  // 17 bytes arrive as 32, because an enciphered record is filled up to whole blocks of 16.
  run_.Command("ignored 00112233445566778899aabbccddeeff00");
  EXPECT_TRUE(run_.Expect("client: copydata type=13 bytes=32"));
  run_.Mark();
  run_.Step("leave");
  EXPECT_TRUE(
      run_.Expect("leave-report type=2 window=" + w + " words=" + w + " 1001 5 2 0 0 0 31 0"));
  run_.Mark();
  run_.Step("leave-dropped");
  // Differs from the plain leave in the record type, 5 instead of 2, and in the seventh word, 1
  // instead of 0.
  EXPECT_TRUE(
      run_.Expect("leave-report type=5 window=" + w + " words=" + w + " 1001 5 2 0 0 1 31 0"));
  run_.Mark();
  run_.Step("page 3 http://shop.example/x?a=1");
  EXPECT_TRUE(run_.Expect("page window=" + w + " main=" + w +
                          " user=1001 game=31 value-a=11 flag=3 url=http://shop.example/x?a=1"));
  EXPECT_TRUE(run_.Expect("client: page-sent ok=1"));
  run_.Mark();
  run_.Step("relay 42");
  EXPECT_TRUE(run_.Expect("relay window=" + w + " value=42"));
}

TEST_F(HallE2eTest, TheHallDropsWhatDoesNotFitAndServesOn) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  run_.Mark();
  // One byte short of the 188 a leave report has.
  run_.Step("send 2 " + Hex(std::string(187, '\0')));
  EXPECT_TRUE(run_.Expect("dropped record type 2 of 187 bytes: a leave report is 188 bytes"));
  // The length is right this time, so the record gets past the size check and fails on its text.
  run_.Step("send-enciphered 11 " + Hex(std::string(544, 'u')));  // a URL with no NUL
  EXPECT_TRUE(run_.Expect("dropped record type 11 of 544 bytes: the URL is no NUL-terminated"));
  run_.Step("send 11 " + Hex(std::string(543, '\0')));
  EXPECT_TRUE(run_.Expect("dropped record type 11 of 543 bytes: a page request is 544 bytes"));
  run_.Step("sign-bogus");
  EXPECT_TRUE(run_.Expect("dropped sign-request: the target 2147483646 is no window"));
  run_.Step("send 99 00");  // a type the window does not take: the link drops the peer
  EXPECT_TRUE(run_.Expect("platform hall link:"));
  run_.Mark();
  // The client must be able to reach the hall again after its link was dropped.
  run_.Step("relay 5");
  EXPECT_TRUE(run_.Expect("relay window=" + client_ + " value=5"));
  // And the other way: records the client cannot take change nothing.
  run_.Mark();
  run_.Command("raw-clear 1 " + Hex(std::string(17, 'x')));  // no whole blocks
  // 600 bytes are fewer than the 444 + 176 = 620 that table data has before its first person
  // record.
  run_.Command("raw 1 " + Hex(std::string(600, '\0')));      // shorter than it announces
  run_.Command("raw-clear 6 0000000000000000");              // a short player-left
  run_.Command("ignored");
  EXPECT_TRUE(run_.Expect("client: copydata type=13"));
  // Three bad records and the marker: each one reached the client's window, so it was the client
  // that turned them down.
  EXPECT_EQ(run_.Count("client: copydata type="), 4u);
  EXPECT_EQ(run_.Count("player-quit"), 0u);
  EXPECT_TRUE(run_.Expect("client: close"));  // the short table data fails to load
}

TEST_F(HallE2eTest, ASignOnTimeGoesIntoTheSignedUrl) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  run_.Mark();
  run_.Step("sign http://a.example/b?x=1");
  const auto request = run_.Expect("sign-request target=");
  ASSERT_TRUE(request);
  const auto reply = run_.Expect("sign-reply target=");
  ASSERT_TRUE(reply);
  // The cookie ties a reply to its request; the tests with a wrong one show that such a reply is
  // dropped.
  EXPECT_EQ(HallRun::Value(*reply, "cookie"), HallRun::Value(*request, "cookie"));
  EXPECT_TRUE(run_.Expect("client: reply-window type=14 bytes=272"));
  // The address already has a query, so the sign is joined with '&'; the address without one in
  // the next test gets '?'.
  EXPECT_TRUE(run_.Expect("url=http://a.example/b?x=1&uid=1001&sign=s1gn"));
}

class HallSignModeTest : public HallE2eTest, public ::testing::WithParamInterface<const char*> {};

// The client must go on without a sign once its wait is over, whether the reply stays away, comes
// late or belongs to another request.
TEST_P(HallSignModeTest, NoReplyInTimeLeavesTheSignEmpty) {
  const std::string mode = GetParam();
  ASSERT_NO_FATAL_FAILURE(Launch({{"Sign", "Mode", mode}}));
  run_.Mark();
  run_.Step("sign http://a.example/b");
  const auto line = run_.Expect("client: signed ", kPatience);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->substr(line->find(" url=")), " url=http://a.example/b?uid=1001&sign=");
  EXPECT_GE(std::stoul(HallRun::Value(*line, "ms")), 5800u);  // the whole wait
  // Only this mode sends nothing at all, so there is no reply window to expect and no dropped
  // reply in the log.
  if (mode == "never") {
    EXPECT_TRUE(run_.Expect("sign-silent cookie="));
    EXPECT_EQ(run_.Count("reply-window"), 0u);
    return;
  }
  // The reply came, too late or for another request, and was dropped.
  EXPECT_TRUE(run_.Expect("client: reply-window type=14 bytes=272"));
  EXPECT_TRUE(ClientLogGets("no pending request of that cookie and user; dropped"));
}

// Each mode launches a hall of its own and sits out the whole wait, so the four take more than 4 *
// 5.8 = 23 seconds one after the other.
INSTANTIATE_TEST_SUITE_P(Modes, HallSignModeTest,
                         ::testing::Values("never", "late", "wrong-user", "wrong-cookie"));

TEST_F(HallE2eTest, ARelaunchedClientBecomesTheHallsClient) {
  // With --exit-with-client the hall ends when its client is gone, so this also shows that a
  // relaunch does not count as that.
  ASSERT_NO_FATAL_FAILURE(Launch({}, {"--commands", "--exit-with-client"}));
  const std::string first = client_;
  run_.Mark();
  run_.Step("restart");
  // The first twelve fields of the launch record, with the tenth, relaunched, now 1.
  EXPECT_TRUE(run_.Expect("client: relaunch started=1 record=\"31|127.0.0.1|11|" + hall_ +
                          "|33|1001|5|2|0|1|" + U("牌局") + "|4100\""));
  const auto start = run_.Expect("client: start pid=");
  ASSERT_TRUE(start);
  EXPECT_EQ(HallRun::Value(*start, "relaunched"), "1");
  EXPECT_EQ(HallRun::Value(*start, "lookon"), "0");
  EXPECT_EQ(HallRun::Value(*start, "room-type"), "0");  // fields 12-14 are not carried
  const auto announce = run_.Expect("announce window=");
  ASSERT_TRUE(announce);
  const std::string second = HallRun::Value(*announce, "window");
  EXPECT_NE(second, first);
  EXPECT_TRUE(run_.Expect("client: game-start room=7 table=5 chair=2 "));
  EXPECT_TRUE(run_.Expect("client: room area=3 type=4 "));  // the table data brings them again

  // The first client's window is gone, but the second announced: the hall serves on past the
  // grace it gives a client that is gone.
  std::this_thread::sleep_for(milliseconds(2500));
  run_.Mark();
  run_.Command("detail 7");
  // The record must go to the window announced last, not to the first client's.
  EXPECT_TRUE(run_.Expect("sent type=7 window=" + second));
  EXPECT_TRUE(run_.Expect("client: detail user=7"));
  EXPECT_EQ(run_.Count("exit:"), 0u);

  run_.Mark();
  run_.Step("exit");
  EXPECT_EQ(run_.WaitExit(), 0);
  EXPECT_TRUE(run_.Expect("exit: the client is gone"));
  // From the client's last line to the hall's: its window gone, the grace, and the hall's end.
  const auto gone = run_.ArrivalOf("client: exit");
  const auto stopped = run_.ArrivalOf("stopped");
  ASSERT_TRUE(gone && stopped);
  EXPECT_LE(*stopped - *gone, milliseconds(3000));
}

TEST_F(HallE2eTest, AStoppedHallIsNoWindowForItsClient) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  run_.Mark();
  run_.Command("quit");
  EXPECT_EQ(run_.WaitExit(), 0);
  EXPECT_TRUE(run_.Expect("client: hall-gone"));
  // From the hall's decision to stop, after which its window goes, to the client's notice.
  const auto quit = run_.ArrivalOf("quit");
  const auto noticed = run_.ArrivalOf("client: hall-gone");
  ASSERT_TRUE(quit && noticed);
  EXPECT_LE(*noticed - *quit, milliseconds(1000));
  // The hall has already exited, so output that is still open would mean a client that lives on.
  EXPECT_TRUE(run_.WaitOutputClosed());  // the client ended too
}

TEST_F(HallE2eTest, WithoutItsSettingsOrAMachineSettingsFileTheHallDoesNotStart) {
  // Status 2 stands for missing settings, status 1 below for a missing environment variable. In
  // both cases the hall must give up before it writes into the platform root.
  ASSERT_TRUE(run_.Start());  // no settings file
  EXPECT_EQ(run_.WaitExit(), 2);
  EXPECT_TRUE(run_.Expect("usage: "));
  EXPECT_FALSE(fs::exists(run_.Root() / "VeruRudo"));

  // A second run with its own folders, as run_ has been used up; TearDown's checks cover run_
  // alone.
  HallRun other;
  other.WriteSettings();
  // The last argument names the variable that the hall is started without.
  ASSERT_TRUE(other.Start({"--commands"}, "VEMO_MACHINE_INI"));
  EXPECT_EQ(other.WaitExit(), 1);
  EXPECT_TRUE(other.Expect("VEMO_MACHINE_INI is not set"));
  EXPECT_FALSE(fs::exists(other.MachineIni()));
  EXPECT_FALSE(fs::exists(other.Root() / "VeruRudo.ini"));
}

}  // namespace
}  // namespace e2e
