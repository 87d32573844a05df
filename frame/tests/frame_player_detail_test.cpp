// The GameFrame's player detail panel on a real engine at 800 x 600: its texts for both
// records, its placement, the pointer and button messages, the board click and the hall
// request behind it, the refused short match detail, and the composed panel in both fills
// against their goldens (the frame skin). To regenerate the goldens after a deliberate
// change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_player_detail_test
// and look at them (scripts/pam_to_png.py FILE) before committing them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/player_detail_lines.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/hall_records.h"
#include "frame/records/match_player_detail.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/window/display_info.h"

namespace {

// Passed to the app in the hall command line, which makes this user the local player.
constexpr int kOwnUser = 1001;

class Area : public CUIContainer {};

// A frame with a plain container as its table view. It writes shop requests to a list, so a test
// can see which character the buy button asked for.
class DetailFrame : public CGameFrame {
 public:
  void CreateChildPanels() override {
    view = new Area;
    AddObject(view);
    AttachMainGame(view);
  }
  void OpenShopForClothes(int character_id) override {
    calls.push_back("shop " + std::to_string(character_id));
  }
  Area* view = nullptr;
  std::vector<std::string> calls;
};

// Supplies a fixed hall target and cursor position. The target comes back as wParam in the hall
// messages, and the cursor decides where the panel opens offline.
class Hooks : public HallWindowHooks {
 public:
  plat::HWND GetHallTarget() override { return 0x0BADF00D; }
  void StartNotifyTimer(int) override {}
  int IsCloseOnGameOver() override { return 0; }
  void OnPlayerQuit(const HallPlayerLeft&) override {}
  void GetCursorClientPos(int* x, int* y) override {
    *x = cursorX;
    *y = cursorY;
  }
  int cursorX = 400, cursorY = 500;
};

// Keeps the users it is asked to query.
class QueryConnection : public CGameConnection {
 public:
  // Returns 1 so that a query that was passed on can be told from the -1 that the frame gives when
  // it refuses.
  int QueryPlayer(int target_user_id) override {
    queried.push_back(target_user_id);
    return 1;
  }
  std::vector<int> queried;
};

// Lets a test switch to match mode through a plain field and hands out the recording connection.
class DetailApp : public TestApp {
 public:
  int IsMatchMode() override { return match; }
  CGameConnection* GetConnection() override { return &connection; }
  int match = 0;
  QueryConnection connection;
};

// The record starts zeroed, so counts and texts that a test does not set are 0 and empty.
SeatRecord Seat(int user, int character, const char* name) {
  SeatRecord r{};
  r.userId = user;
  r.characterId = character;
  plat::CopyField(r.name, sizeof r.name, name);
  return r;
}

// The texts of the lines, in order.
std::vector<std::string> Texts(const std::vector<DetailLine>& lines) {
  std::vector<std::string> texts;
  for (const DetailLine& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(PlayerDetailLines, SeatLinesFollowTheRoomAndCountGames) {
  SeatRecord r = Seat(7, 1, "x");
  r.silver = 12000;
  r.score = 345;
  plat::CopyField(r.levelName, sizeof r.levelName, "新手");
  r.minutes = 90;
  r.netSpeed = 3;
  struct Case {
    const char* what;
    int wins, losses, draws, broken;
    const char* brokenRate;
    const char* winRate;
  };
  // With 2 wins, 1 loss and 1 draw there are 4 games: 1 broken is 25.00% and 2 won is 50.00%. With
  // no games the win rate is a plain "100%" and the broken rate 0.00%, even with 5 broken games,
  // so nothing is divided by zero.
  for (const Case& c : {Case{"no games", 0, 0, 0, 5, "断 线 率 ： 0.00%", "   胜 率 ： 100%"},
                        Case{"some games", 2, 1, 1, 1, "断 线 率 ： 25.00%", "   胜 率 ： 50.00%"},
                        Case{"huge counts", 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, "断 线 率 ： 0.00%",
                             "   胜 率 ： 100.00%"}}) {
    SCOPED_TRACE(c.what);
    r.wins = c.wins, r.losses = c.losses, r.draws = c.draws, r.brokenGames = c.broken;
    const std::vector<DetailLine> lines = SeatDetailLines(r, false);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[5].text, c.brokenRate);
    EXPECT_EQ(lines[10].text, c.winRate);
  }
  r.wins = r.losses = r.draws = 0;
  const std::vector<std::string> other = Texts(SeatDetailLines(r, false));
  // The flag moves silver and its wealth title to the front, ahead of score and level. Without it
  // they come third and fourth, so the title follows the silver line in both orders.
  const std::vector<std::string> silver = Texts(SeatDetailLines(r, true));
  const std::vector<std::string> first = {"   积 分 ： 345", "   级 别 ： 新手",
                                          "   银 子 ： 12000 两"};
  EXPECT_EQ(std::vector<std::string>(other.begin(), other.begin() + 3), first);
  EXPECT_EQ(silver[0], "   银 子 ： 12000 两");
  EXPECT_EQ(silver[2], "   积 分 ： 345");
  EXPECT_EQ(silver[3], "   级 别 ： 新手");
  EXPECT_EQ(silver[1], other[3]) << "the wealth title";
  EXPECT_EQ(other[4], "   经 验 ： 90");
  EXPECT_EQ(other[6], "   网 速 ： 3");
  // Positions and colours: x 145, every 18 pixels from 70; the first two lit.
  const std::vector<DetailLine> lines = SeatDetailLines(r, true);
  // The last of the 11 lines therefore sits at 70 + 18 * 10 = 250. The two lit lines are silver
  // and the wealth title here, because the flag is set.
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x, 145);
    EXPECT_EQ(lines[i].y, 70 + 18 * static_cast<int>(i));
    EXPECT_EQ(lines[i].colour, i < 2 ? 6023382u : 13495505u);
  }
}

TEST(PlayerDetailLines, MatchLinesShowRankAndThisMatch) {
  MatchPlayerDetail d{};
  d.rankPoints = 40;
  d.rankTarget = 100;
  d.wins = 3;
  d.losses = 1;
  d.matchWins = 2;
  d.matchLosses = 0;
  d.matchDraws = 1;
  // Labels and values are separate lines. 3 wins and 1 loss give 75.00%, while the last line
  // counts this match alone and carries its colours as tags inside the text.
  std::vector<std::string> expected = {"段位",
                                       "段位分",
                                       "40/100",
                                       "赢",
                                       "3",
                                       "输",
                                       "1",
                                       "和",
                                       "0",
                                       "胜率",
                                       "75.00%",
                                       "本场",
                                       "<c=255>2胜<c=65280>0负<c=1892862>1平"};
  EXPECT_EQ(Texts(MatchDetailLines(d)), expected);
  // Draws are already 0, so this leaves no games at all and the rate falls back to "100%" without
  // decimals.
  d.wins = d.losses = 0;
  EXPECT_EQ(MatchDetailLines(d)[10].text, "100%");
}

TEST(PlayerDetailRecord, TheMatchSeatIsCopiedFieldByField) {
  MatchSeatRecord seat;
  auto* bytes = reinterpret_cast<uint8_t*>(&seat);
  // The pattern repeats only after 256 bytes, so a field copied from a slightly wrong offset shows
  // up as a difference.
  for (size_t i = 0; i < sizeof seat; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  const MatchPlayerDetail d = MakeMatchPlayerDetail(seat);
  const auto* out = reinterpret_cast<const uint8_t*>(&d);
  // Each entry gives the offset in the detail, the offset in the seat and the length. For example,
  // the 4 bytes at 76 come from 264.
  const struct {
    size_t to, from, size;
  } copies[] = {{0, 0, 68}, {68, 96, 8}, {76, 264, 4}, {80, 108, 20}, {104, 184, 32}};
  std::vector<bool> copied(sizeof d, false);
  for (const auto& c : copies) {
    EXPECT_EQ(std::memcmp(out + c.to, bytes + c.from, c.size), 0) << c.to;
    for (size_t i = 0; i < c.size; ++i) copied[c.to + i] = true;
  }
  // Bytes outside the copied ranges, such as 100 to 103, must be zero and not left with whatever
  // was in memory.
  for (size_t i = 0; i < sizeof d; ++i) {
    if (!copied[i]) {
      EXPECT_EQ(out[i], 0) << "byte " << i;
    }
  }
}

// Connects an app to a recording hall window through the same command line that the hall would
// pass. Tests call MakeFrame first, then fill the panel, and only then place and show it.
class PlayerDetailTest : public WidgetTest {
 protected:
  PlayerDetailTest() {
    // This setting outlives the fixture, so the destructor puts the fixed display back.
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{1280, 1000, {0, 0, 1280, 960}});
    // The window has to exist before the command line is built, because its handle is written into
    // the fourth field.
    hall_ = plat::CreateWindow([this](plat::MSG& msg) {
      hallGot_.push_back(std::to_string(msg.message) + " " + std::to_string(msg.wParam) + " " +
                         std::to_string(msg.lParam));
      return plat::LRESULT{0};
    });
    app_.SetHallWindowHooks(&hooks_);
    app_.SetCommandLine("\"31|game.host|11|" + std::to_string(hall_) + "|33|" +
                        std::to_string(kOwnUser) + "|5|2|0|0|牌局|0|0|0|0\"");
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // parse is reported and the test goes on.
    EXPECT_TRUE(app_.ParseHallCommandLine());
  }
  ~PlayerDetailTest() override {
    app_.frame = nullptr;
    // hooks_ is declared after app_ and so is destroyed before it; clearing the pointer keeps the
    // app from holding on to a dead object.
    app_.SetHallWindowHooks(nullptr);
    // The window's handler captures this fixture, so the window must go first.
    plat::DestroyWindow(hall_);
    plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
  }

  // The frame with its table view, on the skin or on the test's own images: a 300 x 300
  // panel, 40-pixel boards and three tiers of one colour each.
  DetailFrame* MakeFrame(bool skin) {
    if (skin) {
      const std::string package = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/frame.lmr");
      EXPECT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
    } else {
      AddSolidImage("bit_playerdetail", 300, 300, {0xFF203040});
      AddSolidImage("PlayerBoardSmall", 120, 40, {0xFF000000});
      AddSolidImage("bit_Duan", 20, 10, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
      AddSolidImage("btn_redcrossEx", 20, 20, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
      AddSolidImage("btn_buycharacter", 60, 20, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    }
    // Added with or without the skin, since the tests use character 5 in both. Red grows from 60
    // to 194 down the picture and green from 120 to 164 across it, so a shifted picture changes
    // the pixels.
    AddImage("Character5Type3", 135, 270, 1, [](int, int x, int y) {
      return 0xFF000000u | uint32_t(60 + y / 2) << 16 | uint32_t(120 + x / 3) << 8 | 200u;
    });
    frame_ = Make<DetailFrame>();
    frame_->RecalcLayout();  // "MainGame" is 4,25,508,596
    app_.frame = frame_;
    return frame_;
  }
  CCanvas* Panel() { return frame_->GetPlayerDetailPanel(); }
  // The input travels as a bare address, so the caller's InputState must stay alive while the
  // message is handled.
  void Send(int32_t type, intptr_t p1 = 0, const InputState* input = nullptr) {
    frame_->SendMessage(
        MakeObjectMessage(frame_->GetId(), type, p1, reinterpret_cast<intptr_t>(input)));
  }
  // The hall's messages so far, as "message wParam lParam".
  std::vector<std::string> HallGot() {
    // Queued messages reach the recording handler only when dispatched, so the queue is emptied
    // before the list is read.
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
      plat::DispatchMessage(msg);
    std::vector<std::string> got;
    // Swapping empties the list, so each call returns just what arrived since the one before.
    got.swap(hallGot_);
    return got;
  }
  // The text of one expected detail request: the hooks' hall target as wParam and the user as
  // lParam.
  static std::string Detail(int user) {
    return std::to_string(WM_GAME_HALL_PLAYER_DETAIL) + " " + std::to_string(0x0BADF00D) + " " +
           std::to_string(user);
  }
  // The panel's position is its centre, cut to whole pixels here.
  std::string Centre() {
    return std::to_string(int(Panel()->GetX())) + "," + std::to_string(int(Panel()->GetY()));
  }

  DetailApp app_;
  Hooks hooks_;
  plat::HWND hall_ = plat::kNoWindow;
  std::vector<std::string> hallGot_;
  DetailFrame* frame_ = nullptr;
};

TEST_F(PlayerDetailTest, TheSeatFillMakesTheHiddenPanelOnceWithItsButtons) {
  MakeFrame(false);
  EXPECT_EQ(Panel(), nullptr);
  frame_->ShowPlayerDetail(Seat(2002, 5, "甲"));
  CCanvas* panel = Panel();
  ASSERT_NE(panel, nullptr);
  // Filling selects the player but shows nothing; the panel appears when it is placed.
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(frame_->GetSelectedUserId(), 2002);
  EXPECT_EQ(frame_->GetSelectedCharacterId(), 5);
  EXPECT_EQ(panel->GetSurfaceWidth(), 300);
  EXPECT_DOUBLE_EQ(panel->GetZ(), 70000);
  // The character's picture at (10, 10).
  EXPECT_NE(panel->GetPixel(20, 20), panel->GetPixel(5, 5));
  frame_->ShowPlayerDetail(Seat(2003, 6, "乙"));
  EXPECT_EQ(Panel(), panel) << "made once";
  EXPECT_EQ(frame_->GetSelectedUserId(), 2003);

  // Placed, shown: the buttons follow, 0.1 above, the close button 10 pixels in from the
  // right edge and 19 below the top, the buy button 290 below the top on the centre line.
  frame_->ShowPlayerDetailAt(2003, 400, 500);
  ASSERT_TRUE(panel->IsShown());
  std::vector<CImageButton*> buttons;
  // The buttons' ids are not known here, so the ids are searched upwards and kept if the panel
  // owns the button. The close button has the lower id and comes first, the buy button second.
  for (int id = 1; id < 10000; ++id) {
    if (auto* b = dynamic_cast<CImageButton*>(frame_->FindObjectById(id))) {
      if (panel->HasChild(b->GetId())) buttons.push_back(b);
    }
  }
  ASSERT_EQ(buttons.size(), 2u);
  for (CImageButton* b : buttons) {
    EXPECT_TRUE(b->IsShown());
    EXPECT_DOUBLE_EQ(b->GetZ(), 70000.1);
  }
  // One 10 is the gap to the edge and the other is half of the 20-pixel button, because GetX gives
  // the centre.
  EXPECT_DOUBLE_EQ(buttons[0]->GetX(), panel->GetRight() - 10 - 10);
  EXPECT_DOUBLE_EQ(buttons[0]->GetY(), panel->GetTop() + 19);
  EXPECT_DOUBLE_EQ(buttons[1]->GetX(), panel->GetX());
  EXPECT_DOUBLE_EQ(buttons[1]->GetY(), panel->GetTop() + 290);
  buttons[1]->Click();
  // Character 6 comes from the second fill, so the button uses the current selection and not the
  // one it was made with.
  EXPECT_EQ(frame_->calls, std::vector<std::string>{"shop 6"});
  buttons[0]->Click();
  EXPECT_FALSE(panel->IsShown());
  // Closing the panel must take its buttons along.
  EXPECT_FALSE(buttons[1]->IsShown());
  EXPECT_NE(panel->FindEventHandler(OBJMSG_RIGHT_CLICK), nullptr);
  // The seat fill installs no pointer handler, while the match fill does, as the pointer test
  // checks.
  EXPECT_EQ(panel->FindEventHandler(OBJMSG_POINTER_ENTER), nullptr);
}

TEST_F(PlayerDetailTest, ThePanelIsPlacedBesideThePointInsideTheTable) {
  MakeFrame(false);
  frame_->ShowPlayerDetail(Seat(2002, 5, "甲"));
  // "MainGame" 4,25,508,596; the panel 300 x 300; boards 40 high.
  struct Case {
    int x, y;
    const char* centre;
  };
  // A corner of the panel goes to the point, on the side facing the table's middle: 400 - 150 =
  // 250, but 100 + 150 = 250 as well. The panel also stays a board's 40 pixels off the edge, so
  // the smallest centre is 4 + 40 + 150 = 194 across and the largest is 596 - 40 - 150 = 406 down.
  for (const Case& c : {Case{400, 500, "250,350"},  // lower right: above and left of the point
                        Case{10, 30, "194,215"},    // upper left: held off the left and top
                        Case{500, 590, "350,406"},  // held off the bottom
                        Case{100, 200, "250,350"}, Case{300, 100, "194,250"}}) {
    frame_->ShowPlayerDetailAt(2002, c.x, c.y);
    EXPECT_EQ(Centre(), c.centre) << c.x << "," << c.y;
  }
  // Beside the list: at the table's right, level with "UserListBar" but inside the table.
  frame_->ShowPlayerDetailBesideList(2002, 1);
  EXPECT_EQ(Centre(), "358,215") << "a third down without the list";
  CEntity* list = Make<CEntity>();
  list->SetName("UserListBar");
  // The panel's top is level with the list's: 100 + 150 = 250. From 400 it would reach 550, so it
  // is held at 596 - 150 = 446. No board gap is kept here, and across it sits at 508 - 150 = 358.
  for (const Case& c : {Case{0, 100, "358,250"}, Case{0, 400, "358,446"}}) {
    // The position is a centre, so with a height of 10 the added 5 puts the list's top exactly at
    // c.y.
    list->SetSizeShared(10, 10);
    list->SetPosition(5, c.y + 5);
    frame_->ShowPlayerDetailBesideList(2002, 1);
    EXPECT_EQ(Centre(), c.centre) << c.y;
  }
  EXPECT_TRUE(frame_->IsPlayerDetailPinned());
}

TEST_F(PlayerDetailTest, PointerAndBoardMessagesKeepOrHideThePanel) {
  MakeFrame(false);
  MatchPlayerDetail d{};
  d.userId = 2002;
  d.characterId = 5;
  frame_->ShowMatchPlayerDetail(&d, sizeof d);
  CCanvas* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->FindEventHandler(OBJMSG_POINTER_ENTER), nullptr);
  frame_->ShowPlayerDetailAt(2002, 400, 500);

  // A right press on a board while the pointer is on the panel keeps it; elsewhere the panel
  // of that user fades out and hides.
  InputState on_panel;
  on_panel.hovered_id = panel->GetId();
  Send(UIMSG_FRAME_BOARD_RIGHT_PRESS, 2002, &on_panel);
  // 500 is long enough for a whole fade, so a panel still shown afterwards was not being hidden.
  Run(500);
  EXPECT_TRUE(panel->IsShown());
  // Left at its defaults, this input neither hovers the panel nor lies inside it, so it serves for
  // the right presses and for the leave messages.
  InputState elsewhere;
  Send(UIMSG_FRAME_BOARD_RIGHT_PRESS, 3003, &elsewhere);
  Run(500);
  EXPECT_TRUE(panel->IsShown()) << "another user's board";
  Send(UIMSG_FRAME_BOARD_RIGHT_PRESS, 2002, &elsewhere);
  // Short enough to catch the fade halfway: still shown, but no longer opaque.
  Run(60);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_LT(panel->GetAlpha(), 1.0) << "fading";
  // Entering stops the fade and brings it back.
  Send(UIMSG_FRAME_DETAIL_ENTER);
  Run(500);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_NEAR(panel->GetAlpha(), 1.0, 1e-9);
  // Leaving hides it unless the pointer is still inside.
  InputState inside;
  // The panel's own centre counts as inside, so a leave message with this point must not start a
  // fade.
  inside.x = static_cast<int>(panel->GetX());
  inside.y = static_cast<int>(panel->GetY());
  Send(UIMSG_FRAME_DETAIL_LEAVE, 0, &inside);
  Run(500);
  EXPECT_TRUE(panel->IsShown());
  Send(UIMSG_FRAME_DETAIL_LEAVE, 0, &elsewhere);
  Run(500);
  EXPECT_FALSE(panel->IsShown());

  // Pinned beside the list, the pointer changes nothing; the close message unpins it.
  frame_->ShowPlayerDetailBesideList(2002, 1);
  Send(UIMSG_FRAME_DETAIL_LEAVE, 0, &elsewhere);
  Run(500);
  EXPECT_TRUE(panel->IsShown());
  Send(UIMSG_FRAME_DETAIL_CLOSE);
  // Checked without running any time, since the close message hides the panel at once and does not
  // fade it.
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(frame_->IsPlayerDetailPinned());
  // Shown again at once, a fade still running does not hide it.
  frame_->ShowPlayerDetailAt(2002, 400, 500);
  // This starts a fade, and the call after it must cancel that fade, or the panel would be gone
  // after 500.
  frame_->HidePlayerDetail(2002);
  frame_->ShowPlayerDetailAt(2002, 400, 500);
  Run(500);
  EXPECT_TRUE(panel->IsShown());
}

TEST_F(PlayerDetailTest, ABoardClickFollowsTheRoomRules) {
  MakeFrame(false);
  app_.Seat(0) = Seat(kOwnUser, 5, "自己");
  app_.Seat(1) = Seat(2002, 5, "别人");
  struct Case {
    const char* what;
    int anonymous, look_on, user;
    bool asked;
  };
  // A request is refused in just one combination: an anonymous room, a user who is playing and a
  // click on somebody else.
  for (const Case& c : {Case{"an open room", 0, 0, 2002, true},
                        Case{"anonymous: another player", 1, 0, 2002, false},
                        Case{"anonymous: oneself", 1, 0, kOwnUser, true},
                        Case{"anonymous: a looker-on", 1, 1, 2002, true}}) {
    SCOPED_TRACE(c.what);
    app_.Room().roomOptions = c.anonymous ? ROOMOPT_ANONYMOUS : 0;
    app_.SetLookOn(c.look_on);
    InputState at;
    at.x = 300, at.y = 200;
    Send(UIMSG_FRAME_BOARD_CLICK, c.user, &at);
    EXPECT_EQ(HallGot(),
              c.asked ? std::vector<std::string>{Detail(c.user)} : std::vector<std::string>{});
  }
  // The last case leaves the room anonymous and the user looking on, so both are reset before the
  // next steps.
  app_.Room().roomOptions = 0;
  app_.SetLookOn(0);

  // Online the request hides a shown panel; a refresh asks again and keeps it.
  frame_->ShowPlayerDetail(app_.Seat(1));
  frame_->ShowPlayerDetailAt(2002, 300, 200);
  frame_->RefreshPlayerDetail();
  EXPECT_TRUE(Panel()->IsShown());
  EXPECT_EQ(HallGot(), std::vector<std::string>{Detail(2002)});
  // The click hides the old panel before any answer arrives, while the refresh above left it open.
  frame_->OnPlayerBoardClick(2002, 300, 200);
  EXPECT_FALSE(Panel()->IsShown());
  EXPECT_EQ(HallGot(), std::vector<std::string>{Detail(2002)});
  frame_->RefreshPlayerDetail();
  EXPECT_EQ(HallGot(), std::vector<std::string>{}) << "hidden: nothing to refresh";

  // Offline the local record is shown at the pointer; an unknown user changes nothing.
  app_.SetRunMode(RUN_MODE_OFFLINE);
  // The clicked point 0,0 is not used offline. The hooks' cursor at 400,500 gives the centre 400 -
  // 150, 500 - 150.
  frame_->OnPlayerBoardClick(kOwnUser, 0, 0);
  EXPECT_EQ(HallGot(), std::vector<std::string>{});
  EXPECT_TRUE(frame_->IsPlayerDetailShownFor(kOwnUser));
  EXPECT_EQ(Centre(), "250,350") << "at the cursor 400,500";
  frame_->OnPlayerBoardClick(4444, 0, 0);
  EXPECT_TRUE(frame_->IsPlayerDetailShownFor(kOwnUser));
}

TEST_F(PlayerDetailTest, TheSelectedPlayerIsQueriedOnlyWhileThePanelShows) {
  MakeFrame(false);
  EXPECT_EQ(frame_->QuerySelectedPlayer(), -1) << "no panel yet";
  frame_->ShowPlayerDetail(Seat(2002, 5, "甲"));
  EXPECT_EQ(frame_->QuerySelectedPlayer(), -1) << "filled, not shown";
  frame_->ShowPlayerDetailAt(2002, 300, 200);
  EXPECT_EQ(frame_->QuerySelectedPlayer(), 1);
  // A single entry shows that the two refused calls did not reach the connection.
  EXPECT_EQ(app_.connection.queried, std::vector<int>{2002});
}

TEST_F(PlayerDetailTest, TournamentClicksUseTheMatchSeats) {
  MakeFrame(false);
  // In match mode a click fills the panel from the app's match seats, so no request goes to the
  // hall.
  app_.match = 1;
  MatchSeatRecord& seat = app_.MatchSeat(1);
  seat.userId = 2002;
  seat.characterId = 5;
  seat.rankTier = 4;  // frame 4 mod 3: the second tier's colour
  frame_->OnPlayerBoardClick(2002, 300, 200);
  EXPECT_EQ(HallGot(), std::vector<std::string>{});
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(frame_->IsPlayerDetailShownFor(2002));
  EXPECT_EQ(frame_->GetSelectedCharacterId(), 5);
  // The brightest channel of the tier's pixel: 0 red, 1 green, 2 blue.
  const auto tier_channel = [&] {
    const uint32_t p = Panel()->GetPixel(210, 70);
    const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
    return r > 200 && g < 50 && b < 50   ? 0
           : g > 200 && r < 50 && b < 50 ? 1
           : b > 200 && r < 50 && g < 50 ? 2
                                         : -1;
  };
  EXPECT_EQ(tier_channel(), 1);
  // A tier of -1 wraps round to the last of the three frames, and 6 mod 3 is frame 0.
  for (const int tier : {-1, 6}) {
    seat.rankTier = tier;
    frame_->OnPlayerBoardClick(2002, 300, 200);
    EXPECT_EQ(tier_channel(), tier < 0 ? 2 : 0) << tier;
  }
  // No match seat holds this user, so the panel is hidden and the selection cleared to -1.
  // Offline, an unknown user leaves the shown panel alone.
  frame_->OnPlayerBoardClick(3003, 300, 200);
  EXPECT_FALSE(Panel()->IsShown());
  EXPECT_EQ(frame_->GetSelectedUserId(), -1);
  EXPECT_EQ(frame_->GetSelectedCharacterId(), -1);

  // The server's notice: shown pinned beside the list; one byte short is refused.
  MatchPlayerDetail d{};
  d.userId = 2005;
  d.characterId = 5;
  std::vector<uint8_t> body(sizeof d);
  std::memcpy(body.data(), &d, sizeof d);
  // The refused body must leave both the panel and the cleared selection as they were.
  frame_->OnMatchPlayerInfo(body.data(), body.size() - 1);
  EXPECT_FALSE(Panel()->IsShown());
  EXPECT_EQ(frame_->GetSelectedUserId(), -1);
  frame_->OnMatchPlayerInfo(body.data(), body.size());
  EXPECT_TRUE(frame_->IsPlayerDetailShownFor(2005));
  EXPECT_TRUE(frame_->IsPlayerDetailPinned());
}

TEST_F(PlayerDetailTest, TheAutoPlaySignRunsCentredOnTheTable) {
  // The skin is needed here, because the test's own images include none for this sign.
  MakeFrame(true);
  frame_->ShowAutoPlayAnimation(1);
  CImageSprite* sign = frame_->GetAutoPlaySprite();
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->IsShown());
  EXPECT_DOUBLE_EQ(sign->GetZ(), 52000);
  // The middle of the table view: (4 + 508) / 2 = 256 and (25 + 596) / 2 = 310.5.
  EXPECT_DOUBLE_EQ(sign->GetX(), 256);
  EXPECT_DOUBLE_EQ(sign->GetY(), 310.5);
  const int first = sign->GetFrame();
  Run(400);
  EXPECT_NE(sign->GetFrame(), first) << "animated";
  // The new width changes the table's middle once the layout is recalculated, and the sign must
  // follow while it is running.
  frame_->SetSidePanelWidth(0);
  frame_->RecalcLayout();
  EXPECT_NE(sign->GetX(), 256) << "centred again";
  frame_->ShowAutoPlayAnimation(0);
  EXPECT_FALSE(sign->IsShown());
  // Hiding must also stop the animation, so the frame number may not move while time runs on.
  const int stopped = sign->GetFrame();
  Run(400);
  EXPECT_EQ(sign->GetFrame(), stopped);
}

TEST_F(PlayerDetailTest, TheComposedPanelsMatchTheirGoldens) {
  MakeFrame(true);
  app_.Room().roomType = ROOMTYPE_SILVER;
  SeatRecord seat = Seat(2002, 5, "牌友甲");
  seat.silver = 52000;
  seat.score = 1280;
  plat::CopyField(seat.levelName, sizeof seat.levelName, "高手");
  seat.minutes = 360;
  seat.netSpeed = 2;
  // These make 50 games, so the panel reads 60.00% won and 2.00% broken.
  seat.wins = 30, seat.losses = 18, seat.draws = 2, seat.brokenGames = 1;
  MatchPlayerDetail match{};
  match.userId = 2003;
  match.characterId = 5;
  plat::CopyField(match.name, sizeof match.name, "牌友乙");
  match.rankTier = 4;
  match.rankPoints = 64, match.rankTarget = 100;
  match.wins = 12, match.losses = 8, match.draws = 1;
  match.matchWins = 3, match.matchLosses = 1, match.matchDraws = 0;
  const std::filesystem::path goldens =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden";
  frame_->ShowPlayerDetail(seat);
  frame_->ShowPlayerDetailAt(2002, 60, 40);
  // Marks the whole view for redrawing, so that the picture compared below is composed afresh.
  facade_->InvalidateAll();
  Run();
  // Taken once and used for both pictures, so the match fill must leave the panel shown, in the
  // same place and at the same size.
  const RECT r = {int(Panel()->GetLeft()), int(Panel()->GetTop()), int(Panel()->GetRight()),
                  int(Panel()->GetBottom())};
  EXPECT_TRUE(MatchesGolden(Composed(r), goldens / "player_detail_seat.pam"));
  frame_->ShowMatchPlayerDetail(&match, sizeof match);
  facade_->InvalidateAll();
  Run();
  EXPECT_TRUE(MatchesGolden(Composed(r), goldens / "player_detail_match.pam"));
}

}  // namespace
