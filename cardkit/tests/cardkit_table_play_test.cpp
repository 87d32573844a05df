// The card-table view's clock, phases, deal, plays, score gains and table messages on the
// engine's fake clock: the tick rule, the phase of each status word, the deal's 64 steps, the
// flights of a play, the rise and fade of a score gain, the sender rule of table messages and
// the point cards.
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
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Keeps the current chair and the banker in plain fields, so a test can set the turn before a call
// and read back what the view stored. Both start at -1, which is no chair of the table.
class TurnTableData : public TestTableData {
 public:
  int GetCurrentChair() override { return current; }
  void SetCurrentChair(int chair) override { current = chair; }
  // Counts the call and clears nothing, so the status and the current chair outlive a reset and
  // the next-game test can tell no reset from one.
  void ResetTableState() override { ++resets; }
  int GetBanker() override { return banker; }
  int current = -1, banker = -1, resets = 0;
};

// Hands out its own table as the game data, so the chair the view sets through SetCurrentChair is
// the field the tests compare.
class PlayApp : public kittest::KitTestApp {
 public:
  CTableData* GetGameData() override { return &table; }
  TurnTableData table;
};

// The kit's own clock, deal and play-phase bodies, with the hooks around them logged.
class PlayView : public kittest::ScriptedTableView {
 public:
  void OnClockTick() override {
    // Counted before the kit's tick runs, so that whatever the tick logs carries its own number:
    // the first tick logs "@1", not "@0".
    ++ticks;
    CCardTableView::OnClockTick();
  }
  // The qualified call runs CCardTableView's body directly and passes over any override in
  // ScriptedTableView. The other one-line forwards below do the same.
  void DealCards() override { CCardTableView::DealCards(); }
  // Notes the engine time of each deal step in place of dealing a card; the deal test takes both
  // the number of steps and their spacing from this list.
  void OnDealCard() override { dealTimes.push_back(GetTime()); }
  void OnPlayPhase() override { CCardTableView::OnPlayPhase(); }
  void StopClock() override { CCardTableView::StopClock(); }
  void ResetForNextGame() override { CCardTableView::ResetForNextGame(); }
  void RestoreTableState() override { CCardTableView::RestoreTableState(); }
  void DoDefaultAction() override { calls.push_back("DoDefaultAction@" + std::to_string(ticks)); }
  void OnBidCountdown() override { calls.push_back("OnBidCountdown"); }
  void CollectPlayedCards(int chair) override {
    calls.push_back("Collect(" + std::to_string(chair) + ")");
  }
  // Sends nothing and ignores the payload. The entry holds the kind and the tick count, so "@0"
  // means that the clock had not ticked yet. The result is always 0.
  int SendTableMessage(int kind, const void* /*data*/, int /*length*/) override {
    calls.push_back("Send(" + std::to_string(kind) + ")@" + std::to_string(ticks));
    return 0;
  }
  // Searches the sprites in index order for one that is in the hand state and has both the chair
  // and the card id. A sprite that has left the hand no longer matches, so of two equal cards the
  // one still held is found; with no match the result is null.
  CCardSprite* FindHandSprite(int chair, int card) override {
    for (int i = 0; i < GetCreatedCardCount(); ++i) {
      CCardSprite* s = GetCard(i);
      if (s->state == CARD_STATE_HAND && s->chair == chair && s->card == card) return s;
    }
    return nullptr;
  }
  int OnMessage(const ObjectMessage& msg) override {
    // The report of a finished score gain is logged and answered here and does not reach the kit.
    // The number after "@" is engine time in milliseconds, unlike the tick numbers of the other
    // entries.
    if (msg.type == 80000112) {
      calls.push_back("ScoreGainDone(" + std::to_string(msg.p1) + ")@" + std::to_string(GetTime()));
      return 1;
    }
    return CCardTableView::OnMessage(msg);
  }
  // Twelve leaves room to spare for the point-card test, which fills sprites 0 to 4.
  int GetAuxSpriteCount() override { return 12; }
  void OnAutoPlayStarted(int /*chair*/) override { calls.push_back("OnAutoPlayStarted"); }
  void OnAutoPlayStopped(int /*chair*/) override { calls.push_back("OnAutoPlayStopped"); }
  // Countdowns are indexed by seat and not by chair, so callers convert with ChairToSeat first.
  // The accessors here open protected members of the view to the tests.
  int Countdown(int seat) const { return countdowns_[seat]; }
  void SetCountdown(int seat, int value) { countdowns_[seat] = value; }
  CCanvas* ScoreGainCanvas() const { return scoreGainCanvas_; }
  CCanvas* InfoPanel() const { return infoPanel_; }

  int ticks = 0;
  std::vector<uint32_t> dealTimes;
};

class TablePlayTest : public WidgetTest {
 protected:
  TablePlayTest() {
    // An image's name is its prefix and its size, such as "50x68". The back has one frame and the
    // front 54, one for each card id from 0 to 53.
    for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      AddSolidImage("牌背面" + size, w, h, {0xFF2040A0});
      AddSolidImage("牌正面" + size, w, h, std::vector<uint32_t>(54, 0xFFF0F0F0));
    }
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(6, 0xFF303030));
    AddSolidImage("digit_Clock", 12, 16, std::vector<uint32_t>(10, 0xFFFFFFFF));
    AddSolidImage("digitScore", 14, 20, std::vector<uint32_t>(10, 0xFFFFD000));
    AddSolidImage("digitPlus", 14, 20, {0xFFFFD000});
    // The information panel's labels, digits, units and trump corner.
    for (const char* label : {"基础分", "基础银", "叫分", "定主"}) {
      AddSolidImage(label, 56, 16, {0xFF80C0FF});
    }
    AddSolidImage("digit_base", 8, 14, std::vector<uint32_t>(10, 0xFFFFFFFF));
    AddSolidImage("base_分", 14, 14, {0xFFFF8080});
    AddSolidImage("base_两", 14, 14, {0xFFFF8080});
    AddSolidImage("牌角", 16, 30, std::vector<uint32_t>(54, 0xFFE02020));
    for (int chair = 0; chair < 4; ++chair) {
      // User ids are 1000 plus the chair, so sender 1002 in the message tests is the player of
      // chair 2, and 555 is nobody at the table.
      app_.Seat(chair).userId = 1000 + chair;
      app_.Seat(chair).chair = chair;
    }
    app_.Table().playerCount = 4;
    // The own chair is 1 while the own seat is 0, so code that mixes up chairs and seats gives a
    // wrong result here instead of passing by luck.
    app_.SetChairNO(1);
    view_ = Make<PlayView>();
    view_->SetRect({0, 0, kWidth, kHeight});
    // Drops what was logged while the view was set up, so each test starts with an empty log.
    view_->TakeCalls();
  }

  // Runs until the clock has ticked `n` more times, 1000 ms apart.
  void Seconds(int n) {
    const int target = view_->ticks + n;
    // Stops as soon as the wanted tick has come. The limit is one second more than asked for, so a
    // clock that is stopped ends the loop instead of hanging the test: Seconds(2) then runs 3000
    // ms.
    for (int ms = 0; ms < (n + 1) * 1000 && view_->ticks < target; ms += kStep) Run(kStep);
  }

  PlayApp app_;
  PlayView* view_ = nullptr;
};

TEST_F(TablePlayTest, ClockRunsDownThenActsAndReportsTimeouts) {
  app_.table.SetStatus(TABLE_STATUS_RUNNING);
  view_->StartClock(-1, -1);
  // One second for chair 2: tick 1 brings the value to 0 and does nothing else, so tick 2 is the
  // first one that finds the clock at 0.
  view_->SetClock(2, 1);
  EXPECT_TRUE(view_->GetClock()->IsShown());
  EXPECT_EQ(app_.table.current, 2);
  EXPECT_EQ(view_->GetChairBoard(2)->GetTurnMark(), 1);
  EXPECT_EQ(view_->GetChairBoard(1)->GetTurnMark(), 0);
  // SetClock may log calls of its own; they are dropped so that the next check sees only what the
  // tick did.
  view_->TakeCalls();
  Seconds(1);
  EXPECT_EQ(view_->ticks, 1);
  EXPECT_EQ(view_->GetClock()->GetValue(), 0);
  EXPECT_EQ(view_->TakeCalls(), "");
  // Ticks 2 .. 25 are the 1st .. 24th at 0: the default action once, then TMSG_TIMEOUT on
  // the 3rd, 13th and 23rd.
  Seconds(24);
  EXPECT_EQ(view_->ticks, 25);
  EXPECT_EQ(view_->TakeCalls(),
            "DoDefaultAction@2 Send(19840327)@4 Send(19840327)@14 Send(19840327)@24");
  // A new turn starts the count again.
  view_->SetClock(3, 1);
  // Tick numbers run on while the count at 0 starts over: tick 26 brings the value to 0, tick 27
  // is the first at 0 and acts, and tick 29 is the third and reports the timeout.
  Seconds(4);
  EXPECT_EQ(view_->TakeCalls(), "DoDefaultAction@27 Send(19840327)@29");
  // Stopped: hidden and no more ticks.
  view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_STOP_CLOCK));
  EXPECT_FALSE(view_->GetClock()->IsShown());
  // No tick can come, so this runs out its 3000 ms limit, and the count stays at the 29 reached
  // before the stop.
  Seconds(2);
  EXPECT_EQ(view_->ticks, 29);
}

TEST_F(TablePlayTest, BiddingCountsDownTheSeatOfAnotherChairToZero) {
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
  view_->StartClock(-1, -1);
  view_->SetClock(2, 10);
  const int seat = view_->ChairToSeat(2);
  // The seat's countdown is shorter than the clock on purpose. Over three ticks the clock goes 10,
  // 9, 8, 7 while the countdown goes 2, 1, 0 and then stays at 0.
  view_->SetCountdown(seat, 2);
  Seconds(3);
  EXPECT_EQ(view_->GetClock()->GetValue(), 7);
  EXPECT_EQ(view_->Countdown(seat), 0);
  EXPECT_EQ(view_->TakeCalls(), "");
  // On the own turn the bidding box counts.
  view_->SetClock(1, 10);
  // Only the ticks are of interest: two seconds on the own turn must give exactly two calls of the
  // box's countdown.
  view_->TakeCalls();
  Seconds(2);
  EXPECT_EQ(view_->TakeCalls(), "OnBidCountdown OnBidCountdown");
}

TEST_F(TablePlayTest, TrickPlayCollectsTheChairsBetweenTurns) {
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  // Set directly and not through SetClock, because the walk from the old turn to the new one is
  // what is tested and it needs a known start.
  app_.table.current = 1;
  // Two PrevChair steps from chair 1, so one chair is passed over. Both it and the chair reached
  // have their played cards collected, in the order the turn passes them.
  view_->SetClock(view_->PrevChair(view_->PrevChair(1)), 20);
  const int skipped = view_->PrevChair(1), reached = view_->PrevChair(skipped);
  EXPECT_EQ(view_->TakeCalls(),
            "Collect(" + std::to_string(skipped) + ") Collect(" + std::to_string(reached) + ")");
  // A chair off the table moves nothing.
  view_->SetClock(7, 5);
  EXPECT_EQ(app_.table.current, reached);
  // Both the turn and the 20 seconds of the call before are still there, so the chair is checked
  // before anything is stored.
  EXPECT_EQ(view_->GetClock()->GetValue(), 20);
}

// Each row sets the rule options and the status word and names the expected event, 0 for none. The
// call-trump option turns the bidding event on and the result event off, and makes no difference
// to the call-trump status. With bidding and play both set, play wins; running alone gives no
// event.
TEST_F(TablePlayTest, PhaseEventOfTheStatusWord) {
  struct Case {
    int options, status, event;
  };
  for (const Case& c : {Case{RULE_OPT_CALL_TRUMP, TABLE_STATUS_BIDDING, 80000102},
                        {0, TABLE_STATUS_BIDDING, 0},
                        {0, TABLE_STATUS_RESULT, 80000103},
                        {RULE_OPT_CALL_TRUMP, TABLE_STATUS_RESULT, 0},
                        {0, TABLE_STATUS_CALL_TRUMP, 80000103},
                        {RULE_OPT_CALL_TRUMP, TABLE_STATUS_CALL_TRUMP, 80000103},
                        {0, TABLE_STATUS_BURY_BOTTOM, 80000104},
                        {0, TABLE_STATUS_PLAY, 80000105},
                        {0, TABLE_STATUS_BIDDING | TABLE_STATUS_PLAY, 80000105},
                        {0, TABLE_STATUS_RUNNING, 0}}) {
    app_.SetRuleOptions(c.options);
    app_.table.SetStatus(c.status);
    EXPECT_EQ(view_->GetPhaseEvent(), c.event) << c.options << " " << c.status;
  }
  EXPECT_EQ(view_->GetPhaseWaitTime(), 30);
}

TEST_F(TablePlayTest, DealSends64Steps45MsApart) {
  // One sprite is put in the hand first, so the loop after the command proves that dealing returns
  // every created sprite to the deck, whatever state it had.
  view_->GetCard(5)->state = CARD_STATE_HAND;
  view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_DEAL));
  for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
    ASSERT_EQ(view_->GetCard(i)->state, CARD_STATE_DECK) << i;
    ASSERT_EQ(view_->GetCard(i)->index, i);
    ASSERT_EQ(view_->GetCard(i)->rowCount, view_->GetCreatedCardCount());
  }
  const uint32_t start = facade_->GetTime();
  // The 64 steps take 64 * 45 = 2880 ms. The extra 500 ms cover the start and would also let a
  // 65th step through, which the size check would then catch.
  Run(64 * 45 + 500);
  ASSERT_EQ(view_->dealTimes.size(), 64u);
  // The first one interval after the object module takes the command, then every 45 ms.
  EXPECT_LE(view_->dealTimes[0] - start, 45u + kStep);
  // The interval must be exactly 45 ms, with no run step allowed for, because only the start of
  // the deal depends on when the command is picked up.
  for (size_t k = 1; k < 64; ++k)
    EXPECT_EQ(view_->dealTimes[k] - view_->dealTimes[k - 1], 45u) << k;
}

// Plays three cards from the own hand and checks three things in turn: the log and the clock right
// after the call, the state of the sprites, and then the flight itself, watched one millisecond at
// a time.
TEST_F(TablePlayTest, PlayedCardsLeaveOneStepApartAndLandFourStepsLater) {
  view_->DealOwnHand(1, 10);
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  view_->SetClock(1, 20);
  PlayRecord record{};
  record.chair = 1;
  record.nextChair = view_->PrevChair(1);
  // Index (76 - 44) / 4 = 8. The value comes back as the clock's seconds once the turn has moved
  // to nextChair, which is why it differs from the 20 set above.
  record.words44[(76 - 44) / 4] = 15;
  record.play.type = 2;
  record.play.cardCount = 3;
  // Sprites that are not neighbours, so their indexes 0, 1 and 2 in the played row cannot be
  // mistaken for their places in the hand.
  CCardSprite* played[3] = {view_->GetCard(2), view_->GetCard(5), view_->GetCard(7)};
  CardPoint from[3];
  for (int j = 0; j < 3; ++j) {
    record.play.cards[j] = played[j]->card;
    // Read before the play, since OnCardsPlayed starts the flights. Positions are cut to whole
    // pixels so that they can be compared with the targets.
    from[j] = {static_cast<int>(played[j]->GetX()), static_cast<int>(played[j]->GetY())};
  }
  view_->TakeCalls();
  view_->OnCardsPlayed(&record);
  // The clock moves on to the next chair, whose played cards go.
  EXPECT_EQ(view_->TakeCalls(), "HidePlayButtons Collect(" + std::to_string(record.nextChair) +
                                    ") RefreshActionButtons");
  EXPECT_EQ(app_.table.current, record.nextChair);
  EXPECT_EQ(view_->GetClock()->GetValue(), 15);
  CardPoint to[3];
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(played[j]->state, CARD_STATE_PLAYED);
    EXPECT_EQ(played[j]->index, j);
    EXPECT_EQ(played[j]->rowCount, 3);
    EXPECT_EQ(played[j]->moving, 1);
    // Asked for only now, when the state, index and row count already describe the played row.
    to[j] = played[j]->GetPlayedPos();
  }
  // When each card left its place, and how many moves took it to its slot.
  uint32_t left[3] = {};
  int moves[3] = {};
  CardPoint last[3] = {from[0], from[1], from[2]};
  for (int ms = 0; ms < 600; ++ms) {
    // Steps of 1 ms, so that no two moves fall into one step and each departure is timed to the
    // millisecond.
    Run(1);
    for (int j = 0; j < 3; ++j) {
      const CardPoint at{static_cast<int>(played[j]->GetX()), static_cast<int>(played[j]->GetY())};
      if (at == last[j]) continue;
      // The post-increment counts every change of position, while the time is stored only at the
      // first one, when the card leaves its place.
      if (moves[j]++ == 0) left[j] = facade_->GetTime();
      last[j] = at;
    }
  }
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(last[j], to[j]);
    EXPECT_EQ(moves[j], 4) << "every card lands in 4 steps whatever its distance";
    EXPECT_EQ(played[j]->moving, 0) << "the move's completion clears the flag";
    // The first card has none before it. Each later one starts 30 ms after its neighbour, so the
    // three leave at t, t + 30 and t + 60.
    if (j > 0) {
      EXPECT_EQ(left[j] - left[j - 1], 30u) << "one minimum interval after the card before";
    }
  }
}

// Cards of one deck: 13 of each suit from diamonds, then the small and the big joker.
int DeckSuit(CardId card, int) { return card % 54 >= 52 ? SUIT_JOKER : card % 54 / 13; }
// The jokers 52 and 53 get 1 and 2, and the other cards of the deck 1 to 13 from their place in
// the suit. Id 29, the five of hearts, gives 29 % 13 + 1 = 4, so the values begin with the two.
int DeckValue(CardId card, int) { return card % 54 >= 52 ? card % 54 - 51 : card % 13 + 1; }

TEST_F(TablePlayTest, PatternSounds) {
  // Replaces the card functions for everything that uses them, so they must be put back at the
  // end. The checks in between are EXPECTs, which go on after a failure, so the restoring call is
  // still reached.
  InstallCardFunctions(DeckSuit, DeckValue, DefaultCardOrder);
  const int small = 52, big = 53, plain = 0, heart5 = 2 * 13 + 3;
  struct Case {
    int type, first;
    const char* sound;
  };
  // The types are single bits. With a joker first, types 1, 2, 4 and 8 give the joker sound with
  // no number, 2, 3 and 4 in front, and the big joker adds an "S". An empty string means that no
  // sound is played.
  for (const Case& c : {Case{1, plain, ""},
                        {1, small, "Joker"},
                        {1, big, "JokerS"},
                        {2, small, "2Joker"},
                        {2, big, "2JokerS"},
                        {2, plain, ""},
                        {4, big, "3JokerS"},
                        {8, small, "4Joker"},
                        {16, plain, ""},
                        {32, plain, "abt"},
                        {64, plain, "abt"},
                        {256, plain, "rubish"},
                        {128, plain, "Snd_Throw"}}) {
    view_->sounds.clear();
    // Passes one card whatever the type: the first card and the type alone decide the sound.
    view_->PlayPatternSound(c.type, &c.first, 1);
    EXPECT_EQ(view_->sounds.empty() ? "" : view_->sounds[0], c.sound) << c.type;
  }
  // Effects: the five of hearts, a 510K unless suppressed, tractors.
  struct Effect {
    int type, first, suppressed;
    const char* sound;
  };
  for (const Effect& e : {Effect{1, heart5, 0, "Snd_Heart5"},
                          {1, plain, 0, ""},
                          {16, plain, 0, "Snd_Wind"},
                          {16, plain, 1, ""},
                          {32, plain, 0, "tractor"},
                          {128, plain, 0, "Snd_Throw"}}) {
    PlayRecord record{};
    record.chair = 2;
    // Only the type 16 rows show its effect: 0 plays "Snd_Wind" and 1 plays nothing.
    record.position = e.suppressed;
    record.play.type = e.type;
    record.play.cardCount = 1;
    record.play.cards[0] = e.first;
    view_->sounds.clear();
    view_->PlayPatternEffect(&record);
    EXPECT_EQ(view_->sounds.empty() ? "" : view_->sounds[0], e.sound) << e.type;
  }
  RestoreDefaultCardFunctions();
}

TEST_F(TablePlayTest, ScoreGainRisesFadesAndReports) {
  // Nothing to show: only the report, one minimum interval later.
  const uint32_t t0 = facade_->GetTime();
  view_->ShowScoreGain(2, 0);
  EXPECT_EQ(view_->ScoreGainCanvas(), nullptr);
  Run(200);
  std::string calls = view_->TakeCalls();
  // rfind from position 0 tests for a prefix. It is an ASSERT because the next step cuts the first
  // 17 characters, the length of "ScoreGainDone(2)@", and reads the rest as a time.
  ASSERT_EQ(calls.rfind("ScoreGainDone(2)@", 0), 0u) << calls;
  EXPECT_LE(std::stoul(calls.substr(17)) - t0, 30u + kStep);

  view_->ShowScoreGain(3, 15);
  CCanvas* canvas = view_->ScoreGainCanvas();
  ASSERT_NE(canvas, nullptr);
  // The position is looked up by seat, while ShowScoreGain takes a chair.
  const CardPoint start = view_->GetScoreGainPos(view_->ChairToSeat(3));
  EXPECT_EQ(static_cast<int>(canvas->GetX()), start.x);
  EXPECT_EQ(static_cast<int>(canvas->GetY()), start.y);
  EXPECT_TRUE(canvas->IsShown());
  // Up 60 pixels, then the fade; the report once it is clear.
  double lowest = start.y, alpha = 1;
  // Ends with the report, the only call expected in the log. The limit of 200 steps keeps a report
  // that never comes from hanging the test.
  for (int step = 0; step < 200 && view_->calls.empty(); ++step) {
    Run(kStep);
    EXPECT_LE(canvas->GetY(), lowest + 0.01) << "never back down";
    lowest = canvas->GetY();
    // Rise and fade must not overlap: until the canvas is 60 pixels up it has to be fully opaque.
    if (canvas->GetY() > start.y - 60) {
      EXPECT_DOUBLE_EQ(canvas->GetAlpha(), 1.0) << "fades after";
    }
    EXPECT_LE(canvas->GetAlpha(), alpha + 1e-9);
    alpha = canvas->GetAlpha();
  }
  EXPECT_EQ(static_cast<int>(canvas->GetY()), start.y - 60);
  EXPECT_NEAR(canvas->GetAlpha(), 0, 1e-9);
  EXPECT_EQ(view_->TakeCalls().rfind("ScoreGainDone(3)@", 0), 0u);
}

// Runs both layouts on one view, so the second row also proves that the panel can be drawn again.
// The large layout moves it by 10 pixels each way, from 125, 75 to 135, 85.
TEST_F(TablePlayTest, InfoPanelSitsInTheCornerAndFadesIn) {
  struct Case {
    int large;
    int x, y;
  };
  for (const Case& c : {Case{0, 125, 75}, Case{1, 135, 85}}) {
    app_.SetLargeLayout(c.large);
    view_->DrawInfoPanel();
    CCanvas* panel = view_->InfoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(static_cast<int>(panel->GetX()), c.x) << c.large;
    EXPECT_EQ(static_cast<int>(panel->GetY()), c.y) << c.large;
    EXPECT_TRUE(panel->IsShown());
    // Shown from the start but fully transparent; the fade is in the alpha alone, which the loop
    // then checks never drops on its way to 1.
    EXPECT_DOUBLE_EQ(panel->GetAlpha(), 0.0);
    double alpha = 0;
    for (int step = 0; step < 40; ++step) {
      Run(kStep);
      EXPECT_GE(panel->GetAlpha(), alpha);
      alpha = panel->GetAlpha();
    }
    EXPECT_NEAR(panel->GetAlpha(), 1.0, 1e-9) << c.large;
  }
}

// A picture to look at: the panel, the clock at the next chair and a pair in flight.
TEST_F(TablePlayTest, MidTrickPicture) {
  view_->DealOwnHand(1, 10);
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  view_->DrawInfoPanel();
  view_->StartClock(-1, -1);
  view_->SetClock(1, 20);
  PlayRecord record{};
  record.chair = 1;
  record.nextChair = view_->PrevChair(1);
  record.words44[(76 - 44) / 4] = 15;
  record.play.type = 2;
  record.play.cardCount = 2;
  record.play.cards[0] = view_->GetCard(3)->card;
  record.play.cards[1] = view_->GetCard(4)->card;
  view_->OnCardsPlayed(&record);
  Run(400);
  const PamImage frame = Composed({0, 0, kWidth, kHeight});
  // The test fails only if the picture cannot be written; what is in it is left to the eye.
  EXPECT_TRUE(WritePam(ArtifactDir() / "cardkit_table_mid_trick.pam", frame));
}

TEST_F(TablePlayTest, ScoreGainTargetsBySeat) {
  const int w = kWidth, h = kHeight;
  // In seat order: the own seat at the bottom centre, then left, top and right, with the two side
  // places 30 pixels below the middle. The divisions are whole-number ones, so the order of the
  // factors counts: 3 * h / 4 is not always 3 * (h / 4).
  const CardPoint four[] = {
      {w / 2, 3 * h / 4}, {w / 4, h / 2 + 30}, {w / 2, h / 4}, {3 * w / 4, h / 2 + 30}};
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(view_->GetScoreGainPos(seat).x, four[seat].x) << seat;
    EXPECT_EQ(view_->GetScoreGainPos(seat).y, four[seat].y) << seat;
  }
}

// A table-message record: the head of the sender and the payload words.
std::vector<uint8_t> TableMessage(int sender, TableMessageCode code, std::vector<int32_t> words) {
  TableMessageRecord head{};
  head.senderId = sender;
  head.code = static_cast<int32_t>(code);
  // The length counts the payload's bytes without the head: one word gives 4.
  head.length = static_cast<int32_t>(words.size() * 4);
  std::vector<uint8_t> bytes(sizeof head + words.size() * 4);
  std::memcpy(bytes.data(), &head, sizeof head);
  // An empty vector may return a null pointer from data(), which memcpy must not be given even for
  // a length of 0.
  if (!words.empty()) std::memcpy(bytes.data() + sizeof head, words.data(), words.size() * 4);
  return bytes;
}

TEST_F(TablePlayTest, TableMessagesActOnlyForTheirSender) {
  struct Case {
    int sender;
    TableMessageCode code;
    std::vector<int32_t> words;
    const char* calls;
  };
  // Sender 1002 sits at chair 2, so only that sender may switch chair 2. A different player naming
  // chair 2, a payload without the chair, a sender who is not seated and a timeout message all
  // leave the log empty.
  for (const Case& c : {Case{1002, TableMessageCode::kAutoPlayOn, {2}, "OnAutoPlayStarted"},
                        {1002, TableMessageCode::kAutoPlayOff, {2}, "OnAutoPlayStopped"},
                        {1003, TableMessageCode::kAutoPlayOn, {2}, ""},
                        {1002, TableMessageCode::kAutoPlayOn, {}, ""},
                        {555, TableMessageCode::kAutoPlayOff, {0}, ""},
                        {1002, TableMessageCode::kTimeout, {}, ""}}) {
    const std::vector<uint8_t> record = TableMessage(c.sender, c.code, c.words);
    view_->DispatchTableMessage(record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(view_->TakeCalls(), c.calls) << c.sender << " " << static_cast<int>(c.code);
  }
  // A payload longer than the record is dropped.
  std::vector<uint8_t> cut = TableMessage(1002, TableMessageCode::kAutoPlayOn, {2});
  // The head still promises 4 bytes of payload while only 3 follow it.
  view_->DispatchTableMessage(cut.data(), static_cast<int>(cut.size()) - 1);
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(TablePlayTest, PlayerBackClearsOnlyAnOfflineMark) {
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  view_->StartClock(-1, -1);
  view_->SetClock(3, 12);
  // Moves the clock off the 12 it was started with, so that a restart by the ignored message would
  // show.
  view_->GetClock()->SetValue(4);
  // Not off line: nothing changes.
  std::vector<uint8_t> back = TableMessage(1003, TableMessageCode::kPlayerBack, {3});
  view_->DispatchTableMessage(back.data(), static_cast<int>(back.size()));
  EXPECT_EQ(view_->GetClock()->GetValue(), 4);
  // Another player drops: its board shows it; its return clears the mark.
  view_->OnPlayerOffline(1003);
  EXPECT_EQ(view_->GetChairBoard(3)->IsOffline(), 1);
  view_->TakeCalls();
  view_->DispatchTableMessage(back.data(), static_cast<int>(back.size()));
  EXPECT_EQ(view_->GetChairBoard(3)->IsOffline(), 0);
  EXPECT_TRUE(view_->GetClock()->IsShown());
  // The own chair dropping is told to the table instead.
  view_->OnPlayerOffline(1001);
  EXPECT_EQ(view_->GetChairBoard(1)->IsOffline(), 0);
  // "@0" because the engine is never run in this test, so the clock has not ticked although it was
  // started.
  EXPECT_EQ(view_->TakeCalls(), "Send(19840325)@0");
}

TEST_F(TablePlayTest, ARefusedViewHidesTheWatchedHandAtOnce) {
  app_.SetLookOn(1);
  view_->DealOwnHand(1, 10);
  const int own = app_.GetUserID();
  struct Case {
    int asker, allow;
    bool hidden;
  };
  // Allowed, or another spectator refused: the hand stays; the asker refused: it goes.
  for (const Case& c : {Case{own, 1, false}, {own + 7, 0, false}, {own, 0, true}}) {
    // The last two words are the asker and the answer; they decide the outcome here.
    const int32_t record[6] = {1001, 0, 0, 1, c.asker, c.allow};
    view_->ShowViewCardsAnswer(record);
    EXPECT_EQ(view_->HasVisibleHand(), c.hidden ? 0 : 1) << c.asker << " " << c.allow;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(view_->GetCard(i)->faceUp, 0) << i;
    // The ids are wiped as well as the faces turned, so a refused spectator's sprites no longer
    // hold what the cards were.
    EXPECT_EQ(view_->GetCard(i)->card, -1) << i;
  }
}

TEST_F(TablePlayTest, PointCardsTakeTheFreeAuxiliarySprites) {
  // Empties the auxiliary sprites first, so the numbers below are known: the first card takes
  // sprite 0, the next three 1 to 3, and the last one 4.
  view_->ClearScoreCards();
  view_->AddScoreCard(0, 11);
  const int cards[] = {7, 20, 33};
  view_->AddScoreCards(2, cards, 3);
  EXPECT_EQ(view_->GetAuxCard(0)->card, 11);
  for (int j = 0; j < 3; ++j) {
    CCardSprite* s = view_->GetAuxCard(1 + j);
    EXPECT_EQ(s->card, cards[j]) << j;
    EXPECT_EQ(s->chair, 2);
    EXPECT_EQ(s->seat, view_->ChairToSeat(2));
    EXPECT_EQ(s->index, j);
    EXPECT_EQ(s->rowCount, 3);
  }
  // One more for chair 0: its cards are renumbered with the new count.
  view_->AddScoreCard(0, 12);
  EXPECT_EQ(view_->GetAuxCard(4)->card, 12);
  EXPECT_EQ(view_->GetAuxCard(0)->index, 0);
  // Sprites 0 and 4 are chair 0's row now, with indexes 0 and 1 of 2. Chair 2's sprites lie
  // between them, so a row is put together by chair and not by neighbouring sprites.
  EXPECT_EQ(view_->GetAuxCard(4)->index, 1);
  EXPECT_EQ(view_->GetAuxCard(0)->rowCount, 2);
  view_->ClearScoreCards();
  EXPECT_EQ(view_->GetAuxCard(0)->card, -1);
  EXPECT_EQ(view_->GetAuxCard(0)->state, CARD_STATE_COLLECTED);
}

TEST_F(TablePlayTest, RestoreRunsTheClockOfTheCurrentChairAndSaysBack) {
  app_.table.SetStatus(TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY);
  // Set before the call, since the restore takes the chair whose clock it starts from the table
  // data. The test itself never calls StartClock.
  app_.table.current = 3;
  view_->RestoreTableState();
  EXPECT_EQ(view_->TakeCalls(), "Send(19840325)@0 RefreshActionButtons");
  EXPECT_TRUE(view_->GetClock()->IsShown());
  EXPECT_EQ(view_->GetClock()->GetValue(), 20) << "the first throw time";
  EXPECT_EQ(view_->GetChairBoard(3)->GetTurnMark(), 1);
}

TEST_F(TablePlayTest, NextGameResetsOnlyBetweenGames) {
  // Gives each board a player, so that a board back at -1 afterwards must have been cleared by the
  // reset.
  for (int chair = 0; chair < 4; ++chair) view_->GetChairBoard(chair)->ShowPlayer(chair);
  app_.SetGameRunning();
  view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_NEXT_GAME));
  // While a game runs, the message must leave the table data alone; the same message counts once
  // the running mark is gone.
  EXPECT_EQ(app_.table.resets, 0);
  app_.ClearGameRunning();
  view_->OnMessage(MakeObjectMessage(view_->GetId(), UIMSG_VIEW_NEXT_GAME));
  EXPECT_EQ(app_.table.resets, 1);
  EXPECT_EQ(view_->GetBoard(0)->GetChair(), 1) << "the own board stays";
  for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(view_->GetBoard(seat)->GetChair(), -1) << seat;
}

}  // namespace
