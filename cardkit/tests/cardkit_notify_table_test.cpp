// The card table's notification rows on a real view: each code with its effect on a view that
// logs its slots, short bodies and chairs or counts outside their bounds dropped, the gates of
// the boards' refresh and of the looks at a hand, the last-notification record and the
// recorder hand-off.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cardkit/net/card_notify_handler.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/frame_test_app.h"
#include "net/base/ksl_log.h"
#include "platform/fs/path.h"
#include "rules/table_rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Words past a short body's end are left out: short bodies are what some cases send.
Bytes Body(size_t length, std::initializer_list<std::pair<size_t, int32_t>> words = {}) {
  Bytes body(length, 0);
  for (const auto& [offset, value] : words) {
    if (offset + 4 <= length) std::memcpy(body.data() + offset, &value, 4);
  }
  return body;
}

// How often the client's log tells of a dropped body of this code and length.
size_t RefusalsLogged(uint32_t code, size_t length) {
  std::ifstream in(plat::ToFsPath(KslLogFilePath()), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  const std::string line =
      "notification " + std::to_string(code) + ": " + std::to_string(length) + " bytes, ";
  size_t count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    ++count;
  }
  return count;
}

// The view's slots of the notifications, logged with the value they get.
class NotifyView : public kittest::ScriptedTableView {
 public:
  void OnPlayerStarted(int chair) override { Log("OnPlayerStarted", chair); }
  void OnPlayerOffline(int user_id) override { Log("OnPlayerOffline", user_id); }
  void DispatchTableMessage(const void* /*data*/, int length) override {
    Log("DispatchTableMessage", length);
  }
  void RefreshAllBoards() override { calls.push_back("RefreshAllBoards"); }
  void AskViewCardsPermission(const void* data) override { Log("AskViewCards", Word(data, 0)); }
  void ShowViewCardsAnswer(const void* data) override { Log("ShowViewCardsAnswer", Word(data, 0)); }
  void ShowViewedHand(const void* data) override { Log("ShowViewedHand", Word(data, 4)); }
  void OnStageA(const void* /*data*/) override { calls.push_back("OnStageA"); }
  void OnStageB(const void* /*data*/) override { calls.push_back("OnStageB"); }
  void OnPlayStart(const void* /*data*/) override { calls.push_back("OnPlayStart"); }
  void OnForcedThrow(const void* data) override { Log("OnForcedThrow", Word(data, 108)); }
  void OnCardsPlayed(const void* data) override {
    std::memcpy(&played, data, sizeof played);  // a view reads the whole record
    Log("OnCardsPlayed", Word(data, 12));
  }
  void RecordNotification(int code, const void* /*data*/, int /*length*/) override {
    recorded.push_back(code);
  }
  std::vector<int> recorded;
  PlayRecord played{};

 private:
  static int32_t Word(const void* data, size_t offset) {
    int32_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(data) + offset, 4);
    return w;
  }
  void Log(const char* name, int value) {
    calls.push_back(std::string(name) + "(" + std::to_string(value) + ")");
  }
};

class ActedTable : public TestTableData {
 public:
  void MarkChairActed(int chair) override { acted.push_back(chair); }
  std::vector<int> acted;
};

class NotifyApp : public kittest::KitTestApp {
 public:
  CTableData* GetGameData() override { return &table; }
  int IsReplayRecordingEnabled() override { return recording; }
  int IsRejectViewCards() override { return rejectViewCards; }
  int recording = 0;
  int rejectViewCards = 0;
  ActedTable table;
};

// A play record of `count` cards (card ids 0, 1, ...) for the chair, `length` bytes.
Bytes Play(int chair, int count, size_t length) {
  Bytes body = Body(length, {{12, chair}, {108, count}});
  for (int i = 0; i < count && 112 + 4u * i + 4 <= length; ++i) {
    std::memcpy(body.data() + 112 + 4 * i, &i, 4);
  }
  return body;
}

class NotifyTableTest : public WidgetTest {
 protected:
  NotifyTableTest() {
    app_.Table().playerCount = 4;
    app_.SetChairNO(1);
    view_ = Make<NotifyView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    auto* frame = Make<RecordingGameFrame>();
    frame->AttachMainGame(view_);
    app_.frame = frame;
    view_->TakeCalls();
  }

  int Notify(uint32_t code, const Bytes& body) {
    return handler_.OnNotify(code, body.empty() ? nullptr : body.data(), body.size());
  }

  NotifyApp app_;
  NotifyView* view_ = nullptr;
  CCardNotifyHandler handler_;
};

}  // namespace

TEST_F(NotifyTableTest, EachCodeReachesItsSlotAndABadBodyNothing) {
  struct Case {
    uint32_t code;
    Bytes body;
    int handled;
    const char* calls;
    int status;
  };
  const Case cases[] = {
      {201160, Body(16, {{12, 3}}), 1, "OnPlayerStarted(3)", 0},
      {201160, Body(15, {{0, 3}}), 0, "", 0},
      {201160, Body(16, {{12, 4}}), 0, "", 0},
      {201160, Body(16, {{12, -1}}), 0, "", 0},
      {229500, Body(24, {{8, 19840324}, {16, 4}}), 1, "DispatchTableMessage(24)", 0},
      {229500, Body(20), 1, "DispatchTableMessage(20)", 0},
      {229500, Body(19), 0, "", 0},
      {229500, Body(24, {{16, 5}}), 0, "", 0},
      {229500, Body(24, {{16, -1}}), 0, "", 0},
      {211240, Body(4, {{0, 2002}}), 1, "OnPlayerOffline(2002)", 0},
      {211240, Body(3), 0, "", 0},
      {211300, {}, 1, "RefreshAllBoards", 0},
      {229550, Body(4, {{0, 3003}}), 1, "AskViewCards(3003)", 0},
      {229550, Body(3), 0, "", 0},
      {229570, Body(24, {{0, 3003}}), 1, "ShowViewCardsAnswer(3003)", 0},
      {229570, Body(23), 0, "", 0},
      {229580, Body(12, {{4, 1}}), 1, "ShowViewedHand(1)", 0},
      {229580, Body(12 + 4 * 25, {{4, 1}, {8, 25}}), 1, "ShowViewedHand(1)", 0},
      {229580, Body(12 + 4 * 24, {{4, 1}, {8, 25}}), 0, "", 0},
      {229580, Body(12 + 4 * 70, {{4, 1}, {8, 65}}), 0, "", 0},
      {229580, Body(12, {{4, 1}, {8, -1}}), 0, "", 0},
      {229580, Body(12, {{4, 4}}), 0, "", 0},
      {229580, Body(11, {{4, 1}}), 0, "", 0},
      {222160, {}, 1, "OnStageA", 0},
      {225165, {}, 1, "OnStageB", 0},
      {222170, Play(2, 3, 124), 1, "OnCardsPlayed(2)", 0},
      {222170, Play(2, 64, 112 + 4 * 64), 1, "OnCardsPlayed(2)", 0},
      {222170, Play(2, 3, 120), 0, "", 0},
      {222170, Play(2, 0, 112), 0, "", 0},
      {222170, Play(2, 65, 112 + 4 * 65), 0, "", 0},
      {222170, Play(4, 3, 124), 0, "", 0},
      {222170, Play(2, 1, 111), 0, "", 0},
      {222175, Play(0, 2, 120), 1, "OnForcedThrow(2)", 0},
      {222175, Play(0, 2, 116), 0, "", 0},
      {222175, Play(0, 0, 112), 0, "", 0},
      {222175, Play(4, 2, 120), 0, "", 0},
      {222175, Play(-1, 2, 120), 0, "", 0},
      {225166, {}, 1, "OnPlayStart", TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " of " + std::to_string(c.body.size()));
    app_.table.SetStatus(0);
    const size_t logged = RefusalsLogged(c.code, c.body.size());
    EXPECT_EQ(Notify(c.code, c.body), c.handled);
    // A dropped body is logged once with its code and length.
    EXPECT_EQ(RefusalsLogged(c.code, c.body.size()) - logged, c.handled ? 0u : 1u);
    EXPECT_EQ(view_->TakeCalls(), c.calls);
    EXPECT_EQ(app_.table.GetStatus(), c.status);
  }
  // Only the sound start marks its chair in the table data.
  EXPECT_EQ(app_.table.acted, std::vector<int>{3});
}

TEST_F(NotifyTableTest, APlayReachesTheViewAsAWholeRecordWithNoCardsPastItsCount) {
  // Three cards on the wire, the body ending after them.
  EXPECT_EQ(Notify(222170, Play(2, 3, 124)), 1);
  EXPECT_EQ(view_->TakeCalls(), "OnCardsPlayed(2)");
  EXPECT_EQ(view_->played.play.cardCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view_->played.play.cards[i], i);
  for (int i = 3; i < kPlayGroupCards; ++i) EXPECT_EQ(view_->played.play.cards[i], -1) << i;
  // Ids no deck holds (a fuzz input sorted one of INT_MAX as a 510K) arrive as no card.
  Bytes foreign = Play(2, 3, 124);
  for (const auto& [at, id] : {std::pair{112, 0x7FFFFFFF}, {116, 324}, {120, -5}}) {
    std::memcpy(foreign.data() + at, &id, 4);
  }
  const int32_t type510K = 16;
  std::memcpy(foreign.data() + 96, &type510K, 4);
  EXPECT_EQ(Notify(222170, foreign), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view_->played.play.cards[i], -1) << i;
}

TEST_F(NotifyTableTest, OtherCodesGoToThePlatformAndReachNoSlot) {
  EXPECT_EQ(Notify(201210, Body(0)), 0);    // the platform's, too short
  EXPECT_EQ(Notify(222999, Body(400)), 0);  // nobody's
  EXPECT_EQ(Notify(211030, Body(0)), 0);    // the platform's player list, too short
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(NotifyTableTest, TheRefreshAndTheLooksAtAHandHaveTheirGates) {
  app_.SetGameRunning();
  EXPECT_EQ(Notify(211300, {}), 1);
  EXPECT_EQ(view_->TakeCalls(), "");
  app_.ClearGameRunning();

  app_.Seat(2).userId = 3003;
  app_.Seat(2).chair = 2;
  app_.Seat(2).viewFlag = 1;  // this looker-on's own setting refuses
  EXPECT_EQ(Notify(229550, Body(4, {{0, 3003}})), 1);
  app_.Seat(2).viewFlag = 0;
  app_.rejectViewCards = 1;  // the player refuses every ask
  EXPECT_EQ(Notify(229550, Body(4, {{0, 3003}})), 1);
  EXPECT_EQ(view_->TakeCalls(), "");
  app_.rejectViewCards = 0;
  EXPECT_EQ(Notify(229550, Body(4, {{0, 3003}})), 1);
  EXPECT_EQ(view_->TakeCalls(), "AskViewCards(3003)");

  // Another chair's hand is not this client's to see.
  EXPECT_EQ(Notify(229580, Body(12, {{4, 0}})), 1);
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(NotifyTableTest, TheLastRecordKeepsTheTableMessagesCode) {
  struct Case {
    uint32_t code;
    Bytes body;
    int32_t value;
  };
  const Case cases[] = {
      {229500, Body(24, {{8, 19840327}, {16, 4}}), 19840327},
      {229500, Body(11, {{0, 7}}), 0},  // too short to hold a code
      {222170, Body(124, {{8, 19840327}}), 0},
      {211300, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    handler_.RecordLastNotification(c.code, c.body.empty() ? nullptr : c.body.data(),
                                    c.body.size());
    const LastNotification& last = handler_.GetLastNotification();
    EXPECT_EQ(last.code, static_cast<int32_t>(c.code));
    EXPECT_EQ(last.value, c.value);
    EXPECT_EQ(last.length, static_cast<int32_t>(c.body.size()));
  }
}

TEST_F(NotifyTableTest, EveryCodeGoesToTheViewsRecorderOnceOnlyWhileRecording) {
  const uint32_t codes[] = {201160, 211300, 222150, 201210};
  const Bytes started = Body(16, {{12, 1}});
  for (uint32_t code : codes) Notify(code, code == 201160 ? started : Bytes{});
  EXPECT_TRUE(view_->recorded.empty());

  app_.recording = 1;
  for (uint32_t code : codes) Notify(code, code == 201160 ? started : Bytes{});
  EXPECT_EQ(view_->recorded, (std::vector<int>{201160, 211300, 222150, 201210}));

  view_->recorded.clear();
  app_.SetReplayMode(1);
  for (uint32_t code : codes) Notify(code, code == 201160 ? started : Bytes{});
  EXPECT_TRUE(view_->recorded.empty());
}
