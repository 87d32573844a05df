// test-label: threads
// The client's side of the hall: messages to a hall window of "another process" over the
// hall link, the hall's records to the main window, sign requests, relaunch and hall launch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/hall/hall_window_hooks.h"
#include "frame/hall/sign_requests.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui/modal_box.h"
#include "frame/ui/small_window.h"
#include "platform/ini/ini.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"
#include "platform/window/virtual_keys.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FakeLinkFrame;
using testsupport::FakeLinkWindow;

// The fixture writes this handle in decimal into the launch command line and registers the fake
// hall window under it. It fits a positive 32-bit integer, so the casts to int32_t in the
// player-left records keep its value.
constexpr plat::HWND kHall = 0x01234568;
constexpr plat::HWND kReplyTarget = 0x01234570;  // the wait dialog's window, as the hall sees it
// Thirty-two hex digits make sixteen bytes. The fixture stores them in the platform's ini, and the
// tests encipher and decipher through the application itself.
constexpr const char* kKeyHex = "00112233445566778899aabbccddeeff";

// The main window's part, recorded.
class RecordingWindowHooks : public HallWindowHooks {
 public:
  // Whatever window the test puts here receives the application's posts, so the fixture's window
  // procedure can record them.
  plat::HWND GetHallTarget() override { return window; }
  void StartNotifyTimer(int seconds) override {
    calls.push_back("timer " + std::to_string(seconds));
  }
  int IsCloseOnGameOver() override { return closeOnGameOver; }
  void OnPlayerQuit(const HallPlayerLeft& record) override {
    calls.push_back("quit " + std::to_string(record.userId));
  }
  void GetCursorClientPos(int* x, int* y) override {
    *x = 12;
    *y = 34;
  }

  plat::HWND window = plat::kNoWindow;
  int closeOnGameOver = 1;
  // One log for the timer and quit calls, in the order they come.
  std::vector<std::string> calls;
};

class HallApp : public TestApp {
 public:
  using CPlatformApp::ReportLeave;
  // Logs the leave as "user/chair" in place of the base report. The using declaration above is
  // needed because declaring this one would hide the base class's other overloads of the name.
  void ReportLeave(int user_id, int chair) override {
    leaves.push_back(std::to_string(user_id) + "/" + std::to_string(chair));
  }
  std::vector<std::string> leaves;
};

// A program folder, a platform root with the hall's key, a link folder and a hall window of
// another process at kHall; the application launched by it at table 5, chair 2.
class HallTest : public ::testing::Test {
 protected:
  // The order matters: the folders, both ini files and the environment variable must be in place
  // before the link is installed and the command line parsed. hall_ can take link_ here because
  // link_ is declared, and so constructed, before it.
  HallTest() : hall_(link_, kHall) {
    root_ = dir_.Root() / "platform";
    fs::create_directories(root_);
    machineIni_ = (dir_.Root() / "rvpk.ini").string();
    setenv("VEMO_MACHINE_INI", machineIni_.c_str(), 1);
    plat::WritePrivateProfileString("SYSTEM", "ExePath", (root_ / "hall.sh").string(), machineIni_);
    plat::WritePrivateProfileString("KEYS", "HallKey", kKeyHex, (root_ / "VeruRudo.ini").string());
    plat::InstallHallLink();
    // Destroying an application that has restart-on-exit set leaves such a record, as app_ does at
    // the end of LeaveReportsCarryTheirNineWords. Without this line the relaunch test could start
    // with a stale one.
    TakePendingRelaunchRecord();  // none left by an earlier test
    // Stands in for the main window: it notes only the message number and answers 0, so a WM_CLOSE
    // is recorded and does not destroy the window.
    hooks_.window = plat::CreateWindow([this](plat::MSG& msg) {
      posted_.push_back(msg.message);
      return plat::LRESULT{0};
    });
    app_.SetHallWindowHooks(&hooks_);
    app_.SetSignReplyTarget(kReplyTarget);
    // Counting fields from zero, 3 is the hall window, 5 the user, 6 the table, 7 the chair, 8 the
    // spectator flag and 9 the relaunch flag. Later expectations of 31, 11, 1001, 5 and 2 come
    // from here.
    app_.SetCommandLine("\"31|game.host|11|" + std::to_string(kHall) +
                        "|33|1001|5|2|0|0|牌局|0|0|0|0\"");
    EXPECT_TRUE(app_.ParseHallCommandLine());
  }
  ~HallTest() override {
    // The window goes first, while the members its procedure captured still exist. The variable is
    // cleared so that later code does not look for an ini in the removed folder.
    plat::DestroyWindow(hooks_.window);
    unsetenv("VEMO_MACHINE_INI");
  }

  // The messages posted to the main window so far.
  std::vector<plat::UINT> Posted() {
    plat::MSG msg;
    // Posted messages reach posted_ only when they are dispatched, so the queue is drained first.
    // The list accumulates over calls; a test that wants only the new messages clears posted_ in
    // between.
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
      plat::DispatchMessage(msg);
    return posted_;
  }
  // The hall's record, enciphered, as the main window receives it.
  void Receive(uintptr_t type, std::string plain) {
    // Rounds up to whole 16-byte blocks with zeros, as the cipher needs: 100 bytes become 112, and
    // 112 stay 112. A record of a wrong length therefore still arrives as whole blocks.
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    std::string cipher(plain.size(), '\0');
    ASSERT_TRUE(app_.EncipherHallData(plain.size(), plain.data(), cipher.data()));
    plat::COPYDATASTRUCT record{type, static_cast<uint32_t>(cipher.size()), cipher.data()};
    app_.OnHallCopyData(&record);
  }
  std::string Decipher(const std::string& cipher) {
    std::string plain(cipher.size(), '\0');
    EXPECT_TRUE(app_.DecipherHallData(cipher.size(), cipher.data(), plain.data()));
    return plain;
  }

  // Declaration order is part of the design: members are destroyed in reverse, so app_ goes before
  // the hooks it points to, the hall window and the folders.
  testsupport::TempProgramDir dir_;
  testsupport::TempLinkFolder link_;
  FakeLinkWindow hall_;
  fs::path root_;
  std::string machineIni_;
  RecordingWindowHooks hooks_;
  HallApp app_;
  std::vector<plat::UINT> posted_;
};

// Copies the object's memory as it lies, so it suits only flat records without pointers or owned
// storage.
template <typename T>
std::string Bytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Table data: the room, the table and the seats given.
std::string TableData(const std::vector<SeatRecord>& players,
                      const std::vector<SeatRecord>& looks) {
  // The layout is room, table, players, then spectators, without gaps. Both counts come from the
  // vectors, so the header agrees with the seats that follow; a test wanting bad data cuts the
  // result.
  HallRoomInfo room = {};
  room.roomId = 7;
  HallTableInfo table = {};
  table.tableNo = 5;
  table.playerCount = static_cast<int32_t>(players.size());
  table.lookOnCount = static_cast<int32_t>(looks.size());
  std::string data = Bytes(room) + Bytes(table);
  for (const SeatRecord& p : players) data += Bytes(p);
  for (const SeatRecord& l : looks) data += Bytes(l);
  return data;
}

// Zeroes the whole record first, so fields not set here are 0. User 7 gets the name "p7".
SeatRecord Player(int user, int chair, int look_on = 0) {
  SeatRecord seat = {};
  seat.userId = user;
  seat.chair = chair;
  seat.lookOn = look_on;
  plat::CopyField(seat.name, sizeof seat.name, "p" + std::to_string(user));
  return seat;
}

TEST_F(HallTest, AnnounceGoesToTheHallByMode) {
  // A normal table is announced with the window in wparam and the table number, 5, in lparam.
  app_.AnnounceGameWindow(0x0ABCDEF2);
  ASSERT_TRUE(hall_.WaitForFrames(1));
  FakeLinkFrame frame = hall_.Frames()[0];
  EXPECT_EQ(frame.kind, plat::LinkFrameKind::kPost);
  EXPECT_EQ(frame.message, WM_GAME_HALL_ANNOUNCE);
  EXPECT_EQ(frame.wparam, 0x0ABCDEF2u);
  EXPECT_EQ(frame.lparam, 5u);
  app_.SetRunMode(RUN_MODE_OFFLINE);
  app_.AnnounceGameWindow(0x0ABCDEF2);  // offline: nothing
  app_.SetRunMode(RUN_MODE_ONLINE);
  // The ini must exist before the second application parses its command line. In match mode lparam
  // carries the user, 1001, instead of the table. That this announcement is frame 1 also shows
  // that the offline call sent nothing.
  dir_.Write("vemo.ini", "[Test]\nIsMatch=1\n");
  HallApp match;
  match.SetCommandLine("31|h|11|" + std::to_string(kHall) + "|33|1001|5|2|0");
  ASSERT_TRUE(match.ParseHallCommandLine());
  match.AnnounceGameWindow(0x0ABCDEF4);
  ASSERT_TRUE(hall_.WaitForFrames(2));
  frame = hall_.Frames()[1];
  EXPECT_EQ(frame.message, WM_GAME_HALL_ANNOUNCE_MATCH);
  EXPECT_EQ(frame.wparam, 0x0ABCDEF4u);
  EXPECT_EQ(frame.lparam, 1001u);
}

TEST_F(HallTest, LeaveReportsCarryTheirNineWords) {
  app_.SetRequiredVersion(4, 0);
  app_.ReportLeaveToHall(0);
  // This flag changes two things in the next report: its data type becomes the dropped one, and
  // word 6 becomes 1.
  app_.SetWasPlayingAtDisconnect(1);
  app_.ReportLeaveToHall(0x0ABCDEF2);
  app_.SetRestartOnExit(1);
  app_.ReportLeaveToHall(0x0ABCDEF2);  // relaunching: no report
  ASSERT_TRUE(hall_.WaitForFrames(2));
  // An absent third report cannot be waited for, so this gives one time to arrive before the
  // frames are counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::vector<FakeLinkFrame> frames = hall_.Frames();
  ASSERT_EQ(frames.size(), 2u);
  // In order: window, user, table, chair, the two version numbers, the was-playing flag, the game
  // and 0.
  const int32_t words0[9] = {0, 1001, 5, 2, 4, 0, 0, 31, 0};
  const int32_t words1[9] = {0x0ABCDEF2, 1001, 5, 2, 4, 0, 1, 31, 0};
  for (int i = 0; i < 2; ++i) {
    const FakeLinkFrame& f = frames[i];
    EXPECT_EQ(f.kind, plat::LinkFrameKind::kSend);
    EXPECT_EQ(f.message, plat::WM_COPYDATA);
    EXPECT_EQ(f.data_type, i == 0 ? COPYDATA_LEAVE_REPORT : COPYDATA_LEAVE_REPORT_DROPPED);
    ASSERT_EQ(f.data.size(), 188u);
    // The nine words fill 36 of the 188 bytes; comparing against a zeroed string also checks that
    // the other 152 are zero.
    std::string expected(188, '\0');
    std::memcpy(expected.data(), i == 0 ? words0 : words1, sizeof words0);
    EXPECT_EQ(f.data, expected);
  }
}

TEST_F(HallTest, PageRequestIsEnciphered) {
  EXPECT_TRUE(app_.OpenHallPage("http://shop.example/x", 3));
  ASSERT_TRUE(hall_.WaitForFrames(1));
  const FakeLinkFrame f = hall_.Frames()[0];
  EXPECT_EQ(f.data_type, COPYDATA_OPEN_PAGE);
  // 544 is 34 whole cipher blocks of 16 bytes.
  ASSERT_EQ(f.data.size(), 544u);
  const std::string plain = Decipher(f.data);
  HallPageRequest request;
  std::memcpy(&request, plain.data(), sizeof request);
  EXPECT_EQ(request.userId, 1001);
  EXPECT_EQ(request.gameId, 31);
  EXPECT_EQ(request.hallValueA, 11);
  EXPECT_EQ(request.pageFlag, 3);
  EXPECT_STREQ(request.url, "http://shop.example/x");
  // A hall handle of 0 still parses, but leaves no window to send the page to, so the call reports
  // false.
  app_.SetCommandLine("31|h|11|0|33|1001|5|2|0");  // no hall window
  ASSERT_TRUE(app_.ParseHallCommandLine());
  EXPECT_FALSE(app_.OpenHallPage("http://x/", 0));
}

TEST_F(HallTest, EnterDataLoadsAndStartsOrCloses) {
  // User 1001 sits at chair 2, as on the command line, so the game starts. The seats are filled by
  // their chair field, not by their order in the data: user 7 comes second but lands in seat 0.
  Receive(COPYDATA_ENTER_DATA, TableData({Player(1001, 2), Player(7, 0)}, {}));
  EXPECT_EQ(Posted(), std::vector<plat::UINT>{WM_GAME_START});
  EXPECT_EQ(app_.GetSeatUserID(0), 7);
  posted_.clear();
  Receive(COPYDATA_ENTER_DATA, TableData({Player(1001, 3)}, {}));  // another chair
  EXPECT_EQ(Posted(), std::vector<plat::UINT>{plat::WM_CLOSE});
}

TEST_F(HallTest, MalformedRecordsAreDropped) {
  const std::string good = TableData({Player(1001, 2)}, {});
  Receive(99, good);
  Receive(COPYDATA_LEAVE_REPORT, good);  // a type the hall gets, not the window
  // Built by hand because Receive would pad the 17 bytes to 32.
  plat::COPYDATASTRUCT odd{COPYDATA_ENTER_DATA, 17, good.data()};
  app_.OnHallCopyData(&odd);                          // not whole blocks
  Receive(COPYDATA_ENTER_DATA, good.substr(0, 600));  // short: refused, the window closes
  Receive(COPYDATA_LOOKON_JOINED, std::string(100, 'x'));
  Receive(COPYDATA_PLAYER_LEFT, std::string(8, 'x'));
  Receive(COPYDATA_IGNORED, good);
  // The single close comes from the truncated enter data; the other records post nothing, and no
  // seat is filled.
  EXPECT_EQ(Posted(), std::vector<plat::UINT>{plat::WM_CLOSE});
  EXPECT_EQ(app_.GetSeatUserID(2), 0);
  EXPECT_EQ(app_.LookOn(0).userId, 0);
}

TEST_F(HallTest, SpectatorsJoinUntilTheTableIsFull) {
  FrameScene scene;
  scene.Attach(app_);
  // Spectators take the slots in order of arrival, so slot 63 holds user 500 + 63 = 563. Once the
  // table is full, a newcomer is dropped and replaces nobody.
  for (int i = 0; i < kLookOnCount; ++i)
    Receive(COPYDATA_LOOKON_JOINED, Bytes(Player(500 + i, 1, 1)));
  EXPECT_EQ(app_.Table().lookOnCount, kLookOnCount);
  EXPECT_EQ(app_.LookOn(63).userId, 563);
  Receive(COPYDATA_LOOKON_JOINED, Bytes(Player(999, 1, 1)));
  EXPECT_EQ(app_.Table().lookOnCount, kLookOnCount);
  EXPECT_EQ(app_.FindUser(999), nullptr);
}

TEST_F(HallTest, PlayerLeftOfTheOwnTableAndHall) {
  // The fields are hall window, user, table and chair. Both the hall and the table must match the
  // application's own before the leave is reported.
  HallPlayerLeft left = {static_cast<int32_t>(kHall), 7, 5, 0};
  Receive(COPYDATA_PLAYER_LEFT, Bytes(left));
  EXPECT_EQ(app_.leaves, std::vector<std::string>{"7/0"});
  EXPECT_EQ(hooks_.calls, std::vector<std::string>{"quit 7"});
  HallPlayerLeft other_table = {static_cast<int32_t>(kHall), 7, 6, 0};
  HallPlayerLeft other_hall = {static_cast<int32_t>(kHall + 2), 7, 5, 0};
  Receive(COPYDATA_PLAYER_LEFT, Bytes(other_table));
  Receive(COPYDATA_PLAYER_LEFT, Bytes(other_hall));
  // With this at 0 even a matching record reaches neither the leave report nor the hook, so both
  // logs still hold one entry after three more records.
  hooks_.closeOnGameOver = 0;
  Receive(COPYDATA_PLAYER_LEFT, Bytes(left));
  EXPECT_EQ(app_.leaves.size(), 1u);
  EXPECT_EQ(hooks_.calls.size(), 1u);
  hooks_.closeOnGameOver = 1;
  app_.SetLookOn(1);  // a spectator reports no leave, but the window still hears of it
  Receive(COPYDATA_PLAYER_LEFT, Bytes(left));
  EXPECT_EQ(app_.leaves.size(), 1u);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"quit 7", "quit 7"}));
}

class DetailFrame : public RecordingGameFrame {
 public:
  void ShowPlayerDetail(const SeatRecord& record) override {
    calls.push_back("detail " + std::to_string(record.userId));
  }
  void ShowPlayerDetailAt(int user, int x, int y) override {
    calls.push_back("at " + std::to_string(user) + " " + std::to_string(x) + "," +
                    std::to_string(y));
  }
  int IsPlayerDetailShownFor(int user) override { return user == shown; }
  // No user matches -1, so the detail starts as not shown for anyone.
  int shown = -1;
};

TEST_F(HallTest, PlayerDetailIsShownAtThePointer) {
  DetailFrame frame;
  app_.frame = &frame;
  // Not shown yet: the record is passed on and the detail is placed at 12,34, the position the
  // window hook gives. The second time it is already shown for user 7, so only the record is
  // passed on.
  Receive(COPYDATA_SHOW_PLAYER_DETAIL, Bytes(Player(7, 0)));
  frame.shown = 7;
  Receive(COPYDATA_SHOW_PLAYER_DETAIL, Bytes(Player(7, 0)));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"detail 7", "at 7 12,34", "detail 7"}));
  // The frame is a local and dies before app_, which must not keep pointing to it.
  app_.frame = nullptr;
}

TEST_F(HallTest, SignedUrls) {
  EXPECT_EQ(app_.MakeSignedUrl("http://a/b", 0), "http://a/b");
  // The hall answers the sign request at once, as the wait dialog's thread would get it.
  std::thread replier([this] {
    // MakeSignedUrl blocks its caller until the sign comes, so the answer has to come from another
    // thread.
    ASSERT_TRUE(hall_.WaitForFrames(1));
    const FakeLinkFrame request = hall_.Frames()[0];
    EXPECT_EQ(request.message, WM_GAME_HALL_SIGN_REQUEST);
    EXPECT_EQ(request.wparam, kReplyTarget);
    HallSignReply reply = {};
    reply.userId = 1001;
    plat::CopyField(reply.sign, sizeof reply.sign, "s1gn");
    // The request's lparam is echoed back; it is how the reply finds the waiting call.
    reply.request = static_cast<int32_t>(request.lparam);
    std::string cipher(sizeof reply, '\0');
    ASSERT_TRUE(app_.EncipherHallData(sizeof reply, &reply, cipher.data()));
    plat::COPYDATASTRUCT record{COPYDATA_SIGN_REPLY, static_cast<uint32_t>(cipher.size()),
                                cipher.data()};
    app_.OnSignReply(&record);
  });
  // The address already has a query, so the parameters are joined with "&"; without one they start
  // with "?", as in the next test.
  EXPECT_EQ(app_.MakeSignedUrl("http://a/b?x=1", 1), "http://a/b?x=1&uid=1001&sign=s1gn");
  replier.join();
}

// The reply target is the communication thread's wait dialog, a published window: the hall's
// record reaches it over the link and the waiting request gets its sign.
TEST_F(HallTest, SignRepliesComeToTheWaitDialogOfTheCommunicationThread) {
  ASSERT_TRUE(app_.StartCommThread());
  std::thread hall([this] {
    ASSERT_TRUE(hall_.WaitForFrames(1));
    const FakeLinkFrame request = hall_.Frames()[0];
    ASSERT_EQ(request.message, WM_GAME_HALL_SIGN_REQUEST);
    ASSERT_GE(request.wparam, plat::kPublishedIdFirst);
    HallSignReply reply = {};
    reply.userId = 1001;
    plat::CopyField(reply.sign, sizeof reply.sign, "d1alog");
    reply.request = static_cast<int32_t>(request.lparam);
    std::string cipher(sizeof reply, '\0');
    ASSERT_TRUE(app_.EncipherHallData(sizeof reply, &reply, cipher.data()));
    // Connects to the window the request itself named, so the reply goes through the link and not
    // by a direct call into app_.
    testsupport::RawLinkPeer peer(link_.EndpointOf(request.wparam));
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.Send(testsupport::LinkFrameBytes(plat::LinkFrameKind::kPost, request.wparam,
                                                      plat::WM_COPYDATA, 0, 0, COPYDATA_SIGN_REPLY,
                                                      cipher)));
  });
  EXPECT_EQ(app_.MakeSignedUrl("http://a/b", 1), "http://a/b?uid=1001&sign=d1alog");
  hall.join();
  // Stopped only after the reply has been used, because the dialog that receives it lives on that
  // thread.
  app_.StopCommThread();
}

TEST_F(HallTest, WithoutAReplyTargetNoSignIsAsked) {
  app_.SetSignReplyTarget(plat::kNoWindow);
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(app_.MakeSignedUrl("http://a/b", 1), "http://a/b?uid=1001&sign=");
  // Well under the six-second wait, which shows that it was never entered. The address still gets
  // its parameters, with an empty sign.
  EXPECT_LT(plat::GetTickCount() - start, 1000u);
  EXPECT_TRUE(hall_.Frames().empty());
}

TEST_F(HallTest, ASilentHallSignsNothingAfterSixSeconds) {
  const uint32_t start = plat::GetTickCount();
  EXPECT_EQ(app_.MakeSignedUrl("http://a/b", 1), "http://a/b?uid=1001&sign=");
  const uint32_t waited = plat::GetTickCount() - start;
  // Allows 200 ms either way around six seconds for timer and scheduling delays.
  EXPECT_GE(waited, 5800u);
  EXPECT_LE(waited, 6200u);
}

TEST(SignRequestsTest, RepliesFindOnlyTheirWaitingRequest) {
  HallSignRequests list;
  // The same user and time twice must still give two different cookies.
  const auto a = list.Add(7, 1000);
  const auto b = list.Add(7, 1000);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->cookie, b->cookie);
  EXPECT_FALSE(list.Reply(a->cookie, 8, "x"));          // another user
  EXPECT_FALSE(list.Reply(a->cookie ^ 0x100, 7, "x"));  // no such cookie
  // A reply needs both the cookie and the user to match, and only the first one counts: "again" is
  // refused and EndWait returns "sign".
  EXPECT_TRUE(list.Reply(a->cookie, 7, "sign"));
  EXPECT_FALSE(list.Reply(a->cookie, 7, "again"));
  EXPECT_EQ(list.EndWait(a->cookie, 1100), "sign");
  EXPECT_EQ(list.EndWait(b->cookie, 1100), std::nullopt);
  EXPECT_FALSE(list.Reply(b->cookie, 7, "late"));  // its wait ended: no effect
  EXPECT_EQ(list.Size(), 1u);
  // Cookie 0 is used just to pass in a later time; the call then frees the entry that outlived its
  // wait.
  list.EndWait(0, 1100 + HallSignRequests::kKeepAfterWaitMs);  // 30 s on: freed
  EXPECT_EQ(list.Size(), 0u);
  for (size_t i = 0; i < HallSignRequests::kMaxPending; ++i) ASSERT_TRUE(list.Add(1, 2000));
  EXPECT_FALSE(list.Add(1, 2000));
}

TEST_F(HallTest, RestartSelfLeavesARelaunchRecordForTheEntry) {
  EXPECT_EQ(TakePendingRelaunchRecord(), "");
  // Moves away from the launch table, 5, so the record shows that the current table is written and
  // not the old command line.
  app_.SetTableNO(9);
  app_.RestartSelf();
  EXPECT_EQ(TakePendingRelaunchRecord(),
            "\"31|game.host|11|" + std::to_string(kHall) + "|33|1001|9|2|0|1|牌局|21406\"");
  EXPECT_EQ(app_.IsRelaunched(), 1);
  EXPECT_EQ(app_.IsLookOn(), 0);
  {
    // Here nobody calls RestartSelf: the record is written when the application is destroyed at
    // the end of this block. The spectator flag, 1 on the command line, becomes 0, and the title,
    // absent there, stays an empty field.
    HallApp restarting;
    restarting.SetCommandLine("1|h|0|0|0|9|3|1|1");
    ASSERT_TRUE(restarting.ParseHallCommandLine());
    restarting.SetRestartOnExit(1);
  }
  const std::string record = TakePendingRelaunchRecord();
  EXPECT_EQ(record, "\"1|h|0|0|0|9|3|1|0|1||21406\"");  // field 8 = 0, field 9 = 1
}

// The hall program of the test: writes how it was started into a file.
std::string WriteHallScript(const fs::path& root) {
  // The same path the fixture stored as the hall's ExePath. The stream is a temporary, so the file
  // is closed before its permissions are set and it can be run.
  const fs::path script = root / "hall.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"args=$#\" > \"" << (root / "started").string()
                        << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  return script.string();
}

bool WaitForFile(const fs::path& path) {
  // Polls for at most 200 × 20 ms, four seconds, as the script runs in a process of its own.
  for (int i = 0; i < 200 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fs::exists(path);
}

// Answers the next modal box with a key.
class ScriptedBox {
 public:
  // Must exist before the box is opened, since the modal box blocks its caller. The hook queues
  // the key once the window is shown; its cast holds because the factory gives each small window a
  // null backend.
  explicit ScriptedBox(uint32_t key) {
    SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    SetSmallWindowShownHook([key](CSmallWindow& window) {
      static_cast<plat::NullWindowBackend*>(window.GetBackend())
          ->QueueInput(plat::WM_KEYDOWN, key, 0);
    });
  }
  ~ScriptedBox() {
    SetSmallWindowShownHook(nullptr);
    SetSmallWindowBackendFactory(nullptr);
  }
};

TEST_F(HallTest, TooFewFieldsOffersToStartTheHall) {
  // Three fields are too few, so parsing fails whichever answer is given. The refusal is tested
  // first, because the file written after a Yes would stay in the folder.
  WriteHallScript(root_);
  {
    ScriptedBox box(plat::VK_ESCAPE);  // No
    HallApp app;
    app.SetCommandLine("1|2|3");
    EXPECT_FALSE(app.ParseHallCommandLine());
  }
  // Gives a hall started by mistake time to write its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(root_ / "started"));
  {
    ScriptedBox box(plat::VK_RETURN);  // Yes, the default button
    HallApp app;
    app.SetCommandLine("1|2|3");
    EXPECT_FALSE(app.ParseHallCommandLine());
  }
  ASSERT_TRUE(WaitForFile(root_ / "started"));
  std::ifstream in(root_ / "started");
  std::string line;
  std::getline(in, line);
  // The hall program is started without arguments.
  EXPECT_EQ(line, "args=0");
}

}  // namespace
