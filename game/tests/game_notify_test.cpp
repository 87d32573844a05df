// The game's dispatcher: what each of its codes writes into the table data and which view
// entry it calls, the records it refuses, the kit's handling it replaces, the text of a
// forced exit and the recorder hand-off.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cardkit/view/card_table_view.h"
#include "frame/panels/sub_system.h"
#include "game/net/vemo_codes.h"
#include "game/tests/support/game_test_app.h"
#include "net/base/ksl_log.h"
#include "platform/fs/path.h"

namespace {

using gametest::GameTestApp;
using gametest::RecordingTableView;

using Bytes = std::vector<uint8_t>;

// Copies the record's memory as it stands, so the bytes follow the struct's own layout and
// padding. Record must be trivially copyable.
template <typename Record>
Bytes BytesOf(const Record& record) {
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

Bytes Zeros(size_t size) { return Bytes(size, 0); }

// Writes the four bytes through memcpy, so `at` is a byte offset that need not be aligned. Nothing
// checks the range: at + 4 must not exceed the size of the buffer.
void Put(Bytes& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Reads the whole log file afresh on each call, so a search in the result also covers lines that
// earlier notifications left there.
std::string ClientLog() {
  std::ifstream in(plat::ToFsPath(KslLogFilePath()), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A dispatcher whose recorder end counts what it is offered.
class OfferCountingHandler : public CVemoNotifyHandler {
 public:
  std::vector<uint32_t> offered;

 protected:
  // Does not call the base, so an offer is noted and goes no further.
  void RecordNotification(uint32_t code, const void*, size_t) override { offered.push_back(code); }
};

class RecordingApp : public GameTestApp {
 public:
  // Recording stays on by default, which leaves replay mode as the only switch the recorder test
  // changes.
  int IsReplayRecordingEnabled() override { return recording; }
  int recording = 1;
};

// The app, the frame scene and the recording view live together for one test. The app holds plain
// pointers to the other two, so a test that points it at a local view or panel has to put the
// pointer back before that local ends.
class GameNotifyTest : public ::testing::Test {
 protected:
  GameNotifyTest() {
    app_.frame = scene_.frame;
    app_.view = &view_;
    app_.SetChairNO(1);
  }
  int Notify(uint32_t code, const Bytes& body) {
    return app_.GetNotifyHandler()->OnNotify(code, body.data(), body.size());
  }
  CVemoTableData& data() { return app_.TableData(); }

  GameTestApp app_;
  FrameScene scene_;
  RecordingTableView view_;
};

// Unused card places hold -1. CallMade(2, 2, 1) gives the cards 26, 27, -1, -1, since each suit
// starts at a multiple of 26.
Bytes CallMade(int chair, int count, int suit) {
  CallRecord call{};
  call.chair = chair;
  call.cardCount = count;
  call.trumpSuit = suit;
  for (int i = 0; i < 4; ++i) call.cards[i] = i < count ? 26 * suit + i : -1;
  return BytesOf(call);
}

// The dealt and buried cards get separate ranges, 90 to 97 and 20 to 27, so a test can tell from
// one card which list the dispatcher took. The record fills the front of the 144 bytes and the
// rest stays zero.
Bytes PlayStart(int banker, int count) {
  PlayStartBlock record{};
  record.banker = banker;
  record.bottomCount = count;
  for (int i = 0; i < 8; ++i) {
    record.dealt[i] = 90 + i;
    record.buried[i] = 20 + i;
  }
  Bytes bytes(144, 0);  // as the server sends it
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// The chair sits at byte 12, the count at 108 and the cards from 112 on, four bytes each. Three
// cards therefore make 112 + 12 = 124 bytes, the length the view entry reports.
Bytes Played(int chair, int count) {
  Bytes bytes = Zeros(112 + 4 * count);
  Put(bytes, 12, chair);
  Put(bytes, 108, count);
  for (int i = 0; i < count; ++i) Put(bytes, 112 + 4 * i, 40 + i);
  return bytes;
}

// The cases run in order on one app and build on each other. 201160 marks chair 3 as acted and
// 211040 has to clear it; 211160 sets the status 0x21 that 222156 must leave alone. Moving a row
// can break a later check.
TEST_F(GameNotifyTest, EachCodeWritesTheTableDataAndCallsItsViewEntryOnce) {
  StartBlock start{};
  start.gameNumber = 5;
  start.ruleOptions = 0x10020;
  TableStateBlock state;
  ResetTableStateBlock(&state);
  state.head.gameNumber = 6;
  state.head.status = 0x21;
  ResultBlock result{};
  result.nextBanker = 2;
  Bytes started = Zeros(16);
  Put(started, 12, 3);
  Bytes offline = Zeros(4);
  Put(offline, 0, 1234);
  // A table message has a 20-byte head with the payload length at byte 16, so a length of 4
  // exactly fills these 24 bytes.
  Bytes message = Zeros(24);
  Put(message, 16, 4);
  struct Case {
    uint32_t code;
    Bytes body;
    std::vector<std::string> view;
    std::function<void()> check;
  } cases[] = {
      {201160, started, {"OnPlayerStarted(3)"}, [&] { EXPECT_EQ(data().IsChairActed(3), 1); }},
      {211040,
       BytesOf(start),
       {"OnRoundStart()"},
       [&] {
         EXPECT_EQ(data().GetGameNumber(), 5);
         EXPECT_EQ(data().IsChairActed(3), 0);
         EXPECT_EQ(app_.IsGameRunning(), 1);
         EXPECT_EQ(app_.GetRuleOptions(), 0x10020);
       }},
      {211160,
       BytesOf(state),
       {"ResetRound()", "OnTableState()"},
       [&] { EXPECT_EQ(std::memcmp(&data().GetTableState(), &state, sizeof state), 0); }},
      {222185,
       CallMade(2, 2, 1),
       {"ShowTrumpCall(68)"},
       [&] {
         EXPECT_EQ(data().GetStrongestCaller(), 2);
         EXPECT_EQ(data().GetTrumpSuit(), 1);
       }},
      {222156,
       Zeros(412),
       {"ShowTrumpFixed(412)"},
       [&] { EXPECT_EQ(data().GetStatus(), 0x21) << "the kit's status change does not run"; }},
      {222091, Zeros(180), {"ShowCardsReturned(180)"}, nullptr},
      {222093, Zeros(176), {"ShowTribute(176)"}, nullptr},
      {222096, Zeros(176), {"ShowReturnTribute(176)"}, nullptr},
      {225166,
       PlayStart(1, 8),
       {"OnPlayStart()"},
       [&] {
         EXPECT_EQ(data().GetStatus(), 0x101);
         EXPECT_EQ(data().GetBanker(), 1);
         // 20 is the first buried card; the first dealt one would be 90.
         EXPECT_EQ(data().GetTableState().head.bottom[0], 20);
       }},
      {222170, Played(0, 3), {"OnCardsPlayed(124)"}, nullptr},
      {211240, offline, {"OnPlayerOffline(1234)"}, nullptr},
      {229500, message, {}, nullptr},
      {211080,
       BytesOf(result),
       {"OnGameEnd()"},
       [&] {
         EXPECT_EQ(data().GetStatus(), 2);
         EXPECT_EQ(data().GetResultBlock().nextBanker, 2);
         EXPECT_EQ(app_.IsGameRunning(), 0);
       }},
      {19840347, Zeros(128), {"OnLotteryResult(128)"}, nullptr},
      {19840348, Zeros(20), {"OnLotteryState(20)"}, nullptr},
      {19840349, Zeros(5388), {"OnLotteryWinners(5388)"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared for each case, so the comparison below fails on a missing, repeated or extra view
    // call.
    view_.calls.clear();
    EXPECT_EQ(Notify(c.code, c.body), 1);
    EXPECT_EQ(view_.calls, c.view);
    if (c.check) c.check();
  }
}

TEST_F(GameNotifyTest, UnsoundRecordsAreLoggedAndChangeNothing) {
  // Takes the bytes by value and returns the altered copy, so each row spoils one field of an
  // otherwise sound record.
  const auto with = [](Bytes bytes, size_t at, int32_t value) {
    Put(bytes, at, value);
    return bytes;
  };
  struct Case {
    uint32_t code;
    Bytes body;
    // A part of the expected log line, enough to show which check refused the record.
    const char* logged;
  } cases[] = {
      {211040, Zeros(411), "notification 211040: 411 bytes, 412 needed"},
      {211080, Zeros(1123), "notification 211080: 1123 bytes, 1124 needed"},
      {211160, Zeros(8107), "notification 211160: 8107 bytes, 8108 needed"},
      {222185, Zeros(67), "notification 222185: 67 bytes, 68 needed"},
      {222156, Zeros(411), "notification 222156: 411 bytes, 412 needed"},
      {222091, Zeros(179), "notification 222091: 179 bytes, 180 needed"},
      {222093, Zeros(175), "notification 222093: 175 bytes, 176 needed"},
      {222096, Zeros(175), "notification 222096: 175 bytes, 176 needed"},
      {225166, Zeros(71), "notification 225166: 71 bytes, 72 needed"},
      {222170, Zeros(115), "notification 222170: 115 bytes, 116 needed"},
      {201160, with(Zeros(16), 12, 4), "notification 201160 (16 bytes): chair outside 0..3"},
      {222185, CallMade(-1, 1, 0), "notification 222185 (68 bytes): chair outside 0..3"},
      {222185, with(CallMade(0, 1, 0), 48, 5), "(68 bytes): count beyond its field"},
      {222185, with(CallMade(0, 1, 0), 32, 108), "(68 bytes): card id outside 0..107"},
      {225166, with(PlayStart(0, 8), 44, -2), "(144 bytes): card id outside 0..107"},
      {225166, with(PlayStart(0, 8), 0, 7), "(144 bytes): chair outside 0..3"},
      {222170, with(Played(0, 3), 108, 0), "(124 bytes): count outside 1..64"},
      {222170, with(Played(0, 3), 108, 4), "(124 bytes): fewer cards than its count"},
      {222170, with(Played(0, 3), 120, 200), "(124 bytes): card id outside 0..107"},
      {222093, with(Zeros(176), 20, 5), "(176 bytes): count beyond its field"},
      {222091, with(Zeros(180), 20, 9), "(180 bytes): chair outside 0..3"},
      {229500, with(Zeros(24), 16, 5), "(24 bytes): payload beyond the record"},
  };
  // A status other than the reset one makes a refused record that still writes the status show up
  // in the comparison after the loop.
  data().SetStatus(0x41);
  const TableStateBlock before = data().GetTableState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_EQ(Notify(c.code, c.body), 0);
    EXPECT_NE(ClientLog().find(c.logged), std::string::npos);
  }
  // The calls are not cleared between cases, so this covers every refused record at once.
  EXPECT_TRUE(view_.calls.empty());
  EXPECT_EQ(std::memcmp(&data().GetTableState(), &before, sizeof before), 0);
  EXPECT_EQ(app_.IsGameRunning(), 0);
}

// Seven bottom cards are not a refusal: the answer is still 1 and the status is written. The
// banker stays 3 instead of becoming 0, because the count is examined before the banker is stored.
TEST_F(GameNotifyTest, PlayStartSetsTheStatusBeforeTheBottomIsExamined) {
  data().SetStatus(0x41);
  data().SetBanker(3);
  EXPECT_EQ(Notify(225166, PlayStart(0, 7)), 1);
  EXPECT_EQ(data().GetStatus(), 0x101);
  EXPECT_EQ(data().GetBanker(), 3) << "the box, no bottom";
  // Stops here on an empty list, since back() below needs at least one call.
  ASSERT_FALSE(scene_.frame->calls.empty());
  EXPECT_EQ(scene_.frame->calls.back(), "ShowMessageBox(底牌张数错误！,0,0,)");
}

TEST_F(GameNotifyTest, WithoutTheViewOnlyTheTableDataChanges) {
  app_.view = nullptr;
  EXPECT_EQ(Notify(222185, CallMade(3, 1, 2)), 1);
  EXPECT_EQ(data().GetStrongestCaller(), 3);
  EXPECT_EQ(Notify(225166, PlayStart(1, 8)), 1);
  EXPECT_EQ(data().GetStatus(), 0x101);
  EXPECT_TRUE(view_.calls.empty());
}

TEST_F(GameNotifyTest, TheTableMessageGoesWholeToTheCardTableView) {
  struct View : CCardTableView {
    void DispatchTableMessage(const void* data, int length) override {
      // Copies the bytes, so the comparison does not depend on the pointer after the call returns.
      seen.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    }
    Bytes seen;
  } table;
  Bytes message = Zeros(28);
  Put(message, 8, 77);
  // 20 bytes of head and 8 of payload fill the 28 bytes exactly; the 9 set further down would need
  // 29.
  Put(message, 16, 8);
  app_.view = &table;
  EXPECT_EQ(Notify(229500, message), 1);
  EXPECT_EQ(table.seen, message);
  table.seen.clear();
  Put(message, 16, 9);
  EXPECT_EQ(Notify(229500, message), 0) << "refused: payload beyond the record";
  EXPECT_TRUE(table.seen.empty());
  // `table` ends with this test body while the app lives on in the fixture.
  app_.view = &view_;
}

TEST_F(GameNotifyTest, TheTableStateArrangesTheSidePanelOutsideMatches) {
  struct Panel : CSubSystem {
    void ArrangeTable() override { calls.push_back("ArrangeTable"); }
    // Noted as well, so that the exact comparison below also proves that no countdown was started.
    void StartMatchCountdown() override { calls.push_back("StartMatchCountdown"); }
    std::vector<std::string> calls;
  } panel;
  app_.subSystem = &panel;
  TableStateBlock state;
  ResetTableStateBlock(&state);
  EXPECT_EQ(Notify(211160, BytesOf(state)), 1);
  EXPECT_EQ(panel.calls, std::vector<std::string>{"ArrangeTable"});
  // The panel is a local of this test and must not stay in the app.
  app_.subSystem = nullptr;
}

TEST_F(GameNotifyTest, AForcedExitShowsWhatWasDeducted) {
  std::strcpy(app_.Seat(2).name, "老王");
  struct Case {
    int32_t forced;
    const char* text;
  } cases[] = {
      {1, "ShowSessionEndBox(老王 已经强行退出，游戏结束。(扣除300两,20分),10,48,lmf抱歉)"},
      {0, "ShowSessionEndBox(老王 已经离开，游戏结束。,10,48,lmf抱歉)"},
  };
  for (const Case& c : cases) {
    // The first case leaves the flag at 1, which would let the second pass without setting it.
    app_.SetGameAborted(0);
    scene_.frame->calls.clear();
    Bytes body = Zeros(28);
    Put(body, 4, 2);
    Put(body, 8, c.forced);
    // Both amounts arrive negative and are shown without the sign: -20 here becomes 20分 and -300
    // below becomes 300两. The unforced case carries the same amounts, but its text leaves them
    // out.
    Put(body, 20, -20);
    Put(body, 24, -300);
    EXPECT_EQ(Notify(211000, body), 1);
    EXPECT_EQ(app_.IsGameAborted(), 1);
    ASSERT_FALSE(scene_.frame->calls.empty());
    EXPECT_EQ(scene_.frame->calls.back(), c.text);
  }
}

TEST_F(GameNotifyTest, EveryCodeIsOfferedToTheRecorderOnceAndNeverInReplayMode) {
  // The handler below is handed no app, yet the replay mode set on this one decides whether it
  // offers anything.
  RecordingApp app;
  app.view = &view_;
  OfferCountingHandler handler;
  const Bytes call = CallMade(0, 1, 0);
  const Bytes reset = Zeros(0);
  handler.OnNotify(222185, call.data(), call.size());    // the game's
  handler.OnNotify(211300, nullptr, 0);                  // the kit's
  handler.OnNotify(201210, reset.data(), reset.size());  // the platform's, dropped
  // The dropped code is in the list too, so the offer does not depend on whether a code is
  // handled.
  EXPECT_EQ(handler.offered, (std::vector<uint32_t>{222185, 211300, 201210}));
  EXPECT_EQ(view_.calls, std::vector<std::string>{"ShowTrumpCall(68)"});
  handler.offered.clear();
  // Recording is still enabled here, so replay mode alone has to stop the offers.
  app.SetReplayMode(1);
  handler.OnNotify(222185, call.data(), call.size());
  handler.OnNotify(211300, nullptr, 0);
  EXPECT_TRUE(handler.offered.empty());
}

}  // namespace
