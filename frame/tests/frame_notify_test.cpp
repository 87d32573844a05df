// test-label: threads
// The platform's notifications, handled with the real main window on the null backend and a
// recording GameFrame and panels: every code to its handler and its effect (the table state,
// the GameFrame's calls, the UI messages, the chat lines and boxes with their exact texts),
// the edge cases, and hostile bodies that are refused or escaped with the state unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/comm/comm_wait_box.h"
#include "frame/conn/game_connection.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/records/hall_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui/small_window.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_log.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/wait_until.h"
#include "platform/text/dbcs.h"
#include "platform/window/null_backend.h"
#include "platform/window/virtual_keys.h"

namespace {

using namespace std::chrono_literals;

// The hall's window handle. It is written into the command line in decimal (19088744), and the
// fake hall window is registered under the same value, so relayed messages arrive there.
constexpr plat::HWND kHall = 0x01234568;
constexpr int kOwnId = 1001;
constexpr int kOwnTable = 5;
constexpr int kOwnChair = 2;
// A code without a handler: OnNotify answers 0 for it, where the other codes in these tests give
// 1.
constexpr uint32_t kUnknownCode = 211999;

// Returns the whole log as one string. A log file that does not exist gives an empty string, so a
// search in it simply fails.
std::string ReadLog() {
  std::ifstream in(KslLogFilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A notification body built word by word.
class Body {
 public:
  Body() = default;
  explicit Body(size_t size) : bytes_(size, 0) {}
  // Offsets count from the start of the body, and the setters may be called in an order of choice,
  // since each grows the body as far as it needs.
  Body& Word(size_t offset, int32_t value) { return Put(offset, value); }
  // The text's bytes and a NUL.
  Body& Text(size_t offset, const std::string& text) {
    // The extra byte becomes the NUL through the zero fill of Grow. It is not written explicitly,
    // so text placed over older, non-zero bytes would not be ended by this call.
    Grow(offset + text.size() + 1);
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    return *this;
  }
  template <typename T>
  Body& Put(size_t offset, const T& value) {
    // The copy goes by bytes, so an offset need not suit the alignment of T. T has to be a plain
    // record that may be copied this way.
    Grow(offset + sizeof value);
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  // Unlike Grow, this also shortens. The tests use it to cut off the NUL that Text has added.
  Body& Resize(size_t size) {
    bytes_.resize(size, 0);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  // Grows with zeros and never shrinks, so a later write near the front keeps what lies behind it.
  void Grow(size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  std::vector<uint8_t> bytes_;
};

// A player record as the server sends it. The name starts with "n" and the silver is ten times the
// id (2001 has 20010), so a check can tell that a seat was filled from a notification.
NetPlayerRecord Net(int user_id, int chair, int table = kOwnTable) {
  NetPlayerRecord r{};
  r.userId = user_id;
  r.chair = chair;
  r.tableNo = table;
  r.silver = user_id * 10;
  plat::CopyField(r.name, sizeof r.name, "n" + std::to_string(user_id));
  return r;
}

// A seat as the table holds it before the notification. Its name starts with "p", unlike the "n"
// of Net, so old and new occupants can't be confused.
SeatRecord Seated(int user_id, int chair, int look_on = 0) {
  SeatRecord r{};
  r.userId = user_id;
  r.chair = chair;
  r.tableNo = kOwnTable;
  r.lookOn = look_on;
  plat::CopyField(r.name, sizeof r.name, "p" + std::to_string(user_id));
  return r;
}

// The connection's Close goes into the GameFrame's call list, so its order shows.
class RecordingConnection : public CGameConnection {
 public:
  void Close() override {
    // The log is null until Table has a frame to point it at, and a test that destroys the frame
    // sets it back to null. A Close at such a time is not recorded.
    if (log != nullptr) log->push_back("Close()");
    CGameConnection::Close();
  }
  std::vector<std::string>* log = nullptr;
};

// The base handler, with the random table's start data that derived handlers get recorded.
class RecordingHandler : public CNotifyHandler {
 public:
  void OnRandomTableData(const void* data, size_t length) override {
    // The bytes are copied because they belong to the notification's body, which may be gone when
    // the test looks. Taking them by length keeps a NUL inside the data.
    tableData.assign(static_cast<const char*>(data), length);
    ++tableDataCalls;
  }
  std::string tableData;
  int tableDataCalls = 0;
};

// The application under test with its three replaceable parts swapped for recording ones. The
// handler and the connection are members, so the pointers given out stay valid as long as the
// application.
class NotifyApp : public TestApp {
 public:
  CGameFrame* CreateGameFrame() override { return new RecordingRootFrame; }
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }

  RecordingHandler handler;
  RecordingConnection connection;
};

// What a modal box showed, as its first paint saw it.
struct ShownBox {
  std::string title;
  plat::HWND modalFor = plat::kNoWindow;
};

// A hall window of another process at kHall, and the application it launched (user 1001 at
// table 5, chair 2, "牌局") with its main window made offline: its root is a recording frame.
// The table: 2000 on chair 0, the own user on chair 2, 2003 on chair 3, spectator 3000.
class Table {
 public:
  Table() : hall_(link_, kHall) {
    setenv("SDL_AUDIODRIVER", "none", 1);  // no sound device: the music module stays silent
    // The factory and the hook have to be in place before CreateMainFrame, or the first windows
    // would be made on a real backend and a box would wait for a user.
    SetSmallWindowBackendFactory([] { return std::make_unique<plat::NullWindowBackend>(); });
    // A modal box is answered with Enter once shown; the wait box is only looked at.
    SetSmallWindowShownHook([this](CSmallWindow& window) {
      // The wait box is left alone: it gets no keys and does not enter boxes, so the tests can
      // demand that boxes is empty while a status text shows.
      if (dynamic_cast<CCommWaitBox*>(&window) != nullptr) return;
      auto* backend = dynamic_cast<plat::NullWindowBackend*>(window.GetBackend());
      ASSERT_NE(backend, nullptr);
      // Title and owner are noted before the keys are queued, because the box closes once it has
      // handled them.
      boxes.push_back({backend->GetTitle(), backend->GetOptions().modal_for});
      backend->QueueInput(plat::WM_KEYDOWN, plat::VK_RETURN, 0);
      backend->QueueInput(plat::WM_KEYUP, plat::VK_RETURN, 0);
    });
    plat::InstallHallLink();
    // The fourth field is the hall's window. The fields 1001, 5 and 2 further on are the own user,
    // table and chair, matching kOwnId, kOwnTable and kOwnChair; the constants and this text must
    // change together.
    app.SetCommandLine("\"31|game.host|11|" + std::to_string(kHall) +
                       "|33|1001|5|2|0|0|牌局|0|0|0|0\"");
    EXPECT_TRUE(app.ParseHallCommandLine());
    // Offline mode is set between parsing and CreateMainFrame, so that the main window is created
    // in that mode.
    app.SetRunMode(RUN_MODE_OFFLINE);
    EXPECT_TRUE(app.CreateMainFrame());
    frame = dynamic_cast<RecordingRootFrame*>(app.GetMainWindow()->GetGameFrame());
    EXPECT_NE(frame, nullptr);
    app.frame = frame;
    // The connection writes into the frame's own list. Close and the frame's calls then stand in
    // one sequence, which lets a row demand that the connection closes before a box is shown.
    app.connection.log = &frame->calls;
    app.Seat(0) = Seated(2000, 0);
    app.Seat(kOwnChair) = Seated(kOwnId, kOwnChair);
    // The second name makes the own user appear as "p1001[二]" in the chat lines, while players
    // without one appear as plain "p2000".
    plat::CopyField(app.Seat(kOwnChair).secondName, 16, "二");
    app.Seat(3) = Seated(2003, 3);
    app.LookOn(0) = Seated(3000, 0, 1);
    // The seats were written directly, past the code that counts players, so the counts are set by
    // hand. The rows rely on three players: a leave gives 2, a new seat 4.
    app.Table().playerCount = 3;
    app.Table().lookOnCount = 1;
  }
  // The thread stops before the windows it may use go. The hook is taken out last but before the
  // members are destroyed, since it writes to boxes through the captured this.
  ~Table() {
    app.StopCommThread();
    app.DestroyMainFrame();
    SetSmallWindowShownHook(nullptr);
    SetSmallWindowBackendFactory(nullptr);
  }

  // An empty body is passed as null with length 0, so the handlers are also tried with no data at
  // all. The body is handed over without a copy, which the pointer checks in the tests depend on.
  int Notify(uint32_t code, const std::vector<uint8_t>& body) {
    return app.handler.OnNotify(code, body.empty() ? nullptr : body.data(), body.size());
  }
  // Forgets what was recorded so far.
  void ClearRecords() {
    // Clears the frame's calls, both panels and the boxes, but not the application's state. A test
    // that shares one Table calls it between notifications so that each starts with empty records.
    frame->calls.clear();
    for (RecordingPanel* panel : {frame->mainGame, frame->subSystem}) {
      panel->received.clear();
      panel->notices.clear();
      panel->payloads.clear();
    }
    boxes.clear();
  }
  plat::HWND MainWindow() const { return app.GetMainWindow()->GetHwnd(); }

  // The order of these members matters: hall_ is built from link_, and the application, declared
  // after both, is destroyed before them.
  testsupport::TempLinkFolder link_;
  testsupport::FakeLinkWindow hall_;
  NotifyApp app;
  RecordingRootFrame* frame = nullptr;
  std::vector<ShownBox> boxes;
};

template <typename T>
std::string BytesOf(const T& value) {
  // Compares a record by its raw bytes, so a change in a field that no test names, or behind the
  // NUL of a name, still shows.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The application's state that notifications may change, by part.
std::vector<std::pair<std::string, std::string>> StateOf(Table& t) {
  // Takes a snapshot of seats, spectators, match data and single values as named strings. Two
  // snapshots compared by Changed give a readable list of what a notification touched. New state
  // that notifications may change should be added here, or its changes go unnoticed.
  NotifyApp& app = t.app;
  std::string seats, looks, matchSeats, rankRows;
  for (int i = 0; i < kSeatCount; ++i) seats += BytesOf(app.Seat(i));
  for (int i = 0; i < kLookOnCount; ++i) looks += BytesOf(app.LookOn(i));
  for (int i = 0; i < kMatchSeatCount; ++i) matchSeats += BytesOf(app.MatchSeat(i));
  for (int i = 0; i < kRankRowCount; ++i) rankRows += BytesOf(app.RankRow(i));
  return {{"seats", seats},
          {"spectators", looks},
          {"room", BytesOf(app.Room())},
          {"table", BytesOf(app.Table())},
          {"match table", BytesOf(app.MatchTable())},
          {"match seats", matchSeats},
          {"rank head", BytesOf(app.RankHead())},
          {"rank rows", rankRows},
          {"own chair", std::to_string(app.GetChairNO())},
          {"own table", std::to_string(app.GetTableNO())},
          {"match state", std::to_string(app.GetMatchState())},
          {"match id", std::to_string(app.GetMatchID())},
          {"game running", std::to_string(app.IsGameRunning())},
          {"advert page", app.GetAdvertPage()},
          {"exit request tick", std::to_string(app.data.lastExitRequestTick_)},
          {"close on game over", std::to_string(app.GetMainWindow()->IsCloseOnGameOver())}};
}

// The names of the parts that differ.
std::vector<std::string> Changed(const std::vector<std::pair<std::string, std::string>>& before,
                                 const std::vector<std::pair<std::string, std::string>>& after) {
  std::vector<std::string> names;
  for (size_t i = 0; i < before.size(); ++i) {
    // The parts are compared by position, which works because StateOf returns them in one fixed
    // order and number.
    if (before[i].second != after[i].second) names.push_back(before[i].first);
  }
  return names;
}

// The UI message types whose p1 and p2 are the notification's data and length.
bool ForwardsData(int type) {
  // For these types the receiver gets the body itself, not a copy, so the pointer and length can
  // be compared with what was sent. For other types p1 and p2 are not compared.
  return type == UIMSG_SUBSYS_CHAT_FROM_USER || type == UIMSG_SUBSYS_CHAT_RECORD ||
         type == UIMSG_SUBSYS_SIGNUP_COUNT || type == UIMSG_SUBSYS_AMULET_NOTICE ||
         type == UIMSG_VIEW_SHOW_TEXT;
}

// The end of a recorded box call with 5 seconds, style 1 and no face. The rows that use it spell
// out the beginning of the call themselves.
const std::string kBoxTail = ",5,1,)";

// Builds the line that the recording frame writes for a session-end box: Box("x", 30, 1) gives
// "ShowSessionEndBox(x,30,1,)". An omitted face leaves the last place empty, but its comma stays.
std::string Box(const std::string& text, int seconds, int style, const std::string& face = "") {
  return "ShowSessionEndBox(" + text + "," + std::to_string(seconds) + "," + std::to_string(style) +
         "," + face + ")";
}

// One notification and what it does.
struct Row {
  // The rows are filled by position, so the order of these fields is part of the table's format. A
  // row that skips a field in the middle writes {} for it, and trailing fields left out mean that
  // nothing of that sort may happen.
  const char* what = "";
  uint32_t code = 0;
  Body body;
  std::vector<std::string> calls = {};  // the GameFrame's (and the connection's Close)
  std::vector<int> subSystem = {};      // UI message types
  std::vector<int> mainGame = {};
  std::vector<std::string> notices = {};  // chat lines
  // Checks the state change; without it the state must not change.
  std::function<void(Table&)> check = nullptr;
  // Runs before the notification.
  std::function<void(Table&)> setup = nullptr;
};

Body RandomTableStart(int table, const std::vector<NetPlayerRecord>& players, int count = -1) {
  // The head is 64 bytes: the table at 4, the count at 8 and the user ids from 12 on. The records
  // of 136 bytes follow, so with three players they end at 64 + 3 * 136 = 472, where a test may
  // append the table's start data.
  Body b(64);
  // A negative count argument means the true number of players. A body that really claims -1 is
  // therefore made by overwriting the word at 8 afterwards.
  b.Word(4, table).Word(8, count >= 0 ? count : static_cast<int>(players.size()));
  for (size_t i = 0; i < players.size(); ++i) {
    b.Word(12 + 4 * i, players[i].userId).Put(64 + 136 * i, players[i]);
  }
  return b;
}

Body TableChanged(int table, int own_chair, const std::vector<NetPlayerRecord>& players,
                  int count = -1) {
  // The records start at 68 here, not at 64, and no list of ids precedes them. The own chair is
  // named in the head at 12 and again in the own user's record, so a test can make either of them
  // wrong.
  Body b(68);
  b.Word(8, table).Word(12, own_chair);
  b.Word(16, count >= 0 ? count : static_cast<int>(players.size()));
  for (size_t i = 0; i < players.size(); ++i) b.Put(68 + 136 * i, players[i]);
  return b;
}

Body MatchGameStart(const std::vector<int>& users, int count = -1) {
  // The header takes 244 bytes and has the player count at offset 12; seats of 288 bytes follow.
  // Two users thus need 244 + 2 * 288 = 820 bytes. A count larger than the list claims seats that
  // the body does not hold.
  MatchTableHeader header{};
  header.roomId = 41;
  header.matchId = 77;
  header.tableNo = 6;
  header.playerCount = count >= 0 ? count : static_cast<int>(users.size());
  Body b;
  b.Put(0, header);
  for (size_t i = 0; i < users.size(); ++i) {
    MatchSeatRecord seat{};
    seat.userId = users[i];
    plat::CopyField(seat.name, sizeof seat.name, "m" + std::to_string(users[i]));
    b.Put(244 + 288 * i, seat);
  }
  return b;
}

Body Ranking(const std::vector<MatchRankRow>& rows, int count = -1) {
  // The head takes 24 bytes with the row count at offset 4, and rows of 64 bytes follow. The count
  // can be set apart from the rows to claim more than are there.
  MatchRankHead head{};
  head.rowCount = count >= 0 ? count : static_cast<int>(rows.size());
  Body b;
  b.Put(0, head);
  for (size_t i = 0; i < rows.size(); ++i) b.Put(24 + 64 * i, rows[i]);
  return b;
}

MatchRankRow Rank(int user, int value, int silver, int key) {
  // The row's score is what later appears as rankValue in the match seat; silver and sortKey keep
  // their names.
  MatchRankRow row{};
  row.userId = user;
  row.score = value;
  row.silver = silver;
  row.sortKey = key;
  return row;
}

Body Names(const std::vector<std::string>& names) {
  // The names have no count: the body is a run of 52-byte entries in chair order, four of them
  // making 208 bytes. An entry's place in the list decides its chair.
  Body b(52 * names.size());
  for (size_t i = 0; i < names.size(); ++i) b.Text(52 * i, names[i]);
  return b;
}

void SeatMatchPlayers(Table& t) {
  // The ranking finds its match seats by user id. Without these two ids the rows would have no
  // seat to go into.
  t.app.MatchSeat(0).userId = 2000;
  t.app.MatchSeat(1).userId = kOwnId;
}

// The table of good notifications, with at least one row for every code it covers and more where a
// code has several outcomes. A row states the effects in full: a call, message or chat line it
// does not list counts as an error in the test below. Bodies are given the fixed part the handler
// reads, mostly zeros apart from the words that matter. A row that expects nothing, such as a
// leave with another table's number, checks that the notification is ignored.
std::vector<Row> DispatchRows() {
  const std::string page(300, 'a');
  return {
      {"a call to the own user plays the call sound",
       NTF_CALL_PLAYER,
       Body(40).Word(0, 2000).Word(16, kOwnId),
       {"PlaySound(SndAhoo)"},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" p2000呼叫 <c=32768>p1001[二]\n"}},
      {"a call to another player is only a line",
       NTF_CALL_PLAYER,
       Body(40).Word(0, kOwnId).Word(16, 2003),
       {},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" p1001[二]呼叫 <c=32768>p2003\n"}},
      {"chat goes to the side panel",
       NTF_CHAT,
       Body(128).Text(48, "你好"),
       {},
       {UIMSG_SUBSYS_CHAT_FROM_USER}},
      {"an exit request asks the frame",
       NTF_EXIT_REQUEST,
       Body(84).Word(0, 2000),
       {"ShowExitRequest(84)"}},
      {"a refused exit request clears its time",
       NTF_EXIT_ANSWER,
       Body(40).Word(0, 2000).Word(16, kOwnId).Word(20, 0),
       {},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" <c=2906200>p2000拒绝p1001的退出请求 \r\n"},
       [](Table& t) { EXPECT_EQ(t.app.data.lastExitRequestTick_, 0u); },
       [](Table& t) { t.app.data.lastExitRequestTick_ = 777; }},
      {"an agreed exit request keeps its time",
       NTF_EXIT_ANSWER,
       Body(40).Word(0, 2003).Word(16, kOwnId).Word(20, 1),
       {},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" <c=2906200>p2003答应p1001的退出请求 \r\n"},
       nullptr,
       [](Table& t) { t.app.data.lastExitRequestTick_ = 777; }},
      {"the server's message box",
       NTF_MESSAGE_BOX,
       Body().Text(0, "服务器将要重启"),
       {},
       {},
       {},
       {},
       [](Table& t) {
         // The box is read from what the hook saw. Its title is the game's name from the command
         // line, and it is modal for the main window.
         ASSERT_EQ(t.boxes.size(), 1u);
         EXPECT_EQ(t.boxes[0].title, "牌局");
         EXPECT_EQ(t.boxes[0].modalFor, t.MainWindow());
       }},
      {"an aborted game closes the connection and keeps the window",
       NTF_GAME_ABORTED,
       Body(),
       {"Close()"},
       {},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.GetMainWindow()->IsCloseOnGameOver(), 0); }},
      {"a player leaves his seat",
       NTF_PLAYER_LEFT,
       Body(36).Word(0, 2003).Word(4, 3).Word(28, kOwnTable),
       {"OnPlayerLeftSeat(2003)"},
       {},
       {},
       {},
       [](Table& t) {
         // Seat, lookup and count have to agree after a leave: the seat's user is 0, FindUser
         // returns null and the count falls from 3 to 2.
         EXPECT_EQ(t.app.GetSeatUserID(3), 0);
         EXPECT_EQ(t.app.FindUser(2003), nullptr);
         EXPECT_EQ(t.app.GetPlayerCount(), 2);
       }},
      {"the own exit agreed by the others",
       NTF_PLAYER_LEFT,
       Body(36).Word(0, kOwnId).Word(4, kOwnChair).Word(28, kOwnTable).Word(32, 1),
       {Box("其他玩家同意您退出游戏！", 10, 48, "lmf胜利"), "OnPlayerLeftSeat(1001)"},
       {},
       {},
       {},
       [](Table& t) {
         // The word at 32 was 1, which selects the text about the others' consent. The own seat is
         // emptied like that of another player, after the box has been shown.
         EXPECT_EQ(t.app.GetSeatUserID(kOwnChair), 0);
         EXPECT_EQ(t.app.GetPlayerCount(), 2);
       }},
      {"the watched player leaves",
       NTF_PLAYER_LEFT,
       Body(36).Word(0, 2002).Word(4, kOwnChair).Word(28, kOwnTable),
       {Box("p2002[二] 已经离开，旁观结束。", 10, 48, "lmf抱歉"), "OnPlayerLeftSeat(2002)"},
       {},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.GetSeatUserID(kOwnChair), 0); },
       [](Table& t) {
         // The client becomes a spectator and its own chair gets player 2002. A leave at that
         // chair then means the watched player has gone, which ends the watching. The setup runs
         // before the snapshot and is not taken for an effect.
         t.app.SetLookOn(1);
         t.app.Seat(kOwnChair) = Seated(2002, kOwnChair);
         plat::CopyField(t.app.Seat(kOwnChair).secondName, 16, "二");
       }},
      {"a leave of another table is ignored", NTF_PLAYER_LEFT,
       Body(36).Word(0, 2003).Word(4, 3).Word(28, kOwnTable + 1)},
      {"a player is seated",
       NTF_PLAYER_SEATED,
       Body().Put(0, Net(2001, 1)),
       {"OnPlayerSeated(2001)"},
       {},
       {},
       {},
       [](Table& t) {
         // Name and silver come from the record sent: "n2001" and 2001 * 10. The chair was empty,
         // so the count goes from 3 to 4.
         EXPECT_EQ(t.app.GetSeatUserID(1), 2001);
         EXPECT_EQ(t.app.GetSeatName(1), "n2001");
         EXPECT_EQ(t.app.Seat(1).silver, 20010);
         EXPECT_EQ(t.app.GetPlayerCount(), 4);
       }},
      {"an automatic player (a negative id) is seated",
       NTF_PLAYER_SEATED,
       Body().Put(0, Net(-2, 1)),
       {"OnPlayerSeated(-2)"},
       {},
       {},
       {},
       [](Table& t) {
         // Only id 0 stands for an empty seat. A negative id is a player like others and is
         // counted; the hostile bodies below show that 0 is refused.
         EXPECT_EQ(t.app.GetSeatUserID(1), -2);
         EXPECT_EQ(t.app.GetPlayerCount(), 4);
       }},
      {"a seat taken again keeps the count",
       NTF_PLAYER_SEATED,
       Body().Put(0, Net(2004, 3)),
       {"OnPlayerSeated(2004)"},
       {},
       {},
       {},
       [](Table& t) {
         // Chair 3 was held by 2003. The newcomer replaces him without a leave in between, so
         // counting him as an addition would give 4 instead of 3.
         EXPECT_EQ(t.app.GetSeatUserID(3), 2004);
         EXPECT_EQ(t.app.GetPlayerCount(), 3);
       }},
      {"a seat during a game of a room without live seating is ignored",
       NTF_PLAYER_SEATED,
       Body().Put(0, Net(2001, 1)),
       {},
       {},
       {},
       {},
       nullptr,
       [](Table& t) { t.app.SetGameRunning(); }},
      {"a seat during a game of a room with live seating",
       NTF_PLAYER_SEATED,
       Body().Put(0, Net(2001, 1)),
       {"OnPlayerSeated(2001)"},
       {},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.GetSeatUserID(1), 2001); },
       [](Table& t) {
         // Both settings are needed: a running game alone makes the notification ignored, as the
         // row before this one shows, and the room option lifts that.
         t.app.SetGameRunning();
         t.app.Room().roomOptions = ROOMOPT_LIVE_SEATING;
       }},
      {"a spectator leaves", NTF_LOOKON_LEAVE, Body(4).Word(0, 3000), {"OnLookOnLeft(3000)"}},
      {"a leave of no one", NTF_LOOKON_LEAVE, Body(4).Word(0, 4444)},
      {"the hall's command is relayed",
       NTF_HALL_COMMAND,
       Body(4).Word(0, -77),
       {},
       {},
       {},
       {},
       [](Table& t) {
         // The command travels over the link to the hall, so the test waits for the frame before
         // it reads it.
         ASSERT_TRUE(t.hall_.WaitForFrames(1));
         const testsupport::FakeLinkFrame frame = t.hall_.Frames()[0];
         EXPECT_EQ(frame.kind, plat::LinkFrameKind::kPost);
         EXPECT_EQ(frame.message, WM_GAME_HALL_RELAY);
         EXPECT_EQ(frame.wparam, static_cast<uint32_t>(t.MainWindow()));
         // The signed command -77 arrives as the same 32 bits read without a sign, hence the cast
         // on the expected value.
         EXPECT_EQ(frame.lparam, static_cast<uint32_t>(-77));
       }},
      {"a random table seats its players",
       NTF_RANDOM_TABLE_START,
       RandomTableStart(9, {Net(2000, 0, 9), Net(kOwnId, 1, 9), Net(2002, 2, 9)})
           .Text(472, "start"),
       {"OnRandomSeated()"},
       {},
       {},
       {},
       [](Table& t) {
         // The own chair is taken from the record with the own id, here chair 1, and the table
         // number changes from 5 to 9.
         EXPECT_EQ(t.app.GetChairNO(), 1);
         EXPECT_EQ(t.app.GetTableNO(), 9);
         EXPECT_EQ(t.app.GetPlayerCount(), 3);
         EXPECT_EQ(t.app.GetSeatUserID(2), 2002);
         // Player 2003 sat here before. The new table replaces the old one as a whole, so chairs
         // without a record become empty.
         EXPECT_EQ(t.app.GetSeatUserID(3), 0);
         // The handler receives what follows the three records, that is the 6 bytes from offset
         // 472 on, including the NUL. The length 6 in the expected string keeps that NUL in the
         // comparison.
         EXPECT_EQ(t.app.handler.tableData, std::string("start", 6));
       }},
      {"the players' values",
       NTF_PLAYER_INFO_LIST,
       Body(20 + 2 * 52)
           .Word(0, 2)
           .Word(20, 2000)
           .Word(28, 11)
           .Word(32, 22)
           .Word(36, 3)
           .Text(40, "高手")
           .Word(72, 3000)
           .Word(80, 44),
       {},
       {},
       {},
       {},
       [](Table& t) {
         // The entries are 52 bytes long and start at 20, so the second begins at 72. Within an
         // entry the id is at 0, the score at 8, the silver at 12, the level at 16 and its name at
         // 20.
         EXPECT_EQ(t.app.Seat(0).score, 11);
         EXPECT_EQ(t.app.Seat(0).silver, 22);
         EXPECT_EQ(t.app.Seat(0).level, 3);
         EXPECT_STREQ(t.app.Seat(0).levelName, "高手");
         // The second entry's id, 3000, belongs to a spectator: the ids are looked up among the
         // spectators as well as in the seats.
         EXPECT_EQ(t.app.LookOn(0).score, 44);
       }},
      {"silver short",
       NTF_SILVER_SHORT,
       Body(4).Word(0, 2000),
       {"ShowSessionEndBox(p2000的银子不够了，这一桌游戏结束。" + kBoxTail}},
      {"a player not seated",
       NTF_PLAYER_NOT_SEATED,
       Body(),
       {"ShowSessionEndBox(有玩家未入座，游戏结束。" + kBoxTail}},
      {"score short",
       NTF_SCORE_SHORT,
       Body(4).Word(0, 2003),
       {"ShowSessionEndBox(p2003的积分不够了，这一桌游戏结束。" + kBoxTail}},
      {"score over the limit",
       NTF_SCORE_OVER_LIMIT,
       Body(4).Word(0, kOwnId),
       {"ShowSessionEndBox(p1001的积分超出限制，这一桌游戏结束。" + kBoxTail}},
      {"a player's games over the limit",
       NTF_PLAYER_ROUNDS_OVER,
       Body(16).Word(0, 2000).Word(12, 50),
       {Box("p2000的总局数超出限制(50局)，这一桌游戏结束。", 30, 1)}},
      {"the table's games over the limit",
       NTF_TABLE_ROUNDS_OVER,
       Body(12).Word(8, 20),
       {Box("这一桌的局数超出限制(20局)，游戏结束。", 30, 1)}},
      {"closed hours without periods",
       NTF_OUT_OF_HOURS,
       Body(92).Word(8, 0),
       {Box("已超出限定时间，不能继续游戏。", 60, 1)}},
      {"closed hours with one period",
       NTF_OUT_OF_HOURS,
       Body(92).Word(8, 1).Word(28, 800).Word(60, 2230),
       {Box("已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 22点30分\r\n", 60,
            1)}},
      {"the system message",
       NTF_SYSTEM_MESSAGE,
       Body(8).Text(8, "今晚维护"),
       {Box("今晚维护", 60, 1)}},
      {"a match table starts its game",
       NTF_MATCH_GAME_START,
       MatchGameStart({2000, kOwnId}),
       {"ShowWashoutRound()"},
       {},
       {},
       {},
       [](Table& t) {
         EXPECT_TRUE(t.app.IsGameRunning());
         EXPECT_EQ(t.app.GetMatchID(), 77);
         EXPECT_EQ(t.app.GetTableNO(), 6);
         // In a match the chair is the position in the list: the own id was sent second and gets
         // chair 1. The table number 6 and match id 77 come from the header.
         EXPECT_EQ(t.app.GetChairNO(), 1);
         EXPECT_EQ(t.app.MatchSeat(1).userId, kOwnId);
         // The match seats are also copied into the ordinary seats, so code that asks for a seat's
         // name works in a match. The old players are gone, including the own user's former place
         // on chair 2.
         EXPECT_EQ(t.app.GetSeatName(0), "m2000");
         EXPECT_EQ(t.app.GetSeatUserID(2), 0);
       }},
      {"the ranking goes into the match seats",
       NTF_MATCH_RANKING,
       Ranking({Rank(2000, 5, 6, 7), Rank(kOwnId, 8, 9, 10)}),
       {},
       {UIMSG_TABLE_MATCH_LIST},
       {UIMSG_TABLE_MATCH_LIST},
       {},
       [](Table& t) {
         // The values of Rank(2000, 5, 6, 7) are found in the seat that holds user 2000,
         // independent of where the row stood in the list.
         EXPECT_EQ(t.app.MatchSeat(0).rankValue, 5);
         EXPECT_EQ(t.app.MatchSeat(0).silver, 6);
         EXPECT_EQ(t.app.MatchSeat(0).sortKey, 7);
         EXPECT_EQ(t.app.MatchSeat(1).sortKey, 10);
         EXPECT_EQ(t.app.RankHead().rowCount, 2);
         // The own row was sent second and is stored first, so the rows can't be assumed to keep
         // the server's order.
         EXPECT_EQ(t.app.RankRow(0).userId, kOwnId);  // the own row first
       },
       SeatMatchPlayers},
      {"the match ends",
       NTF_MATCH_END,
       Body(40),
       {"OnMatchEndNotice(40)"},
       {UIMSG_SUBSYS_MATCH_TIMER_OFF},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.GetMatchState(), 600); }},
      {"the match result", NTF_MATCH_RESULT, Body(224), {"OnMatchResultNotice(224)"}},
      {"the match starts",
       NTF_MATCH_START,
       Body(8),
       {"OnMatchBegin(8)"},
       {},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.GetMatchState(), 500); }},
      {"a chat record goes to the side panel",
       NTF_CHAT_RECORD,
       Body(36).Text(36, "系统"),
       {},
       {UIMSG_SUBSYS_CHAT_RECORD}},
      {"the match cancelled by the system",
       NTF_MATCH_SYSTEM_CANCEL,
       Body(),
       {"ShowSystemCancelled()"}},
      {"the sign-up acknowledged", NTF_SIGNUP_ACK, Body(8)},
      {"signed up", NTF_SIGNUP_OK, Body(), {"OnSignUpOk()"}},
      {"given up", NTF_GIVEUP_OK, Body(), {"OnGiveUpOk()"}},
      {"a failed sign-up without a text",
       NTF_SIGNUP_FAILED,
       Body(80),
       {"ShowSystemBoard(报名失败,请重试!,16777215,16)"}},
      {"a failed sign-up with the server's text",
       NTF_SIGNUP_FAILED,
       Body(16).Text(16, "名额已满"),
       {"ShowSystemBoard(名额已满,16777215,16)"}},
      {"a failed give-up without a text",
       NTF_GIVEUP_FAILED,
       Body(16),
       {"ShowSystemBoard(退赛失败,请重试!,16777215,16)"}},
      {"enough players out",
       NTF_MATCH_OUT_FULL,
       Body(12).Word(8, 3),
       {},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" <z=vr系统通知><c=255,s=240> "
        "出局人数已满，本局结束后将等待其他桌结束确定前3名晋级者。\r\n"}},
      {"the match's progress", NTF_MATCH_PROGRESS, Body(40), {"ShowMatchProgress(40)"}},
      {"the game timed out",
       NTF_GAME_TIMEOUT,
       Body(),
       {},
       {UIMSG_SUBSYS_ADD_NOTICE},
       {},
       {" <z=vr系统通知>#r 游戏超时，本局结束!\r\n"}},
      {"a match player's details", NTF_MATCH_PLAYER_INFO, Body(160), {"OnMatchPlayerInfo(160)"}},
      {"the sign-up count goes to the view and the panel",
       NTF_SIGNUP_COUNT,
       Body(12).Word(8, 9),
       {},
       {UIMSG_SUBSYS_SIGNUP_COUNT},
       {UIMSG_SUBSYS_SIGNUP_COUNT}},
      {"the match board text",
       NTF_MATCH_BOARD_TEXT,
       Body(24).Text(24, "第二轮"),
       {"ShowSystemBoard(第二轮,16777215,16)"}},
      {"the advert page, cut to 255 bytes",
       NTF_ADVERT_URL,
       Body(32).Text(32, page),
       {},
       {UIMSG_SUBSYS_ADVERT_URL},
       {},
       {},
       [page](Table& t) {
         // The page has 300 characters and 255 are kept. The cut text is what the application
         // stores and what the panel gets, so the two can't differ.
         EXPECT_EQ(t.app.GetAdvertPage(), page.substr(0, 255));
         EXPECT_EQ(t.frame->subSystem->payloads, std::vector<std::string>{page.substr(0, 255)});
       }},
      {"the match finished at a '|' of its own, not a GBK trail byte",
       NTF_MATCH_FINISHED,
       Body(32).Text(32, "一億元|http://match.example/"),
       {"Close()", "ShowSessionEndLinkBox(一億元,http://match.example/,1,60,1,,查看成绩,退出)"}},
      {"the match finished: the connection closes before the box",
       NTF_MATCH_FINISHED,
       Body(32).Text(32, "恭喜您获得第一名|http://match.example/r?a=1|b"),
       {"Close()",
        "ShowSessionEndLinkBox(恭喜您获得第一名,http://match.example/r?a=1|b,1,60,1,,查看成绩,"
        "退出)"}},
      {"a player's penalty",
       NTF_PLAYER_RESULT,
       Body(64).Word(4, 0).Word(24, 5).Word(32, 100).Word(44, 7).Text(48, "新手"),
       {"RefreshPlayerDetail()"},
       {},
       {},
       {},
       [](Table& t) {
         // The words at 24 and 32 are 5 and 100, and the seat's score, 0 before, ends at 105. The
         // same notification also sets the level and adds one loss.
         EXPECT_EQ(t.app.Seat(0).score, 105);
         EXPECT_EQ(t.app.Seat(0).level, 7);
         EXPECT_EQ(t.app.Seat(0).losses, 1);
       }},
      {"a player's silver",
       NTF_SILVER_CHANGED,
       Body(20).Word(4, 3).Word(8, 1).Word(16, 999),
       {"RefreshPlayerDetail()", "OnSilverChanged(20)"},
       {},
       {},
       {},
       [](Table& t) { EXPECT_EQ(t.app.Seat(3).silver, 999); }},
      {"the table changed",
       NTF_TABLE_CHANGED,
       TableChanged(12, 3, {Net(2005, 1, 12), Net(kOwnId, 3, 12)}),
       {"OnTableChanged()"},
       {},
       {},
       {},
       [](Table& t) {
         // Table and own chair both change, and the list holds two players. Seat 0, taken by 2000
         // before, has no record in it and is emptied, which gives a count of 2.
         EXPECT_EQ(t.app.GetTableNO(), 12);
         EXPECT_EQ(t.app.GetChairNO(), 3);
         EXPECT_EQ(t.app.GetSeatUserID(1), 2005);
         EXPECT_EQ(t.app.GetSeatUserID(3), kOwnId);
         EXPECT_EQ(t.app.GetSeatUserID(0), 0);
         EXPECT_EQ(t.app.GetPlayerCount(), 2);
       }},
      {"idle rounds of the own chair",
       NTF_IDLE_ROUNDS,
       Body(12).Word(0, kOwnId).Word(4, kOwnChair).Word(8, 3),
       {"ShowSessionEndBox(您已经连续3局未参与本桌游戏了，请您换张桌子！" + kBoxTail}},
      {"idle rounds of another chair", NTF_IDLE_ROUNDS,
       Body(12).Word(0, kOwnId).Word(4, 3).Word(8, 3)},
      {"idle rounds while watching",
       NTF_IDLE_ROUNDS,
       Body(12).Word(0, kOwnId).Word(4, kOwnChair).Word(8, 3),
       {},
       {},
       {},
       {},
       nullptr,
       [](Table& t) { t.app.SetLookOn(1); }},
      {"the amulet notice goes to the panel and the view",
       NTF_AMULET_NOTICE,
       Body(68),
       {},
       {UIMSG_SUBSYS_AMULET_NOTICE},
       {UIMSG_SUBSYS_AMULET_NOTICE}},
      {"the players' names, and the frame told twice",
       NTF_PLAYER_NAMES,
       Names({"甲", "乙", "丙", "丁"}),
       {"OnPlayerNames(208)", "OnPlayerNames(208)"},
       {},
       {},
       {},
       [](Table& t) {
         EXPECT_EQ(t.app.GetSeatName(0), "甲");
         // The second entry, 乙, belongs to chair 1. Nobody sits there in the table's setup.
         EXPECT_EQ(t.app.GetSeatName(1), "");  // an empty seat keeps no name
         EXPECT_EQ(t.app.GetSeatName(kOwnChair), "丙");
       }},
      {"a game text goes to the view",
       NTF_GAME_TEXT,
       Body(32).Text(32, "加倍"),
       {},
       {},
       {UIMSG_VIEW_SHOW_TEXT}},
      {"an unknown code", kUnknownCode, Body(64)},
  };
}

// Runs the rows one by one and compares the return value, the frame's calls, both panels'
// messages, the chat lines and the state. A new row needs no code here unless it has an effect of
// a new kind.
TEST(NotifyTest, EveryCodeReachesItsHandler) {
  for (const Row& row : DispatchRows()) {
    SCOPED_TRACE(row.what);
    // A new table for each row, so a seat, a running game or a closed connection left by one row
    // can't influence the next.
    Table t;
    if (row.setup) row.setup(t);
    // The snapshot is taken after the setup, so only what the notification itself changes is
    // compared.
    const auto before = StateOf(t);
    const std::vector<uint8_t>& body = row.body.bytes();
    // The result 1 says that the code has a handler, not that something happened: ignored
    // notifications return it too.
    EXPECT_EQ(t.Notify(row.code, body), row.code == kUnknownCode ? 0 : 1);
    EXPECT_EQ(t.frame->calls, row.calls);
    EXPECT_EQ(t.frame->subSystem->Types(), row.subSystem);
    EXPECT_EQ(t.frame->mainGame->Types(), row.mainGame);
    EXPECT_EQ(t.frame->subSystem->notices, row.notices);
    for (const RecordingPanel* panel : {t.frame->subSystem, t.frame->mainGame}) {
      for (const ObjectMessage& msg : panel->received) {
        if (!ForwardsData(msg.type)) continue;
        // The panel must have been given the very memory of the body. The message is thus usable
        // only during the call, and a receiver that needs the text later has to copy it.
        EXPECT_EQ(msg.p1, reinterpret_cast<intptr_t>(body.data()));
        EXPECT_EQ(msg.p2, static_cast<intptr_t>(body.size()));
      }
    }
    // The pointer stays null when no recorded call carried data. If there was one, it must point
    // at the start of the body, not at a copy or a part.
    if (t.frame->lastData != nullptr) {
      EXPECT_EQ(t.frame->lastData, body.data());
    }
    if (row.check) {
      // A row with a check vouches for the parts it names; other parts that change as well are not
      // reported. Rows without one are held to no change at all.
      row.check(t);
    } else {
      EXPECT_EQ(Changed(before, StateOf(t)), std::vector<std::string>{});
    }
    // The other notices go through the frame's recorded calls, so a modal box here would mean that
    // a handler took another way to the user.
    if (row.code != NTF_MESSAGE_BOX) {
      EXPECT_TRUE(t.boxes.empty());
    }
  }
}

TEST(NotifyTest, TheLastNotificationIsRecordedAsItIs) {
  Table t;
  const std::vector<uint8_t> body(7, 1);
  t.app.handler.RecordLastNotification(kUnknownCode, body.data(), body.size());
  const LastNotification& last = t.app.handler.GetLastNotification();
  EXPECT_EQ(last.code, static_cast<int32_t>(kUnknownCode));
  // The body's bytes are all 1, yet the value is 0: it is not read from the body. Length and code
  // are stored as they were given.
  EXPECT_EQ(last.value, 0);
  EXPECT_EQ(last.length, 7);
}

TEST(NotifyTest, WithoutTheMainWindowNoBoxIsShown) {
  Table t;
  // The log points into the recording frame of the main window that the next line destroys. It is
  // cleared first so that a later Close does not write through a stale pointer; t.frame must not
  // be used from here on either.
  t.app.connection.log = nullptr;
  t.app.DestroyMainFrame();
  // The scene supplies a recording frame without a main window. An empty call list then shows that
  // the handlers stopped for want of the window, not for want of a frame.
  FrameScene scene;
  scene.Attach(t.app);
  const std::vector<std::pair<uint32_t, Body>> notices = {
      {NTF_PLAYER_NOT_SEATED, Body()},
      {NTF_SYSTEM_MESSAGE, Body(8).Text(8, "维护")},
      {NTF_MESSAGE_BOX, Body().Text(0, "维护")},
      {NTF_HALL_COMMAND, Body(4)},
      {NTF_IDLE_ROUNDS, Body(12).Word(0, kOwnId).Word(4, kOwnChair).Word(8, 3)}};
  // The codes count as handled even when there is no window to show their effect, so the caller
  // sees no difference.
  for (const auto& [code, body] : notices) EXPECT_EQ(t.Notify(code, body.bytes()), 1) << code;
  EXPECT_EQ(scene.frame->calls, std::vector<std::string>{});
  EXPECT_TRUE(t.boxes.empty());
  // A post of the test's own, after them on the same link, is the hall's first message.
  ASSERT_TRUE(plat::PostMessage(kHall, plat::WM_USER + 1, 0, 0));
  ASSERT_TRUE(t.hall_.WaitForFrames(1));
  EXPECT_EQ(t.hall_.Frames()[0].message, plat::WM_USER + 1);
}

TEST(NotifyTest, AnAbortedGameHidesTheStatusText) {
  Table t;
  // The status text is shown by a wait box, and this test starts the communication thread that the
  // other tests leave out.
  ASSERT_TRUE(t.app.StartCommThread());
  // Dispatches this thread's messages while it waits. A plain wait would block the messages by
  // which the box is opened and closed.
  const auto loop_until = [](const std::function<bool()>& done) {
    return testsupport::WaitUntil(
        [&] {
          plat::MSG msg;
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          return done();
        },
        10s);
  };
  // The box may not exist yet, may exist but be closed, or may be open with nothing drawn; the
  // null check must come first.
  const auto shown = [] {
    CCommWaitBox* box = GetCommWaitBox();
    return box != nullptr && box->IsOpen() && box->Drawn().shown;
  };
  t.app.ShowStatusText("正在等待其他玩家......", 1);
  // The text has to be seen on the box first. Otherwise the later check that it is hidden would
  // pass without anything having been shown.
  ASSERT_TRUE(loop_until(shown));
  EXPECT_EQ(t.Notify(NTF_GAME_ABORTED, {}), 1);
  EXPECT_TRUE(loop_until([&] { return !shown(); }));
  EXPECT_EQ(t.frame->calls, std::vector<std::string>{"Close()"});
  EXPECT_EQ(t.app.GetMainWindow()->IsCloseOnGameOver(), 0);
}

// ---- Hostile bodies ----------------------------------------------------------------------

// What a code reads of its fixed part: words (4 bytes), the first byte of a text (1), a text
// that may be empty (0 bytes: the body may end where it starts), or a whole record.
struct Read {
  size_t offset;
  // The size decides the shortest acceptable body, offset + size. Size 0 still demands that the
  // body reaches the offset.
  size_t size;
};
struct CodeReads {
  uint32_t code;
  std::vector<Read> reads;
};

Read W(size_t offset) { return {offset, 4}; }
Read T(size_t offset) { return {offset, 1}; }

// Lists the reads that make a body too short to be handled. Codes that are good with an empty
// body, such as NTF_GAME_ABORTED, are not in it. When a handler reads a further field, its entry
// has to be extended, or the new bound goes untested. The list is built once and shared by
// reference.
const std::vector<CodeReads>& FixedReads() {
  static const std::vector<CodeReads> reads = {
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
      {NTF_PLAYER_INFO_LIST, {W(0), {20, 0}}},
      {NTF_SILVER_SHORT, {W(0)}},
      {NTF_SCORE_SHORT, {W(0)}},
      {NTF_SCORE_OVER_LIMIT, {W(0)}},
      {NTF_PLAYER_ROUNDS_OVER, {W(0), W(12)}},
      {NTF_TABLE_ROUNDS_OVER, {W(8)}},
      {NTF_OUT_OF_HOURS, {W(8)}},
      {NTF_SYSTEM_MESSAGE, {T(8)}},
      {NTF_MATCH_GAME_START, {W(12), {0, 244}}},
      {NTF_MATCH_RANKING, {W(4), {0, 24}}},
      {NTF_CHAT_RECORD, {W(0), W(8), T(36)}},
      {NTF_SIGNUP_FAILED, {{16, 0}}},
      {NTF_GIVEUP_FAILED, {{16, 0}}},
      {NTF_MATCH_OUT_FULL, {W(8)}},
      {NTF_SIGNUP_COUNT, {W(8)}},
      {NTF_MATCH_BOARD_TEXT, {T(24)}},
      {NTF_ADVERT_URL, {T(32)}},
      {NTF_MATCH_FINISHED, {T(32)}},
      {NTF_PLAYER_RESULT, {W(4), W(24), W(28), W(32), W(36), W(44), {48, 16}}},
      {NTF_SILVER_CHANGED, {W(4), W(8), W(16)}},
      {NTF_TABLE_CHANGED, {W(8), W(12), W(16), {68, 0}}},
      {NTF_IDLE_ROUNDS, {W(0), W(4), W(8)}},
      {NTF_AMULET_NOTICE, {W(0), {4, 64}}},
      {NTF_PLAYER_NAMES, {{0, 4 * 52}}},  // an entry for each of the game's four chairs
      {NTF_GAME_TEXT, {T(32)}},
  };
  return reads;
}

struct HostileBody {
  std::string what;
  uint32_t code;
  std::vector<uint8_t> body;
  bool logsLength;  // dropped before its handler: the log names the code and the length
};

std::vector<HostileBody> ShortBodies() {
  std::vector<HostileBody> bodies;
  for (const CodeReads& c : FixedReads()) {
    // An empty body also means a null pointer in Notify, which makes this the check that a handler
    // does not touch missing data.
    bodies.push_back({"empty", c.code, {}, true});
    for (const Read& read : c.reads) {
      // One byte short of the read; a text that may be empty, one byte before it starts.
      const size_t length = read.offset + read.size - 1;
      // The last byte of the read is lacking: a word at 16 gives 19 bytes, the record of 136 bytes
      // gives 135. For a text at offset 0 the length is 0, which merely repeats the empty case.
      // The fill has no NUL, so a text search would not stop inside the body.
      bodies.push_back({"short of +" + std::to_string(read.offset), c.code,
                        std::vector<uint8_t>(length, 0x41), true});
    }
  }
  return bodies;
}

HostileBody Refused(const std::string& what, uint32_t code, const Body& body) {
  // These bodies are long enough for their fixed part, so no log line about the length is
  // expected; the test only demands that they have no effect.
  return {what, code, body.bytes(), false};
}

std::vector<HostileBody> BadCountsAndChairs() {
  // Three good records for table 9, the own user among them. The count is the one thing wrong in
  // the bodies built from them.
  const std::vector<NetPlayerRecord> three = {Net(2000, 0, 9), Net(kOwnId, 1, 9), Net(2002, 2, 9)};
  std::vector<HostileBody> bodies = {
      Refused("count -1", NTF_RANDOM_TABLE_START, RandomTableStart(9, three, 0).Word(8, -1)),
      Refused("count beyond the records", NTF_RANDOM_TABLE_START, RandomTableStart(9, three, 4)),
      Refused("count 2^31-1", NTF_RANDOM_TABLE_START, RandomTableStart(9, three, 0x7FFFFFFF)),
      Refused("no own user in the list", NTF_RANDOM_TABLE_START,
              RandomTableStart(9, {Net(2000, 0, 9), Net(2002, 1, 9)})),
      Refused("count -1", NTF_PLAYER_INFO_LIST, Body(20 + 52).Word(0, -1).Word(20, 2000)),
      Refused("count beyond the entries", NTF_PLAYER_INFO_LIST,
              Body(20 + 2 * 52).Word(0, 3).Word(20, 2000)),
      Refused("count 2^31-1", NTF_PLAYER_INFO_LIST, Body(20 + 52).Word(0, 0x7FFFFFFF)),
      Refused("count -1", NTF_OUT_OF_HOURS, Body(92).Word(8, -1)),
      Refused("periods beyond the bytes", NTF_OUT_OF_HOURS, Body(64).Word(8, 2)),
      Refused("count -1", NTF_MATCH_GAME_START, MatchGameStart({2000}, 0).Word(12, -1)),
      Refused("count beyond the seats", NTF_MATCH_GAME_START, MatchGameStart({2000, kOwnId}, 3)),
      Refused("count 2^31-1", NTF_MATCH_GAME_START, MatchGameStart({2000}, 0x7FFFFFFF)),
      Refused("count -1", NTF_MATCH_RANKING, Ranking({Rank(2000, 1, 2, 3)}, 0).Word(4, -1)),
      Refused("count beyond the rows", NTF_MATCH_RANKING,
              Ranking({Rank(2000, 1, 2, 3), Rank(kOwnId, 1, 2, 3)}, 3)),
      Refused("count 2^31-1", NTF_MATCH_RANKING, Ranking({Rank(2000, 1, 2, 3)}, 0x7FFFFFFF)),
      Refused("count -1", NTF_TABLE_CHANGED, TableChanged(12, 3, {Net(kOwnId, 3)}, 0).Word(16, -1)),
      Refused("count beyond the records", NTF_TABLE_CHANGED,
              TableChanged(12, 3, {Net(kOwnId, 3), Net(2000, 0)}, 3)),
      Refused("user 0", NTF_PLAYER_SEATED, Body().Put(0, Net(0, 1))),
  };
  // One below the first chair, one past the last of the eight, and the largest int, whose product
  // with a record's size would overflow 32 bits.
  for (const int32_t chair : {-1, 8, 0x7FFFFFFF}) {
    const std::string at = "chair " + std::to_string(chair);
    bodies.push_back(
        Refused(at, NTF_PLAYER_LEFT, Body(36).Word(0, 2003).Word(4, chair).Word(28, kOwnTable)));
    bodies.push_back(Refused(at, NTF_PLAYER_SEATED, Body().Put(0, Net(2001, chair))));
    bodies.push_back(Refused(at, NTF_PLAYER_RESULT, Body(64).Word(4, chair).Word(24, 5)));
    bodies.push_back(
        Refused(at, NTF_SILVER_CHANGED, Body(20).Word(4, chair).Word(8, 1).Word(16, 9)));
    // The own chair in the head is bad while the records are good; the next body has it the other
    // way round. One bad chair is enough to refuse the whole notification, so the good record
    // beside it is not seated either.
    bodies.push_back(Refused(at + " of the own player", NTF_TABLE_CHANGED,
                             TableChanged(12, chair, {Net(kOwnId, 3)})));
    bodies.push_back(Refused(at + " of a record", NTF_TABLE_CHANGED,
                             TableChanged(12, 3, {Net(kOwnId, 3), Net(2000, chair)})));
    bodies.push_back(Refused(at + " of a record", NTF_RANDOM_TABLE_START,
                             RandomTableStart(9, {Net(kOwnId, 0, 9), Net(2002, chair, 9)})));
    // The user is right and only the chair is wrong, so comparing the user alone would show the
    // box.
    bodies.push_back(
        Refused(at, NTF_IDLE_ROUNDS, Body(12).Word(0, kOwnId).Word(4, chair).Word(8, 3)));
  }
  // The own user's id beyond the eight that have a seat.
  std::vector<NetPlayerRecord> nine;
  // The own id comes ninth, with chair 8 % 8 = 0, which is valid in itself. The body is refused
  // because the own user is not among the first eight records.
  for (int i = 0; i < 9; ++i) nine.push_back(Net(i == 8 ? kOwnId : 2100 + i, i % 8, 9));
  bodies.push_back(
      Refused("own id beyond the seats", NTF_RANDOM_TABLE_START, RandomTableStart(9, nine)));
  return bodies;
}

TEST(NotifyHostileTest, ShortBadCountsAndBadChairsChangeNothingAndTellNoOne) {
  // One table serves for all bodies, unlike in the test of the good ones, so damage that shows
  // only after several refusals is noticed too.
  Table t;
  std::vector<HostileBody> bodies = ShortBodies();
  for (HostileBody& body : BadCountsAndChairs()) bodies.push_back(std::move(body));
  // The snapshot is taken once. A change is reported at the body that caused it and at those after
  // it, so the first report is the one to look at.
  const auto before = StateOf(t);
  for (const HostileBody& h : bodies) {
    SCOPED_TRACE(std::to_string(h.code) + " " + h.what);
    // The result is not checked: what counts is that nothing changes.
    t.Notify(h.code, h.body);
    EXPECT_EQ(Changed(before, StateOf(t)), std::vector<std::string>{});
    EXPECT_EQ(t.frame->calls, std::vector<std::string>{});
    EXPECT_EQ(t.frame->subSystem->Types(), std::vector<int>{});
    EXPECT_EQ(t.frame->mainGame->Types(), std::vector<int>{});
    EXPECT_TRUE(t.boxes.empty());
    // Without this, a call wrongly made for one body would be reported again for the bodies after
    // it.
    t.ClearRecords();
  }
  // The log is read once, after the last body, and searched for the lines of those dropped for
  // their length. A body 3 bytes long must have left "notification", its code, and "3 bytes" in
  // it.
  const std::string log = ReadLog();
  for (const HostileBody& h : bodies) {
    if (!h.logsLength) continue;
    const std::string line =
        "notification " + std::to_string(h.code) + ": " + std::to_string(h.body.size()) + " bytes";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // The client goes on with the next good notification.
  EXPECT_EQ(t.Notify(NTF_PLAYER_SEATED, Body().Put(0, Net(2001, 1)).bytes()), 1);
  EXPECT_EQ(t.app.GetSeatUserID(1), 2001);
  EXPECT_EQ(t.frame->calls, std::vector<std::string>{"OnPlayerSeated(2001)"});
}

// Counts above a table's capacity whose first rows are good. The surplus is left out while the
// rest is applied, in contrast to the counts in the test above, which are refused. Each block has
// its own Table because the notifications change it.
TEST(NotifyHostileTest, RowsBeyondATablesBoundAreNotApplied) {
  {
    Table t;
    std::vector<NetPlayerRecord> nine;
    // Here the own id comes first, so the list is accepted. The ninth record, user 2108, names
    // chair 0 again; if it were applied it would push the own user out of that chair.
    for (int i = 0; i < 9; ++i) nine.push_back(Net(i == 0 ? kOwnId : 2100 + i, i % 8, 9));
    EXPECT_EQ(t.Notify(NTF_RANDOM_TABLE_START, RandomTableStart(9, nine).bytes()), 1);
    EXPECT_EQ(t.app.GetPlayerCount(), 8);
    EXPECT_EQ(t.app.GetSeatUserID(7), 2107);
    EXPECT_EQ(t.app.GetChairNO(), 0);
  }
  {
    Table t;
    std::vector<MatchRankRow> rows;
    // Ids 4000 to 4100 make 101 rows for room for 100. The row count is lowered to what was
    // stored, so later loops over it stay inside the table, and the last row kept is 4099. The own
    // user is not among them, so no row is moved to the front.
    for (int i = 0; i < 101; ++i) rows.push_back(Rank(4000 + i, i, i, i));
    EXPECT_EQ(t.Notify(NTF_MATCH_RANKING, Ranking(rows).bytes()), 1);
    EXPECT_EQ(t.app.RankHead().rowCount, 100);
    EXPECT_EQ(t.app.RankRow(99).userId, 4099);
  }
  {
    Table t;
    Body hours(92);
    // The head claims nine periods, but the body has room for eight: the opening times fill 28 to
    // 59 and the closing times 60 to 91, which is where the 92 bytes end.
    hours.Word(8, 9);
    // Times are hours * 100 + minutes. The last period, for i = 7, is 700 to 730 and is printed as
    // 7点00分 ~ 7点30分.
    for (int i = 0; i < 8; ++i) hours.Word(28 + 4 * i, 100 * i).Word(60 + 4 * i, 100 * i + 30);
    EXPECT_EQ(t.Notify(NTF_OUT_OF_HOURS, hours.bytes()), 1);
    ASSERT_EQ(t.frame->calls.size(), 1u);
    // The seconds follow directly after the eighth period, which shows that no ninth was read from
    // beyond the body.
    EXPECT_NE(t.frame->calls[0].find("7点00分 ~ 7点30分\r\n,60,1,)"), std::string::npos);
  }
  {
    Table t;
    std::vector<int> users;
    // The own user is ninth and gets no match seat. Unlike with a random table, the notification
    // is still applied: eight players are seated, and looking up the own id gives null.
    for (int i = 0; i < 9; ++i) users.push_back(i == 8 ? kOwnId : 2100 + i);
    EXPECT_EQ(t.Notify(NTF_MATCH_GAME_START, MatchGameStart(users).bytes()), 1);
    EXPECT_EQ(t.app.GetPlayerCount(), 8);
    EXPECT_EQ(t.app.MatchSeat(7).userId, 2107);
    EXPECT_EQ(t.app.FindMatchPlayer(kOwnId), nullptr);
  }
}

TEST(NotifyHostileTest, NamesAndTextsAreEscapedOrBounded) {
  Table t;
  // The characters '<', '>' and '#' have a meaning in the chat's markup. Each gets a '#' in front,
  // so "<c=255>红#" becomes "#<c=255#>红##" and is shown as text instead of switching the colour.
  plat::CopyField(t.app.Seat(0).name, 32, "<c=255>红#");
  plat::CopyField(t.app.Seat(3).name, 32, "a#b>");
  t.Notify(NTF_CALL_PLAYER, Body(40).Word(0, 2000).Word(16, 2003).bytes());
  // The one who answers is at offset 0 and the one who asked at 16, so the line names 2003 first.
  // Both names have to be escaped, while the line's own colour tag stays as it is.
  t.Notify(NTF_EXIT_ANSWER, Body(40).Word(0, 2003).Word(16, 2000).Word(20, 1).bytes());
  EXPECT_EQ(t.frame->subSystem->notices,
            (std::vector<std::string>{" #<c=255#>红##呼叫 <c=32768>a##b#>\n",
                                      " <c=2906200>a##b#>答应#<c=255#>红##的退出请求 \r\n"}));
  // The name is escaped for the box as well, not just for the chat.
  t.Notify(NTF_SILVER_SHORT, Body(4).Word(0, 2000).bytes());
  // A text without its NUL runs to the end of the body, even at the library's 1 MiB.
  t.Notify(NTF_SYSTEM_MESSAGE, Body(8).Text(8, "abc").Resize(11).bytes());
  // The first 8 bytes are the head, so the text has 1048576 - 8 = 1048568 characters and must
  // reach the box uncut.
  std::vector<uint8_t> huge(1 << 20, 'x');
  std::memset(huge.data(), 0, 8);
  t.Notify(NTF_SYSTEM_MESSAGE, huge);
  EXPECT_EQ(t.frame->calls,
            (std::vector<std::string>{
                "ShowSessionEndBox(#<c=255#>红##的银子不够了，这一桌游戏结束。" + kBoxTail,
                Box("abc", 60, 1), Box(std::string((1 << 20) - 8, 'x'), 60, 1)}));
  // The address takes the 8 bytes from 32 to 39, and the cut to 40 removes the NUL behind it. The
  // page must end with the body.
  t.Notify(NTF_ADVERT_URL, Body(32).Text(32, "http://a").Resize(40).bytes());
  EXPECT_EQ(t.app.GetAdvertPage(), "http://a");
}

}  // namespace
