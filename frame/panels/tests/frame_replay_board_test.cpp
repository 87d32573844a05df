// The replay boards on the null window backend and a fake clock, with the built replay skin:
// playback hands the notification handler exactly the recorded records at their pace,
// seeking and stepping back rebuild the table from the file, refused files change nothing,
// and a recorded game saved to a file plays back as recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/slider.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/game_view.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/panels/replay/replay_chooser.h"
#include "frame/tests/support/frame_test_app.h"
#include "engine/core/util/engine_util.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/tests/support/fake_ftp_server.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

// Codes no handler of the frame takes: the chain sees them and changes nothing.
constexpr int kCodeA = 990001, kCodeB = 990002;

// One notification as the handler received it. The defaulted comparison takes code and bytes
// together, so whole vectors can be compared with what AsPlayed expects.
struct Played {
  uint32_t code;
  std::string data;
  bool operator==(const Played&) const = default;
};

// The frame's own handler chain below a recorder of what reaches it.
class RecordingHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    // The bytes are copied because the pointer belongs to the caller, and the copy is made before
    // the chain runs. The length is passed on, so data may hold zero bytes or be empty, as one
    // record of kGame is.
    played.push_back({code, std::string(static_cast<const char*>(data), length)});
    return CNotifyHandler::OnNotify(code, data, length);
  }
  std::vector<Played> played;
};

// A GameFrame that only records, without the window's parts.
class BareGameFrame : public RecordingGameFrame {
 public:
  int OnCreate() override {
    SetName("GameFrame");
    return 0;
  }
};

class ReplayApp : public TestApp {
 public:
  // Boards reach the handler through the app, so this override puts the recorder in the path of
  // every notification a board plays.
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  RecordingHandler handler;
};

// A record to be written into a file: its time in milliseconds from the start, its code and its
// bytes. The lists here are in order of time.
struct Rec {
  int32_t time;
  int32_t code;
  std::string data;
};

// The defaults agree with the running game, which is vemo 3.1 in these tests. Another name makes
// the file refused, another minor version leads to a warning.
ReplayIdentity Recorder(const char* game = "vemo", int minor = 1) {
  ReplayIdentity who;
  who.shortName = game;
  who.versionMajor = 3;
  who.versionMinor = minor;
  who.userId = 4321;
  who.chair = 1;
  who.matchName = "春季赛";
  return who;
}

// A file of the variant with two seats (user ids 100 and 101) and the records.
std::string MakeFile(ReplayKind kind, const std::vector<Rec>& records,
                     const ReplayIdentity& who = Recorder()) {
  // The order matters: Begin, the table, one seat for each chair the table announces, the records,
  // then BuildFile. A board reads the table and seats back when it loads the file.
  ReplayStream s;
  s.Begin(kind, who, ReplayClock{2024, 1, 2, 3, 4, 5});
  // The two kinds have table and seat records of different types, and a board refuses a file of
  // the other kind.
  if (kind == ReplayKind::kMatch) {
    MatchReplayTableRecord table = {};
    table.tableNo = 6;
    table.playerCount = 2;
    s.AppendRaw(&table, sizeof table);
    for (int i = 0; i < 2; ++i) {
      MatchReplaySeatRecord seat = {};
      seat.userId = 100 + i;
      plat::CopyField(seat.name, sizeof seat.name, i == 0 ? "甲" : "乙");
      s.AppendRaw(&seat, sizeof seat);
    }
  } else {
    ReplayTableRecord table = {};
    table.roomId = 8;
    table.tableNo = 6;
    table.chairCount = 2;
    s.AppendRaw(&table, sizeof table);
    for (int i = 0; i < 2; ++i) {
      ReplaySeatRecord seat = {};
      seat.userId = 100 + i;
      plat::CopyField(seat.name, sizeof seat.name, i == 0 ? "甲" : "乙");
      s.AppendRaw(&seat, sizeof seat);
    }
  }
  for (const Rec& r : records) s.AppendRecord(r.time, r.code, r.data.data(), r.data.size());
  // The closing clock is 4 minutes 55 seconds after the opening one, yet the board's total comes
  // from the last record: 12400 ms shows as 00:12.
  const std::vector<uint8_t> file = s.BuildFile(ReplayClock{2024, 1, 2, 3, 9, 0});
  return std::string(file.begin(), file.end());
}

// Records of equal times, a 12-second gap and a short one after it.
const std::vector<Rec> kGame = {{0, kCodeA, "a0"}, {0, kCodeB, "b0"},      {300, kCodeA, "a300"},
                                {300, kCodeB, ""}, {12300, kCodeA, "gap"}, {12400, kCodeB, "end"}};

// The expected notifications for records from up to, but not including, to. Times are dropped
// because the handler is not given them.
std::vector<Played> AsPlayed(const std::vector<Rec>& records, size_t from, size_t to) {
  std::vector<Played> out;
  for (size_t i = from; i < to; ++i) {
    out.push_back({static_cast<uint32_t>(records[i].code), records[i].data});
  }
  return out;
}

class ReplayBoardTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The skin is loaded before a test can make a board. A failure here ends the setup at once.
    ASSERT_GT(resources_->LoadPackageFile(std::string(VEMO_SKIN_DIR) + "/replay.lmr"), 0);
    frame_ = Make<BareGameFrame>();
    app_.frame = frame_;
  }
  template <typename Board>
  Board* MakeBoard() {
    auto* board = Make<Board>();
    // The longest wait between two records, in milliseconds. The 12-second gap in kGame is there
    // to exceed it.
    board->SetMaxDelay(5000);
    board->SetPosition(400, 560);
    board->Show();
    return board;
  }
  // The name is GBK, as the program's paths are; the file system holds it in UTF-8.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string fs_name = plat::GbkToUtf8(name);
    // Some tests pass a name with folders, such as replays/1/vemo/a.vrrep, and these must exist
    // before the write.
    std::filesystem::create_directories(dir_.Path(fs_name).parent_path());
    return plat::Utf8ToGbk(dir_.Write(fs_name, bytes));
  }
  std::vector<Played>& Seen() { return app_.handler.played; }

  testsupport::TempProgramDir dir_;
  ReplayApp app_;
  BareGameFrame* frame_ = nullptr;
};

TEST_F(ReplayBoardTest, PlaysTheRecordsAtTheirPaceWithLongGapsShortened) {
  auto* board = MakeBoard<CReplayBoard>();
  // LoadFile fills in the app's identity, switches it to replay mode and plays the first record,
  // so a test starts at step 1, not 0.
  board->LoadFile(WriteFile("game.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  EXPECT_TRUE(app_.IsReplayMode());
  EXPECT_EQ(app_.GetRunMode(), RUN_MODE_OFFLINE);
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 1));  // Reset plays the first record at once
  board->TogglePlay();                       // the second has its time: at once too
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 2));
  // 280 ms is short of the records at 300. The next 40 bring the clock to 320 and both become due.
  Run(280);
  EXPECT_EQ(Seen().size(), 2u);
  Run(40);  // both records of 300 ms in one tick
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 4));
  // The wait starts when the records of 300 ms play, so the next one is due near 5300. This run
  // ends at 5270, and the following 80 ms pass the mark.
  Run(4950);  // the 12-second gap waits 5000 ms
  EXPECT_EQ(Seen().size(), 4u);
  Run(80);
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 5));
  Run(120);
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 6));
  // After the last record the board still shows it is playing until the button is pressed.
  EXPECT_TRUE(board->IsPlaying());
  // A pending tick of 0 means that nothing is scheduled.
  EXPECT_EQ(board->GetPendingTick(), 0u);
  EXPECT_FALSE(board->GetForwardButton()->IsInputEnabled());
  EXPECT_EQ(board->ProgressText(), "00:12/00:12");
  // The same message the play button sends, here used to stop.
  board->SendMessage(MakeObjectMessage(board->GetId(), UIMSG_REPLAY_PLAY));
  EXPECT_FALSE(board->IsPlaying());
  // Longer than the cap of 5000 ms, so any record still waiting would have come out.
  Run(6000);
  EXPECT_EQ(Seen().size(), 6u);
}

TEST_F(ReplayBoardTest, StepBackFromTheFirstStepRebuildsTheTableFromTheFileAlone) {
  auto* board = MakeBoard<CReplayBoard>();
  board->LoadFile(WriteFile("game.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  EXPECT_EQ(app_.GetUserID(), 4321);
  EXPECT_EQ(app_.GetChairNO(), 1);
  EXPECT_EQ(app_.GetTableNO(), 6);
  EXPECT_EQ(app_.GetSeatName(1), "乙");
  ASSERT_EQ(board->GetStep(), 1);
  EXPECT_TRUE(board->GetBackButton()->IsInputEnabled());
  app_.Seat(0).userId = 999;  // as a played notification might have changed it
  // Loading set this seat to 100 from the file. The step back must restore it from there, not from
  // the changed app.
  Seen().clear();
  // A step back rewinds to the start and plays again up to one record fewer. From step 1 that is
  // none, so the handler sees nothing.
  board->StepBack();
  EXPECT_EQ(board->GetStep(), 0);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(app_.Seat(0).userId, 100);
  EXPECT_FALSE(board->GetBackButton()->IsInputEnabled());
  // Forward three, back one: the first two again, from the start.
  for (int i = 0; i < 3; ++i) board->StepForward();
  Seen().clear();
  // From step 3 this plays two records again. Notifications cannot be undone, so the table is
  // rebuilt instead.
  board->StepBack();
  EXPECT_EQ(board->GetStep(), 2);
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 2));
}

TEST_F(ReplayBoardTest, DraggingTheBarSeeksToTheFirstRecordAtOrAfterTheTime) {
  auto* board = MakeBoard<CReplayBoard>();
  board->LoadFile(WriteFile("game.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  // One record played by the load and five here bring the board to the end of all six.
  for (int i = 0; i < 5; ++i) board->StepForward();
  Seen().clear();
  // Back to 300 ms (of 12400): from the start, up to the records before 300.
  double value = 300.0 / 12400 + 1e-9;
  // The message carries the address of a double between 0 and 1, the share of the total time. The
  // tiny addend, about 0.00001 ms, keeps rounding in the division from putting the target just
  // short of 300.
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&value)));
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 2));
  EXPECT_EQ(board->GetStep(), 2);
  // Forward to 12350: no rewind, on from where it stands.
  Seen().clear();
  // 12350 lies between the last two records, so the one at 12300 plays and the one at 12400 does
  // not.
  value = 12350.0 / 12400;
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&value)));
  EXPECT_EQ(Seen(), AsPlayed(kGame, 2, 5));
  // Both times are cut to whole seconds, so the texts agree although one record is left.
  EXPECT_EQ(board->ProgressText(), "00:12/00:12");
}

TEST_F(ReplayBoardTest, AnEmptyStreamPlaysNothingAndKeepsStepForwardDisabled) {
  auto* board = MakeBoard<CReplayBoard>();
  EXPECT_FALSE(board->GetPlayButton()->IsInputEnabled());  // idle: only open
  EXPECT_TRUE(board->GetOpenButton()->IsInputEnabled());
  // A file with table and seats but no records is still a valid replay: the mode changes and play
  // is enabled, but there is nothing to step to.
  board->LoadFile(WriteFile("empty.vrrep", MakeFile(ReplayKind::kOrdinary, {})).c_str());
  EXPECT_TRUE(app_.IsReplayMode());
  EXPECT_TRUE(Seen().empty());
  EXPECT_TRUE(board->GetPlayButton()->IsInputEnabled());
  EXPECT_FALSE(board->GetForwardButton()->IsInputEnabled());
  board->TogglePlay();
  // With no record left, pressing play must not schedule a tick.
  EXPECT_EQ(board->GetPendingTick(), 0u);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(board->ProgressText(), "00:00/00:00");
}

TEST_F(ReplayBoardTest, ManyRecordsOfOneTimePlayInOneTickWithoutRecursion) {
  // If each record played the next from within its own call, this many at one time would nest
  // 100000 calls deep and could exhaust the stack.
  std::vector<Rec> many(100000, Rec{0, kCodeA, "x"});
  many.push_back({50, kCodeB, "last"});
  auto* board = MakeBoard<CReplayBoard>();
  board->LoadFile(WriteFile("many.vrrep", MakeFile(ReplayKind::kOrdinary, many)).c_str());
  board->TogglePlay();
  // The load plays the first record and TogglePlay the other 99999 before it returns. The last
  // waits for its 50 ms.
  EXPECT_EQ(Seen().size(), 100000u);
  Run(80);
  EXPECT_EQ(Seen().size(), 100001u);
}

TEST_F(ReplayBoardTest, RefusedFilesChangeNothing) {
  auto* board = MakeBoard<CReplayBoard>();
  // Taken before any load, so that each refusal can be checked against the untouched identity.
  const int user = app_.GetUserID(), chair = app_.GetChairNO();
  struct Case {
    const char* what;
    std::string bytes;
    // Whether the message box about the wrong game is expected. The other refusals must not show
    // that text.
    bool wrong_game_box;
  };
  std::string truncated = MakeFile(ReplayKind::kOrdinary, kGame);
  // Four bytes short, so the start of the file is still well formed and the loss shows at its end.
  truncated.resize(truncated.size() - 4);
  const std::vector<Case> cases = {
      {"another game", MakeFile(ReplayKind::kOrdinary, kGame, Recorder("ddz")), true},
      {"a tournament file on the ordinary board", MakeFile(ReplayKind::kMatch, kGame), false},
      {"truncated", truncated, false},
      {"not a replay", "hello", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that calls[0] cannot be a box left by the case before.
    frame_->calls.clear();
    board->LoadFile(WriteFile("bad.vrrep", c.bytes).c_str());
    EXPECT_FALSE(app_.IsReplayMode());
    EXPECT_EQ(app_.GetUserID(), user);
    EXPECT_EQ(app_.GetChairNO(), chair);
    // The same board goes through all cases, so anything kept from a refused file would also show
    // in the later ones.
    EXPECT_TRUE(board->Stream().Empty());
    EXPECT_TRUE(Seen().empty());
    const bool box =
        !frame_->calls.empty() &&
        frame_->calls[0].find("游戏类型不符，请选择本游戏的Replay") != std::string::npos;
    EXPECT_EQ(box, c.wrong_game_box) << (frame_->calls.empty() ? "" : frame_->calls[0]);
  }
  board->LoadFile((dir_.Dir() + "missing.vrrep").c_str());
  EXPECT_FALSE(app_.IsReplayMode());
}

TEST_F(ReplayBoardTest, AnotherVersionIsPlayedAfterTheWarning) {
  auto* board = MakeBoard<CReplayBoard>();
  board->LoadFile(
      WriteFile("old.vrrep", MakeFile(ReplayKind::kOrdinary, kGame, Recorder("vemo", 0))).c_str());
  ASSERT_FALSE(frame_->calls.empty());
  EXPECT_NE(frame_->calls[0].find("当前游戏版本:3,1，录像版本:3,0,可能出现无法预料的观看错误!"),
            std::string::npos)
      << frame_->calls[0];
  EXPECT_TRUE(app_.IsReplayMode());
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 1));
}

TEST_F(ReplayBoardTest, StepBackLockHoldsOnTheOrdinaryBoardOnly) {
  auto* ordinary = MakeBoard<CReplayBoard>();
  auto* match = MakeBoard<CMatchReplayBoard>();
  app_.SetReplayMode(0);
  ordinary->LoadFile(WriteFile("o.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  match->LoadFile(WriteFile("m.vrrep", MakeFile(ReplayKind::kMatch, kGame)).c_str());
  // The casts give both pointers one type, which the braced list needs.
  for (CReplayPlayer* board :
       {static_cast<CReplayPlayer*>(ordinary), static_cast<CReplayPlayer*>(match)}) {
    board->EnableStepBack(0);
    EXPECT_FALSE(board->GetBackButton()->IsInputEnabled());
    // A step sets the buttons anew. The ordinary board remembers the lock and keeps the button
    // off, while the match board turns it on again.
    board->StepForward();
  }
  EXPECT_FALSE(ordinary->GetBackButton()->IsInputEnabled());
  EXPECT_TRUE(match->GetBackButton()->IsInputEnabled());
  ordinary->EnableStepBack(1);
  // Unlocking is followed by a step, as that is when the button's state is worked out again.
  ordinary->StepForward();
  EXPECT_TRUE(ordinary->GetBackButton()->IsInputEnabled());
}

TEST_F(ReplayBoardTest, MatchBoardRestoresTheMatchTableAndSeats) {
  auto* board = MakeBoard<CMatchReplayBoard>();
  board->LoadFile(WriteFile("m.vrrep", MakeFile(ReplayKind::kMatch, kGame)).c_str());
  EXPECT_EQ(app_.MatchTable().tableNo, 6);
  EXPECT_EQ(app_.GetPlayerCount(), 2);
  EXPECT_EQ(app_.MatchSeat(1).userId, 101);
  EXPECT_EQ(app_.GetSeatName(0), "甲");
  // MakeFile leaves the chair out of the seat records, so this 1 comes from the seat's place in
  // the file.
  EXPECT_EQ(app_.Seat(1).chair, 1);
  EXPECT_NE(std::find(frame_->calls.begin(), frame_->calls.end(), "ShowWashoutRound()"),
            frame_->calls.end());
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 1));
}

TEST_F(ReplayBoardTest, ARecordedGamePlaysBackAsRecorded) {
  plat::LocalTime now;
  now.year = 2025, now.month = 6, now.day = 7, now.hour = 8, now.minute = 9, now.second = 10;
  // Fixed so that the file name can be foretold. Its numbers are written without leading zeros, as
  // in 6月7日.
  clock_.SetLocalTime(now);
  app_.SetUserID(77);
  plat::CopyField(app_.Seat(0).name, sizeof app_.Seat(0).name, "甲");
  // Seat 0 is given the player's own id. The save then leaves that seat's name in user.text, in
  // the folder named after the id.
  app_.Seat(0).userId = app_.GetUserID();
  auto* recorder = MakeBoard<CReplayBoard>();
  // Recording starts first, then the table is written, then the records, the same order MakeFile
  // keeps.
  recorder->BeginRecording();
  recorder->WriteTableRecord();
  EXPECT_TRUE(recorder->IsRecording());
  recorder->AppendRecord(kCodeA, "one", 3);
  // Gives the second record a time at least 700 ms after the first, which the check of
  // GetCurrentTime relies on.
  Run(700);
  recorder->AppendRecord(kCodeB, "two", 3);
  // The state is kept apart from the records: playback hands over two notifications, and the state
  // is fetched with GetStateRecord.
  recorder->AppendStateRecord("HANDS", 5);
  // The argument 1 asks for the file to be written. Saving also ends the recording and empties the
  // stream.
  const std::string path = recorder->SaveToFile(1);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_TRUE(recorder->Stream().Empty());
  EXPECT_NE(path.find("_2025年6月7日8时9分10秒.vrrep"), std::string::npos) << path;
  const std::string user_text =
      dir_.Read("replays/" + std::to_string(app_.GetUserID()) + "/user.text");
  EXPECT_EQ(user_text, "甲");

  auto* player = MakeBoard<CReplayBoard>();
  player->LoadFile(path.c_str());
  // The load has played the first record, so one step reaches the second and last.
  player->StepForward();
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_EQ(Seen()[0], (Played{kCodeA, "one"}));
  EXPECT_EQ(Seen()[1], (Played{kCodeB, "two"}));
  EXPECT_EQ(player->Stream().TotalMs(), player->GetCurrentTime());
  EXPECT_GE(player->GetCurrentTime(), 700);
  size_t length = 0;
  const uint8_t* state = player->GetStateRecord(&length);
  // Built with the length, as the bytes are not known to end in a zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(state), length), "HANDS");
}

TEST_F(ReplayBoardTest, SavingWithoutTheFlagWritesNothingButAnswersThePath) {
  auto* recorder = MakeBoard<CReplayBoard>();
  recorder->BeginRecording();
  recorder->WriteTableRecord();
  recorder->AppendRecord(kCodeA, "x", 1);
  // With 0 the path is still worked out and the stream emptied, but not even the replays folder is
  // made.
  const std::string path = recorder->SaveToFile(0);
  EXPECT_NE(path.find(".vrrep"), std::string::npos);
  EXPECT_TRUE(recorder->Stream().Empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.Root() / "replays"));
}

TEST_F(ReplayBoardTest, TheChooserListsNewestFirstAndOpensTheChoice) {
  WriteFile("replays/1/vemo/a.vrrep", MakeFile(ReplayKind::kOrdinary, kGame));
  // The extension counts in either case, and files are found at different depths below replays.
  // The text file must be left out.
  WriteFile("replays/2/b.VRREP", MakeFile(ReplayKind::kOrdinary, kGame));
  WriteFile("replays/notes.txt", "not a replay");
  // Set an hour back so that the order does not hang on how finely the file system tells two quick
  // writes apart.
  std::filesystem::last_write_time(
      dir_.Path("replays/1/vemo/a.vrrep"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  auto* board = MakeBoard<CReplayBoard>();
  board->ChooseFile();
  CReplayChooser* chooser = board->GetChooser();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->Files().size(), 2u);
  EXPECT_EQ(chooser->Files()[0].name, "b.VRREP");
  EXPECT_EQ(chooser->Files()[1].name, "a.vrrep");
  EXPECT_TRUE(chooser->IsShown());
  chooser->Select(1);
  // Choosing hides the list and loads the selected file into the board that opened it.
  chooser->Choose();
  EXPECT_FALSE(chooser->IsShown());
  EXPECT_TRUE(app_.IsReplayMode());
  EXPECT_EQ(Seen(), AsPlayed(kGame, 0, 1));
}

TEST_F(ReplayBoardTest, TheChooserScrollsPastItsRows) {
  for (int i = 0; i < CReplayChooser::kRows + 2; ++i) {
    // The contents are no replay, which is enough here: the list is made without loading the
    // files.
    WriteFile("replays/f" + std::to_string(10 + i) + ".vrrep", "x");
  }
  auto* board = MakeBoard<CReplayBoard>();
  board->ChooseFile();
  CReplayChooser* chooser = board->GetChooser();
  ASSERT_EQ(chooser->Files().size(), static_cast<size_t>(CReplayChooser::kRows + 2));
  // Two pixels below the top of the last visible row.
  const int last_row_y =
      CReplayChooser::kListTop + (CReplayChooser::kRows - 1) * CReplayChooser::kRowHeight + 2;
  EXPECT_EQ(chooser->RowAt(20, last_row_y), CReplayChooser::kRows - 1);
  // Scrolling stops when the last file is in the last row: rows + 2 files leave a first row of at
  // most 2.
  for (int i = 0; i < 5; ++i) chooser->Scroll(1);  // two files below: at most two rows
  EXPECT_EQ(chooser->GetFirstShown(), 2);
  // RowAt answers the index in the whole list, not on the screen: (kRows - 1) + 2 = kRows + 1. A
  // point outside the rows gives -1.
  EXPECT_EQ(chooser->RowAt(20, last_row_y), CReplayChooser::kRows + 1);
  EXPECT_EQ(chooser->RowAt(20, CReplayChooser::kListTop - 1), -1);
  chooser->Scroll(-5);
  EXPECT_EQ(chooser->GetFirstShown(), 0);
}

}  // namespace

// The board idle, and loaded and sought to the middle with the step back tip shown; the
// chooser over two files. To regenerate after a deliberate change:
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_replay_board_test --gtest_filter=*Golden*
// and look at them (scripts/pam_to_png.py) before committing them.
class ReplayBoardGolden : public ReplayBoardTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so the base setup below is not
    // needed in that case.
    if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
    ReplayBoardTest::SetUp();
    paint_->Clear(0x2E5A3A);
  }
  static std::filesystem::path Golden(const std::string& name) {
    return std::filesystem::path(VEMO_SOURCE_DIR) / "frame/panels/tests/golden" / (name + ".pam");
  }
  void Settle() {
    Run(100);
    // Marks everything for drawing again, so that the image holds the whole scene and not just the
    // last change.
    facade_->InvalidateAll();
    Run();
  }
};

TEST_F(ReplayBoardGolden, IdleAndSoughtBoard) {
  auto* idle = MakeBoard<CReplayBoard>();
  idle->SetPosition(400, 60);
  idle->Redraw();
  auto* board = MakeBoard<CReplayBoard>();
  board->SetPosition(400, 160);
  board->Redraw();
  board->LoadFile(WriteFile("game.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  // Half of 12400 is 6200 ms, so the four records up to 300 ms play. The text shows the time of
  // the last one played, hence 00:00 and not 00:06.
  double value = 0.5;
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&value)));
  // Asks for the tip by message, naming the button it belongs to, so no pointer movement is
  // needed.
  board->SendMessage(
      MakeObjectMessage(board->GetId(), UIMSG_REPLAY_TIP_SHOW, board->GetBackButton()->GetId()));
  Settle();
  EXPECT_EQ(board->ProgressText(), "00:00/00:12");
  EXPECT_TRUE(MatchesGolden(Composed({180, 20, 620, 200}), Golden("replay_board")));
}

TEST_F(ReplayBoardGolden, Chooser) {
  WriteFile("replays/7/vemo/vemo_2024年3月9日7时35分59秒.vrrep",
            MakeFile(ReplayKind::kOrdinary, kGame));
  WriteFile("replays/7/vemo/vemo_2024年3月10日20时1分2秒.vrrep",
            MakeFile(ReplayKind::kOrdinary, kGame));
  auto* board = MakeBoard<CReplayBoard>();
  board->ChooseFile();
  board->GetChooser()->Select(1);
  Settle();
  const int w = CReplayChooser::kWidth, h = CReplayChooser::kHeight;
  // The chooser's rectangle around the centre (400, 300), with 10 pixels of background on each
  // side.
  EXPECT_TRUE(MatchesGolden(
      Composed({400 - w / 2 - 10, 300 - h / 2 - 10, 400 + w / 2 + 10, 300 + h / 2 + 10}),
      Golden("replay_chooser")));
}

namespace {

TEST_F(ReplayBoardTest, TheTableViewMakesOneBoardShownOnlyInReplayMode) {
  auto* view = Make<CGameView>();
  view->CreateReplayBoard();
  // A view makes a board if the room records replays or the app is replaying, and here neither
  // holds.
  EXPECT_EQ(view->GetReplayBoard(), nullptr);  // neither recording nor replaying
  app_.Room().roomFeatures |= ROOMFEAT_REPLAY_RECORD;
  view->CreateReplayBoard();
  CReplayPlayer* board = view->GetReplayBoard();
  ASSERT_NE(dynamic_cast<CReplayBoard*>(board), nullptr);
  // While recording, the board exists to collect records and stays hidden.
  EXPECT_FALSE(board->IsShown());
  EXPECT_EQ(board->GetMaxDelay(), 5000);
  EXPECT_EQ(board->GetZ(), 10000);
  app_.SetReplayMode(1);
  // A second view is needed, because a view keeps the board it has already made.
  auto* watching = Make<CGameView>();
  watching->CreateReplayBoard();
  CReplayPlayer* shown = watching->GetReplayBoard();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->IsShown());
  // A repeated call must keep the board, since another one would lose the loaded replay.
  watching->CreateReplayBoard();  // once
  EXPECT_EQ(watching->GetReplayBoard(), shown);
}

}  // namespace

namespace {

TEST_F(ReplayBoardTest, TheMatchBoardUploadsItsSavedFileAndTheOrdinaryBoardDoesNot) {
  app_.MatchTable().replayWords[kMatchRecordFlagWord] = 1;
  testsupport::FakeFtpServer server;
  // Both boards record and save the same way, so the difference in uploading comes from their
  // classes.
  const auto record = [&](CReplayPlayer* board) {
    board->BeginRecording();
    board->WriteTableRecord();
    board->AppendRecord(kCodeA, "x", 1);
    return board->SaveToFile(1);
  };
  auto* ordinary = MakeBoard<CReplayBoard>();
  record(ordinary);
  // Nothing to join means that no upload was started.
  EXPECT_FALSE(ordinary->Upload().Joinable());

  auto* match = MakeBoard<CMatchReplayBoard>();
  match->SetUploadServer("127.0.0.1:" + std::to_string(server.Port()));
  const std::string path = record(match);
  ASSERT_TRUE(match->Upload().Joinable());
  // The upload runs beside the test. It is joined, and the server waited for, before the server's
  // fields are read.
  match->Upload().Join();
  server.Wait();
  EXPECT_EQ(server.stored_path, GetFileNameLowerExt(path));
  // FTP's image type, which sends the bytes unchanged. In text mode line ends could be altered and
  // the comparison below would fail.
  EXPECT_EQ(server.type, "I");
  size_t length = 0;
  const std::unique_ptr<char[]> saved = LoadFileData(path, &length);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(server.stored_bytes, std::string(saved.get(), length));
}

}  // namespace

namespace {

// A board that keeps the engine's sound flag as it sets it, and the flag at each record.
class MuteWatchBoard : public CReplayBoard {
 public:
  // Keeps the flag in place of the base class's handling, so the test can read it.
  int SetSoundFlag(int muted) override {
    muted_ = muted;
    return 0;
  }
  void ForwardToNotifySink(int code, const void* data, size_t length) override {
    // Noted before the record is passed on, so it is the state in which the record plays.
    mutedAt.push_back(muted_);
    CReplayBoard::ForwardToNotifySink(code, data, length);
  }
  std::vector<int> mutedAt;

 private:
  int muted_ = 0;
};

TEST_F(ReplayBoardTest, SeekingAndSteppingBackPlayMutedAndTurnTheSoundOnAgain) {
  auto* board = MakeBoard<MuteWatchBoard>();
  board->LoadFile(WriteFile("game.vrrep", MakeFile(ReplayKind::kOrdinary, kGame)).c_str());
  for (int i = 0; i < 3; ++i) board->StepForward();
  // One record from the load and three steps, all with the sound on.
  EXPECT_EQ(board->mutedAt, (std::vector<int>{0, 0, 0, 0}));
  board->mutedAt.clear();
  board->StepBack();  // the first three again, from the start
  // From step 4 back to 3, three records play again in a burst, which must be silent.
  EXPECT_EQ(board->mutedAt, (std::vector<int>{1, 1, 1}));
  board->mutedAt.clear();
  double value = 12350.0 / 12400;
  board->SendMessage(
      MakeObjectMessage(board->GetId(), OBJMSG_VALUE_CHANGED, reinterpret_cast<intptr_t>(&value)));
  // From step 3, seeking to 12350 plays the second record of 300 ms and the one at 12300, both
  // muted.
  EXPECT_EQ(board->mutedAt, (std::vector<int>{1, 1}));
  board->mutedAt.clear();
  board->StepForward();
  // The flag must be back at 0 after the seek, or normal playback would stay silent.
  EXPECT_EQ(board->mutedAt, (std::vector<int>{0}));
}

}  // namespace
