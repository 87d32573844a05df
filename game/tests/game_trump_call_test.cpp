// The call phase on the game's table view: the own call's card list and when it is sent, every
// chair's call or pass as the server echoes it (pass texts, sounds, the chat line, voices,
// buttons, shown cards), and the fixed trump with its next phase and watchdog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/net/card_requests.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "frame/conn/request_codes.h"
#include "frame/tests/support/frame_test_app.h"
#include "game/tests/support/hand_view_fixture.h"
#include "game/tests/support/vemo_view_fixture.h"
#include "game/view/vemo_view_messages.h"

namespace gametest {
namespace {

// The call view: the requests it would send and the delays it starts are logged; the game's
// own boards; the table rebuild counted.
class CallTestView : public HandTestView {
 public:
  // The view's record is copied into values here, so a test can look at it after the call has
  // returned. All four card slots are kept, including the unused ones at -1.
  struct Sent {
    int pass;
    std::vector<int> cards;
    int count;
  };
  // Nothing goes to a connection. The answer comes from reply, so a test can make the view see a
  // failed send by changing that field.
  uint32_t SendCall(int pass, const CallRecord& call) override {
    sent.push_back({pass, std::vector<int>(call.cards, call.cards + 4), call.cardCount});
    return reply;
  }
  // The message is copied before the real delay starts, so it can be replayed later by hand. The
  // delay still runs, which lets a test reach it by advancing time. done is dereferenced, so it
  // must not be null.
  uint64_t StartDelay(uint32_t ms, const ObjectMessage* done) override {
    delays.push_back({ms, *done});
    return CVemoTableView::StartDelay(ms, done);
  }
  // Records the type and stops there, so a next-phase message can be seen arriving without that
  // phase starting on the test's table.
  int OnKitMessage(const ObjectMessage& msg) override {
    kitTypes.push_back(msg.type);
    return 1;
  }
  void RequestTableRebuild() override { ++rebuilds; }
  // Calls OnMessage directly with a message addressed to the view itself, so the handler has
  // finished when this returns.
  int Send(int32_t type) { return OnMessage(MakeObjectMessage(GetId(), type)); }

  struct Delay {
    uint32_t ms;
    ObjectMessage msg;
  };
  std::vector<Sent> sent;
  std::vector<Delay> delays;
  std::vector<int32_t> kitTypes;
  uint32_t reply = RSP_SUCCESS;
  int rebuilds = 0;

 protected:
  // The fixed-trump test casts the chair boards to CVemoPlayerBoard, so whatever is made here has
  // to derive from that class.
  CPlayerBoard* NewPlayerBoard() override { return new ViewPlayerBoard; }
};

constexpr int kLevel = 2;  // the level cards are those of value 2 (Card(suit, 2))

class TrumpCallTest : public HandViewTest {
 protected:
  TrumpCallTest() {
    // The pass texts differ in width, so a sprite tells which one it shows.
    AddSolidImage("文字_不叫", 61, 30, {0xFFFFD040});
    AddSolidImage("文字_不反", 67, 30, {0xFFFFD040});
    AddSolidImage("按钮_不叫", 76, 30, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    AddSolidImage("按钮_不反", 76, 30, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(4, 0xFF303030));
    AddSolidImage("btnThrow", 80, 30, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
    view_->SetName("replaced");  // the boards and sprites find the call view by its name
    // Both pointers name the same object: code that goes through view_ acts on the view whose logs
    // the tests read through call_.
    view_ = call_ = Make<CallTestView>();
    call_->SetRect({0, 0, kWidth, kHeight});
    call_->MakeActionButtons();
    app_.subSystem = &panel_;
    for (int chair = 0; chair < 4; ++chair) {
      // The names turn up in the expected chat lines, such as P3 for chair 3. Sex 0 selects the
      // male voices; a test that wants a female one sets 1 itself.
      std::snprintf(app_.Seat(chair).name, sizeof app_.Seat(chair).name, "P%d", chair);
      app_.Seat(chair).sex = 0;
    }
    app_.view = call_;
    ClearCalls();
    // Each test starts in the call phase with no trump, the own chair to act and chair 0 as
    // banker.
    SetPhase(TABLE_STATUS_CALL_TRUMP, kNoTrump, kLevel);
    data().SetCurrentChair(kOwnChair);
    data().SetBanker(0);
    for (int chair = 0; chair < 4; ++chair) {
      if (CPlayerBoard* board = call_->GetChairBoard(chair)) board->ShowPlayer(chair);
    }
  }
  // The app holds plain pointers to the panel and the view. They are cleared here because panel_
  // is destroyed right after this body, before the base fixture is torn down.
  ~TrumpCallTest() override {
    app_.subSystem = nullptr;
    app_.view = nullptr;
  }

  // The echo of a call (no cards: a pass) of the chair, stored as the dispatcher stores it.
  void Echo(int chair, const std::vector<int>& cards, int next, int over = 0) {
    CallRecord r{};
    r.chair = chair, r.nextChair = next, r.callingOver = over;
    r.pass = cards.empty() ? 1 : 0;
    // Zero is a card id, so empty slots must be -1. A call of one two becomes {id, -1, -1, -1}
    // with a count of 1. The copy below checks no bound, so the list must fit the record's array.
    std::fill(std::begin(r.cards), std::end(r.cards), -1);
    std::copy(cards.begin(), cards.end(), r.cards);
    r.cardCount = static_cast<int>(cards.size());
    // The table data is updated first, so the view handles the echo with this call already on
    // record.
    data().StoreTrumpCall(r);
    call_->ShowTrumpCall(&r, sizeof r);
  }
  // The width of the pass text the chair's board shows; 0 when none is shown.
  int PassTextWidth(int chair) {
    // The board is used without a null check, so the chair must have one.
    CImageSprite* text = call_->GetChairBoard(chair)->GetPatternSprite();
    return text != nullptr && text->IsShown() != 0 ? static_cast<int>(text->GetWidth()) : 0;
  }
  std::vector<int> ShownCards(int chair) {
    std::vector<int> out;
    // Cards come out in sprite order, not in the order they were called. Compare the size, or sort
    // first, when more than one is expected.
    for (int i = 0; i < call_->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = call_->GetCard(i);
      if (s->chair == chair && s->state == CARD_STATE_PLAYED) out.push_back(s->card);
    }
    return out;
  }

  // The chair's face-down hand: n sprites from the first one, without ids.
  void DealHidden(int chair, int first, int n) {
    for (int i = first; i < first + n; ++i) {
      CCardSprite* s = call_->GetCard(i);
      // Reset comes first, since it would wipe the fields set after it. For example, (3, 60, 25)
      // gives chair 3 sprites 60 to 84 with indexes 0 to 24 in a row of 25.
      s->Reset();
      s->state = CARD_STATE_HAND, s->chair = chair, s->seat = call_->ChairToSeat(chair);
      s->index = i - first, s->rowCount = n;
    }
  }

  CallTestView* call_ = nullptr;
  RecordingPanel panel_;
};

// ---- The own call ----

TEST_F(TrumpCallTest, CallSendsTheSelectionWithTheShownCardsThatJoinIt) {
  // The third argument picks the other copy of the same card, so two and two2 form a pair of level
  // cards. The five is never raised; it only fills the hand.
  const CardId two = Card(1, 2), two2 = Card(1, 2, 1), five = Card(2, 5);
  struct Case {
    const char* name;
    std::vector<CardId> raised, shown;
    int current;  // the table's current chair
    int runMode;
    std::vector<int> sent;  // the selection by descending row, then the shown; empty: none
  } cases[] = {
      {"a single", {two}, {}, kOwnChair, 0, {two, -1, -1, -1}},
      {"a single with a shown two makes a pair", {two}, {two2}, kOwnChair, 0, {two, two2, -1, -1}},
      {"a pair takes nothing shown", {two, two2}, {kSmallJoker}, kOwnChair, 0, {two2, two, -1, -1}},
      {"two jokers take the shown jokers only",
       {kBigJoker, kBigJoker2},
       {Card(3, 2), kSmallJoker},
       kOwnChair,
       0,
       {kBigJoker2, kBigJoker, kSmallJoker, -1}},
      {"nothing selected", {}, {}, kOwnChair, 0, {}},
      {"not the own turn", {two}, {}, 2, 0, {}},
      {"offline", {two}, {}, kOwnChair, RUN_MODE_OFFLINE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dealing afresh for every case keeps raised and shown cards of the previous one out of the
    // selection.
    Deal({two, two2, five, kBigJoker, kBigJoker2, Card(0, 9)});
    Show(c.shown);
    Raise(c.raised);
    data().SetCurrentChair(c.current);
    app_.SetRunMode(c.runMode);
    call_->sent.clear();
    call_->Send(UIMSG_GAME_CALL_TRUMP);
    if (c.sent.empty()) {
      EXPECT_TRUE(call_->sent.empty());
      continue;
    }
    ASSERT_EQ(call_->sent.size(), 1u);
    EXPECT_EQ(call_->sent[0].pass, 0);
    EXPECT_EQ(call_->sent[0].cards, c.sent);
    // The count must match the filled slots: {two, two2, -1, -1} expects 2, and the three jokers
    // expect 3.
    EXPECT_EQ(call_->sent[0].count,
              std::count_if(c.sent.begin(), c.sent.end(), [](int id) { return id >= 0; }));
  }
  // The last case leaves the app in offline mode, so it is put back.
  app_.SetRunMode(0);
}

TEST_F(TrumpCallTest, AnUnsentCallSaysSoInTheChatAndAPassSendsNoCards) {
  Deal({Card(1, 2), Card(2, 5)});
  Raise({Card(1, 2)});
  call_->reply = RSP_SEND_FAILED;
  call_->Send(UIMSG_GAME_CALL_TRUMP);
  EXPECT_EQ(panel_.notices, std::vector<std::string>{" <z=vr系统通知> <c=255>叫主 失败<>\r\n"});
  // Both logs are emptied so that the checks below see the pass alone. The reply is still a
  // failure at this point.
  call_->sent.clear();
  panel_.notices.clear();
  call_->Send(UIMSG_GAME_PASS_CALL);  // a failed pass shows nothing
  ASSERT_EQ(call_->sent.size(), 1u);
  EXPECT_EQ(call_->sent[0].pass, 1);
  EXPECT_EQ(call_->sent[0].count, 0);
  EXPECT_TRUE(panel_.notices.empty());
}

// ---- The echoes ----

TEST_F(TrumpCallTest, APassShowsItsTextByWhetherACallStands) {
  Echo(2, {}, 3);
  EXPECT_EQ(call_->sounds, std::vector<std::string>{"Snd_giveup"});
  EXPECT_EQ(PassTextWidth(2), 61);  // 不叫
  // With this call on record, the next pass has to switch from the 61-wide text to the 67-wide
  // one. The call makes sounds of its own, hence the clearing before the pass.
  Echo(3, {Card(1, 2)}, 0);
  call_->sounds.clear();
  Echo(0, {}, kOwnChair);
  EXPECT_EQ(call_->sounds, std::vector<std::string>{"Snd_giveup"});
  EXPECT_EQ(PassTextWidth(0), 67);       // 不反
  EXPECT_EQ(panel_.notices.size(), 1u);  // passes write no line
}

TEST_F(TrumpCallTest, ACallWritesItsCornersHighestFirstAndSpeaksBySex) {
  app_.Seat(3).sex = 1;
  Deal({Card(2, 5)});
  // Chair 3 needs sprites in its hand for the call to turn up; the three called cards come out of
  // these 25.
  DealHidden(3, 60, 25);
  // The joker is deliberately in the middle of the list, so the expected line proves the sorting
  // and not just the input order.
  Echo(3, {Card(1, 2), kSmallJoker, Card(1, 2, 1)}, 0);
  EXPECT_EQ(call_->sounds, (std::vector<std::string>{"Snd_Throw", "（女）亮主"}));
  // Small joker (index 57 → face 52), then the two twos of suit 1 (index 16 → face 14).
  EXPECT_EQ(panel_.notices, std::vector<std::string>{
                                " <c=16711680>P3<c=0>叫主：<z=牌角,52><z=牌角,14><z=牌角,14>\r\n"});
  EXPECT_EQ(ShownCards(3).size(), 3u);

  // A counter-call by a man: one of the three taunts.
  call_->sounds.clear();
  panel_.notices.clear();
  // Four cards fill every slot of the record. In the line below, face 1 is a two of suit 0 (0 * 13
  // + 2 - 1), and both big jokers, face 53, come before the twos.
  Echo(0, {Card(0, 2), Card(0, 2, 1), kBigJoker, kBigJoker2}, kOwnChair);
  ASSERT_EQ(call_->sounds.size(), 2u);
  const std::vector<std::string> taunts = {"（男）吃了你", "（男）反的就是你",
                                           "（男）这牌还叫了，看我不吃了你"};
  // Any of the three is accepted, because the test does not control which one is chosen.
  EXPECT_NE(std::find(taunts.begin(), taunts.end(), call_->sounds[1]), taunts.end())
      << call_->sounds[1];
  EXPECT_EQ(panel_.notices,
            std::vector<std::string>{
                " <c=16711680>P0<c=0>反主：<z=牌角,53><z=牌角,53><z=牌角,1><z=牌角,1>\r\n"});
}

TEST_F(TrumpCallTest, TheNextOwnTurnGetsTheButtonsOfThePhase) {
  using V = CVemoTableView;
  Deal({Card(1, 2), Card(2, 5)});
  Echo(0, {}, kOwnChair);  // no call yet: call and pass
  EXPECT_NE(call_->GetGameButton(V::kCallTrump)->IsShown(), 0);
  // The button is visible but disabled: the hand holds a two, yet no card is raised.
  EXPECT_EQ(call_->GetGameButton(V::kCallTrump)->GetBody()->IsInputEnabled(), 0);
  EXPECT_NE(call_->GetGameButton(V::kPassCall)->IsShown(), 0);
  EXPECT_EQ(call_->GetGameButton(V::kCounterCall)->IsShown(), 0);

  Echo(kOwnChair, {}, 2);  // the own pass: every call button goes
  for (V::GameButton b : {V::kCallTrump, V::kPassCall, V::kCounterCall, V::kPassCounterCall}) {
    EXPECT_EQ(call_->GetGameButton(b)->IsShown(), 0) << b;
  }
  Echo(2, {Card(3, 2)}, kOwnChair);  // a call stands: counter-call and its pass
  EXPECT_NE(call_->GetGameButton(V::kCounterCall)->IsShown(), 0);
  EXPECT_NE(call_->GetGameButton(V::kPassCounterCall)->IsShown(), 0);
  EXPECT_EQ(call_->GetGameButton(V::kCallTrump)->IsShown(), 0);

  // The next chair is the own one, which would normally bring the buttons up. The last argument,
  // callingOver, has to win over that.
  Echo(3, {kSmallJoker, kSmallJoker2}, kOwnChair, 1);  // calling is over: nothing comes back
  for (V::GameButton b : {V::kCallTrump, V::kPassCall, V::kCounterCall, V::kPassCounterCall}) {
    EXPECT_EQ(call_->GetGameButton(b)->IsShown(), 0) << b;
  }
}

TEST_F(TrumpCallTest, TheBankersNewCallTakesBackItsShownCards) {
  Deal({Card(1, 2), Card(1, 2, 1), Card(2, 5)}, 0);  // chair 0, the banker, holds them
  Echo(0, {Card(1, 2)}, kOwnChair);
  EXPECT_EQ(ShownCards(0), std::vector<int>{Card(1, 2)});
  // The second call names the card already lying on the table as well as a new one. The result
  // must be exactly two shown cards, so the first is taken back and not shown twice.
  Echo(0, {Card(1, 2), Card(1, 2, 1)}, kOwnChair);
  std::vector<int> shown = ShownCards(0);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<int>{Card(1, 2), Card(1, 2, 1)}));
}

TEST_F(TrumpCallTest, ShownCardsGoBackFaceUpOnlyToTheOwnSeatedHand) {
  struct Case {
    int chair;
    bool keepsIds;
  } cases[] = {{kOwnChair, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chair);
    Deal({Card(1, 2), Card(1, 2, 1), Card(2, 5)}, c.chair);
    const int cards[] = {Card(1, 2), Card(1, 2, 1)};
    call_->ShowChairCards(c.chair, cards, 2, 1);
    EXPECT_EQ(ShownCards(c.chair).size(), 2u);
    call_->ReturnShownCards(c.chair, 2);
    EXPECT_TRUE(ShownCards(c.chair).empty());
    int inHand = 0, named = 0;
    for (int i = 0; i < 3; ++i) {
      const CCardSprite* s = call_->GetCard(i);
      // The three dealt cards sit in the first three sprites. Being back in hand is counted apart
      // from being named, because chair 0 must get all three back with none named, not even the
      // five that was never shown.
      inHand += s->state == CARD_STATE_HAND && s->chair == c.chair ? 1 : 0;
      named += s->card >= 0 && s->faceUp != 0 ? 1 : 0;
    }
    EXPECT_EQ(inHand, 3);
    EXPECT_EQ(named, c.keepsIds ? 3 : 0);
  }
}

TEST_F(TrumpCallTest, AnEchoForAChairWithoutABoardDoesNothing) {
  CallRecord r{};
  // Filled by hand and not through Echo, which would also store chair 7 in the table data. The own
  // chair is next, so the hidden pass button shows that the turn handling was skipped too.
  r.chair = 7, r.nextChair = kOwnChair, r.cardCount = 1, r.cards[0] = Card(1, 2);
  call_->ShowTrumpCall(&r, sizeof r);
  EXPECT_TRUE(call_->sounds.empty());
  EXPECT_TRUE(panel_.notices.empty());
  EXPECT_EQ(call_->GetGameButton(CVemoTableView::kPassCall)->IsShown(), 0);
}

// ---- The fixed trump ----

struct FixedRecord {
  int32_t banker, trump, flags;
  int32_t bottom[8][8];
  TributePlanEntry plan[4];
};
// The view receives this as raw bytes with a size, so the layout must not shift: 12 bytes of
// fields, 256 of bottom and four plan entries of 36 make 412.
static_assert(sizeof(FixedRecord) == 412);

TEST_F(TrumpCallTest, TheFixedTrumpHandsOverToThePhaseOfItsFlags) {
  // Each expected status is the record's flag with bit 0 added, as 0x40 gives 0x41. Watchdog times
  // are the phase's wait plus 8 seconds, so 30 gives 38000 ms.
  struct Case {
    int32_t flags;
    int status;
    int32_t message;
    uint32_t watchdogMs;  // 0: none
  } cases[] = {
      {0x40, 0x41, 80000186, (30 + 8) * 1000u},
      {0x100, 0x101, 80000187, 0},
      {0x2000, 0x2001, 80000184, (20 + 8) * 1000u},
      {0x10000000, 0x10000001, 80000185, (15 + 8) * 1000u},
  };
  app_.SetRunMode(RUN_MODE_OFFLINE);  // its waits are fixed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FixedRecord r{};
    r.banker = 3, r.trump = 2, r.flags = c.flags;
    // Recognisable values in the first column of each row: row 7 holds 97, which is what the
    // bottom check below looks for. The 77 in plan entry 2 does the same for the tribute plan.
    for (int i = 0; i < 8; ++i) r.bottom[i][0] = 90 + i;
    r.plan[2].gives = 1, r.plan[2].cards[0] = 77;
    call_->delays.clear();
    panel_.notices.clear();
    call_->ShowTrumpFixed(&r, sizeof r);
    EXPECT_EQ(data().GetStatus(), c.status);
    EXPECT_EQ(data().GetTrumpSuit(), 2);
    EXPECT_EQ(data().GetBanker(), 3);
    std::vector<std::pair<uint32_t, int32_t>> delays;
    for (const auto& d : call_->delays) delays.push_back({d.ms, d.msg.type});
    // The order counts as well: the hand-over delay is started first, then the watchdog if the
    // phase has one.
    std::vector<std::pair<uint32_t, int32_t>> want = {{2000, c.message}};
    if (c.watchdogMs != 0) want.push_back({c.watchdogMs, UIMSG_GAME_PHASE_WATCHDOG});
    EXPECT_EQ(delays, want);
    EXPECT_EQ(call_->GetPhaseWatchdog() != 0, c.watchdogMs != 0);
    // Level 2 of suit 2: face 2 * 13 + 2 - 1.
    EXPECT_EQ(panel_.notices, std::vector<std::string>{" <z=vr系统通知> 定主：<z=牌角,27>\r\n"});
    if (c.flags == 0x100) {
      EXPECT_EQ(data().GetTableState().head.bottom[7], 97);
    }
    if (c.flags == 0x10000000) {
      EXPECT_EQ(data().GetTableState().deal.tributePlan[2].cards[0], 77);
    }
    // An id left over from this case would spoil the next one, as the 0x100 case expects no
    // watchdog at all.
    call_->CancelPhaseWatchdog();
  }
  app_.SetRunMode(0);
  for (int chair = 0; chair < 4; ++chair) {
    auto* board = static_cast<CVemoPlayerBoard*>(call_->GetChairBoard(chair));
    EXPECT_EQ(board->IsBanker(), chair == 3 ? 1 : 0) << chair;
    // Chair 1 sits opposite banker 3, (3 + 2) % 4, so it is marked as the banker's side while the
    // banker's own board is not.
    EXPECT_EQ(board->IsBankerSide(), chair == 1 ? 1 : 0) << chair;
  }
}

TEST_F(TrumpCallTest, NoTrumpIsWrittenAsSuchAndTheNextPhaseComesAfterTwoSeconds) {
  FixedRecord r{};
  r.banker = 0, r.trump = kNoTrump, r.flags = 0x40;
  call_->ShowTrumpFixed(&r, sizeof r);
  EXPECT_EQ(panel_.notices, std::vector<std::string>{" <z=vr系统通知> 定主：<z=无主>\r\n"});
  // Stops 10 ms short of the 2000 ms delay; the later 100 ms carries the clock past it. Together
  // they bracket the moment the message arrives.
  Run(1990);
  EXPECT_TRUE(call_->kitTypes.empty() || std::find(call_->kitTypes.begin(), call_->kitTypes.end(),
                                                   80000186) == call_->kitTypes.end());
  Run(100);
  EXPECT_NE(std::find(call_->kitTypes.begin(), call_->kitTypes.end(), 80000186),
            call_->kitTypes.end());
}

TEST_F(TrumpCallTest, OnlyTheLiveWatchdogRebuildsTheTable) {
  FixedRecord r{};
  r.banker = 0, r.trump = 1, r.flags = 0x2000;
  call_->ShowTrumpFixed(&r, sizeof r);
  ASSERT_EQ(call_->delays.size(), 2u);
  // Entry 0 is the hand-over message and entry 1 the watchdog. It is copied, since the log grows
  // later and a reference into it could dangle.
  const ObjectMessage first = call_->delays[1].msg;
  // Cancelled by the next phase: its late firing does nothing.
  call_->CancelPhaseWatchdog();
  EXPECT_EQ(call_->GetPhaseWatchdog(), 0u);
  call_->OnMessage(first);
  EXPECT_EQ(call_->rebuilds, 0);
  // A later watchdog is live once; the earlier one's firing still does nothing.
  call_->ShowTrumpFixed(&r, sizeof r);
  // This fixing logged two more delays, and the last is its watchdog. The old message replayed
  // next must be ignored even though a watchdog is now live, so the two have to be told apart.
  const ObjectMessage second = call_->delays.back().msg;
  call_->OnMessage(first);
  EXPECT_EQ(call_->rebuilds, 0);
  call_->OnMessage(second);
  // The first firing uses the watchdog up and leaves its id at 0, so the repeat finds nothing live
  // and the count stays at 1.
  call_->OnMessage(second);
  EXPECT_EQ(call_->rebuilds, 1);
  EXPECT_EQ(call_->GetPhaseWatchdog(), 0u);
}

}  // namespace
}  // namespace gametest
