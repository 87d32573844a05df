// The card-table view around a round's start and end: the chat header of a knockout round, the
// advert bar's ranking refresh, the match's information box, the hands a replay brings into
// the play phase, the result box's continue button and a start that fails on this side or at
// the server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/request_codes.h"
#include "frame/panels/advert_bar.h"
#include "frame/tests/support/frame_test_app.h"
#include "rules/table_rules.h"

namespace {

class RoundTableData : public TestTableData {
 public:
  int IsGameRunning() override { return running; }
  int running = 0;
};

// A connection whose start the server refuses with a text.
class RefusingConnection : public CCardGameConnection {
 public:
  int StartGame(std::string& text) override {
    text = "refused";
    NoteReply(0, RSP_TEXT);
    return 0;
  }
};

class RoundApp : public kittest::KitTestApp {
 public:
  CTableData* GetGameData() override { return &table; }
  CEntity* GetSubSystem() override { return panel; }
  int IsMatchMode() override { return match; }
  CGameConnection* GetConnection() override {
    return refuse ? static_cast<CGameConnection*>(&refusing) : &connection;
  }
  RoundTableData table;
  RecordingPanel* panel = nullptr;
  RefusingConnection refusing;
  int match = 0;
  bool refuse = false;
};

// An advert bar that only notes the page items it is asked to click.
class ClickBar : public CAdvertBar {
 public:
  int OnCreate() override { return CUIObject::OnCreate(); }
  void ClickPageItem(const char* text) override { clicks.push_back(text); }
  std::vector<std::string> clicks;
};

class RoundView : public kittest::ScriptedTableView {
 public:
  void OnPlayPhase() override { CCardTableView::OnPlayPhase(); }
  void OnStartGame() override { CCardTableView::OnStartGame(); }
  void OnCheckResult() override { CCardTableView::OnCheckResult(); }
  void CheckHandSync(int chair, const int* cards, int count) override {
    std::string text = "Sync(" + std::to_string(chair);
    for (int i = 0; i < count; ++i) text += "," + std::to_string(cards[i]);
    calls.push_back(text + ")");
  }
  void SortHand(int mode) override { calls.push_back("SortHand(" + std::to_string(mode) + ")"); }
  const uint8_t* GetReplayHands(size_t* length) override {
    *length = hands.size();
    return hands.empty() ? nullptr : hands.data();
  }
  CCanvas* MatchBox() const { return matchInfoBox_; }
  CCanvas* InfoPanel() const { return infoPanel_; }
  std::vector<uint8_t> hands;
};

class RoundStartTest : public WidgetTest {
 protected:
  static constexpr int kBoxW = 240, kBoxH = 120;

  RoundStartTest() {
    AddSolidImage("比赛信息框", kBoxW, kBoxH, {0xFF204060});
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).chair = chair;
    }
    app_.Table().playerCount = 4;
    app_.SetChairNO(1);
    app_.panel = Make<RecordingPanel>();
    view_ = Make<RoundView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    view_->TakeCalls();
  }

  std::string TakeNotices() {
    std::string text;
    for (const std::string& n : app_.panel->notices) text += (text.empty() ? "" : "|") + n;
    app_.panel->notices.clear();
    return text;
  }

  // The match table header's washout round and its two texts.
  void SetMatchHeader(int round, const char* format, const char* about) {
    MatchTableHeader& header = app_.MatchTable();
    header.reserved16[0] = round;
    std::strncpy(header.replayText1, format, sizeof header.replayText1);
    std::strncpy(header.replayText2, about, sizeof header.replayText2);
  }

  // Pixels of the match box's title band (above the first line of the other formats) that
  // differ from the box image's, read at a corner no text reaches.
  int TitleInk() const {
    CCanvas* box = view_->MatchBox();
    const uint32_t plain = box->GetPixel(2, 2);
    int ink = 0;
    for (int y = 12; y < 29; ++y) {
      for (int x = 0; x < kBoxW; ++x) {
        if (box->GetPixel(x, y) != plain) ++ink;
      }
    }
    return ink;
  }

  RoundApp app_;
  RoundView* view_ = nullptr;
};

TEST_F(RoundStartTest, HeaderNamesTheKnockoutRoundInChineseOrTheTableAndGame) {
  struct Case {
    int match, round, replay;
    std::string notices;
  };
  const std::string tableLine = "\r\n<c=16711680><size=16><第" + std::to_string(app_.GetTableNO()) +
                                "桌,第" + std::to_string(app_.table.GetGameNumber()) + "局>\r\n";
  const Case cases[] = {
      {1, 3, 0, " <c=255><size=16>淘汰赛第三轮\r\n"},
      {1, 12, 0, " <c=255><size=16>淘汰赛第十二轮\r\n"},
      {1, 0, 0, tableLine + "|"},  // a match outside the knockout rounds
      {0, 3, 0, tableLine + "|"},  // a round number outside a match means nothing
      {1, 3, 1, ""},               // a replay writes no header
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.match) + "/" + std::to_string(c.round));
    app_.match = c.match;
    app_.SetReplayMode(c.replay);
    SetMatchHeader(c.round, "", "");
    view_->OnRoundStart();
    const std::string notices = TakeNotices();
    if (c.notices.empty()) {
      EXPECT_EQ(notices, "");
    } else {
      EXPECT_EQ(notices.substr(0, c.notices.size()), c.notices);
    }
  }
}

TEST_F(RoundStartTest, TheAdvertBarRefreshesItsRankingOnlyWithAnAdvertPage) {
  view_->OnRoundStart();  // no advert bar: nothing to click
  auto* bar = Make<ClickBar>();
  bar->SetName("AdvertBar");
  view_->OnRoundStart();
  EXPECT_TRUE(bar->clicks.empty());
  app_.SetAdvertPage("<html></html>");
  view_->OnRoundStart();
  EXPECT_EQ(bar->clicks, std::vector<std::string>{"刷新排名"});
}

TEST_F(RoundStartTest, MatchBoxTakesThePanelsPlaceForAPlayerOfTheMatch) {
  app_.match = 1;
  SetMatchHeader(2, "定局淘汰", "<b>x</b>");
  view_->OnRoundStart();
  EXPECT_EQ(view_->MatchBox(), nullptr) << "not a player of the match";
  EXPECT_EQ(view_->InfoPanel(), nullptr);

  app_.SetUserID(1001);
  app_.MatchSeat(0).userId = 1001;
  view_->OnRoundStart();
  CCanvas* box = view_->MatchBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(view_->InfoPanel(), nullptr);
  EXPECT_EQ(static_cast<int>(box->GetWidth()), kBoxW);
  EXPECT_EQ(static_cast<int>(box->GetHeight()), kBoxH);
  EXPECT_DOUBLE_EQ(box->GetX(), kBoxW / 2.0);  // its corner at the view's, no margin
  EXPECT_DOUBLE_EQ(box->GetY(), kBoxH / 2.0);
  EXPECT_TRUE(box->IsShown());
  EXPECT_DOUBLE_EQ(box->GetAlpha(), 0.0);
  for (int step = 0; step < 20; ++step) Run(kStep);
  EXPECT_NEAR(box->GetAlpha(), 1.0, 1e-9);
  // The fixed-round format titles the box with the game; others leave the title empty.
  const int fixedInk = TitleInk();
  EXPECT_GT(fixedInk, 0);
  SetMatchHeader(2, "积分赛", "");
  view_->DrawMatchInfoBox();
  EXPECT_EQ(view_->MatchBox(), box) << "made once";
  EXPECT_EQ(TitleInk(), 0);
  // The table's clearing hides it with the panel.
  view_->ClearTable();
  EXPECT_FALSE(box->IsShown());
}

TEST_F(RoundStartTest, ReplayHandsReachEveryChairBeforeThePlayPhase) {
  const int perChair = app_.GetHandCardCount();
  std::vector<int32_t> words;
  for (int chair = 0; chair < 4; ++chair) {
    for (int i = 0; i < perChair; ++i) words.push_back(i < 2 ? chair * 10 + i : -1);
  }
  view_->hands.resize(words.size() * 4);
  std::memcpy(view_->hands.data(), words.data(), view_->hands.size());
  const auto syncOf = [&](int chair) {
    std::string text = "Sync(" + std::to_string(chair);
    for (int i = 0; i < perChair; ++i) text += "," + std::to_string(i < 2 ? chair * 10 + i : -1);
    return text + ")";
  };
  // Outside replay mode the record is not read.
  view_->OnPlayPhase();
  EXPECT_EQ(view_->TakeCalls().find("Sync("), std::string::npos);

  app_.SetReplayMode(1);
  view_->OnPlayPhase();
  std::string calls = view_->TakeCalls();
  EXPECT_EQ(
      calls.rfind(syncOf(0) + " " + syncOf(1) + " " + syncOf(2) + " " + syncOf(3) + " SortHand(1)",
                  0),
      0u)
      << calls.substr(0, 80);
  // A record cut inside the third chair's array syncs the two it holds whole.
  view_->hands.resize(static_cast<size_t>(perChair) * 4 * 2 + 12);
  view_->OnPlayPhase();
  calls = view_->TakeCalls();
  EXPECT_EQ(calls.rfind(syncOf(0) + " " + syncOf(1) + " SortHand(1)", 0), 0u)
      << calls.substr(0, 80);
}

TEST_F(RoundStartTest, ResultBoxContinueIsEnabledOnlyBetweenGames) {
  auto* box = Make<CEntity>();
  box->SetName("游戏结果框");
  AddSolidImage("btn_Next", 40, 20, {0xFF808080, 0xFF909090, 0xFFA0A0A0, 0xFF707070});
  auto* next = Make<CImageButton>();
  next->Create(Image("btn_Next"), nullptr, 0, 0);
  view_->SetResultBoxContinueButton(next);
  for (int running : {1, 0}) {
    SCOPED_TRACE(running);
    app_.table.running = running;
    box->Hide();
    view_->OnCheckResult();
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(next->GetBody()->IsInputEnabled() != 0, running == 0);
    view_->OnCheckResult();  // shown: hidden again, the button as it was
    EXPECT_FALSE(box->IsShown());
  }
}

TEST_F(RoundStartTest, AFailureOnThisSideIsNotTheServersRefusal) {
  struct Case {
    uint32_t code;
    bool local;
  };
  for (const Case& c : {Case{RSP_LOCAL_TIMEOUT, true},
                        {RSP_LOCAL_NOT_CONNECTED, true},
                        {RSP_SEND_FAILED, true},
                        {RSP_TEXT, false},
                        {0, false},
                        {5, false}}) {
    EXPECT_EQ(IsLocalFailure(c.code), c.local) << c.code;
  }
  // The connection notes what its last request came back with.
  std::string text;
  EXPECT_EQ(app_.connection.StartGame(text), 0);
  EXPECT_EQ(app_.connection.GetLastReplyCode(), RSP_LOCAL_NOT_CONNECTED);
}

TEST_F(RoundStartTest, AFailedStartShowsTheTextAndKeepsTheStartButton) {
  auto* frame = Make<RecordingGameFrame>();
  app_.frame = frame;
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    app_.refuse = refuse;
    frame->calls.clear();
    view_->OnStartGame();
    ASSERT_EQ(frame->calls.size(), 1u);
    EXPECT_EQ(
        frame->calls[0].rfind(refuse ? "ShowMessageBox(refused," : "ShowMessageBox(与服务器", 0),
        0u)
        << frame->calls[0];
    EXPECT_TRUE(view_->GetButton(CCardTableView::kStart)->IsShown());
    EXPECT_EQ(app_.refusing.GetLastReplyCode(), refuse ? RSP_TEXT : 0u);
  }
}

}  // namespace
