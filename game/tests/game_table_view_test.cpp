// The game's table view on a real engine with the null window backend: what its creation
// makes, its buttons and their messages, which messages it leaves to the kit, the plays it
// queues through its relay, the right press and the drag on the own hand, the layout at three
// sizes, its addresses into the table data and the trick state's reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/board/vemo_player_board.h"
#include "game/sprite/vemo_card_sprite.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "cardkit/view/view_messages.h"
#include "frame/app/platform_app.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

using gametest::GameTestApp;

// The game's view with its phase hooks logged, the kit's share of the messages logged (and
// passed on unless told not to), the plays the relay hands it kept, and no sounds.
class ProbeView : public CVemoTableView {
 public:
  int OnKitMessage(const ObjectMessage& msg) override {
    kitTypes.push_back(msg.type);
    return passToKit ? CVemoTableView::OnKitMessage(msg) : 1;
  }
  void CallTrump() override { calls.push_back("CallTrump"); }
  void PassTrumpCall() override { calls.push_back("PassTrumpCall"); }
  void ReturnSelectedCards() override { calls.push_back("ReturnSelectedCards"); }
  void PaySelectedTribute() override { calls.push_back("PaySelectedTribute"); }
  void ReturnSelectedTribute() override { calls.push_back("ReturnSelectedTribute"); }
  void SelectTriples() override { calls.push_back("SelectTriples"); }
  void SelectTractors() override { calls.push_back("SelectTractors"); }
  void Select510K() override { calls.push_back("Select510K"); }
  void OnSetBottom() override { calls.push_back("OnSetBottom"); }
  void OnPlayCards() override { calls.push_back("OnPlayCards"); }
  void OnStartGame() override { calls.push_back("OnStartGame"); }
  void ToggleAutoPlay() override { calls.push_back("ToggleAutoPlay"); }
  void RefreshActionButtons() override { calls.push_back("RefreshActionButtons"); }
  void ShowWaitingImage() override { calls.push_back("ShowWaitingImage"); }
  void ShowPlay(const void* record) override {
    Keep("ShowPlay", record);
    CVemoTableView::ShowPlay(record);
  }
  void ShowRefusedThrow(const void* record) override {
    Keep("ShowRefusedThrow", record);
    CVemoTableView::ShowRefusedThrow(record);
  }
  void AttachTooltip(CImageButton* button, const char* text) override {
    tips.push_back(text);
    CVemoTableView::AttachTooltip(button, text);
  }
  uint32_t PlaySound(const char*, int, const ObjectMessage*) override { return 1; }

  std::string TakeCalls() {
    std::string text;
    for (const std::string& c : calls) text += (text.empty() ? "" : " ") + c;
    calls.clear();
    return text;
  }
  void ClearDragAnchor() { dragStart_ = -1; }
  int Send(int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    return OnMessage(MakeObjectMessage(GetId(), type, p1, p2));
  }

  struct Shown {
    std::string hook;
    PlayRecord record;
  };
  std::vector<std::string> calls;
  std::vector<int32_t> kitTypes;
  std::vector<std::string> tips;
  std::vector<Shown> shown;
  bool passToKit = true;

 private:
  void Keep(const char* hook, const void* record) {
    Shown s{hook, {}};
    std::memcpy(&s.record, record, sizeof s.record);
    shown.push_back(s);
  }
};

class GameTableViewTest : public WidgetTest {
 protected:
  GameTableViewTest() {
    const std::vector<uint32_t> faces(54, 0xFFF0F0F0);
    for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      AddSolidImage("牌背面" + size, w, h, {0xFF2040A0});
      AddSolidImage("牌正面" + size, w, h, faces);
    }
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(6, 0xFF303030));
    const std::vector<uint32_t> states = {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080};
    for (const char* b :
         {"进贡按钮", "还贡按钮", "按钮_还牌", "按钮_叫主", "按钮_反主", "btn_StartGame",
          "btnThrow", "btnRemind", "btn_AutoPlay", "btn_CheckResult", "btn_AskCardView"}) {
      AddSolidImage(b, 80, 30, states);
    }
    for (const char* b : {"按钮_不叫", "按钮_不反"}) AddSolidImage(b, 76, 30, states);
    AddSolidImage("btnSetBottom", 80, 30, states);
    for (const char* b : {"btn_KanDi", "btn_LastThrow", "btn_KanFen"}) {
      AddSolidImage(b, 40, 34, states);
    }
    for (const char* b : {"btn_3", "btn_abt", "btn_5TK"}) AddSolidImage(b, 52, 26, states);
    AddSolidImage("bitDivision121212", 64, 40, {0xFF106030});
    AddSolidImage("bottomGain", 150, 40, {0xFF104010});
    AddSolidImage("bottomLost", 120, 40, {0xFF401010, 0xFF601010});
    AddSolidImage("等待庄家定主", 200, 40, {0xFF404000});
    AddSolidImage("您手中的牌不能反主_叫主_放大版", 250, 40, {0xFF400040, 0xFF600060});
    app_.SetChairNO(1);
    app_.Table().playerCount = 4;
  }
  ~GameTableViewTest() override { app_.view = nullptr; }

  // The view made (named "MainGame"), laid out over the rectangle.
  ProbeView* MakeView(RECT rect = {0, 0, 1280, 800}) {
    auto* view = Make<ProbeView>();
    app_.view = view;
    view->SetRect(rect);
    view->TakeCalls();
    view->kitTypes.clear();
    return view;
  }
  CVemoTableData& data() { return app_.TableData(); }

  // The chair's first `count` sprites make the own hand, face up at seat 0, in a row.
  static void DealOwnHand(ProbeView* view, int chair, int count) {
    for (int i = 0; i < count; ++i) {
      CCardSprite* s = view->GetCard(i);
      s->Reset();
      s->state = CARD_STATE_HAND;
      s->chair = chair, s->seat = 0, s->card = i * 3;
      s->index = i, s->rowCount = count, s->faceUp = 1, s->raised = 0;
      s->RedrawCard();
    }
  }
  // The row indexes of the own hand's drag-marked cards, as "1 2 3".
  static std::string Marked(const ProbeView* view) {
    std::string text;
    for (int i = 0; i < view->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = view->GetCard(i);
      if (s->state == CARD_STATE_HAND && s->pressed != 0) {
        text += (text.empty() ? "" : " ") + std::to_string(s->index);
      }
    }
    return text;
  }

  GameTestApp app_;
};

TEST_F(GameTableViewTest, CreationMakesTheTablesSprites) {
  // With no game running the sprites are renumbered at once; a running game keeps the states
  // the helper sets are made in.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "idle");
    data().SetStatus(running ? TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY : 0);
    ProbeView* view = MakeView();
    EXPECT_EQ(view->GetCardSpriteCount(), 108);
    EXPECT_EQ(view->GetAuxSpriteCount(), 24);
    EXPECT_EQ(view->GetBottomCardCount(), 8);
    EXPECT_EQ(view->GetBoardCount(), 4);
    ASSERT_EQ(view->GetCreatedCardCount(), 108);
    for (int i = 0; i < 108; ++i) {
      ASSERT_NE(dynamic_cast<CVemoCardSprite*>(view->GetCard(i)), nullptr);
      if (!running) {
        ASSERT_EQ(view->GetCard(i)->state, CARD_STATE_DECK);
        ASSERT_EQ(view->GetCard(i)->index, i);
        ASSERT_EQ(view->GetCard(i)->rowCount, 108);
      }
    }
    for (int i = 0; i < 24; ++i) {
      for (CCardSprite* s : {view->GetAuxCard(i), view->GetShownCard(i)}) {
        ASSERT_NE(dynamic_cast<CVemoCardSprite*>(s), nullptr) << i;
        EXPECT_EQ(s->card, -1);
        EXPECT_EQ(s->shown, 0);
        if (!running) {
          EXPECT_EQ(s->state, CARD_STATE_DECK);
          EXPECT_EQ(s->index, i);
          EXPECT_EQ(s->rowCount, 24);
        }
      }
      if (running) {
        EXPECT_EQ(view->GetAuxCard(i)->state, CARD_STATE_SCORE_SHOWN);
        EXPECT_EQ(view->GetShownCard(i)->state, CARD_STATE_PLAYED);
      }
    }
    EXPECT_EQ(view->GetAuxCard(24), nullptr) << "the first helper set is the kit's";
    ASSERT_NE(view->GetExtraCard(), nullptr);
    EXPECT_FALSE(view->GetExtraCard()->IsShown());
    for (int seat = 0; seat < 4; ++seat) {
      EXPECT_NE(dynamic_cast<CVemoPlayerBoard*>(view->GetBoard(seat)), nullptr) << seat;
    }
    // The felt under the kit's ornament; the pictures hidden at their depths.
    ASSERT_NE(view->GetFelt(), nullptr);
    EXPECT_TRUE(view->GetFelt()->IsShown());
    EXPECT_LT(view->GetFelt()->GetZ(), CCardTableView::kBackgroundZ);
    for (CEntity* e : {static_cast<CEntity*>(view->GetBottomLost()),
                       static_cast<CEntity*>(view->GetBottomGain(0)),
                       static_cast<CEntity*>(view->GetBottomGain(1))}) {
      ASSERT_NE(e, nullptr);
      EXPECT_FALSE(e->IsShown());
      EXPECT_EQ(e->GetZ(), 4000);
    }
    EXPECT_EQ(view->GetBottomGain(0)->GetWidth(), 150);
    EXPECT_EQ(view->GetBottomGain(1)->GetHeight(), 40);
    EXPECT_NE(view->GetBottomGainDigits(1), nullptr);
    for (CEntity* e : {static_cast<CEntity*>(view->GetWaitTip()),
                       static_cast<CEntity*>(view->GetNoCallPicture())}) {
      ASSERT_NE(e, nullptr);
      EXPECT_FALSE(e->IsShown());
      EXPECT_EQ(e->GetZ(), 58990);
    }
    ASSERT_NE(view->GetPointDigits(), nullptr);
    EXPECT_FALSE(view->GetPointDigits()->IsShown());
    EXPECT_NE(view->GetRelay(), nullptr);
    EXPECT_EQ(view->GetSmallBoardWidth(), 120);
    EXPECT_EQ(view->GetDragStart(), -1);
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(GameTableViewTest, EveryButtonIsHiddenAndSendsItsMessage) {
  ProbeView* view = MakeView();
  struct Row {
    CImageButton* button;
    int32_t message;
    const char* press;  // the press sound
    const char* hook;   // the game's handler, or null for the kit's share
  };
  using V = CVemoTableView;
  const Row rows[] = {
      {view->GetGameButton(V::kPayTribute), 80000214, "SndHitButton", "PaySelectedTribute"},
      {view->GetGameButton(V::kReturnTribute), 80000215, "SndHitButton", "ReturnSelectedTribute"},
      {view->GetGameButton(V::kReturnCards), 80000213, "SndHitButton", "ReturnSelectedCards"},
      {view->GetGameButton(V::kCallTrump), 80000211, "SndHitButton", "CallTrump"},
      {view->GetGameButton(V::kPassCall), 80000212, "SndHitButton", "PassTrumpCall"},
      {view->GetGameButton(V::kCounterCall), 80000211, "SndHitButton", "CallTrump"},
      {view->GetGameButton(V::kPassCounterCall), 80000212, "SndHitButton", "PassTrumpCall"},
      {view->GetButton(V::kStart), 80000004, "SndHitButton", nullptr},
      {view->GetButton(V::kSetBottom), 80000154, "SndHitButton", nullptr},
      {view->GetButton(V::kThrow), 80000157, "SndHitButton", nullptr},
      {view->GetButton(V::kRemind), 80000158, "SndHitButton", nullptr},
      {view->GetButton(V::kViewBottom), 80000164, "Snd_HitCard", nullptr},
      {view->GetButton(V::kLastTrick), 80000165, "Snd_HitCard", nullptr},
      {view->GetButton(V::kViewScore), 80000166, "Snd_HitCard", nullptr},
      {view->GetGameButton(V::kPickTriples), 80000217, "SndHitButton", "SelectTriples"},
      {view->GetGameButton(V::kPickTractors), 80000218, "SndHitButton", "SelectTractors"},
      {view->GetGameButton(V::kPick510K), 80000219, "SndHitButton", "Select510K"},
      {view->GetButton(V::kAutoPlay), 80000167, "SndHitButton", nullptr},
      {view->GetButton(V::kCheckResult), 80000161, "SndHitButton", nullptr},
      {view->GetButton(V::kAskViewCards), 80000159, "SndHitButton", nullptr},
  };
  view->passToKit = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    ASSERT_NE(row.button, nullptr);
    EXPECT_FALSE(row.button->IsShown());
    EXPECT_EQ(row.button->GetClickMessage().target, view->GetId());
    EXPECT_EQ(row.button->GetClickMessage().type, row.message);
    EXPECT_EQ(row.button->GetStateSound(CImageButton::kSoundPress), row.press);
    EXPECT_EQ(row.button->GetStateSound(CImageButton::kSoundEnter), "SndTouchButton");
    view->kitTypes.clear();
    row.button->Click();
    EXPECT_EQ(view->TakeCalls(), row.hook != nullptr ? row.hook : "");
    EXPECT_EQ(view->kitTypes,
              row.hook != nullptr ? std::vector<int32_t>{} : std::vector<int32_t>{row.message});
  }
  EXPECT_EQ(view->tips, (std::vector<std::string>{"三张", "拖拉机", "510K"}));
}

TEST_F(GameTableViewTest, MessagesOutsideTheGamesRowsReachTheKit) {
  ProbeView* view = MakeView();
  view->passToKit = false;
  const std::pair<int32_t, int32_t> kitRanges[] = {
      {80000077, 80000099}, {80000102, 80000103}, {80000110, 80000110}, {80000113, 80000115},
      {80000118, 80000122}, {80000124, 80000161}, {80000163, 80000179}, {80000202, 80000202},
  };
  for (const auto& [first, last] : kitRanges) {
    for (int32_t type = first; type <= last; ++type) {
      view->kitTypes.clear();
      EXPECT_EQ(view->Send(type), 1);
      EXPECT_EQ(view->kitTypes, std::vector<int32_t>{type}) << type;
    }
  }
  // The game's own rows stop at the view.
  for (int32_t type : {80000076, 80000107, 80000109, 80000211, 80000212, 80000213, 80000214,
                       80000215, 80000217, 80000218, 80000219}) {
    view->kitTypes.clear();
    EXPECT_EQ(view->Send(type), 1);
    EXPECT_TRUE(view->kitTypes.empty()) << type;
  }
}

// A play record of `cards` cards (ids 100 + k, 107 at most) from chair 2, cut to `length`
// bytes; the count field says `count`.
std::vector<uint8_t> PlayBytes(int cards, int count, size_t length) {
  std::vector<uint8_t> bytes(kPlayRecordHeadSize + size_t(cards) * 4, 0);
  const int32_t chair = 2, type = 1;
  std::memcpy(bytes.data() + offsetof(PlayRecord, chair), &chair, 4);
  std::memcpy(bytes.data() + offsetof(PlayRecord, play.type), &type, 4);
  std::memcpy(bytes.data() + offsetof(PlayRecord, play.cardCount), &count, 4);
  for (int k = 0; k < cards; ++k) {
    const int32_t id = k % 108;
    std::memcpy(bytes.data() + kPlayRecordHeadSize + size_t(k) * 4, &id, 4);
  }
  bytes.resize(length);
  return bytes;
}

TEST_F(GameTableViewTest, PlaysAreQueuedAsBoundedBlocksOneAtATime) {
  ProbeView* view = MakeView();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool forced;
    int expectCount;
  };
  const Case cases[] = {
      {"70 cards", PlayBytes(70, 70, kPlayRecordHeadSize + 280), false, 64},
      {"count past the bytes", PlayBytes(5, 20, kPlayRecordHeadSize + 5 * 4 + 2), false, 5},
      {"head cut short", PlayBytes(0, 3, 60), false, 0},
      {"negative count", PlayBytes(4, -7, kPlayRecordHeadSize + 16), false, 0},
      {"forced throw", PlayBytes(3, 3, kPlayRecordHeadSize + 12), true, 3},
  };
  for (const Case& c : cases) {
    if (c.forced) {
      view->OnThrowForced(c.bytes.data(), c.bytes.size());
    } else {
      view->OnCardsPlayed(c.bytes.data(), c.bytes.size());
    }
  }
  EXPECT_TRUE(view->shown.empty()) << "the relay hands them on in later frames";
  for (int frame = 0; frame < 12; ++frame) Run();
  ASSERT_EQ(view->shown.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const PlayRecord& r = view->shown[i].record;
    EXPECT_EQ(view->shown[i].hook, c.forced ? "ShowRefusedThrow" : "ShowPlay");
    EXPECT_EQ(r.chair, c.bytes.size() >= offsetof(PlayRecord, word16) ? 2 : 0);
    EXPECT_EQ(r.play.cardCount, c.expectCount);
    for (int k = 0; k < kMaxPlayCards; ++k) {
      ASSERT_EQ(r.play.cards[k], k < c.expectCount ? k % 108 : -1) << k;
    }
  }
  EXPECT_FALSE(view->GetRelay()->IsBusy());
}

TEST_F(GameTableViewTest, RightPressPressesThePhasesShownEnabledButton) {
  ProbeView* view = MakeView();
  DealOwnHand(view, 1, 5);
  using V = CVemoTableView;
  struct Case {
    int status;
    std::vector<CImageButton*> usable;  // shown and enabled
    std::vector<CImageButton*> shownDisabled;
    const char* expect;
  };
  CImageButton* throwButton = view->GetButton(V::kThrow);
  CImageButton* setBottom = view->GetButton(V::kSetBottom);
  const Case cases[] = {
      {TABLE_STATUS_PLAY, {throwButton}, {}, "OnPlayCards"},
      {TABLE_STATUS_PLAY, {}, {throwButton}, ""},
      {TABLE_STATUS_PLAY, {}, {}, ""},
      {TABLE_STATUS_PLAY, {view->GetGameButton(V::kReturnCards)}, {}, ""},
      {TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY, {setBottom, throwButton}, {}, "OnSetBottom"},
      {TABLE_STATUS_BURY_BOTTOM | TABLE_STATUS_PLAY, {throwButton}, {}, ""},
      {TABLE_STATUS_CALL_TRUMP, {view->GetGameButton(V::kCallTrump)}, {}, "CallTrump"},
      {TABLE_STATUS_CALL_TRUMP, {view->GetGameButton(V::kCounterCall)}, {}, "CallTrump"},
      {TABLE_STATUS_CALL_TRUMP, {}, {view->GetGameButton(V::kCallTrump)}, ""},
      {TABLE_STATUS_RETURN_CARDS,
       {view->GetGameButton(V::kReturnCards)},
       {},
       "ReturnSelectedCards"},
      {TABLE_STATUS_TRIBUTE, {view->GetGameButton(V::kPayTribute)}, {}, "PaySelectedTribute"},
      {TABLE_STATUS_RETURN_TRIBUTE,
       {view->GetGameButton(V::kReturnTribute)},
       {},
       "ReturnSelectedTribute"},
      {TABLE_STATUS_TRIBUTE, {view->GetGameButton(V::kReturnTribute)}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.expect);
    for (int b = 0; b < V::kGameButtonCount; ++b) view->GetGameButton(V::GameButton(b))->Hide();
    for (CImageButton* b : {throwButton, setBottom}) b->Hide();
    for (CImageButton* b : c.usable) {
      b->Show();
      b->EnableInput(1);
    }
    for (CImageButton* b : c.shownDisabled) {
      b->Show();
      b->EnableInput(0);
    }
    data().SetStatus(TABLE_STATUS_RUNNING | c.status);
    view->Send(80000130, reinterpret_cast<intptr_t>(view->GetCard(2)));
    EXPECT_EQ(view->TakeCalls(), c.expect);
  }
}

TEST_F(GameTableViewTest, DragMarksTheSpannedRangeOfTheOwnHand) {
  ProbeView* view = MakeView();
  constexpr int kHand = 10;
  const auto visible = [&](int index) {  // a point on card `index` that no later card covers
    return static_cast<int>(view->GetCard(index)->GetLeft()) + 3;
  };
  const auto leftOfAll = [&] { return static_cast<int>(view->GetCard(0)->GetLeft()) - 40; };
  const auto rightOfAll = [&] {
    return static_cast<int>(view->GetCard(kHand - 1)->GetRight()) + 40;
  };
  struct Case {
    const char* name;
    int anchor;  // the pressed card; -1: no press before the drag
    int dragged;
    std::function<int()> x;
    std::string marked;
  };
  const Case cases[] = {
      {"forward", 2, 2, [&] { return visible(6); }, "2 3 4 5 6"},
      {"backward", 6, 6, [&] { return visible(2); }, "2 3 4 5 6"},
      {"past the start", 3, 3, leftOfAll, "0 1 2 3"},
      {"past the end", 3, 3, rightOfAll, "3 4 5 6 7 8 9"},
      {"onto itself", 4, 4, [&] { return visible(4); }, "4"},
      {"no anchor yet", -1, 5, [&] { return visible(8); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DealOwnHand(view, 1, kHand);
    view->ClearDragAnchor();
    if (c.anchor >= 0) view->Send(80000128, reinterpret_cast<intptr_t>(view->GetCard(c.anchor)));
    InputState input;
    input.x = c.x();
    input.y = static_cast<int>(view->GetCard(0)->GetY());
    const intptr_t state = reinterpret_cast<intptr_t>(&input);
    const intptr_t dragged = reinterpret_cast<intptr_t>(view->GetCard(c.dragged));
    view->Send(80000131, dragged, state);
    EXPECT_EQ(Marked(view), c.marked);
    if (c.anchor < 0) {
      // The first drag made the pressed card the anchor; the next one marks from it.
      EXPECT_EQ(view->GetDragStart(), c.dragged);
      view->Send(80000131, dragged, state);
      EXPECT_EQ(Marked(view), "5 6 7 8");
    }
  }
  // Another chair's card, or a looker-on's view, marks nothing.
  DealOwnHand(view, 2, kHand);
  view->Send(80000128, reinterpret_cast<intptr_t>(view->GetCard(1)));
  InputState input;
  input.x = rightOfAll();
  view->Send(80000131, reinterpret_cast<intptr_t>(view->GetCard(1)),
             reinterpret_cast<intptr_t>(&input));
  EXPECT_EQ(Marked(view), "");
}

TEST_F(GameTableViewTest, EnteringACardRaisesItOnlyLongAfterItsClick) {
  ProbeView* view = MakeView();
  DealOwnHand(view, 1, 6);
  for (int i = 0; i < 3; ++i) view->GetCard(20 + i)->state = CARD_STATE_PLAYED;
  struct Case {
    const char* name;
    int card;
    uint32_t sinceClick;
    std::string hovered;  // the own hand's hovered cards after the enter
  };
  const Case cases[] = {
      {"long after its click", 2, 400, "2"},
      {"just clicked", 3, 100, ""},
      {"another card", 4, 301, "4"},
      {"a played card", 20, 1000, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCardSprite* card = view->GetCard(c.card);
    card->selectionTime = static_cast<int>(view->GetTime() - c.sinceClick);
    view->Send(80000133, reinterpret_cast<intptr_t>(card));
    std::string hovered;
    for (int i = 0; i < 6; ++i) {
      if (view->GetCard(i)->hovered != 0)
        hovered += (hovered.empty() ? "" : " ") + std::to_string(i);
    }
    EXPECT_EQ(hovered, c.hovered);
  }
}

TEST_F(GameTableViewTest, EnteringTheTableShowsEveryChair) {
  for (const int mode : {RUN_MODE_ONLINE, RUN_MODE_OFFLINE}) {
    SCOPED_TRACE(mode);
    app_.SetRunMode(mode);
    app_.SetRuleOptions(0x20);
    ProbeView* view = MakeView();
    view->OnEnterTable();
    for (int chair = 0; chair < 4; ++chair) {
      EXPECT_EQ(view->GetChairBoard(chair)->GetChair(), chair);
    }
    EXPECT_EQ(data().GetStatus(), TABLE_STATUS_RESULT);
    const int options = mode == RUN_MODE_OFFLINE ? 0x20 | RULE_OPT_CALL_TRUMP : 0x20;
    EXPECT_EQ(app_.GetRuleOptions(), options);
    EXPECT_EQ(view->TakeCalls(), "RefreshActionButtons");
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(GameTableViewTest, TableInfoStartsAccompanyPlayOrWaits) {
  struct Case {
    int noExitRequest, relaunched, lookOn, accompany;
    const char* calls;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "RefreshActionButtons"},
      {0, 0, 0, 1, "RefreshActionButtons OnStartGame ToggleAutoPlay"},
      {1, 1, 0, 1, "RefreshActionButtons OnStartGame ToggleAutoPlay"},
      {1, 0, 0, 1, "ShowWaitingImage"},
      {0, 0, 1, 1, ""},
      {1, 0, 1, 0, ""},
  };
  ProbeView* view = MakeView();
  const std::string ini = app_.GetGameIniPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.noExitRequest) + std::to_string(c.relaunched) +
                 std::to_string(c.lookOn) + std::to_string(c.accompany));
    app_.Room().roomOptions = c.noExitRequest != 0 ? ROOMOPT_NO_EXIT_REQUEST : 0;
    app_.SetRelaunched(c.relaunched);
    app_.SetLookOn(c.lookOn);
    plat::WritePrivateProfileString("GAMESET", "UsePeiDa", c.accompany != 0 ? "1" : "0", ini);
    app_.LoadGameSettings();
    view->Send(UIMSG_VIEW_TABLE_INFO);
    EXPECT_EQ(view->TakeCalls(), c.calls);
  }
  std::remove(plat::ToFsPath(ini).c_str());
}

TEST_F(GameTableViewTest, LayoutPlacesTheNamedChildren) {
  using V = CVemoTableView;
  struct Place {
    const char* name;
    int x, y;
  };
  struct Case {
    RECT rect;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {{0, 0, 1280, 800}, {{"btn_AutoPlay", 1258, 778},  {"btn_KanFen", 1258, 744},
                           {"btn_LastThrow", 1258, 710}, {"btn_KanDi", 1258, 676},
                           {"btn_5TK", 1252, 784},       {"btn_abt", 1200, 784},
                           {"btn_3", 1148, 784},         {"btn_CheckResult", 107, 782},
                           {"btn_AskCardView", 43, 780}, {"digits", 1275, 30},
                           {"按钮_不叫", 590, 715},      {"按钮_不反", 590, 715},
                           {"按钮_叫主", 690, 715},      {"按钮_反主", 690, 715},
                           {"按钮_还牌", 640, 715},      {"进贡按钮", 640, 715},
                           {"还贡按钮", 640, 715},       {"btnSetBottom", 640, 605},
                           {"no-call", 640, 400},        {"felt", 640, 400}}},
      {{0, 0, 1024, 768},
       {{"btn_AutoPlay", 1002, 746},
        {"btn_KanFen", 1002, 712},
        {"btn_LastThrow", 1002, 678},
        {"btn_KanDi", 1002, 644},
        {"btn_5TK", 996, 752},
        {"btn_abt", 944, 752},
        {"btn_3", 892, 752},
        {"btn_CheckResult", 107, 750},
        {"btn_AskCardView", 43, 748},
        {"digits", 1019, 30},
        {"按钮_不叫", 462, 683},
        {"按钮_叫主", 562, 683},
        {"按钮_还牌", 512, 683},
        {"btnSetBottom", 512, 573},
        {"no-call", 512, 384}}},
      // Maximized: under the title bar, beside the side panel, the large cards.
      {{4, 30, 1634, 1076},
       {{"btn_AutoPlay", 1612, 1054},
        {"btn_KanFen", 1612, 1020},
        {"btn_LastThrow", 1612, 986},
        {"btn_KanDi", 1612, 952},
        {"btn_5TK", 1606, 1060},
        {"btn_abt", 1554, 1060},
        {"btn_3", 1502, 1060},
        {"btn_CheckResult", 111, 1058},
        {"btn_AskCardView", 47, 1056},
        {"digits", 1629, 60},
        {"按钮_不叫", 769, 991},
        {"按钮_叫主", 869, 991},
        {"还贡按钮", 819, 991},
        {"btnSetBottom", 819, 859},
        {"no-call", 819, 553},
        {"felt", 819, 553}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.right - c.rect.left) + "x" +
                 std::to_string(c.rect.bottom - c.rect.top));
    ProbeView* view = MakeView(c.rect);
    const auto find = [&](const std::string& name) -> CEntity* {
      if (name == "digits") return view->GetPointDigits();
      if (name == "no-call") return view->GetNoCallPicture();
      if (name == "felt") return view->GetFelt();
      const std::pair<const char*, CImageButton*> buttons[] = {
          {"btn_AutoPlay", view->GetButton(V::kAutoPlay)},
          {"btn_KanFen", view->GetButton(V::kViewScore)},
          {"btn_LastThrow", view->GetButton(V::kLastTrick)},
          {"btn_KanDi", view->GetButton(V::kViewBottom)},
          {"btn_CheckResult", view->GetButton(V::kCheckResult)},
          {"btn_AskCardView", view->GetButton(V::kAskViewCards)},
          {"btnSetBottom", view->GetButton(V::kSetBottom)},
          {"btn_5TK", view->GetGameButton(V::kPick510K)},
          {"btn_abt", view->GetGameButton(V::kPickTractors)},
          {"btn_3", view->GetGameButton(V::kPickTriples)},
          {"按钮_不叫", view->GetGameButton(V::kPassCall)},
          {"按钮_不反", view->GetGameButton(V::kPassCounterCall)},
          {"按钮_叫主", view->GetGameButton(V::kCallTrump)},
          {"按钮_反主", view->GetGameButton(V::kCounterCall)},
          {"按钮_还牌", view->GetGameButton(V::kReturnCards)},
          {"进贡按钮", view->GetGameButton(V::kPayTribute)},
          {"还贡按钮", view->GetGameButton(V::kReturnTribute)},
      };
      for (const auto& [n, b] : buttons) {
        if (name == n) return b;
      }
      return nullptr;
    };
    for (const Place& p : c.places) {
      CEntity* e = find(p.name);
      ASSERT_NE(e, nullptr) << p.name;
      EXPECT_EQ(e->GetX(), p.x) << p.name;
      EXPECT_EQ(e->GetY(), p.y) << p.name;
    }
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(GameTableViewTest, AccessorsPointIntoTheTableData) {
  ProbeView* view = MakeView();
  const auto* state = reinterpret_cast<const uint8_t*>(&data().GetTableState());
  const auto offset = [state](const void* p) { return static_cast<const uint8_t*>(p) - state; };
  EXPECT_EQ(view->GetTableData(), &data());
  EXPECT_EQ(offset(view->GetDealState()), 412);
  EXPECT_EQ(offset(view->GetBottomCards()), 132);
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(offset(view->GetChairRecord(chair)), 7516 + 144 * chair);
    EXPECT_EQ(offset(view->GetChairRecordOf(chair)), 7516 + 144 * chair);
  }
  for (int chair : {-1, 4}) {
    EXPECT_EQ(view->GetChairRecord(chair), nullptr);
    EXPECT_EQ(view->GetChairRecordOf(chair), nullptr);
  }
  // What the table data holds is what the accessors read.
  data().GetTableState().head.bottom[3] = 77;
  EXPECT_EQ(view->GetBottomCards()[3], 77);
}

TEST_F(GameTableViewTest, TrickResetClearsExactlyItsFields) {
  ProbeView* view = MakeView();
  TableStateBlock& block = data().GetTableState();
  std::memset(&block, 0x5A, sizeof block);
  std::vector<uint8_t> expected(sizeof block, 0x5A);
  const auto put = [&](size_t at, int count, int32_t value) {
    for (int i = 0; i < count; ++i) std::memcpy(&expected[at + size_t(i) * 4], &value, 4);
  };
  // Offsets into the deal state, which starts at byte 412.
  const auto deal = [&](size_t at, int count, int32_t value) { put(412 + at, count, value); };
  deal(0, 4, -1);
  for (int c = 0; c < 4; ++c) {
    deal(32 + 272 * c, 4, 0);
    deal(48 + 272 * c, 64, -1);
  }
  deal(2208, 1, -1);
  deal(2212, 1, 0);
  deal(2216, 4, 0);
  deal(2248, 2, 0);
  deal(2256, 1, -1);
  deal(6116, 272 / 4, 0);
  deal(6388, 1, -1);
  deal(6392, 24, -1);
  deal(6488, 1, 0);
  deal(6492, 24, -1);
  deal(6588, 1, 0);
  for (int c = 0; c < 4; ++c) {
    put(7516 + 144 * c, 144 / 4, 0);
    put(7516 + 144 * c + 28, 24, -1);
  }
  view->ResetTrickState();
  const auto* got = reinterpret_cast<const uint8_t*>(&block);
  for (size_t i = 0; i < sizeof block; ++i) ASSERT_EQ(got[i], expected[i]) << "byte " << i;
  // The round's reset does the same.
  std::memset(&block, 0x5A, sizeof block);
  view->ResetRound();
  EXPECT_EQ(std::memcmp(&block, expected.data(), sizeof block), 0);
}

TEST_F(GameTableViewTest, ClearTableHidesTheTablesPictures) {
  ProbeView* view = MakeView();
  std::vector<CEntity*> pictures = {view->GetPointDigits(), view->GetWaitTip(),
                                    view->GetBottomLost(),  view->GetBottomGain(0),
                                    view->GetBottomGain(1), view->GetClock()};
  for (CEntity* e : pictures) e->Show();
  DealOwnHand(view, 1, 5);
  view->ClearTable();
  for (CEntity* e : pictures) EXPECT_FALSE(e->IsShown());
  for (int i = 0; i < 108; ++i) ASSERT_EQ(view->GetCard(i)->state, CARD_STATE_HIDDEN) << i;
}

}  // namespace
