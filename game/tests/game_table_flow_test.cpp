// The game's table view's table buttons and its flow around a game, on a real engine with the
// null window backend and the fake clock: which buttons a seated player, a spectator and a
// replay see, where the throw, hint and start buttons stand, the clock's hurry voice and
// time-out messages, the round's chat header, a player dropping off, a start's chat line and
// the deal's trick points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "cardkit/net/card_requests.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/app/platform_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "game/board/vemo_player_board.h"
#include "game/skin_names.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "rules/card_model.h"
#include "rules/table_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Kept as plain integers, because the view's log of sent messages holds the bare kind numbers.
constexpr int kTimeout = static_cast<int>(TableMessageCode::kTimeout);
constexpr int kBackOnline = static_cast<int>(TableMessageCode::kBackOnline);
constexpr int kOwnChair = 1;

// Turns match mode and the hint option into fields, so that a case can switch them between two
// calls on the same view.
class FlowApp : public gametest::GameTestApp {
 public:
  int IsMatchMode() override { return match; }
  int GetHaveRemindBtn() override { return remind; }
  int match = 0;
  int remind = 0;
};

// The view with its sounds, table messages, default actions and shuffles logged.
class FlowView : public CVemoTableView {
 public:
  // Keeps the name alone and reports success without playing; the voice test reads the log's
  // growth to see which tick spoke.
  uint32_t PlaySound(const char* name, int, const ObjectMessage*) override {
    sounds.push_back(name);
    return 1;
  }
  // Nothing leaves the view here. The kind is kept and the payload dropped, so tests can check
  // which messages were sent and in what order, but not their contents.
  int SendTableMessage(int kind, const void*, int) override {
    sent.push_back(kind);
    return 0;
  }
  void DoDefaultAction() override { ++defaultActions; }
  void StartShuffle() override { ++shuffles; }
  // Empty, so that tests of the throw button see only whether it is shown and where it stands.
  void UpdateThrowButton() override {}
  void CollectPlayedCards(int) override {}

  std::vector<std::string> sounds;
  std::vector<int> sent;
  int defaultActions = 0;
  int shuffles = 0;
};

// ShownTableButtons walks this list in order, so the expected strings of the cases must name the
// buttons in the same order.
constexpr const char* kTableButtons[] = {"btn_CheckResult", "btn_KanDi",    "btn_LastThrow",
                                         "btn_KanFen",      "btn_3",        "btn_abt",
                                         "btn_5TK",         "btn_AutoPlay", "btn_AskCardView"};

class GameTableFlowTest : public WidgetTest {
 protected:
  // The images are added before the view is made. Their sizes enter the expected positions: 80
  // pixel wide buttons set 82 apart leave a gap of 2, and the start button's height of 30 goes
  // into the slogan's offset.
  GameTableFlowTest() {
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(6, 0xFF303030));
    const std::vector<uint32_t> states = {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080};
    for (const char* b : {"btn_StartGame", "btnThrow", "btnRemind", "btn_AutoPlay",
                          "btn_CheckResult", "btn_AskCardView"}) {
      AddSolidImage(b, 80, 30, states);
    }
    for (const char* b : {"btn_KanDi", "btn_LastThrow", "btn_KanFen"}) {
      AddSolidImage(b, 40, 34, states);
    }
    for (const char* b : {"btn_3", "btn_abt", "btn_5TK"}) AddSolidImage(b, 52, 26, states);
    AddSolidImage("slogan", 300, 28, {0xFF604020});
    // Users 1000 to 1003 sit on chairs 0 to 3, so a test can name a chair by its user: 1003 is
    // chair 3, and 4711 is nobody at the table.
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).chair = chair;
    }
    app_.SetChairNO(kOwnChair);
    app_.Table().playerCount = 4;
    // The chat lines that the view writes end up in this panel's notices, which TakeNotices reads.
    panel_ = Make<RecordingPanel>();
    app_.subSystem = panel_;
    view_ = Make<FlowView>();
    app_.view = view_;
    view_->SetRect({0, 0, 1280, 800});
  }
  // The app is a member and goes after this body, so it no longer points at the view or the panel
  // while the rest is torn down.
  ~GameTableFlowTest() override { app_.view = app_.subSystem = nullptr; }

  CVemoTableData& data() { return app_.TableData(); }
  CImageButton* Button(const char* skin) { return view_->FindActionButton(skin); }
  // The shown buttons of the list, as "a b c".
  std::string ShownTableButtons() {
    std::string text;
    for (const char* name : kTableButtons) {
      // The space goes in front of every name but the first, so no shown button gives an empty
      // string, as the replay case expects.
      if (Button(name)->IsShown()) text += (text.empty() ? "" : " ") + std::string(name);
    }
    return text;
  }
  // Joins the notices with "|" and empties the log, so that each call returns only what came since
  // the last one. Two lines "a" and "b" give "a|b", which also fails a test that expects exactly
  // one line.
  std::string TakeNotices() {
    std::string text;
    for (const std::string& n : panel_->notices) text += (text.empty() ? "" : "|") + n;
    panel_->notices.clear();
    return text;
  }
  // The first entry of the trick's chairs is the chair that led. With -1 nobody has led yet, so
  // the player whose turn it is leads.
  void SetLead(int chair) { data().GetTableState().deal.trickChairs[0] = chair; }

  FlowApp app_;
  RecordingPanel* panel_ = nullptr;
  FlowView* view_ = nullptr;
};

TEST_F(GameTableFlowTest, TableButtonsBySeatPhaseAndMode) {
  constexpr int kPlay = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
  constexpr int kCall = TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP;
  struct Case {
    const char* name;
    int lookOn, replay, status, banker, trump, show;
    bool shownBefore;  // every button shown before the call
    const char* shown;
  };
  // Rows that start hidden tell which buttons the call brings up, rows that start shown which ones
  // it takes away. btn_KanDi needs the own chair as banker and a suit as trump: 2 shows it, 4 and
  // -1 do not. Hiding removes eight buttons for a seated player but only btn_AskCardView for a
  // spectator. In a replay the call changes nothing, so each row keeps its starting state.
  const Case cases[] = {
      {"banker in play, suit trump", 0, 0, kPlay, kOwnChair, 2, 1, false,
       "btn_CheckResult btn_KanDi btn_LastThrow btn_KanFen btn_AutoPlay"},
      {"banker without a suit trump", 0, 0, kPlay, kOwnChair, 4, 1, false,
       "btn_CheckResult btn_LastThrow btn_KanFen btn_AutoPlay"},
      {"banker, no trump fixed", 0, 0, kPlay, kOwnChair, -1, 1, false,
       "btn_CheckResult btn_LastThrow btn_KanFen btn_AutoPlay"},
      {"not the banker", 0, 0, kPlay, 3, 0, 1, false,
       "btn_CheckResult btn_LastThrow btn_KanFen btn_AutoPlay"},
      {"outside trick play", 0, 0, kCall, kOwnChair, 0, 1, false, "btn_CheckResult"},
      {"hidden", 0, 0, kPlay, kOwnChair, 0, 0, true, "btn_AskCardView"},
      {"spectator shown", 1, 0, kPlay, kOwnChair, 0, 1, false, "btn_AskCardView"},
      {"spectator hidden", 1, 0, kPlay, kOwnChair, 0, 0, true,
       "btn_CheckResult btn_KanDi btn_LastThrow btn_KanFen btn_3 btn_abt btn_5TK btn_AutoPlay"},
      {"replay", 0, 1, kPlay, kOwnChair, 0, 1, false, ""},
      {"replay hiding", 0, 1, kPlay, kOwnChair, 0, 0, true,
       "btn_CheckResult btn_KanDi btn_LastThrow btn_KanFen btn_3 btn_abt btn_5TK btn_AutoPlay "
       "btn_AskCardView"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetLookOn(c.lookOn);
    app_.SetReplayMode(c.replay);
    data().SetStatus(c.status);
    data().SetBanker(c.banker);
    data().SetTrumpSuit(c.trump);
    // The buttons keep their state from one case to the next, so each case sets all nine by hand
    // before the call.
    for (const char* name : kTableButtons) {
      if (c.shownBefore) {
        Button(name)->Show();
      } else {
        Button(name)->Hide();
      }
    }
    view_->ShowTableButtons(c.show);
    EXPECT_EQ(ShownTableButtons(), c.shown);
  }
}

TEST_F(GameTableFlowTest, ActionButtonsForTheOwnTurn) {
  constexpr int kPlay = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
  const int cx = 640;
  // Counted up from the bottom of the 800 pixel high view. The card and board heights are read
  // from the view, so the expectation follows a change of those layout properties.
  const int y = 800 - view_->GetIntValue(PROP_CARD_HEIGHT) -
                view_->GetIntValue(PROP_SMALL_BOARD_HEIGHT) - 30 - 15;
  struct Case {
    const char* name;
    int lookOn, replay, status, current, lead, remind;
    bool start, throwShown, hint;
    int throwX, hintX;  // checked when shown
  };
  // With lead -1 the throw button stands alone at 640, even with the hint option on. After chair 2
  // has led, the pair stands at 681 and 599. Without the option the throw button goes back to the
  // centre. The burying bit outweighs the play bit, and spectators and replays get none of the
  // three buttons.
  const Case cases[] = {
      {"leading", 0, 0, kPlay, kOwnChair, -1, 1, false, true, false, cx, 0},
      {"following with the hint", 0, 0, kPlay, kOwnChair, 2, 1, false, true, true, cx + 41,
       cx - 41},
      {"following without the hint", 0, 0, kPlay, kOwnChair, 2, 0, false, true, false, cx, 0},
      {"another chair's turn", 0, 0, kPlay, 2, 2, 1, false, false, false, 0, 0},
      {"trick play while burying", 0, 0, kPlay | TABLE_STATUS_BURY_BOTTOM, kOwnChair, 2, 1, false,
       false, false, 0, 0},
      {"after a result", 0, 0, TABLE_STATUS_RESULT, kOwnChair, 2, 1, true, false, false, 0, 0},
      {"spectator", 1, 0, kPlay, kOwnChair, 2, 1, false, false, false, 0, 0},
      {"replay", 0, 1, TABLE_STATUS_RESULT, kOwnChair, 2, 1, false, false, false, 0, 0},
  };
  CImageButton* start = Button("btn_StartGame");
  CImageButton* throwButton = Button("btnThrow");
  CImageButton* hint = Button("btnRemind");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetLookOn(c.lookOn);
    app_.SetReplayMode(c.replay);
    app_.remind = c.remind;
    data().SetStatus(c.status);
    data().SetCurrentChair(c.current);
    SetLead(c.lead);
    // Hidden by hand first, so that a button found shown was shown by this call and not by the
    // case before.
    for (CImageButton* b : {start, throwButton, hint}) b->Hide();
    view_->RefreshActionButtons();
    EXPECT_EQ(start->IsShown() != 0, c.start);
    EXPECT_EQ(throwButton->IsShown() != 0, c.throwShown);
    EXPECT_EQ(hint->IsShown() != 0, c.hint);
    // Positions are compared for shown buttons only; the zeros in the other rows are fillers.
    if (c.throwShown) {
      EXPECT_EQ(static_cast<int>(throwButton->GetX()), c.throwX);
      EXPECT_EQ(static_cast<int>(throwButton->GetY()), y);
    }
    if (c.hint) {
      EXPECT_EQ(static_cast<int>(hint->GetX()), c.hintX);
      EXPECT_EQ(static_cast<int>(hint->GetY()), y);
      EXPECT_EQ(throwButton->GetX() - hint->GetX(), 82) << "symmetric about the centre";
    }
  }
}

TEST_F(GameTableFlowTest, StartButtonWithTheSloganBelowIt) {
  data().SetStatus(TABLE_STATUS_RESULT);
  view_->ShowStartButton();
  CImageButton* start = Button("btn_StartGame");
  CImageSprite* slogan = view_->GetSlogan();
  ASSERT_NE(slogan, nullptr);
  EXPECT_TRUE(start->IsShown());
  EXPECT_TRUE(slogan->IsShown());
  EXPECT_EQ(static_cast<int>(start->GetX()), 640);
  // Three quarters of the view's height: 800 gives 600, and the 600 of the second layout gives
  // 450.
  EXPECT_EQ(static_cast<int>(start->GetY()), 600);
  EXPECT_EQ(static_cast<int>(slogan->GetX()), 640);
  // The offset is 38, half of the start button's height of 30 plus 46, which puts the slogan at
  // 638.
  EXPECT_EQ(static_cast<int>(slogan->GetY()), 600 + (30 + 46) / 2);
  // A new layout keeps them there.
  view_->SetRect({0, 0, 1000, 600});
  // The slogan keeps the same 38 pixels below the button, so it moves to 488. The offset does not
  // scale with the view.
  EXPECT_EQ(static_cast<int>(start->GetY()), 450);
  EXPECT_EQ(static_cast<int>(slogan->GetY()), 450 + 38);
}

TEST_F(GameTableFlowTest, HurryVoiceAtFiveSecondsOutsideTribute) {
  struct Case {
    int status;
    std::string voicedAt;  // the seconds left at the ticks that played a voice
  };
  // The two tribute phases stay silent through the same countdown, so the voice depends on the
  // phase as well as on the seconds left.
  const Case cases[] = {
      {TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY, "5"},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP, "5"},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_TRIBUTE, ""},
      {TABLE_STATUS_RUNNING | TABLE_STATUS_RETURN_TRIBUTE, ""},
  };
  const std::vector<std::string> names(std::begin(kHurryVoices), std::end(kHurryVoices));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    data().SetStatus(c.status);
    view_->sounds.clear();
    // Six ticks from 8 start at 8, 7, 6, 5, 4 and 3 and leave 2, so the countdown passes five
    // without running out.
    view_->GetClock()->SetValue(8);
    std::string voicedAt;
    for (int tick = 0; tick < 6; ++tick) {
      // Read before the tick, because the tick itself counts down: a voice played while the clock
      // goes from 5 to 4 is noted as "5". Speaking at two different values would give a longer
      // string and fail.
      const int left = view_->GetClock()->GetValue();
      const size_t before = view_->sounds.size();
      view_->OnClockTick();
      if (view_->sounds.size() != before) voicedAt += std::to_string(left);
    }
    EXPECT_EQ(view_->GetClock()->GetValue(), 2);
    EXPECT_EQ(voicedAt, c.voicedAt);
    // Which of the hurry voices is played is left open; the name only has to be one of the list.
    for (const std::string& s : view_->sounds) {
      EXPECT_NE(std::find(names.begin(), names.end(), s), names.end()) << s;
    }
  }
}

TEST_F(GameTableFlowTest, TimeOutsOnTheFifthAndFifteenthExpiredTickTwoSecondsApart) {
  struct Case {
    const char* name;
    uint32_t tickMs;
    int ticks;
    size_t timeouts;
  };
  // Tick n falls n - 1 intervals after the first, so the fifth and the fifteenth are ten intervals
  // apart. At 100 ms that is 1000 ms, too soon for a second time-out. At 200 ms it is exactly 2000
  // ms, which is enough, so the limit itself counts as far enough apart. Four ticks never reach
  // the first time-out.
  const Case cases[] = {
      {"a tick a second", 1000, 16, 2},
      {"four ticks before the first", 1000, 4, 0},
      {"ticks 100 ms apart", 100, 16, 1},
      {"ticks 200 ms apart", 200, 16, 2},
  };
  data().SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->sent.clear();
    // Reset before the counting tick below, so the one default action expected is found whether it
    // falls on the tick that reaches zero or on a later one.
    view_->defaultActions = 0;
    // The clock counts once, which ends the expired ticks of the case before.
    view_->GetClock()->SetValue(1);
    view_->OnClockTick();
    // Moves the clock well past the two-second spacing, so that the last time-out of one case
    // cannot hold back the first of the next.
    clock_.Advance(5000);
    for (int tick = 0; tick < c.ticks; ++tick) {
      view_->OnClockTick();
      clock_.Advance(c.tickMs);
    }
    EXPECT_EQ(view_->GetClock()->GetValue(), 0) << "the clock counts no further";
    // The default action runs once for each expiry, however many expired ticks follow, four or
    // sixteen.
    EXPECT_EQ(view_->defaultActions, 1);
    // With parentheses this makes as many copies of the code as time-outs are expected, and an
    // empty list for 0. Braces would make a list of two numbers instead.
    EXPECT_EQ(view_->sent, std::vector<int>(c.timeouts, kTimeout));
    // The tick that took the clock from 1 to 0 is not counted, so the number equals the loop's
    // ticks alone.
    EXPECT_EQ(view_->GetExpiredTicks(), c.ticks);
  }
}

TEST_F(GameTableFlowTest, RoundHeaderByRoomAndMatch) {
  struct Case {
    const char* name;
    int match, knockout, silver, replay;
    std::string notice;
  };
  // Score rooms show the base score of 50, silver rooms the multiplier of 200. A knockout number
  // above zero replaces the whole header and wins over the silver room, as stage twelve shows; a
  // match with number 0 keeps the normal header. Stage numbers are written out in Chinese
  // numerals, so 12 checks a number of two characters. A replay writes no line.
  const Case cases[] = {
      {"score room", 0, 0, 0, 0, "\r\n<size=12>【第3局】基础分：<c=255>50<>分\r\n"},
      {"silver room", 0, 0, 1, 0, "\r\n<size=12>【第3局】基础银：<c=255>200<>两\r\n"},
      {"knockout stage", 1, 3, 0, 0, " <c=255><size=16>淘汰赛第三轮\r\n"},
      {"knockout stage twelve", 1, 12, 1, 0, " <c=255><size=16>淘汰赛第十二轮\r\n"},
      {"match before the knockout", 1, 0, 0, 0, "\r\n<size=12>【第3局】基础分：<c=255>50<>分\r\n"},
      {"replay", 0, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.match = c.match;
    // The first reserved word of the match table carries the knockout stage.
    app_.MatchTable().reserved16[0] = c.knockout;
    app_.Room().roomType = c.silver != 0 ? ROOMTYPE_SILVER : 0;
    app_.SetReplayMode(c.replay);
    // Filled anew for each case, because the round's start changes the status in this same block.
    TableStateBlock& state = data().GetTableState();
    state.head.gameNumber = 3;
    state.head.baseScore = 50;
    state.head.depositMultiplier = 200;
    state.head.status = TABLE_STATUS_RESULT;
    view_->shuffles = 0;
    view_->OnRoundStart();
    EXPECT_EQ(TakeNotices(), c.notice);
    // The result status set above is replaced and not added to. This and the shuffle hold in every
    // row, so a replay loses only the chat line.
    EXPECT_EQ(data().GetStatus(), 0x21);
    EXPECT_EQ(view_->shuffles, 1);
  }
}

TEST_F(GameTableFlowTest, PlayerOfflineSendsBackOnlineForTheOwnChair) {
  struct Case {
    const char* name;
    int lookOn, user;
    std::vector<int> sent;
    int offlineChair;  // the chair whose board shows the mark, -1 for none
  };
  // A seated player whose own chair is reported offline is evidently still there, so the view
  // answers with a message and sets no mark. A spectator only watches that chair: the mark appears
  // and nothing is sent. An unknown user has no chair and changes nothing.
  const Case cases[] = {
      {"own chair", 0, 1000 + kOwnChair, {kBackOnline}, -1},
      {"another chair", 0, 1003, {}, 3},
      {"the watched chair of a spectator", 1, 1000 + kOwnChair, {}, kOwnChair},
      {"a user not at the table", 0, 4711, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetLookOn(c.lookOn);
    view_->sent.clear();
    // Marks stay on the boards from one case to the next, so all four are taken off first.
    for (int chair = 0; chair < 4; ++chair) view_->GetChairBoard(chair)->ShowOffline(0);
    view_->OnPlayerOffline(c.user);
    EXPECT_EQ(view_->sent, c.sent);
    for (int chair = 0; chair < 4; ++chair) {
      EXPECT_EQ(view_->GetChairBoard(chair)->IsOffline() != 0, chair == c.offlineChair) << chair;
    }
    EXPECT_EQ(TakeNotices(), "");
  }
  // Back again: the mark goes and the clock shows the chair's time.
  data().SetCurrentChair(3);
  // Chair 3 is also the current chair, so these 17 seconds are what the clock must take over when
  // the message arrives.
  data().GetChairRecord(3).ten = 17;
  const int32_t chair = 3;
  // The message carries the chair as one 32-bit integer, passed by address and size.
  view_->OnTableMessage(static_cast<int>(TableMessageCode::kPlayerBack), &chair, sizeof chair);
  EXPECT_EQ(view_->GetChairBoard(3)->IsOffline(), 0);
  EXPECT_TRUE(view_->GetClock()->IsShown());
  EXPECT_EQ(view_->GetClock()->GetValue(), 17);
}

TEST_F(GameTableFlowTest, StartLineOutsideMatchesOnly) {
  std::strcpy(app_.Seat(2).name, "老王");
  // The match comes first: the same chair that writes a line further down must write none here.
  app_.match = 1;
  view_->OnPlayerStarted(2);
  EXPECT_EQ(TakeNotices(), "");
  app_.match = 0;
  for (const int chair : {2, kOwnChair}) {
    view_->OnPlayerStarted(chair);
    const std::string notice = TakeNotices();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The colour 8421504 is 0x808080, a mid grey.
    EXPECT_EQ(notice.rfind("<c=8421504> ", 0), 0u) << notice;
    EXPECT_NE(notice.find(" 已经开始\r\n"), std::string::npos) << notice;
  }
}

TEST_F(GameTableFlowTest, TrickPointsCountOnlyCardsWithPoints) {
  // The counts and the total are compared from zero on, so the trick has to start empty.
  view_->ResetTrickState();
  DealState& deal = data().GetTableState().deal;
  const int options = app_.GetRuleOptions();
  int five = -1, plain = -1;
  // Looks up the first card worth 5 and the first worth nothing under the app's rule options,
  // instead of relying on fixed card numbers. -1 means not found yet, and the search ends as soon
  // as both are there.
  for (int card = 0; card < 104 && (five < 0 || plain < 0); ++card) {
    const int points = CardFnScore(card, options);
    if (points == 5 && five < 0) five = card;
    if (points == 0 && plain < 0) plain = card;
  }
  // Stops the test if the search found nothing, since -1 would otherwise be passed on as a card.
  ASSERT_GE(five, 0);
  ASSERT_GE(plain, 0);
  EXPECT_EQ(view_->AddTrickPointCard(plain), 0);
  EXPECT_EQ(deal.trickPointCount, 0);
  EXPECT_EQ(deal.trickPoints, 0);
  EXPECT_FALSE(view_->GetPointDigits()->IsShown());
  EXPECT_EQ(view_->AddTrickPointCard(five), 5);
  // The same card number counts a second time, as nothing filters out repeats: two entries and 5 +
  // 5 = 10 points.
  EXPECT_EQ(view_->AddTrickPointCard(five), 5);
  EXPECT_EQ(deal.trickPointCount, 2);
  EXPECT_EQ(deal.trickPointCards[0], five);
  EXPECT_EQ(deal.trickPointCards[1], five);
  EXPECT_EQ(deal.trickPoints, 10);
  EXPECT_TRUE(view_->GetPointDigits()->IsShown());
  // The deal's total is 10 at once, while the number on the display is compared only after this
  // run.
  Run(1000);
  EXPECT_EQ(view_->GetPointDigits()->GetValue(), 10);
}

}  // namespace

// Stands after the unnamed namespace but can still use the fixture, because its names stay visible
// to the end of the file.
TEST_F(GameTableFlowTest, BankerMarksAndTheGameEndBehindThePlays) {
  // One character for each chair in order, so "..B." means that chair 2 alone carries the mark. A
  // mark left on an earlier banker would show up as a second B.
  const auto banker = [&] {
    std::string text;
    for (int chair = 0; chair < 4; ++chair) {
      text += view_->GetChairBoard(chair)->IsBanker() != 0 ? "B" : ".";
    }
    return text;
  };
  data().SetBanker(2);
  view_->ShowBankerMarks();
  EXPECT_EQ(banker(), "..B.");
  // From the second game on the round's start marks the banker and the partner opposite.
  TableStateBlock& state = data().GetTableState();
  // The banker moves from chair 2 to 3 through the state block, so the next check shows that the
  // round's start sets the new mark and takes the old one away.
  state.head.gameNumber = 2;
  state.head.banker = 3;
  view_->OnRoundStart();
  EXPECT_EQ(banker(), "...B");
  for (int chair = 0; chair < 4; ++chair) {
    // The accessor is used here for a check that needs the game's own board class, hence the cast
    // and the null test.
    auto* board = dynamic_cast<CVemoPlayerBoard*>(view_->GetChairBoard(chair));
    ASSERT_NE(board, nullptr);
    // The partner sits two chairs on: (3 + 2) % 4 = 1. The banker's own board reports 0 here, so
    // this flag marks the partner and not both players of the side.
    EXPECT_EQ(board->IsBankerSide(), chair == 1 ? 1 : 0) << chair;
  }
  // Offline the own seat is the banker.
  app_.SetRunMode(RUN_MODE_OFFLINE);
  // The stored banker is still chair 3, yet the mark goes to the own chair 1, so offline the
  // stored value is not used.
  view_->ShowBankerMarks();
  EXPECT_EQ(banker(), ".B..");
  // The end waits behind a play still shown.
  CMessageRelay* relay = view_->GetRelay();
  // A busy relay takes the place of a play on the table. The game's end must then be queued, as
  // the single waiting entry shows, and not handled at once.
  relay->SetBusy();
  view_->OnGameEnd();
  EXPECT_EQ(relay->GetWaitingCount(), 1u);
}
