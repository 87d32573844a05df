// The game's frame and side panel on a desktop of the test's size with the main window on the
// null backend: the side-panel widths of the work area, maximising, where a player's details
// open, the bar heights that grow with the window, the stack laid out from y = 32 under a
// high top, the splitter's arrow, the score slots in window coordinates and the help page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardkit/layout_properties.h"
#include "cardkit/view/view_messages.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/splitter_bar.h"
#include "game/frame/vemo_game_frame.h"
#include "game/side/vemo_chat_box.h"
#include "game/side/vemo_score_bar.h"
#include "game/side/vemo_splitter_bar.h"
#include "game/side/vemo_sub_system.h"
#include "game/tests/support/game_test_app.h"
#include "platform/ini/ini.h"
#include "platform/msg/message_core.h"
#include "platform/text/dbcs.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

// Written into the facade's settings by the fixture, so the expected bar heights below can add it
// as a known term.
constexpr int kScrollBar = 17;
// The sixth field of the command line below carries this id, which is how the app knows the local
// player. Id 7 in the detail tests stands for somebody else.
constexpr int kOwnUser = 1001;

// The packages are the test's images.
class Frame : public CVemoGameFrame {
 public:
  void LoadSkinPackages() override {}
};

// Each test gets a fresh app, a registered set of one-colour images, a 1280 x 760 work area with
// the window filling it, and a frame built on top. The image sizes matter because the expected
// layout figures come from them. Tests that need another desktop call OpenDesktop or PlaceWindow
// again; those that need tournament mode make a second frame.
class FrameLayoutTest : public WidgetTest {
 protected:
  FrameLayoutTest() {
    // The hall's command line is one quoted string of fields split by bars, and it is parsed
    // before the frame is made.
    app_.SetCommandLine("\"31|127.0.0.1|11|0|33|" + std::to_string(kOwnUser) +
                        "|0|0|0|0|牌局|21406\"");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    // The help page test expects this host in the address as long as the ini file names no other.
    plat::CopyField(app_.Room().webHost, sizeof app_.Room().webHost, "web.example");
    // One colour per picture of the image. Several sizes return as expected numbers: the 100 x 80
    // player detail panel, the small board's width of 40 as the panel's margin, and the advert
    // tab's height of 29, which gives a tab row of 28. The two arrows differ in colour so that a
    // single pixel tells which one is drawn.
    AddSolidImage("SystemInputBar", 120, 60, {0xFF336699});
    AddSolidImage("SystemUserListBar", 10, 30, {0xFF101010});
    AddSolidImage("UserListBlock", 10, 20, {0xFF202020});
    AddSolidImage("bit_SystemBar", 10, 10, {0xFF404040, 0xFF505050, 0xFF606060});
    AddSolidImage("btnAdvertTab", 40, 29, {0xFF707070});
    AddSolidImage("bit_playerdetail", 100, 80, {0xFF808080});
    AddSolidImage("btn_buycharacter", 30, 20, {0xFF909090});
    AddSolidImage("PlayerBoardSmall", 40, 50, {0xFFA0A0A0});
    AddSolidImage("牌背面82x110", 82, 110, {0xFF000000});
    AddSolidImage("箭头右", 6, 40, {0xFF00FF00, 0xFF00C000});
    AddSolidImage("箭头左", 6, 40, {0xFFFF0000, 0xFFC00000});
    // The desktop and window come before the frame. With this work area the side panel is 282
    // wide, so half of it is the 141 used in the detail tests.
    OpenDesktop(1280, 760);
    frame_ = Make<Frame>();
    app_.frame = frame_;
    app_.view = frame_->GetMainGame();
    app_.subSystem = frame_->GetSubSystem();
    facade_->SetIntValue(kSettingScrollBarHeight, kScrollBar);
  }
  // The app's pointers are cleared first, then the window is unregistered and closed. The display
  // info is set outside this object, so the fixed display is put back for whatever test runs next.
  ~FrameLayoutTest() override {
    app_.frame = nullptr;
    app_.view = app_.subSystem = nullptr;
    CloseWindow();
    plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
  }

  // A desktop with a work area of width x height at (0, 0), the main window over it.
  void OpenDesktop(int width, int height) {
    // The display is 40 taller than its work area, so a window that fills the work area does not
    // fill the whole screen.
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{width, height + 40, {0, 0, width, height}});
    PlaceWindow({0, 0, width, height});
  }
  // Takes edges, not a size: {100, 50, 900, 650} opens an 800 x 600 window at (100, 50). The
  // previous window is closed first, so a test may call this repeatedly. A failed ASSERT here
  // returns only from this helper, before the window is registered as the main one; the calling
  // test goes on.
  void PlaceWindow(const plat::RECT& rect) {
    CloseWindow();
    hwnd_ = plat::CreateWindow([](plat::MSG&) { return plat::LRESULT{0}; });
    plat::WindowOptions options;
    options.width = rect.right - rect.left;
    options.height = rect.bottom - rect.top;
    options.placement = plat::WindowOptions::Placement::kAt;
    options.x = rect.left;
    options.y = rect.top;
    ASSERT_TRUE(window_.Open(hwnd_, options));
    plat::SetMainWindow(&window_);
  }
  // Unregisters the main window before closing it, so the global pointer never refers to a closed
  // one. It also runs before the first window exists, hence the check for kNoWindow.
  void CloseWindow() {
    plat::SetMainWindow(nullptr);
    window_.Close();
    if (hwnd_ != plat::kNoWindow) plat::DestroyWindow(hwnd_);
    hwnd_ = plat::kNoWindow;
  }
  // Null if the frame made some other kind of panel; the first test checks for that, and most
  // others use the result directly.
  CVemoSubSystem* Panel() { return dynamic_cast<CVemoSubSystem*>(frame_->GetSubSystem()); }

  // Tournament mode for the frames made after it is set.
  class App : public gametest::GameTestApp {
   public:
    int IsMatchMode() override { return match; }
    int match = 0;
  };

  static constexpr int kSettingScrollBarHeight = 50011;
  App app_;
  plat::NullWindowBackend window_;
  plat::HWND hwnd_ = plat::kNoWindow;
  Frame* frame_ = nullptr;
};

TEST_F(FrameLayoutTest, TheFrameMakesTheGamesPanelViewAndSplitter) {
  EXPECT_NE(Panel(), nullptr);
  EXPECT_NE(frame_->FindObjectByName("MainGame"), nullptr);
  EXPECT_NE(dynamic_cast<CVemoSplitterBar*>(frame_->GetSplitterBar()), nullptr);
  ASSERT_NE(Panel()->GetVemoScoreBar(), nullptr);
  EXPECT_STREQ(Panel()->GetVemoScoreBar()->GetName(), "ScoreBar");
  EXPECT_NE(dynamic_cast<CVemoChatBox*>(Panel()->FindBar("ChatBox")), nullptr);
  // The tab row is the advert tab's height made even.
  EXPECT_EQ(facade_->GetIntValue(50007), 28);
}

TEST_F(FrameLayoutTest, SidePanelWidthsFollowTheWorkArea) {
  struct Case {
    int work;
    int width;  // maximized
  };
  // The widths do not simply rise with the work area: 1000 and 1125 both give 250, 1279 gives 284
  // and 1280 drops to 282. The last two cases hold the boundary between 1279 and 1280 in place.
  for (const Case& c : {Case{1000, 250}, Case{1125, 250}, Case{1279, 284}, Case{1280, 282}}) {
    SCOPED_TRACE(c.work);
    OpenDesktop(c.work, 700);
    EXPECT_EQ(frame_->IsMaximized(), 1);
    EXPECT_EQ(frame_->GetDefaultSidePanelWidth(), c.width);
    EXPECT_EQ(frame_->GetWorkAreaSidePanelWidth(), c.width);
    // An 800 x 600 window is smaller than each of these work areas. The default width then falls
    // to 250, while the work area's width ignores the window and stays as it was.
    PlaceWindow({100, 50, 900, 650});  // restored
    EXPECT_EQ(frame_->IsMaximized(), 0);
    EXPECT_EQ(frame_->GetDefaultSidePanelWidth(), 250);
    EXPECT_EQ(frame_->GetWorkAreaSidePanelWidth(), c.width);
    // Maximising fills the work area and takes its width for both.
    frame_->ToggleMaximize();
    EXPECT_EQ(window_.GetWindowRect(), (plat::RECT{0, 0, c.work, 700}));
    EXPECT_EQ(frame_->GetSidePanelWidth(), c.width);
    EXPECT_EQ(frame_->GetSidePanelDefaultWidth(), c.width);
    EXPECT_TRUE(frame_->GetSplitterBar()->IsExpanded());
  }
  // A work area of at most 800 folds the panel away.
  OpenDesktop(800, 560);
  // Starts restored, so that the toggle maximises. Folding sets only the current width to 0; the
  // default width keeps 250.
  PlaceWindow({10, 10, 700, 500});
  frame_->ToggleMaximize();
  EXPECT_FALSE(frame_->GetSplitterBar()->IsExpanded());
  EXPECT_EQ(frame_->GetSidePanelWidth(), 0);
  EXPECT_EQ(frame_->GetSidePanelDefaultWidth(), 250);
}

// Wherever the pointer is, on the table or past any edge of it, the panel keeps the small
// board's margin inside the table; only at the right may it reach half a side panel over.
TEST_F(FrameLayoutTest, PlayerDetailsNeverLeaveTheTable) {
  // The record is handed over once, because the later calls name the player by id only.
  SeatRecord record{};
  record.userId = 7;
  frame_->ShowPlayerDetail(record);
  CCanvas* panel = frame_->GetPlayerDetailPanel();
  ASSERT_NE(panel, nullptr);
  auto* view = dynamic_cast<CUIContainer*>(frame_->GetMainGame());
  ASSERT_NE(view, nullptr);
  // The margin is the width of the PlayerBoardSmall image; the reach is 282 / 2 = 141.
  const int margin = 40, reach = frame_->GetDefaultSidePanelWidth() / 2;
  // The last table is nearly the smallest that can hold the panel: its height of 165 less two
  // margins leaves 85 for a panel 80 high. A smaller table makes the bounds cross, which the next
  // test covers.
  for (const RECT& table : {RECT{4, 25, 704, 565}, RECT{4, 25, 990, 770}, RECT{4, 25, 190, 190}}) {
    view->SetRect(table);
    // The sweep runs 400 past the right edge, well beyond the reach of 141, so both the free range
    // and the clamped range there are visited.
    for (int x = table.left - 100; x <= table.right + 400; x += 37) {
      for (int y = table.top - 100; y <= table.bottom + 100; y += 29) {
        SCOPED_TRACE(std::to_string(table.right) + ": " + std::to_string(x) + "," +
                     std::to_string(y));
        frame_->ShowPlayerDetailAt(7, x, y);
        EXPECT_GE(panel->GetLeft(), table.left + margin);
        EXPECT_GE(panel->GetTop(), table.top + margin);
        EXPECT_LE(panel->GetBottom(), table.bottom - margin);
        EXPECT_LE(panel->GetRight(), table.right + reach - margin);
      }
    }
  }
}

TEST_F(FrameLayoutTest, PlayerDetailsOpenBesideThePointInsideTheTable) {
  SeatRecord record{};
  record.userId = 7;
  frame_->ShowPlayerDetail(record);
  CCanvas* panel = frame_->GetPlayerDetailPanel();
  ASSERT_NE(panel, nullptr);
  auto* view = dynamic_cast<CUIContainer*>(frame_->GetMainGame());
  ASSERT_NE(view, nullptr);
  // A panel of 100 x 80, a margin of the small board's width 40, half a side panel 141.
  struct Case {
    const char* name;
    RECT table;
    int x, y;
    int cx, cy;  // the panel's centre
  };
  const RECT table{4, 25, 704, 565};
  // A corner of the panel goes to the point: at x = 200 the centre is 200 + 50 = 250, at x = 650
  // it is 650 - 50 = 600. The left bound is 4 + 40 + 50 = 94. The right bound is 704 - 40 - 50 =
  // 614 for a point on the table, but 614 + 141 = 755 for one past its edge, so 760 gives 710
  // unclamped. In the crossed case the left bound 94 yields to the right bound 60, and the bottom
  // bound 70 yields to the top bound 105.
  const Case cases[] = {
      {"left half: towards the right", table, 200, 200, 250, 240},
      {"right half: towards the left", table, 650, 200, 600, 240},
      {"left bound", table, 10, 200, 94, 240},
      {"right bound", table, 690, 200, 614, 240},
      {"past the right edge by half a side panel", table, 760, 200, 710, 240},
      {"past that", table, 900, 200, 755, 240},
      {"bottom bound", table, 200, 500, 250, 485},
      {"top bound", table, 200, 0, 250, 105},
      {"crossed bounds: the left and the bottom give way", {4, 25, 150, 150}, 30, 30, 60, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetRect(c.table);
    frame_->ShowPlayerDetailAt(7, c.x, c.y);
    EXPECT_DOUBLE_EQ(panel->GetX(), c.cx);
    EXPECT_DOUBLE_EQ(panel->GetY(), c.cy);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_DOUBLE_EQ(panel->GetZ(), 70000);
  }
  // The shop button is for other players' clothes.
  CImageButton* shop = frame_->GetBuyCharacterButton();
  ASSERT_NE(shop, nullptr);
  frame_->ShowPlayerDetailAt(kOwnUser, 200, 200);
  EXPECT_FALSE(shop->IsShown());
  frame_->ShowPlayerDetailAt(7, 200, 200);
  EXPECT_TRUE(shop->IsShown());
}

TEST_F(FrameLayoutTest, BarHeightsGrowWithTheWindow) {
  struct Case {
    const char* name;
    int work;
    plat::RECT window;
    int panel;  // the side panel's width
    int rows;   // of the user list
    int score;  // the score bar's height
  };
  // The fixed part of the score bar: four rows of 26 and one extra pixel under a header of 22,
  // together 127.
  const int header = 22, rows = 4 * 26 + 1;
  // The table's width is the window's less the side panel's: 1882 - 282 = 1600 still gets no extra
  // 20, while 1920 - 282 = 1638 does. The small desktop separates two rules: being maximised adds
  // the scroll bar to the score bar, yet the user list stays at two rows.
  const Case cases[] = {
      {"restored", 1280, {100, 100, 1150, 700}, 250, 2, header + rows},
      {"maximized", 1280, {0, 0, 1280, 760}, 282, 4, header + rows + kScrollBar},
      {"maximized on a small desktop", 800, {0, 0, 800, 760}, 250, 2, header + rows + kScrollBar},
      {"a table of exactly 1600", 1882, {0, 0, 1882, 760}, 282, 4, header + rows + kScrollBar},
      {"a table wider than 1600", 1920, {0, 0, 1920, 760}, 282, 4, header + rows + kScrollBar + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDesktop(c.work, 760);
    PlaceWindow(c.window);
    // The panel's width must be set before the heights are read, since the table's width depends
    // on it.
    Panel()->SetRect({0, 25, c.panel, 700});
    EXPECT_EQ(Panel()->GetUserListBarHeight(), c.rows * 20 + 30 + kScrollBar);
    EXPECT_EQ(Panel()->GetScoreBarHeight(), c.score);
  }
}

TEST_F(FrameLayoutTest, TheStackStartsAt32UnderAHighTop) {
  // One top on each side of the limit: 25 moves the stack's start to 32, 40 leaves it at 40.
  for (const int top : {25, 40}) {
    SCOPED_TRACE(top);
    CVemoSubSystem* panel = Panel();
    panel->SetRect({500, top, 750, 590});
    panel->RecalcLayout();
    const int from = top < 30 ? 32 : top;
    const int operate = panel->GetOperateBarHeight(), advert = panel->GetAdvertBarHeight();
    const int score = panel->GetScoreBarHeight(), users = panel->GetUserListBarHeight();
    const int input = panel->GetInputBarHeight(), chat = panel->GetChatBoxHeight();
    // Taken from the panel's real height, 590 - top, so the shifted start does not change the
    // chat's height.
    EXPECT_EQ(chat, (590 - top) - operate - advert - score - users - input - 1);
    // Everything down to the chat box is placed from the shifted start, while the input bar hangs
    // from the panel's bottom at 590. The three upper bars are 2 narrower than the panel; the chat
    // and input bars take its full 250.
    const struct {
      const char* bar;
      double top, width, height;
    } bars[] = {
        {"AdvertBar", double(from + operate), 248, double(advert)},
        {"ScoreBar", double(from + operate + advert), 248, double(score)},
        {"UserListBar", double(from + operate + advert + score), 248, double(users)},
        {"ChatBox", double(from + (590 - top) - input - chat), 250, double(chat)},
        {"InputBar", double(590 - input), 250, double(input)},
    };
    for (const auto& b : bars) {
      SCOPED_TRACE(b.bar);
      CEntity* bar = panel->FindBar(b.bar);
      ASSERT_NE(bar, nullptr);
      EXPECT_DOUBLE_EQ(bar->GetTop(), b.top);
      EXPECT_DOUBLE_EQ(bar->GetWidth(), b.width);
      EXPECT_DOUBLE_EQ(bar->GetHeight(), b.height);
    }
    // The system bar's background starts on the panel's own top, below the operate bar.
    CCanvas* system = panel->GetSystemBarCanvas();
    ASSERT_NE(system, nullptr);
    EXPECT_DOUBLE_EQ(system->GetTop(), top + operate);
    // The shift from - top is added because this background starts at the unshifted top. With top
    // = 25 that is 7 more, and its lower edge ends 2 pixels below the user list in both cases.
    EXPECT_DOUBLE_EQ(system->GetHeight(), advert + score + users + (from - top) + 2);
    // The chat's text keeps 12 x 17 of its box free, one pixel below the view's top.
    auto* chat_box = dynamic_cast<CVemoChatBox*>(panel->FindBar("ChatBox"));
    ASSERT_NE(chat_box, nullptr);
    EXPECT_EQ(chat_box->GetView()->GetViewWidth(), 250 - 12);
    EXPECT_EQ(chat_box->GetView()->GetViewHeight(), chat - 17);
    ASSERT_NE(chat_box->GetView()->GetTextCanvas(), nullptr);
    EXPECT_DOUBLE_EQ(chat_box->GetView()->GetTextCanvas()->GetTop() - chat_box->GetView()->GetTop(),
                     1);
  }
}

TEST_F(FrameLayoutTest, ScoreSlotsAreHandedOutInWindowCoordinates) {
  CVemoSubSystem* panel = Panel();
  panel->SetRect({500, 40, 750, 590});
  panel->RecalcLayout();
  // Set before the slots are asked for: the first slot's x is half a card in from the bar's left
  // edge, 71 / 2 = 35 in whole numbers.
  facade_->SetIntValue(PROP_CARD_WIDTH, 71);
  CEntity* bar = panel->FindBar("ScoreBar");
  ASSERT_NE(bar, nullptr);
  // A suit takes 26 ids and the rank counts from the two, so 8 is the ten and 11 the king: 86 and
  // 63. Ids from 4 * 26 = 104 up are jokers.
  const int spade_ten = 3 * 26 + 8, heart_king = 2 * 26 + 11;
  int x = -1, y = -1;
  ASSERT_EQ(panel->AddScoreCardSlot(spade_ten, &x, &y), 1);
  EXPECT_EQ(x, static_cast<int>(bar->GetLeft() + 35));
  EXPECT_EQ(y, static_cast<int>(bar->GetTop()));
  ASSERT_EQ(panel->AddScoreCardSlot(heart_king, &x, &y), 1);
  // Hearts lie one row below spades. The step is a quarter of the bar's height without its header,
  // in whole pixels.
  const int row_step = (static_cast<int>(bar->GetHeight()) - 22) / 4;
  EXPECT_EQ(y, static_cast<int>(bar->GetTop()) + row_step);
  // Reset so that a refused card can be seen to leave both outputs untouched.
  x = y = -1;
  EXPECT_EQ(panel->AddScoreCardSlot(105, &x, &y), 0) << "a joker";
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  // Only the ten is shown. The king's slot was handed out as well, but a slot alone adds no
  // points, so the total is 10 and not 20.
  panel->ShowScoreCard(spade_ten);
  EXPECT_EQ(panel->GetVemoScoreBar()->GetPointsTotal(), 10);
}

TEST_F(FrameLayoutTest, TheArrowFoldsThePanelAndOpensItAtTheDefaultWidth) {
  CSplitterBar* splitter = frame_->GetSplitterBar();
  ASSERT_NE(splitter->GetArrowCanvas(), nullptr);
  frame_->SetSidePanelWidth(282);
  // The same message serves for both directions; the splitter's state decides whether it folds or
  // opens.
  const ObjectMessage click = MakeObjectMessage(splitter->GetId(), UIMSG_SPLIT_CLICK);
  ASSERT_EQ(splitter->SendMessage(click), 1);
  EXPECT_FALSE(splitter->IsExpanded());
  EXPECT_EQ(frame_->GetSidePanelWidth(), 0);
  // Pixels read back with red in the low byte, so 0x0000FF is the red of the left arrow's
  // 0xFFFF0000.
  EXPECT_EQ(splitter->GetArrowCanvas()->GetPixel(1, 1), 0x0000FFu) << "the left arrow";
  ASSERT_EQ(splitter->SendMessage(click), 1);
  EXPECT_TRUE(splitter->IsExpanded());
  EXPECT_EQ(frame_->GetSidePanelWidth(), frame_->GetDefaultSidePanelWidth());
  EXPECT_EQ(splitter->GetArrowCanvas()->GetPixel(1, 1), 0x00FF00u) << "the right arrow";
}

TEST_F(FrameLayoutTest, TheAutoPlaySignTogglesTheTablesAutoPlay) {
  AddSolidImage("animation_autoplaying", 60, 30, {0xFF0000FF, 0xFF0000C0});
  frame_->ShowAutoPlayAnimation(1);
  CImageSprite* sign = frame_->GetAutoPlaySprite();
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->IsShown());
  EXPECT_DOUBLE_EQ(sign->GetZ(), 52000);
  const ObjectMessage* click = sign->FindEventHandler(OBJMSG_CLICK);
  ASSERT_NE(click, nullptr);
  // The sign does not switch anything itself: its click is bound to a message for the game view.
  EXPECT_EQ(click->target, frame_->GetMainGame()->GetId());
  EXPECT_EQ(click->type, UIMSG_VIEW_AUTO_PLAY);
  frame_->ShowAutoPlayAnimation(0);
  EXPECT_FALSE(sign->IsShown());
  frame_->ShowAutoPlayAnimation(1);
  // Showing the sign a second time must not bind the click again. Two bindings would send the
  // message twice per click, and a toggle sent twice undoes itself.
  size_t at = 0, bindings = 0;
  while (sign->FindNextEventHandler(OBJMSG_CLICK, &at) != nullptr) ++bindings;
  EXPECT_EQ(bindings, 1u);
}

TEST_F(FrameLayoutTest, TheHelpPageIsOnTheServiceHost) {
  EXPECT_EQ(frame_->GetHelpUrl(), "http://web.example/service/faq/index.aspx");
  // The ini entry wins over the room's host and is read on each call, with no new frame needed.
  // The section is deleted at the end so the file does not carry the entry into other tests.
  plat::WritePrivateProfileString("SERVICE", "Host", "help.example", app_.GetGameIniPath());
  EXPECT_EQ(frame_->GetHelpUrl(), "http://help.example/service/faq/index.aspx");
  plat::DeletePrivateProfileSection("SERVICE", app_.GetGameIniPath());
}

TEST_F(FrameLayoutTest, TheFixedRoundWashoutShowsTheTournamentsStageText) {
  // The fixture's frame was made with match at 0, so it has no stage text and the call must cope
  // with that.
  frame_->ShowFixedRoundWashout();  // no tournament: nothing to show
  EXPECT_EQ(frame_->GetRoundText(), nullptr);
  // Must precede the new frame, which makes its stage text, still hidden, only in tournament mode.
  app_.match = 1;
  AddSolidImage("word_washturn", 16, 16, std::vector<uint32_t>(6, 0xFFFFFFFF));
  Frame* tournament = Make<Frame>();
  CGlyphText* stage = tournament->GetRoundText();
  ASSERT_NE(stage, nullptr);
  EXPECT_FALSE(stage->IsShown());
  tournament->ShowFixedRoundWashout();
  EXPECT_TRUE(stage->IsShown());
  // The stage text is the fixed round's.
  EXPECT_EQ(stage->MeasureText("定局淘汰第1轮"), stage->GetCanvas()->GetSurfaceWidth());
}

TEST_F(FrameLayoutTest, InTournamentsTheMatchListTakesTheStack) {
  // Set before the frame is made, because the mode decides which bars its panel gets.
  app_.match = 1;
  AddSolidImage("SystemMatchListBar", 10, 90, {0xFF303030});
  Frame* tournament = Make<Frame>();
  auto* panel = dynamic_cast<CVemoSubSystem*>(tournament->GetSubSystem());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->FindBar("ScoreBar"), nullptr);
  CEntity* list = panel->FindBar("MatchListBar");
  ASSERT_NE(list, nullptr);
  panel->SetRect({500, 25, 750, 590});
  panel->RecalcLayout();
  const int input = panel->GetInputBarHeight();
  // 565 is the panel's height, 590 - 25. The match list's 90 replaces the advert, score and user
  // list bars in the sum, and the one pixel taken off in the normal layout is not taken here.
  EXPECT_EQ(panel->GetChatBoxHeight(), 565 - panel->GetOperateBarHeight() - 90 - input);
  // The shift to 32 for a top of 25 holds in tournaments too, but the list takes the full 250
  // instead of 248.
  EXPECT_DOUBLE_EQ(list->GetTop(), 32 + panel->GetOperateBarHeight());
  EXPECT_DOUBLE_EQ(list->GetWidth(), 250);
  EXPECT_DOUBLE_EQ(list->GetHeight(), 90);
  EXPECT_TRUE(list->IsShown());
}

}  // namespace
