// The card-table view's player actions on the engine's fake clock: auto-play's switch-on
// cool-down, its flag that follows only the echoed table messages, the default action of
// each phase run by the clock's auto-play ticks, the play and its failure notices, the result
// box's continue, the last-trick view's end and the answer to a looker-on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "rules/card_model.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Holds the two table answers the tests script by writing the fields directly. current starts at
// -1, which matches no chair, so no seat has the turn until SetClock or a test names one.
class TurnTableData : public TestTableData {
 public:
  int GetCurrentChair() override { return current; }
  void SetCurrentChair(int chair) override { current = chair; }
  int IsGameRunning() override { return running; }
  int current = -1, running = 0;
};

// A connection that keeps the plays it is asked to send.
class PlayConnection : public CCardGameConnection {
 public:
  // The 10 is an arbitrary reply. SendPlayReadsTheSelectionWithTheKitRules expects the same 10
  // back from the view's SendPlay, which shows that the connection's answer is passed through
  // unchanged.
  uint32_t SendPlayCards(std::string& /*text*/, const PlayRecord& record) override {
    plays.push_back(record);
    return 10;
  }
  std::vector<PlayRecord> plays;
};

// Puts the recording connection, the scripted table and the recording panel behind the accessors
// the view asks. panel stays null until the fixture's constructor sets it; the other two are
// members and exist from the start.
class AutoPlayApp : public kittest::KitTestApp {
 public:
  CGameConnection* GetConnection() override { return &plays; }
  PlayConnection plays;
  CTableData* GetGameData() override { return &table; }
  CEntity* GetSubSystem() override { return panel; }
  TurnTableData table;
  RecordingPanel* panel = nullptr;
};

// A board that keeps its last auto-play mark.
class MarkBoard : public kittest::ViewBoard {
 public:
  // The mark is stored before the kit's own drawing runs, and AutoPlayView::Mark reads it back per
  // chair.
  void ShowAutoPlay(int flag) override {
    mark = flag;
    CPlayerBoard::ShowAutoPlay(flag);
  }
  int mark = 0;
};

// The kit's auto-play and clock, with the sends, the hand's selection and the presses logged.
class AutoPlayView : public kittest::ScriptedTableView {
 public:
  // The qualified calls here and below run the kit's own code, whatever ScriptedTableView does
  // under the same name. The methods that only push to calls replace the kit's step and make it
  // visible in the log.
  void ToggleAutoPlay() override { CCardTableView::ToggleAutoPlay(); }
  void CancelAutoPlay() override { CCardTableView::CancelAutoPlay(); }
  void OnClockTick() override {
    // Taken before the kit handles the tick, so it is the time of the tick that raised the cards.
    // The bury test measures the delay of the press from it.
    lastTick = GetTime();
    CCardTableView::OnClockTick();
  }
  void StopClock() override { CCardTableView::StopClock(); }
  // The engine time follows the "@" so that a test can cut off the prefix and compare the number
  // with an earlier time.
  void OnSetBottom() override { calls.push_back("OnSetBottom@" + std::to_string(GetTime())); }
  void OnCallTrumpConfirm() override {
    calls.push_back("OnCallTrumpConfirm(" + std::to_string(callTrumpSuit_) + ")");
  }
  // The payload is decoded only when it is exactly four bytes long, as one chair number; otherwise
  // -1 is logged. Switching auto-play on from chair 1 reads "Send(19840329,1)".
  int SendTableMessage(int kind, const void* data, int length) override {
    int chair = -1;
    if (data != nullptr && length == 4) std::memcpy(&chair, data, 4);
    calls.push_back("Send(" + std::to_string(kind) + "," + std::to_string(chair) + ")");
    return 0;
  }
  void OnPlayCards() override {
    // With kitPlay set, the kit's method runs and ends in the logging SendPlay below. Without it,
    // the log only shows that the throw message reached this handler.
    if (kitPlay) return CCardTableView::OnPlayCards();
    calls.push_back("OnPlayCards");
  }
  void OnResultBoxContinue() override { CCardTableView::OnResultBoxContinue(); }
  void OnViewLastTrick() override { CCardTableView::OnViewLastTrick(); }
  void OnViewLastTrickEnd() override {
    calls.push_back("OnViewLastTrickEnd@" + std::to_string(GetTime()));
  }
  void OnViewScoreCardsEnd() override {
    calls.push_back("OnViewScoreCardsEnd@" + std::to_string(GetTime()));
  }
  void OnViewScoreCards() override { CCardTableView::OnViewScoreCards(); }
  // Copies six 32-bit words, so data must hold at least 24 bytes. As the answer test shows, they
  // are the user, room, table and chair of the answering player, then the asker and the answer.
  void ShowViewCardsAnswer(const void* data) override {
    int32_t w[6];
    std::memcpy(w, data, sizeof w);
    std::string text = "Answer(";
    for (int i = 0; i < 6; ++i) text += (i == 0 ? "" : ",") + std::to_string(w[i]);
    calls.push_back(text + ")");
  }
  // Logs the cards and returns playResult, which lets a test choose the reply that the kit's
  // OnPlayCards has to turn into a notice. Tests of the kit's own SendPlay call it by its
  // qualified name and bypass this one.
  int SendPlay(const int* cards, int count) override {
    std::string text = "SendPlay(";
    for (int i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + std::to_string(cards[i]);
    calls.push_back(text + ")");
    return playResult;
  }
  // With a hand of 33 cards this makes indexes 25 to 32 the ones the bury action raises.
  int GetBottomCardCount() override { return 8; }
  int GetAuxSpriteCount() override { return 12; }
  // Points cards order by their id: enough to see the sort.
  int GetCardOrder(int card, int /*trump_suit*/, int /*level*/) override { return card; }
  // The cast holds because NewPlayerBoard below creates a MarkBoard; changing that override would
  // break it.
  int Mark(int chair) { return static_cast<MarkBoard*>(GetChairBoard(chair))->mark; }
  int CountCards(int chair, int state) override {
    int n = 0;
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      if (GetCard(i)->chair == chair && GetCard(i)->state == state) ++n;
    }
    return n;
  }
  // Gives null when the chair holds no hand card at that index. The play test dereferences the
  // result unchecked, so it may only ask for indexes it has dealt, such as 1 and 3 of five cards.
  CCardSprite* FindHandSpriteByIndex(int chair, int index) override {
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND && s->chair == chair && s->index == index) return s;
    }
    return nullptr;
  }
  // A shown button stands for the call-trump box's confirm button.
  void SetCallTrumpConfirm(CImageButton* button) { callTrumpConfirm_ = button; }
  CPlayerBoard* NewPlayerBoard() override { return new MarkBoard; }
  bool kitPlay = false;
  uint32_t lastTick = 0;
  int playResult = 0;
  // Lists the indexes of the raised hand cards in creation order. It does not look at the chair,
  // so the result describes the own hand only while no other hand is dealt.
  std::string Raised() const {
    std::string text;
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      const CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND && s->raised != 0) {
        text += (text.empty() ? "" : " ") + std::to_string(s->index);
      }
    }
    return text;
  }
};

class AutoPlayTest : public WidgetTest {
 protected:
  static constexpr int kOwn = 1;
  static constexpr int kOn = static_cast<int>(TableMessageCode::kAutoPlayOn);
  static constexpr int kOff = static_cast<int>(TableMessageCode::kAutoPlayOff);

  AutoPlayTest() {
    // Plain images take the place of the card art in four sizes, named by size such as "71x96".
    // The back gets a single colour and the face sheet 54.
    for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      AddSolidImage("牌背面" + size, w, h, {0xFF2040A0});
      AddSolidImage("牌正面" + size, w, h, std::vector<uint32_t>(54, 0xFFF0F0F0));
    }
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(6, 0xFF303030));
    AddSolidImage("digit_Clock", 12, 16, std::vector<uint32_t>(10, 0xFFFFFFFF));
    for (int chair = 0; chair < 4; ++chair) {
      // User ids follow the chairs: 1001 is the own seat and 1002 sits on chair 2. The permission
      // test relies on 1002 being seated and on 4711 matching nobody.
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).chair = chair;
    }
    app_.Table().playerCount = 4;
    app_.SetChairNO(kOwn);
    // GetSubSystem answers null up to this point, so the panel is put in place before the view is
    // made.
    app_.panel = Make<RecordingPanel>();
    view_ = Make<AutoPlayView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    // Drops whatever creating and sizing the view logged, so that a test can compare the whole log
    // with an exact text.
    view_->TakeCalls();
  }

  // The notices since the last call, joined by "|".
  std::string TakeNotices() {
    std::string text;
    for (const std::string& n : app_.panel->notices) text += (text.empty() ? "" : "|") + n;
    app_.panel->notices.clear();
    return text;
  }

  // Auto-play on for the own chair, its turn in the phase, the clock running.
  void OwnTurnOnAutoPlay(int status, int seconds) {
    // The phase is combined with the running bit, as the tests that call DoDefaultAction directly
    // also do. The steps after it must keep their order, because the flag set by the echo does not
    // survive StartClock.
    app_.table.SetStatus(TABLE_STATUS_RUNNING | status);
    view_->OnAutoPlayStarted(kOwn);
    view_->StartClock(-1, -1);
    view_->SetAutoPlay(1);  // StartClock switches the flag off
    view_->SetClock(kOwn, seconds);
    // The switch-on echo above posts a notice of its own; both logs are emptied so that a test
    // sees only what the ticks cause.
    view_->TakeCalls();
    TakeNotices();
  }

  // Runs `ms` on the fake clock in the object module's steps.
  void RunMs(uint32_t ms) {
    // Elapsed time is an unsigned difference from the start, which stays right even if the counter
    // wraps.
    const uint32_t from = view_->GetTime();
    while (view_->GetTime() - from < ms) {
      const uint32_t left = ms - (view_->GetTime() - from);
      // The last step is cut to the time that is left, so the run does not overshoot. The 4999 and
      // 5000 cases of the cool-down test are one millisecond apart and need this.
      Run(left < kStep ? left : kStep);
    }
  }
  // A little past n seconds, so that the n-th tick from here has been delivered.
  void Seconds(int n) { RunMs(static_cast<uint32_t>(n) * 1000 + 50); }

  AutoPlayApp app_;
  AutoPlayView* view_ = nullptr;
};

TEST_F(AutoPlayTest, SwitchOnWaitsFiveSecondsAfterASwitchOff) {
  struct Case {
    uint32_t after;
    const char* calls;
    const char* notice;
  };
  // The notice gives the rest of the 5000 ms rounded up to whole seconds: after 1200 ms, 3800 are
  // left and it says 4; after 4999 ms, 1 is left and it says 1. At exactly 5000 ms the request
  // goes out and there is no notice.
  for (const Case& c : {Case{1200, "", " <z=vr系统通知> #b您还需要4秒才能再次开启托管功能!\r\n"},
                        {4999, "", " <z=vr系统通知> #b您还需要1秒才能再次开启托管功能!\r\n"},
                        {5000, "Send(19840329,1)", ""}}) {
    SCOPED_TRACE(c.after);
    RunMs(100);  // engine time 0 reads as never switched off
    // All cases share one view, so each stop echo also restarts the cool-down for its own case.
    // The notice it posts is dropped on the next line.
    view_->OnAutoPlayStopped(kOwn);
    TakeNotices();
    RunMs(c.after);
    view_->ToggleAutoPlay();
    EXPECT_EQ(view_->TakeCalls(), c.calls);
    EXPECT_EQ(TakeNotices(), c.notice);
    // Still off in the 5000 case too: sending the request does not set the flag, only the echo
    // would.
    EXPECT_EQ(view_->GetAutoPlay(), 0);
  }
}

TEST_F(AutoPlayTest, FlagFollowsOnlyTheEchoOfTheOwnChair) {
  // Never switched off: the first press asks at once; the flag waits for the echo.
  view_->ToggleAutoPlay();
  EXPECT_EQ(view_->TakeCalls(), "Send(19840329,1)");
  EXPECT_EQ(view_->GetAutoPlay(), 0);
  // Another chair's echo marks its board only.
  view_->OnAutoPlayStarted(2);
  EXPECT_EQ(view_->GetAutoPlay(), 0);
  EXPECT_EQ(view_->Mark(2), 1);
  EXPECT_EQ(TakeNotices(), "");
  view_->OnAutoPlayStarted(kOwn);
  EXPECT_EQ(view_->GetAutoPlay(), 1);
  EXPECT_EQ(view_->Mark(kOwn), 1);
  EXPECT_EQ(TakeNotices(), " <m=vr系统通知> #r游戏托管已启动,单击鼠标解除!\r\n");
  // Throw and hint cancel it: a request, the flag still on until the echo.
  view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_THROW));
  // 19840330 is the switch-off code. The order matters: the cancel request leaves before the play
  // handler runs, and that handler is only logged here because kitPlay is false.
  EXPECT_EQ(view_->TakeCalls(), "Send(19840330,1) OnPlayCards");
  EXPECT_EQ(view_->GetAutoPlay(), 1);
  view_->OnAutoPlayStopped(kOwn);
  EXPECT_EQ(view_->GetAutoPlay(), 0);
  EXPECT_EQ(view_->Mark(kOwn), 0);
  EXPECT_EQ(TakeNotices(), " <z=vr系统通知> #b游戏托管已解除!\r\n");
  // Off: cancelling sends nothing.
  view_->CancelAutoPlay();
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(AutoPlayTest, BuryBottomRaisesTheLastCardsAfterTwoTicksAndPressesLater) {
  view_->DealOwnHand(kOwn, 33);
  // Two buttons are needed: the set-bottom button for the action itself, and the throw button
  // because the auto-play ticks wait while it is hidden.
  view_->GetButton(CCardTableView::kSetBottom)->Show();
  view_->GetButton(CCardTableView::kThrow)->Show();
  // Thirty seconds keep the own turn's clock far from running out during the few seconds this test
  // takes.
  OwnTurnOnAutoPlay(TABLE_STATUS_BURY_BOTTOM, 30);
  Seconds(1);
  EXPECT_EQ(view_->TakeCalls(), "");
  EXPECT_EQ(view_->Raised(), "");
  Seconds(1);
  EXPECT_EQ(view_->TakeCalls(), "DeselectAll");
  EXPECT_EQ(view_->Raised(), "25 26 27 28 29 30 31 32");
  const uint32_t raisedAt = view_->lastTick;
  // Covers the 500 ms between raising and pressing, with room for the update at which the delayed
  // group starts.
  RunMs(600);
  const std::string calls = view_->TakeCalls();
  ASSERT_EQ(calls.rfind("OnSetBottom@", 0), 0u) << calls;
  // 12 is the length of "OnSetBottom@". The assertion above has checked that prefix, so stoul
  // starts at the digits.
  const uint32_t pressedAt = static_cast<uint32_t>(std::stoul(calls.substr(12)));
  EXPECT_GE(pressedAt - raisedAt, 500u);
  EXPECT_LE(pressedAt - raisedAt, 500u + 2 * kStep);  // the group starts at the next update
}

TEST_F(AutoPlayTest, DefaultActionActsOnlyOnTheOwnTurnWithItsBoxShown) {
  // The start button is borrowed as the box's confirm button. The default action is called
  // directly here, so neither the clock nor the auto-play flag plays a part.
  CImageButton* confirm = view_->GetButton(CCardTableView::kStart);
  view_->SetCallTrumpConfirm(confirm);
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  app_.table.current = kOwn;
  view_->DoDefaultAction();
  EXPECT_EQ(view_->TakeCalls(), "");  // the box is not shown
  confirm->Show();
  app_.table.current = 2;
  view_->DoDefaultAction();
  EXPECT_EQ(view_->TakeCalls(), "");  // not the own turn
  app_.table.current = kOwn;
  view_->DoDefaultAction();
  EXPECT_EQ(view_->TakeCalls(), "OnCallTrumpConfirm(3)");  // spades
  // Trick play is the game's.
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  // The confirm button is still shown and the turn is still the own one, so the changed phase
  // alone explains the empty log.
  view_->DoDefaultAction();
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(AutoPlayTest, TicksWaitWhileTheThrowButtonIsHidden) {
  view_->DealOwnHand(kOwn, 33);
  view_->GetButton(CCardTableView::kSetBottom)->Show();
  OwnTurnOnAutoPlay(TABLE_STATUS_BURY_BOTTOM, 30);
  // Three ticks pass while the throw button is hidden. They do not count towards the two the
  // action needs: after the button appears, the first tick still does nothing and the second one
  // acts.
  Seconds(3);
  EXPECT_EQ(view_->TakeCalls(), "");
  view_->GetButton(CCardTableView::kThrow)->Show();
  Seconds(1);
  EXPECT_EQ(view_->TakeCalls(), "");
  Seconds(1);
  EXPECT_EQ(view_->TakeCalls(), "DeselectAll");
}

TEST_F(AutoPlayTest, PlaySendsTheRaisedCardsAndNamesTheTwoFailures) {
  view_->kitPlay = true;
  view_->DealOwnHand(kOwn, 5);
  view_->FindHandSpriteByIndex(kOwn, 1)->raised = 1;
  view_->FindHandSpriteByIndex(kOwn, 3)->raised = 1;
  // The expected text is built from the sprites because dealing decides the card ids. The raised
  // cards are sent in the order of their index, 1 before 3.
  const std::string cards = "SendPlay(" +
                            std::to_string(view_->FindHandSpriteByIndex(kOwn, 1)->card) + "," +
                            std::to_string(view_->FindHandSpriteByIndex(kOwn, 3)->card) + ")";
  // A hidden throw button plays nothing.
  view_->OnPlayCards();
  EXPECT_EQ(view_->TakeCalls(), "");
  view_->GetButton(CCardTableView::kThrow)->Show();
  struct Case {
    int result;
    const char* notice;
  };
  // A reply of 0 posts no notice, 10100 says that the play failed and 222075 that the throw failed
  // and a small play is made. 10100 is also what the kit's SendPlay returns when it has nothing to
  // read.
  for (const Case& c : {Case{0, ""},
                        {10100, " <z=vr系统通知> <c=255>出牌 失败<>\r\n"},
                        {222075, " <z=vr系统通知> <c=255>甩牌失败 出小<>\r\n"}}) {
    view_->playResult = c.result;
    view_->OnPlayCards();
    // The selection survives every call, even the one answered with 0, so the three rows log the
    // same cards.
    EXPECT_EQ(view_->TakeCalls(), cards);
    EXPECT_EQ(TakeNotices(), c.notice);
  }
  // A looker-on plays nothing.
  app_.SetLookOn(1);
  view_->OnPlayCards();
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(AutoPlayTest, ContinueWhileAGameRunsDoesNothing) {
  // The button only has to start the next game, so during a running game it must neither clear the
  // table nor start anything.
  app_.table.running = 1;
  view_->OnResultBoxContinue();
  EXPECT_EQ(view_->TakeCalls(), "");
  app_.table.running = 0;
  view_->OnResultBoxContinue();
  EXPECT_EQ(view_->TakeCalls(), "HidePlayButtons OnStartGame");  // the table cleared first
}

TEST_F(AutoPlayTest, LastTrickEndsThreeSecondsLaterAndAnswersGoOutAndShowLocally) {
  const uint32_t from = view_->GetTime();
  view_->OnViewLastTrick();
  RunMs(3100);
  // The point cards' view is ended first, at once.
  const std::string calls = view_->TakeCalls();
  // The end of the last trick comes second in the log, so it is searched for. 19 is the length of
  // "OnViewLastTrickEnd@".
  const size_t end = calls.find("OnViewLastTrickEnd@");
  ASSERT_EQ(calls.rfind("OnViewScoreCardsEnd@", 0), 0u) << calls;
  ASSERT_NE(end, std::string::npos) << calls;
  const uint32_t at = static_cast<uint32_t>(std::stoul(calls.substr(end + 19)));
  EXPECT_GE(at - from, 3000u);
  EXPECT_LE(at - from, 3016u);
  // Called by its qualified name to run the kit's code. 2002 is the asker and the last 1 the
  // answer; the 1 before 2002 in the expected text is the own chair.
  view_->CCardTableView::AnswerViewCards(2002, 1);
  EXPECT_EQ(view_->TakeCalls(), "Answer(" + std::to_string(app_.GetUserID()) + "," +
                                    std::to_string(app_.GetRoomID()) + "," +
                                    std::to_string(app_.GetTableNO()) + ",1,2002,1)");
}

TEST_F(AutoPlayTest, PointCardsOfAChairAreShownInDescendingOrder) {
  const int cards[] = {4, 30, 17, 9};
  view_->AddScoreCards(2, cards, 4);
  view_->AddScoreCard(3, 50);
  // Only chair 2 is sorted. Its cards take indexes 0 to 3 from the highest id down and change to
  // the shown state, while chair 3's single card keeps index 0 and has no "s".
  view_->SortScoreCards(2);
  std::string shown;
  for (int i = 0; i < view_->GetAuxSpriteCount(); ++i) {
    const CCardSprite* s = view_->GetAuxCard(i);
    // An auxiliary slot that was never filled is null or carries a negative card, and is skipped.
    if (s == nullptr || s->card < 0) continue;
    shown += std::to_string(s->chair) + ":" + std::to_string(s->card) + "@" +
             std::to_string(s->index) + "/" + std::to_string(s->rowCount) +
             (s->state == CARD_STATE_SCORE_SHOWN ? "s " : " ");
  }
  EXPECT_EQ(shown, "2:30@0/4s 2:17@1/4s 2:9@2/4s 2:4@3/4s 3:50@0/1 ");
}

TEST_F(AutoPlayTest, OnlyAKnownAskerGetsThePermissionBox) {
  // The first word is the asker's user id. No seat has 4711, so no box opens, and the missing
  // sound is the evidence.
  const int32_t stranger[5] = {4711, 0, 0, 0, 0};
  view_->AskViewCardsPermission(stranger);
  EXPECT_TRUE(view_->sounds.empty());
  const int32_t known[5] = {1002, 0, 0, 0, 0};
  view_->AskViewCardsPermission(known);
  EXPECT_EQ(view_->sounds, std::vector<std::string>{"SndHi"});
}

TEST_F(AutoPlayTest, SendPlayReadsTheSelectionWithTheKitRules) {
  const int single[] = {5};
  EXPECT_EQ(view_->CCardTableView::SendPlay(single, 1), 10);
  ASSERT_EQ(app_.plays.plays.size(), 1u);
  const PlayRecord& sent = app_.plays.plays[0];
  // The turn passes to the chair PrevChair names, so the record's nextChair has to agree with it.
  EXPECT_EQ(sent.nextChair, view_->PrevChair(kOwn));
  EXPECT_EQ(sent.play.cardCount, 1);
  EXPECT_EQ(sent.play.cards[0], 5);
  // Nothing to read: nothing sent.
  EXPECT_EQ(view_->CCardTableView::SendPlay(single, 0), 10100);
  EXPECT_EQ(app_.plays.plays.size(), 1u);
}

TEST_F(AutoPlayTest, PointCardViewShowsTheCardsWorthPointsByChairForFourSeconds) {
  std::vector<int> cards;
  for (int card = 0; card < 13; ++card) cards.push_back(card);
  view_->AddScoreCards(2, cards.data(), static_cast<int>(cards.size()));
  view_->TakeCalls();
  const uint32_t from = view_->GetTime();
  view_->OnViewScoreCards();
  // Mirrors the last-trick view: opening one of the two views ends the other first.
  EXPECT_EQ(view_->TakeCalls().rfind("OnViewLastTrickEnd@", 0), 0u);
  int shown = 0;
  for (int i = 0; i < view_->GetAuxSpriteCount(); ++i) {
    const CCardSprite* s = view_->GetAuxCard(i);
    if (s->card < 0) continue;
    SCOPED_TRACE(s->card);
    // The rules' own score function decides which cards should be visible, so the loop covers both
    // sides: cards with points are shown and the others are hidden.
    const bool points = g_CardFunctions.score(s->card, 0) > 0;
    EXPECT_EQ(s->shown != 0, points);
    if (!points) continue;
    ++shown;
    EXPECT_DOUBLE_EQ(s->GetX(), 100);
    EXPECT_DOUBLE_EQ(s->GetY(), 400);
  }
  EXPECT_EQ(shown, 3);  // a five, a ten and a king among one suit's thirteen
  RunMs(4100);
  const std::string calls = view_->TakeCalls();
  ASSERT_EQ(calls.rfind("OnViewScoreCardsEnd@", 0), 0u) << calls;
  // 20 is the length of "OnViewScoreCardsEnd@". The end is allowed up to two update steps after
  // the 4000 ms.
  const uint32_t at = static_cast<uint32_t>(std::stoul(calls.substr(20)));
  EXPECT_GE(at - from, 4000u);
  EXPECT_LE(at - from, 4000u + 2 * kStep);
}

}  // namespace
