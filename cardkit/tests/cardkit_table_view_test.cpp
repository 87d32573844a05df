// The card-table view on a real engine with scripted input and a fake clock: what its creation
// makes, the layout settings it publishes by width, the chair and seat mapping, its three
// dispatch tables, the drag marks and the hover rule under real pointer events, and the
// board handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/layout_properties.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_app.h"
#include "cardkit/tests/support/table_view_fixture.h"
#include "cardkit/view/view_messages.h"
#include "rules/table_rules.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/tooltip.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/records/seat_records.h"
#include "platform/text/dbcs.h"

namespace {

using kittest::ScriptedTableView;

// The answers are plain fields a test sets before it calls the view. The defaults of -1 match no
// chair, so at first nobody is marked ready and nobody has the turn. ResetTableState only counts:
// it does not call the base class, so an arranged table shows as a number in `resets` while the
// other fields keep their values.
class ActedTableData : public TestTableData {
 public:
  int IsGameRunning() override { return running; }
  int IsChairActed(int chair) override { return chair == acted; }
  int GetCurrentChair() override { return current; }
  void ResetTableState() override { ++resets; }
  int running = 0, acted = -1, resets = 0, current = -1;
};

// GetGameData hands the view this object's own table, so a test that changes `table` changes what
// the view reads at its next message. `chairs` and Table().playerCount are separate values; a test
// with three players has to set both.
class ViewApp : public kittest::KitTestApp {
 public:
  int GetChairCount() override { return chairs; }
  CTableData* GetGameData() override { return &table; }
  int chairs = 4;
  ActedTableData table;
};

// Opaque pictures of the sizes the skin gives, in colours that tell them apart.
void AddTableImages(
    const std::function<void(const std::string&, int, int, const std::vector<uint32_t>&)>& add) {
  // The faces get 54 equal colours and the backs a single one, so a face can be told from a back
  // by its colour, but not one face from another.
  const std::vector<uint32_t> faces(54, 0xFFF0F0F0);
  // These are the four card sizes that LayoutSettingsFollowTheWidth expects. 71x96 serves twice:
  // as the full card up to a width of 1000 and as the small card above 1400. The size becomes part
  // of the picture's name, as in 牌正面71x96, so a size changed in the layout needs its pictures here
  // as well.
  for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    add("牌背面" + size, w, h, {0xFF2040A0});
    add("牌正面" + size, w, h, faces);
  }
  // The height of 40 is the value that GetSmallBoardHeight and PROP_SMALL_BOARD_HEIGHT are checked
  // against, and the default layout leaves that much room for the own board.
  add("PlayerBoardSmall", 120, 40,
      {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050, 0xFF606060});
  for (const char* b :
       {"btn_StartGame", "btnSetBottom", "btnExchange", "btnNotExchange", "btnThrow", "btnRemind",
        "btn_AutoPlay", "btn_CheckResult", "btn_AskCardView"}) {
    // The 80 x 30 size enters the layout checks: half the height gives their 15, and half the
    // width plus 1 gives the 41 between the middle of the window and the throw and remind buttons.
    add(b, 80, 30, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
  }
  for (const char* b : {"btn_KanDi", "btn_LastThrow", "btn_KanFen"}) {
    // The corner positions rest on this size: half of 40 x 34 puts the view-bottom button's centre
    // 20 from the side and 17 from the bottom.
    add(b, 40, 34, {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080});
  }
  add("waitsolo", 60, 20, {0xFFFFFF00, 0xFFFFFF80});
  add("animation_Ready", 30, 20, {0xFFFFFF00});
  add("animation_Banker", 12, 12, {0xFFFF0000});
  add("animation_AutoPlay", 14, 14, {0xFF00FF00});
}

class CardTableViewTest : public WidgetTest {
 protected:
  // Pictures, seats and the own chair are set before a test makes its view, because creation
  // already builds the boards by seat and takes the small board's height.
  CardTableViewTest() {
    AddTableImages(
        [this](const std::string& name, int w, int h, const std::vector<uint32_t>& colours) {
          AddSolidImage(name, w, h, colours);
        });
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int chair = 0; chair < 4; ++chair) {
      app_.Seat(chair).userId = 1000 + chair;
      plat::CopyField(app_.Seat(chair).name, sizeof app_.Seat(chair).name, names[chair]);
    }
    app_.Table().playerCount = 4;
    // With own chair 1 no chair has the same number as its seat: chair 1 sits at seat 0 and chair
    // 0 at seat 3. Code that mixes up the two numbers therefore fails the checks, which own chair
    // 0 would let pass.
    app_.SetChairNO(1);
  }

  // The view made (named "MainGame") and laid out over the whole window.
  ScriptedTableView* MakeView(int width = kWidth, int height = kHeight) {
    // SetRect runs the layout for the given size. The call log is emptied afterwards, so what a
    // test reads later comes from its own messages and not from creation or layout.
    auto* view = Make<ScriptedTableView>();
    view->SetRect({0, 0, width, height});
    view->TakeCalls();
    return view;
  }

  // A point on the strip of the own card that no later card covers.
  static CardPoint VisiblePart(const CCardSprite* s) {
    // Positions are centres, so the left edge is asked for separately. Cards of the row stand 16
    // apart and the later one lies on top, which leaves a strip 16 wide of each; 6 pixels in is
    // well inside it.
    return {static_cast<int>(s->GetLeft()) + 6, static_cast<int>(s->GetY())};
  }

  ViewApp app_;
};

TEST_F(CardTableViewTest, CreationMakesTheTableHidden) {
  ScriptedTableView* view = MakeView();
  EXPECT_EQ(view->GetCreatedCardCount(), 108);
  for (int i = 0; i < 108; ++i) {
    ASSERT_FALSE(view->GetCard(i)->IsShown()) << i;
    ASSERT_EQ(view->GetCard(i)->state, CARD_STATE_COLLECTED) << "reset with no game running";
    ASSERT_EQ(view->GetCard(i)->index, i);
  }
  // Indexes run from 0 to 107, and the first one past the end gives null instead of a card.
  EXPECT_EQ(view->GetCard(108), nullptr);
  // One board per chair, by seat from the own chair 1.
  ASSERT_EQ(view->GetBoardCount(), 4);
  // The number in a board's name is the seat, not the chair, so the own player's board is 玩家姓名板0
  // whichever chair is his.
  for (int seat = 0; seat < 4; ++seat) {
    const std::string name = "玩家姓名板" + std::to_string(seat);
    EXPECT_EQ(facade_->FindObjectByName(name.c_str()), view->GetBoard(seat)) << seat;
  }
  // Seats count on from the own chair: chair 1 is (1 - 1) = 0, and chair 0 is (0 - 1 + 4) % 4 = 3.
  EXPECT_EQ(view->GetChairBoard(1), view->GetBoard(0));
  EXPECT_EQ(view->GetChairBoard(0), view->GetBoard(3));
  EXPECT_EQ(view->GetSmallBoardHeight(), 40);
  // The twelve buttons: hidden, z 10000, their clicks to the view, the button sounds.
  struct Button {
    CCardTableView::Button role;
    int32_t message;
    const char* press;
    int hand;
  };
  // Two columns hold the exceptions: the three small corner buttons play the card sound on a
  // press, and the ask-to-view button alone has no hand cursor. The message numbers are the ones
  // MessagesReachTheirOperations sends, so a changed number has to change in both places.
  for (const Button& b : {Button{CCardTableView::kStart, 80000004, "SndHitButton", 1},
                          {CCardTableView::kSetBottom, 80000154, "SndHitButton", 1},
                          {CCardTableView::kExchange, 80000155, "SndHitButton", 1},
                          {CCardTableView::kNoExchange, 80000156, "SndHitButton", 1},
                          {CCardTableView::kThrow, 80000157, "SndHitButton", 1},
                          {CCardTableView::kRemind, 80000158, "SndHitButton", 1},
                          {CCardTableView::kViewBottom, 80000164, "Snd_HitCard", 1},
                          {CCardTableView::kLastTrick, 80000165, "Snd_HitCard", 1},
                          {CCardTableView::kViewScore, 80000166, "Snd_HitCard", 1},
                          {CCardTableView::kAutoPlay, 80000167, "SndHitButton", 1},
                          {CCardTableView::kCheckResult, 80000161, "SndHitButton", 1},
                          {CCardTableView::kAskViewCards, 80000159, "SndHitButton", 0}}) {
    SCOPED_TRACE(b.message);
    CImageButton* button = view->GetButton(b.role);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsShown());
    // The qualified call reads the z of CEntity itself, whatever a derived class would answer for
    // GetZ.
    EXPECT_EQ(button->CEntity::GetZ(), 10000);
    EXPECT_EQ(button->GetClickMessage().target, view->GetId());
    EXPECT_EQ(button->GetClickMessage().type, b.message);
    EXPECT_EQ(button->GetStateSound(CImageButton::kSoundEnter), "SndTouchButton");
    EXPECT_EQ(button->GetStateSound(CImageButton::kSoundPress), b.press);
    EXPECT_EQ(button->GetHandCursor(), b.hand);
  }
  // The digit sets other objects draw with, the clock, the background and the catcher.
  for (const char* name : {"DigitPen", "DigitPen2"}) {
    CEntity* digits = facade_->FindObjectByName(name);
    ASSERT_NE(digits, nullptr) << name;
    EXPECT_DOUBLE_EQ(digits->CEntity::GetZ(), 10500) << name;
  }
  EXPECT_DOUBLE_EQ(view->GetClock()->CEntity::GetZ(), 10500);
  ASSERT_NE(view->GetBackground(), nullptr);
  EXPECT_DOUBLE_EQ(view->GetBackground()->GetZ(), -999990);
  ASSERT_NE(view->GetAutoPlayCatcher(), nullptr);
  // The catcher is the input listener, which is how presses on the empty table reach the view at
  // all; the right-press and auto-play checks further down depend on it.
  EXPECT_EQ(input_->GetListener(), view->GetAutoPlayCatcher()->GetId());
}

TEST_F(CardTableViewTest, AButtonWithATipGetsATooltip) {
  ScriptedTableView* view = MakeView();
  CImageButton* button = view->CreateButton("btnThrow", 80000157, "出牌", 1, 0, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetClickMessage().type, 80000157);
  // A tooltip shows while the pointer is on the button.
  const auto tooltip = [&](CImageButton* b) -> CToolTip* {
    // `at` keeps the search position between calls, so each round continues after the handler
    // found last. It starts from 0 again for every button asked about.
    size_t at = 0;
    while (const ObjectMessage* m = b->GetBody()->FindNextEventHandler(OBJMSG_POINTER_ENTER, &at)) {
      // The tooltip is recognised by what entering the button does: a handler that sends
      // OBJMSG_SHOW to another object. The cast gives null when that object is something other
      // than a tooltip.
      if (m->type == OBJMSG_SHOW) return dynamic_cast<CToolTip*>(objects_->FindObject(m->target));
    }
    return nullptr;
  };
  EXPECT_NE(tooltip(button), nullptr);
  EXPECT_EQ(tooltip(view->CreateButton("btnThrow", 80000157, nullptr, 1, 0, 0)), nullptr);
  // The view makes its own throw button without a tip, although it uses the same picture and
  // message as the one made above.
  EXPECT_EQ(tooltip(view->GetButton(CCardTableView::kThrow)), nullptr);
}

TEST_F(CardTableViewTest, LayoutSettingsFollowTheWidth) {
  struct Case {
    int width;
    int cardW, cardH, smallW, smallH, large;
  };
  // Both limits belong to the narrower layout: 1000 still gives 71 x 96 and 1001 gives 82 x 110,
  // while 1400 keeps that size and 1401 gives 98 x 132. The small cards and the large-layout flag
  // change only at the second limit.
  for (const Case& c : {Case{1000, 71, 96, 50, 68, 0}, Case{1001, 82, 110, 50, 68, 0},
                        Case{1400, 82, 110, 50, 68, 0}, Case{1401, 98, 132, 71, 96, 1}}) {
    SCOPED_TRACE(c.width);
    ScriptedTableView* view = MakeView(c.width, 700);
    EXPECT_EQ(facade_->GetIntValue(PROP_COLOR_GREEN_TEXT), 0x408000);
    EXPECT_EQ(facade_->GetIntValue(PROP_COLOR_BLUE_TEXT), 0xF67130);
    EXPECT_EQ(facade_->GetIntValue(PROP_COLOR_GREY_TEXT), 0x404040);
    EXPECT_EQ(facade_->GetIntValue(PROP_SMALL_BOARD_HEIGHT), 40);
    EXPECT_EQ(facade_->GetIntValue(PROP_CARD_WIDTH), c.cardW);
    EXPECT_EQ(facade_->GetIntValue(PROP_CARD_HEIGHT), c.cardH);
    EXPECT_EQ(facade_->GetIntValue(PROP_SMALL_CARD_WIDTH), c.smallW);
    EXPECT_EQ(facade_->GetIntValue(PROP_SMALL_CARD_HEIGHT), c.smallH);
    EXPECT_EQ(app_.IsLargeLayout(), c.large);
    // Each view goes before the next width is tried, so two tables never exist side by side with
    // the same object names.
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(CardTableViewTest, TheDefaultLayoutPlacesTheButtons) {
  ScriptedTableView* view = MakeView(800, 600);
  const auto at = [&](CCardTableView::Button b) {
    CImageButton* button = view->GetButton(b);
    return std::pair{static_cast<int>(button->GetX()), static_cast<int>(button->GetY())};
  };
  using P = std::pair<int, int>;
  EXPECT_EQ(at(CCardTableView::kStart), (P{400, 450}));
  EXPECT_EQ(static_cast<int>(view->GetSlogan()->GetY()), 525);
  // Above the own row (96) and board (40), 30 apart, by half the button's own height.
  EXPECT_EQ(at(CCardTableView::kSetBottom), (P{400, 600 - 15 - 96 - 40 - 30}));
  // Worked out, both centres lie at y = 600 - 96 - 40 - 30 - 15 = 419. The 80 wide buttons at 359
  // and 441 cover 319 to 399 and 401 to 481, which leaves 2 pixels between them around the
  // window's middle at 400.
  EXPECT_EQ(at(CCardTableView::kRemind), (P{359, 600 - 96 - 40 - 30 - 15}));
  EXPECT_EQ(at(CCardTableView::kThrow), (P{441, 600 - 96 - 40 - 30 - 15}));
  // The corners, by the view-bottom button's 40 x 34.
  EXPECT_EQ(at(CCardTableView::kViewBottom), (P{20, 583}));
  EXPECT_EQ(at(CCardTableView::kCheckResult), (P{107, 582}));
  EXPECT_EQ(at(CCardTableView::kAskViewCards), (P{35, 580}));
  // The right-hand column starts at 800 - 20 = 780 and 600 - 17 = 583 and goes up by 34 a button,
  // to 549 and 515. The auto-play button follows the same offsets although its own picture is 80 x
  // 30.
  EXPECT_EQ(at(CCardTableView::kAutoPlay), (P{780, 583}));
  EXPECT_EQ(at(CCardTableView::kViewScore), (P{780, 583 - 34}));
  EXPECT_EQ(at(CCardTableView::kLastTrick), (P{780, 583 - 68}));
  EXPECT_EQ(view->GetBackground()->GetX(), 400);
}

TEST_F(CardTableViewTest, ChairsAndSeats) {
  struct Case {
    int players, own;
    std::vector<int> seatOfChair;  // chairs -1 .. 4
    std::vector<int> chairOfSeat;  // seats -1 .. 4
    std::vector<int> next, prev;   // chairs 0 .. players-1
  };
  const Case cases[] = {
      {4, 0, {-1, 0, 1, 2, 3, -1}, {-1, 0, 1, 2, 3, -1}, {1, 2, 3, 0}, {3, 0, 1, 2}},
      {4, 2, {-1, 2, 3, 0, 1, -1}, {-1, 2, 3, 0, 1, -1}, {1, 2, 3, 0}, {3, 0, 1, 2}},
      {3, 0, {-1, 0, 1, 2, -1, -1}, {-1, 0, 1, 2, -1, -1}, {1, 2, 0}, {2, 0, 1}},
      {3, 2, {-1, 1, 2, 0, -1, -1}, {-1, 2, 0, 1, -1, -1}, {1, 2, 0}, {2, 0, 1}},
  };
  // The mapping is a rotation by the own chair: seat = (chair - own + players) % players. With 3
  // players and own chair 2, chair 0 gives (0 - 2 + 3) % 3 = 1 and chair 2 gives 0. Chairs and
  // seats outside the table give -1 both ways.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.players) + " players, own chair " + std::to_string(c.own));
    // The view makes one board per chair when it is created, so the chair count, the player count
    // and the own chair must be in place before MakeView.
    app_.chairs = c.players;
    app_.Table().playerCount = c.players;
    app_.SetChairNO(c.own);
    ScriptedTableView* view = MakeView();
    for (int chair = -1; chair <= 4; ++chair) {
      // The lists begin with the entry for -1, hence the index shifted by one.
      EXPECT_EQ(view->ChairToSeat(chair), c.seatOfChair[chair + 1]) << "chair " << chair;
      // The answer is that of ChairToSeat even with 7 and 9 passed along, so the last two
      // arguments have no effect here.
      EXPECT_EQ(view->ChairToBoardIndex(chair, 7, 9), c.seatOfChair[chair + 1]);
      EXPECT_EQ(view->SeatToChair(chair), c.chairOfSeat[chair + 1]) << "seat " << chair;
    }
    for (int chair = 0; chair < c.players; ++chair) {
      EXPECT_EQ(view->NextChair(chair), c.next[chair]);
      EXPECT_EQ(view->PrevChair(chair), c.prev[chair]);
      const int seat = view->ChairToSeat(chair);
      // This pair takes a seat and returns a seat. With 3 players and own chair 2, seat 0 is chair
      // 2, the next chair is 0, and that one sits at seat 1.
      EXPECT_EQ(view->NextChairSeat(seat), view->ChairToSeat(c.next[chair]));
      EXPECT_EQ(view->PrevChairSeat(seat), view->ChairToSeat(c.prev[chair]));
    }
    EXPECT_EQ(view->NextChairSeat(c.players), -1);
    EXPECT_EQ(view->GetBoardCount(), c.players);
    EXPECT_EQ(view->GetChairBoard(c.players), nullptr);
    EXPECT_EQ(view->GetChairBoard(-1), nullptr);
    // What an earlier view made went with it.
    EXPECT_EQ(facade_->FindObjectByName("玩家姓名板0"), view->GetBoard(0));
    const int objects = objects_->GetObjectCount();
    facade_->DestroyObject(view, 0);
    // The comparison is strict, so more than 124 objects must go with the view: its cards, boards
    // and buttons, and the view itself on top. A child left behind would also still answer to its
    // name when the next case looks it up.
    EXPECT_LT(objects_->GetObjectCount(), objects - 108 - 4 - 12);
  }
}

TEST_F(CardTableViewTest, MessagesReachTheirOperations) {
  ScriptedTableView* view = MakeView();
  struct Case {
    int32_t type;
    const char* calls;
  };
  // An empty string means that the message is taken, with a result of 1, but none of the logged
  // operations runs. Throw and remind first end auto-play and then act, and the order in the
  // string is checked too. Some operations have two messages, such as 80000167 and 80000176 for
  // ToggleAutoPlay.
  const Case cases[] = {
      {80000004, "OnStartGame"},
      {80000012, "RestoreTableState"},
      {80000053, "StopClock"},
      {80000076, ""},
      {80000093, "OnChangeTable"},
      {80000098, "OnClockTick"},
      {80000099, "DealCards"},
      {80000100, "OnDealCard"},
      {80000101, "OnDealStepEnd"},
      {80000102, "OnBidPhase"},
      {80000103, "OnTrumpPhase"},
      {80000104, "OnBottomPhase"},
      {80000105, "OnPlayPhase"},
      {80000113, "OnViewBottomEnd"},
      {80000114, "OnViewLastTrickEnd"},
      {80000115, "OnViewScoreCardsEnd"},
      {80000122, "ResetForNextGame"},
      {80000176, "ToggleAutoPlay"},
      // Buttons.
      {80000138, "OnBidDown"},
      {80000139, "OnBidUp"},
      {80000140, "OnBidConfirm"},
      {80000141, "OnBidPass"},
      {80000142, "OnCallTrumpSpades"},
      {80000143, "OnCallTrumpHearts"},
      {80000144, "OnCallTrumpClubs"},
      {80000145, "OnCallTrumpDiamonds"},
      {80000146, "OnCallTrumpConfirm"},
      {80000154, "OnSetBottom"},
      {80000155, "OnExchange"},
      {80000156, "OnNoExchange"},
      {80000157, "CancelAutoPlay OnPlayCards"},
      {80000158, "CancelAutoPlay OnRemind"},
      {80000159, "OnAskViewCards"},
      {80000160, "OnAskViewCards"},
      {80000161, "OnCheckResult"},
      {80000162, "OnResultBoxClosed"},
      {80000163, "OnResultBoxContinue"},
      {80000164, "OnViewBottom"},
      {80000165, "OnViewLastTrick"},
      {80000166, "OnViewScoreCards"},
      {80000167, "ToggleAutoPlay"},
      {80000169, ""},
      {80000170, "SendBid(0,1)"},
      {80000171, "SendBid(0,2)"},
      {80000172, "SendBid(0,3)"},
      {80000173, "SendBid(1,0)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view->OnMessage(MakeObjectMessage(view->GetId(), c.type)), 1) << c.type;
    // TakeCalls also empties the log, so a call left over from one message cannot count for the
    // next.
    EXPECT_EQ(view->TakeCalls(), c.calls) << c.type;
  }
  view->OnMessage(MakeObjectMessage(view->GetId(), 80000007, 1234, 1));
  EXPECT_EQ(view->TakeCalls(), "AnswerViewCards(1234,1)");
  // The trump setting's buttons are not the kit's.
  for (int32_t type = 80000147; type <= 80000153; ++type) {
    EXPECT_EQ(view->OnMessage(MakeObjectMessage(view->GetId(), type)), 1) << type;
    EXPECT_EQ(view->TakeCalls(), "") << type;
  }
}

TEST_F(CardTableViewTest, TheResultBoxMovesByTheDragAndCarriesThePortrait) {
  // The box has to exist under this name before the view is made, because the view's layout finds
  // and centres it: 400 and 300 are the middle of the window.
  auto* box = Make<CEntity>();
  box->SetName("游戏结果框");
  box->SetSize(300, 200);
  ScriptedTableView* view = MakeView();
  EXPECT_DOUBLE_EQ(box->GetX(), 400) << "centred by the layout";
  EXPECT_DOUBLE_EQ(box->GetY(), 300);
  InputState drag;
  drag.dx = 12, drag.dy = -7;
  // The message carries the address of the local `drag`, so the view has to read the offsets
  // before OnMessage returns.
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_DRAG_RESULT_BOX, 0,
                                    reinterpret_cast<intptr_t>(&drag)));
  EXPECT_DOUBLE_EQ(box->GetX(), 412);
  EXPECT_DOUBLE_EQ(box->GetY(), 293);
  // The other boxes are not made yet: their drags change nothing.
  for (int32_t type :
       {UIMSG_VIEW_DRAG_BID_BOX, UIMSG_VIEW_DRAG_CALL_TRUMP_BOX, UIMSG_VIEW_DRAG_SET_TRUMP_BOX}) {
    EXPECT_EQ(view->OnMessage(
                  MakeObjectMessage(view->GetId(), type, 0, reinterpret_cast<intptr_t>(&drag))),
              1);
  }
  EXPECT_DOUBLE_EQ(box->GetX(), 412);
  // The portrait: 135 x 270, 67 left of the box's left edge, and it goes with the box.
  EXPECT_EQ(view->GetPortrait(), nullptr);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_SHOW_PORTRAIT, 2));
  CCanvas* portrait = view->GetPortrait();
  ASSERT_NE(portrait, nullptr);
  EXPECT_TRUE(portrait->IsShown());
  EXPECT_DOUBLE_EQ(portrait->GetWidth(), 135);
  EXPECT_DOUBLE_EQ(portrait->GetHeight(), 270);
  // Half of the box's width is 150, so its left edge is at 412 - 150 = 262 and the portrait's
  // centre at 195. At 135 wide the portrait reaches from 127.5 to 262.5 and so stands right
  // against the box.
  EXPECT_DOUBLE_EQ(portrait->GetX(), 412 - 150 - 67);
  EXPECT_DOUBLE_EQ(portrait->GetY(), 293);
  box->MoveBy(10, 0);
  // Moving the box directly, with no message to the view, takes the portrait along.
  EXPECT_DOUBLE_EQ(portrait->GetX(), 412 - 150 - 67 + 10);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_HIDE_PORTRAIT));
  EXPECT_FALSE(portrait->IsShown());
}

TEST_F(CardTableViewTest, RoomsWithoutExitRequestsWaitForTheStart) {
  // The option is what makes the table-info message show the waiting image; in an ordinary room
  // the same message logs RefreshActionButtons, as BoardsShowTheSeatedPlayers checks.
  app_.Room().roomOptions = ROOMOPT_NO_EXIT_REQUEST;
  ScriptedTableView* view = MakeView();
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_TABLE_INFO));
  ASSERT_NE(view->GetWaitingImage(), nullptr);
  EXPECT_TRUE(view->GetWaitingImage()->IsShown());
  EXPECT_EQ(view->TakeCalls(), "");
  // Relaunched into the room, the action buttons come instead; a spectator gets neither.
  view->HideWaitingImage();
  app_.SetRelaunched(1);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_TABLE_INFO));
  EXPECT_EQ(view->TakeCalls(), "RefreshActionButtons");
  // The relaunched flag is still set here, so the empty log shows that looking on takes precedence
  // over it.
  app_.SetLookOn(1);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_TABLE_INFO));
  EXPECT_EQ(view->TakeCalls(), "");
  EXPECT_FALSE(view->GetWaitingImage()->IsShown());
}

// The own hand of 13 cards (own chair 1) laid out at the bottom of the window.
class CardHandInputTest : public CardTableViewTest {
 protected:
  // The hand goes to chair 1, which the base fixture made the own chair; card events on other
  // chairs' cards are treated differently. The engine then runs before pointer events arrive, and
  // the log is emptied of what dealing added.
  CardHandInputTest() {
    view_ = MakeView();
    view_->DealOwnHand(1, 13);
    Run();
    view_->TakeCalls();
  }
  CCardSprite* Card(int index) const { return view_->GetCard(index); }
  void Press(CardPoint p) { Mouse(plat::WM_LBUTTONDOWN, p.x, p.y, plat::MK_LBUTTON); }
  // The button flag stays set during the move, which makes it a drag and not a plain hover.
  void DragTo(int x, int y) { Mouse(plat::WM_MOUSEMOVE, x, y, plat::MK_LBUTTON); }
  void Release(int x, int y) { Mouse(plat::WM_LBUTTONUP, x, y); }

  ScriptedTableView* view_ = nullptr;
};

TEST_F(CardHandInputTest, ADragMarksTheRangeUnderThePointer) {
  // The row is centred, 16 apart: later cards lie over earlier ones.
  ASSERT_EQ(static_cast<int>(Card(5)->GetX() - Card(4)->GetX()), 16);
  ASSERT_GT(Card(5)->GetZ(), Card(4)->GetZ());
  const CardPoint fifth = VisiblePart(Card(4));
  // The move comes first because a press goes to the object the pointer was last moved onto.
  MoveTo(fifth.x, fifth.y);
  Press(fifth);
  EXPECT_EQ(view_->GetDragStart(), 4);
  EXPECT_EQ(view_->Marked(), "4");
  // Onto the second card: the top-most card under the pointer ends the range.
  const CardPoint second = VisiblePart(Card(1));
  DragTo(second.x, second.y);
  // The range runs between the start card and the present one whichever of them is further left.
  // It is worked out anew at each move, so marks outside the new range disappear again.
  EXPECT_EQ(view_->Marked(), "1 2 3 4");
  // Back right over several cards: only the top one counts.
  DragTo(static_cast<int>(Card(6)->GetX()), second.y);
  // Cards are 71 wide and 16 apart. Card 8's left edge is 32 - 35.5 = -3.5 from card 6's centre
  // and so covers it, while card 9 begins at 48 - 35.5 = 12.5 and does not. The range therefore
  // ends at 8.
  EXPECT_EQ(view_->Marked(), "4 5 6 7 8") << "card 8 lies over card 6's centre";
  // Past the left end of the row: from index 0.
  DragTo(static_cast<int>(Card(0)->GetLeft()) - 30, second.y);
  EXPECT_EQ(view_->Marked(), "0 1 2 3 4");
  // Past the right end: to the row's last card.
  DragTo(static_cast<int>(Card(12)->GetRight()) + 30, second.y);
  EXPECT_EQ(view_->Marked(), "4 5 6 7 8 9 10 11 12");
  EXPECT_EQ(view_->TakeCalls(), "");
  Release(static_cast<int>(Card(12)->GetRight()) + 30, second.y);
  // The click is reported once, on the release, and also when the pointer has left the row by
  // then.
  EXPECT_EQ(view_->TakeCalls(), "OnHandCardClick");
}

TEST_F(CardHandInputTest, RightPressesPlayOnACardAndDeselectOnTheTable) {
  const CardPoint card = VisiblePart(Card(3));
  MoveTo(card.x, card.y);
  Mouse(plat::WM_RBUTTONDOWN, card.x, card.y, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, card.x, card.y);
  EXPECT_EQ(view_->TakeCalls(), "OnPlayCards") << "the catcher sees a card under the pointer";
  MoveTo(400, 250);
  Mouse(plat::WM_RBUTTONDOWN, 400, 250, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, 400, 250);
  EXPECT_EQ(view_->TakeCalls(), "DeselectAll UpdateThrowButton");
}

TEST_F(CardHandInputTest, AutoPlayStopsOnAPressOnTheEmptyTable) {
  view_->SetAutoPlayFlag(1);
  const CardPoint card = VisiblePart(Card(3));
  MoveTo(card.x, card.y);
  Press(card);
  Release(card.x, card.y);
  // A press on a card is an ordinary click even while auto-play is on; only the empty table stops
  // it.
  EXPECT_EQ(view_->TakeCalls(), "OnHandCardClick");
  MoveTo(400, 250);
  Press({400, 250});
  Release(400, 250);
  EXPECT_EQ(view_->TakeCalls(), "ToggleAutoPlay");
  view_->SetAutoPlayFlag(0);
  Press({400, 250});
  Release(400, 250);
  EXPECT_EQ(view_->TakeCalls(), "");
}

TEST_F(CardHandInputTest, AClickedCardRisesOnHoverOnlyAfter300Ms) {
  // The card's last click, as the selection records it.
  CCardSprite* card = Card(6);
  card->selectionTime = static_cast<int>(facade_->GetTime());
  const CardPoint on = VisiblePart(card);
  Run(200 - kStep);
  MoveTo(on.x, on.y);
  EXPECT_EQ(card->hovered, 0) << "200 ms after the click";
  // The hand cursor proves that the pointer did reach the card, so it stayed down because of the
  // time rule and not because the move missed it.
  EXPECT_EQ(backend_.GetCursor(), plat::SystemCursor(plat::CursorShape::kHand));
  MoveTo(400, 250);
  EXPECT_EQ(backend_.GetCursor(), plat::SystemCursor(plat::CursorShape::kArrow));
  // The moves above may have used up time of the fake clock, so the elapsed time is measured again
  // and only the remainder up to 301 ms is run.
  const uint32_t since = facade_->GetTime() - static_cast<uint32_t>(card->selectionTime);
  Run(301 - since);
  MoveTo(on.x, on.y);
  EXPECT_EQ(card->hovered, 1) << "301 ms after the click";
  // Onto the next card: it rises and the first one comes down.
  const CardPoint next = VisiblePart(Card(7));
  MoveTo(next.x, next.y);
  EXPECT_EQ(Card(7)->hovered, 1);
  EXPECT_EQ(card->hovered, 0);
}

TEST_F(CardHandInputTest, TheHoverRuleAtItsEdge) {
  CCardSprite* card = Card(2);
  for (auto [since, hovered] : {std::pair{300u, 0}, {301u, 1}}) {
    card->hovered = 0;
    card->selectionTime = static_cast<int>(facade_->GetTime() - since);
    // The message goes straight to the view, without a pointer move, so no time passes between
    // setting selectionTime and the check. Exactly 300 ms keeps the card down and 301 raises it.
    view_->OnMessage(
        MakeObjectMessage(view_->GetId(), UIMSG_VIEW_CARD_ENTER, reinterpret_cast<intptr_t>(card)));
    EXPECT_EQ(card->hovered, hovered) << since;
  }
}

TEST_F(CardHandInputTest, CardEventsActOnlyOnTheOwnHand) {
  // A sprite the view did not make, and a number that is no sprite.
  auto* stranger = Make<CCardSprite>();
  // 12345 is not the address of a sprite, so the view must look the value up among its own cards
  // before it reads anything through it. Zero must be turned away in the same way.
  for (intptr_t p : {reinterpret_cast<intptr_t>(stranger), intptr_t{12345}, intptr_t{0}}) {
    for (int32_t type = UIMSG_VIEW_CARD_PRESS; type <= UIMSG_VIEW_CARD_LEAVE; ++type) {
      // This number lies inside the range of card messages but concerns the table: it deselects
      // whatever its argument is, and would fill the log that must stay empty.
      if (type == UIMSG_VIEW_TABLE_RIGHT_PRESS) continue;
      view_->OnMessage(MakeObjectMessage(view_->GetId(), type, p));
    }
  }
  EXPECT_EQ(view_->TakeCalls(), "");
  EXPECT_EQ(view_->Marked(), "");
  // Another chair's hand card: no drag mark, no click; its right press still plays.
  CCardSprite* other = Card(40);
  // Card 40 is made a hand card of chair 2 by setting its fields directly; with own chair 1 that
  // is seat 1.
  other->state = CARD_STATE_HAND, other->chair = 2, other->seat = 1, other->index = 0;
  const auto send = [&](int32_t type) {
    view_->OnMessage(MakeObjectMessage(view_->GetId(), type, reinterpret_cast<intptr_t>(other)));
  };
  send(UIMSG_VIEW_CARD_PRESS);
  send(UIMSG_VIEW_CARD_RELEASE);
  send(UIMSG_VIEW_CARD_RIGHT_PRESS);
  EXPECT_EQ(view_->TakeCalls(), "OnPlayCards");
  EXPECT_EQ(other->pressed, 0);
  // A spectator's presses and releases do nothing.
  app_.SetLookOn(1);
  const auto own = [&](int32_t type) {
    view_->OnMessage(MakeObjectMessage(view_->GetId(), type, reinterpret_cast<intptr_t>(Card(3))));
  };
  own(UIMSG_VIEW_CARD_PRESS);
  own(UIMSG_VIEW_CARD_RELEASE);
  EXPECT_EQ(view_->TakeCalls(), "");
  EXPECT_EQ(view_->Marked(), "");
}

// The kit's own hand operations behind the pointer, with the box of a hand out of step.
class CardHandClickTest : public CardHandInputTest {
 protected:
  CardHandClickTest() {
    // With passHand set, the view goes on to the kit's own hand operations after logging them, so
    // cards really rise. Message boxes go to frame_, which keeps each one as a line of text.
    view_->passHand = true;
    app_.frame = &frame_;
  }
  // A press on the row's card `from`, a drag onto card `to` and the release there.
  void Click(int from, int to) {
    // Both points are taken before the press, so the release lands where the card stood when the
    // click began.
    const CardPoint a = VisiblePart(Card(from)), b = VisiblePart(Card(to));
    MoveTo(a.x, a.y);
    Press(a);
    DragTo(b.x, b.y);
    Release(b.x, b.y);
  }
  bool ThrowEnabled() const { return view_->GetButton(CCardTableView::kThrow)->IsInputEnabled(); }

  RecordingGameFrame frame_;
};

TEST_F(CardHandClickTest, AClickSelectsTheRangeAndAWhollySelectedRangeDeselects) {
  Click(4, 2);
  EXPECT_EQ(view_->Raised(), "2 3 4");
  EXPECT_EQ(view_->Marked(), "") << "the marks go with the click";
  EXPECT_EQ(view_->TakeCalls(), "OnHandCardClick UpdateThrowButton");
  // One sound is played for the whole click, although three cards rose.
  EXPECT_EQ(view_->sounds, std::vector<std::string>{"Snd_HitCard"});
  Click(2, 4);
  EXPECT_EQ(view_->Raised(), "") << "the whole range was selected";
  // Card 3 alone is raised first. The range from 5 to 2 then holds one raised card and three that
  // are down, so all four end up raised; a range goes down only when every card in it was raised.
  Click(3, 3);
  Click(5, 2);
  EXPECT_EQ(view_->Raised(), "2 3 4 5") << "one card of the range was down";
  // A single card is a lead the rules accept.
  Click(5, 2);
  Click(9, 9);
  EXPECT_EQ(view_->Raised(), "9");
  EXPECT_TRUE(ThrowEnabled());
}

TEST_F(CardHandClickTest, ARightPressOnTheEmptyTableDeselects) {
  Click(3, 3);
  Click(7, 8);
  // Separate clicks add to the selection instead of replacing it.
  ASSERT_EQ(view_->Raised(), "3 7 8");
  MoveTo(400, 250);
  Mouse(plat::WM_RBUTTONDOWN, 400, 250, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, 400, 250);
  EXPECT_EQ(view_->Raised(), "");
  EXPECT_EQ(view_->CountSelectedCards(), 0);
  EXPECT_FALSE(ThrowEnabled());
}

TEST_F(CardHandClickTest, AtMost64IdsAreRead) {
  std::vector<int> ids(70, -1);
  // Entries 64 and 69 are the first one past the limit and the last of the list, and the rest are
  // -1, which is no card. Nothing may rise until entry 63, the last one read, is filled in below.
  ids[64] = Card(0)->card, ids[69] = Card(1)->card;
  view_->SelectCards(ids.data(), static_cast<int>(ids.size()));
  EXPECT_EQ(view_->Raised(), "");
  ids[63] = Card(2)->card;
  view_->SelectCards(ids.data(), static_cast<int>(ids.size()));
  EXPECT_EQ(view_->Raised(), "2");
  // A server list whose cards lie past its 64th entry holds none.
  std::vector<int> list(70, -1);
  for (int i = 64; i < 70; ++i) list[i] = Card(i - 64)->card;
  view_->CheckHandSync(1, list.data(), static_cast<int>(list.size()));
  // The six real cards lie at entries 64 to 69, so the server's hand counts 0 cards against 13
  // held here, and the difference brings up the box.
  ASSERT_EQ(frame_.calls.size(), 1u);
  EXPECT_NE(frame_.calls[0].find("服务器0:本地13!"), std::string::npos) << frame_.calls[0];
}

TEST_F(CardHandClickTest, AHandOutOfStepWithTheServerShowsTheBoxAndStays) {
  view_->DealOwnHand(1, 24);
  std::vector<int> before, list;
  for (int i = 0; i < 24; ++i) before.push_back(Card(i)->card);
  for (int i = 0; i < 25; ++i) list.push_back(60 + i);
  // 25 cards against 24 is a mismatch: the view reports both counts and leaves the hand as it was,
  // without taking over part of the list.
  view_->CheckHandSync(1, list.data(), 25);
  ASSERT_EQ(frame_.calls.size(), 1u);
  EXPECT_EQ(frame_.calls[0], "ShowMessageBox(手牌数据不匹配 服务器25:本地24!\r\n,0,0,)");
  for (int i = 0; i < 24; ++i) EXPECT_EQ(Card(i)->card, before[i]) << i;
  // A list of as many cards: the hand takes it, ordered.
  view_->CheckHandSync(1, list.data(), 24);
  EXPECT_EQ(frame_.calls.size(), 1u);
  std::vector<int> sorted(list.begin(), list.begin() + 24);
  // The expected order comes from the view's own SortCards, so this checks that the hand is put in
  // that order and numbered from 0, not what the order is.
  view_->SortCards(sorted.data(), 24);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(Card(i)->card, sorted[i]) << i;
    EXPECT_EQ(Card(i)->index, i);
  }
}

TEST_F(CardHandClickTest, TheActionButtonsShowOnlyOnTheOwnTurn) {
  CImageButton* play = view_->GetButton(CCardTableView::kThrow);
  CImageButton* hint = view_->GetButton(CCardTableView::kRemind);
  app_.table.SetStatus(TABLE_STATUS_PLAY);
  app_.table.current = 2;
  // The qualified call runs the kit's version of the operation, where a call through the object
  // would reach the scripted view's own.
  view_->CCardTableView::RefreshActionButtons();
  EXPECT_FALSE(play->IsShown());
  EXPECT_FALSE(hint->IsShown());
  app_.table.current = 1;
  view_->CCardTableView::RefreshActionButtons();
  EXPECT_TRUE(play->IsShown());
  EXPECT_FALSE(play->IsInputEnabled()) << "nothing selected";
  EXPECT_TRUE(hint->IsShown());
  EXPECT_TRUE(hint->IsInputEnabled());
  view_->CCardTableView::HidePlayButtons();
  EXPECT_FALSE(play->IsShown());
  EXPECT_FALSE(hint->IsShown());
}

TEST_F(CardTableViewTest, BoardsShowTheSeatedPlayers) {
  ScriptedTableView* view = MakeView();
  app_.Seat(3).userId = 0;  // an empty chair
  // Only chair 2 reports that it has acted, so only its board gets a state sprite; chair 1 still
  // has none at all, not even a hidden one.
  app_.table.acted = 2;
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_TABLE_INFO));
  for (int chair = 0; chair < 4; ++chair) {
    CPlayerBoard* board = view->GetChairBoard(chair);
    EXPECT_EQ(board->GetChair(), chair == 3 ? -1 : chair) << chair;
    EXPECT_EQ(board->IsShown() != 0, chair != 3) << chair;
  }
  ASSERT_NE(view->GetChairBoard(2)->GetStateSprite(), nullptr) << "the ready mark";
  EXPECT_TRUE(view->GetChairBoard(2)->GetStateSprite()->IsShown());
  EXPECT_EQ(view->GetChairBoard(1)->GetStateSprite(), nullptr);
  EXPECT_EQ(view->TakeCalls(), "RefreshActionButtons") << "an ordinary room";
  // A player comes and goes; a record of a chair outside the table touches no board.
  SeatRecord record{};
  record.userId = 77;
  record.chair = 3;
  app_.Seat(3).userId = 77;
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_PLAYER_ENTER,
                                    reinterpret_cast<intptr_t>(&record)));
  EXPECT_EQ(view->GetChairBoard(3)->GetChair(), 3);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_PLAYER_LEAVE,
                                    reinterpret_cast<intptr_t>(&record)));
  // The seat still holds user 77 at this point, so the board is cleared by the leave message
  // itself and not by reading the seat again.
  EXPECT_EQ(view->GetChairBoard(3)->GetChair(), -1);
  for (int chair : {-1, 4, 8, 1000}) {
    record.chair = chair;
    view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_PLAYER_LEAVE,
                                      reinterpret_cast<intptr_t>(&record)));
  }
  for (int chair = 0; chair < 3; ++chair) EXPECT_EQ(view->GetChairBoard(chair)->GetChair(), chair);
}

TEST_F(CardTableViewTest, ArrangingTheTableRefillsTheBoards) {
  ScriptedTableView* view = MakeView();
  view->DealOwnHand(1, 5);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_ARRANGE_TABLE));
  EXPECT_EQ(app_.table.resets, 1);
  // Arranging takes the dealt cards off the table, while the table change further down leaves a
  // new hand in place.
  EXPECT_EQ(view->GetCard(0)->state, CARD_STATE_HIDDEN);
  EXPECT_EQ(view->sounds, std::vector<std::string>{"snd_ArrageTable"});
  EXPECT_EQ(view->TakeCalls(), "HidePlayButtons");
  for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(view->GetChairBoard(chair)->GetChair(), chair);
  // The second slot arranges as the first; a table change only refills the boards.
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_ARRANGE_TABLE_AGAIN));
  EXPECT_EQ(app_.table.resets, 2);
  view->DealOwnHand(1, 5);
  view->OnMessage(MakeObjectMessage(view->GetId(), UIMSG_VIEW_TABLE_CHANGED));
  EXPECT_EQ(app_.table.resets, 2);
  EXPECT_EQ(view->GetCard(0)->state, CARD_STATE_HAND);
  // Two arrangements and one table change make three sounds, so the change is heard too although
  // it resets nothing.
  EXPECT_EQ(view->sounds.size(), 3u);
}

TEST_F(CardTableViewTest, TheWaitingImageShowsOnlyBetweenGames) {
  ScriptedTableView* view = MakeView();
  app_.table.running = 1;
  view->ShowWaitingImage();
  EXPECT_EQ(view->GetWaitingImage(), nullptr) << "made on first use";
  app_.table.running = 0;
  Run();
  // The baseline is taken while no image exists yet, so each later difference in active events
  // comes from its animation.
  const int events = objects_->GetActiveEventCount();
  view->RefreshAllBoards();
  CImageSprite* waiting = view->GetWaitingImage();
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->IsShown());
  EXPECT_DOUBLE_EQ(waiting->GetX(), 400);
  EXPECT_DOUBLE_EQ(waiting->GetY(), 450);
  // This lies above the buttons at 10000 and the clock at 10500, so neither covers the image.
  EXPECT_DOUBLE_EQ(waiting->GetZ(), 50000);
  Run();
  EXPECT_EQ(objects_->GetActiveEventCount(), events + 1) << "its endless frame animation";
  view->ShowWaitingImage();
  Run();
  EXPECT_EQ(objects_->GetActiveEventCount(), events + 1) << "one animation, not two";
  view->HideWaitingImage();
  Run();
  // Hiding also ends the endless animation; otherwise its event would stay active behind an image
  // nobody sees.
  EXPECT_EQ(objects_->GetActiveEventCount(), events);
  EXPECT_FALSE(waiting->IsShown());
}

}  // namespace
