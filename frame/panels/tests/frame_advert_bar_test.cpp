// The advert bar on a real engine with drawn test images and a fake clock: the score table's
// columns, rows and newest-first games, scrolling, the tabs switching on hover, the advert
// view hidden and shown, the return to the advert page and the anonymous room's advert-only
// bar.
#include "frame/panels/advert_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/panel_scroll_bar.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "frame/web/advert_html_ctrl.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"

namespace {

constexpr int kLeft = 500, kTop = 30, kBarWidth = 240;
// The constructor of the fixture hands these to the engine as settings 50007 to 50011. The
// expected positions below are computed from the same constants.
constexpr int kTabRow = 28, kHead = 22, kRow = 26, kColumn = 70, kScrollBar = 16;
constexpr int kTabWidth = 40, kTabHeight = 20;
// 16 + 26 * 4 + 22 + 28 + 1 = 171: room for four player rows, with one pixel to spare.
constexpr int kHeight = kScrollBar + kRow * 4 + kHead + kTabRow + 1;

// The advert bar that keeps what is asked of its view, with the view's state after it.
class LoggingAdvertBar : public CAdvertBar {
 public:
  void HideHtmlWindow() override {
    // The real method runs first, so the log records what came of the call and not merely that it
    // was made.
    CAdvertBar::HideHtmlWindow();
    log += GetHtmlView()->IsShown() ? "hide:shown " : "hide:hidden ";
  }
  void ShowHtmlWindow() override {
    CAdvertBar::ShowHtmlWindow();
    // The bar may decline to show the view, as it does on the score page; the log then reads
    // show:hidden.
    log += GetHtmlView()->IsShown() ? "show:shown " : "show:hidden ";
  }
  std::string log;
};

// Puts the logging bar in place of the panel's own advert bar by overriding the method that makes
// it, so the panel finds and lays it out as usual.
class LoggingPanel : public CSubSystem {
 public:
  void CreateAdvertBar() override {
    bar = new LoggingAdvertBar;
    AddBar(bar);
  }
  LoggingAdvertBar* bar = nullptr;
};

// A frame whose only panel is the logging one, for the test that runs the frame's whole layout.
class PanelFrame : public RecordingGameFrame {
 public:
  void CreateChildPanels() override {
    panel = new LoggingPanel;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  LoggingPanel* panel = nullptr;
};

// Sets up the application, sizes and images. A test seats players and adds games first and calls
// MakeBar last, because the layout draws the table from what is there.
class AdvertBarTest : public WidgetTest {
 protected:
  AdvertBarTest() {
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0");
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(app_.ParseHallCommandLine());
    for (const auto& [key, value] : {std::pair{50007, kTabRow},
                                     {50008, kHead},
                                     {50009, kRow},
                                     {50010, kColumn},
                                     {50011, kScrollBar}}) {
      facade_->SetIntValue(key, value);
    }
    // The deposit tab takes the place of the score tab in a silver room, so all three images must
    // exist.
    for (const char* tab : {"btnAdvertTab", "btnScoreTab", "btnDepositTab"}) {
      AddSolidImage(tab, kTabWidth, kTabHeight, {0xFF777777, 0xFF888888, 0xFF999999, 0xFFAAAAAA});
    }
    AddSolidImage("bitHistoryTitle", 20, kHead, {0xFF224466});
    AddSolidImage("jf_line", 2, 12, {0xFF000000});
    // The engine finds the scroll bar's parts through string settings that name their images. Both
    // end buttons are 16 by 16, which the press positions further down rely on.
    for (const auto& [key, image, width] : {std::tuple{CORECFG_SCROLLBAR_HORZ_BACK, "hb", 20},
                                            {CORECFG_SCROLLBAR_HORZ_BTN, "ht", 20},
                                            {CORECFG_SCROLLBAR_HORZ_PATTERN, "hp", 6},
                                            {CORECFG_SCROLLBAR_HORZ_LEFT_BTN, "hl", kScrollBar},
                                            {CORECFG_SCROLLBAR_HORZ_RIGHT_BTN, "hr", kScrollBar}}) {
      facade_->SetStringValue(key, image);
      AddSolidImage(image, width, kScrollBar, {0xFF335577, 0xFF446688, 0xFF557799, 0xFF6688AA});
    }
  }

  void Seat(int chair, int user, const char* name) {
    SeatRecord& r = app_.Seat(chair);
    // The record is emptied first, so that a chair seated again in a later round keeps nothing of
    // its former player.
    r = SeatRecord{};
    r.userId = user;
    plat::CopyField(r.name, sizeof r.name, name);
  }
  // n games; game g gives chair c the result result(c, g).
  template <typename F>
  void PlayGames(int n, F result) {
    // Games count from 1 and are added oldest first, so game n is the newest.
    for (int g = 1; g <= n; ++g) {
      int32_t values[kSeatCount] = {};
      // Empty chairs get a result as well; leaving them out of the table is the bar's task.
      for (int c = 0; c < kSeatCount; ++c) values[c] = result(c, g);
      app_.AddScoreHistory(values);
    }
  }
  CAdvertBar* MakeBar() {
    // A test may call this several times; bar_ then points to the latest bar.
    bar_ = Make<CAdvertBar>();
    bar_->SetSize(kBarWidth, kHeight);
    // A position is the centre of an object. Half the size is added, in doubles because 171 / 2 is
    // 85.5, so that the left and top edges come out at 500 and 30.
    bar_->SetPosition(kLeft + kBarWidth / 2.0, kTop + kHeight / 2.0);
    Send(UIMSG_BAR_LAYOUT);
    return bar_;
  }
  void Send(int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    bar_->SendMessage(MakeObjectMessage(bar_->GetId(), type, p1, p2));
  }
  // Only for a bar that has a score page. In an anonymous room the canvas can be null.
  CCanvas& Table() { return *bar_->GetScoreCanvas(); }
  // Pixels in the cell's inside (off its grid line and divider) that are not the background.
  int Ink(int column, int row) {
    // Column -1 is the name column and row -1 the head. Column 0 is the total and column 1 the
    // newest game, so Ink(1, 0) looks 70 pixels right of the name column's end, at heights 22 to
    // 47.
    const int x0 = column < 0 ? 0 : CAdvertBar::kNameColumnWidth + column * kColumn;
    const int x1 = column < 0 ? CAdvertBar::kNameColumnWidth : x0 + kColumn;
    const int y0 = row < 0 ? 0 : kHead + row * kRow;
    const int y1 = row < 0 ? kHead : y0 + kRow;
    // The background is sampled near the cell's lower left corner, which must be free of text for
    // the count to mean anything.
    const uint32_t background = Table().GetPixel(x0 + 1, y1 - 2);
    int ink = 0;
    for (int y = y0 + 1; y < y1; ++y) {
      // The first three pixels across are left out, as the grid line and the divider would count
      // as ink even in an empty cell.
      for (int x = x0 + 3; x < x1; ++x) ink += Table().GetPixel(x, y) != background;
    }
    return ink;
  }
  bool IsGridLine(int x) {
    // A line shows as a change of colour to the pixel at its right. Only the middle of the first
    // player row is probed, at height 22 + 13 = 35.
    return Table().GetPixel(x, kHead + kRow / 2) != Table().GetPixel(x + 1, kHead + kRow / 2);
  }
  void Hover(CImageButton* tab) {
    // GetX and GetY give the tab's centre. The 200 ms after the move give the hover time to take
    // effect.
    MoveTo(static_cast<int>(tab->GetX()), static_cast<int>(tab->GetY()));
    Run(200);
  }
  void MoveAway() {
    // A point clear of the bar, which covers x 500 to 739 and y 30 to 200.
    MoveTo(100, 500);
    Run(200);
  }
  // The page shown: "advert" or "score", with what the tabs and the view say of it.
  std::string Page() {
    const bool view = bar_->GetHtmlView()->IsShown();
    const bool table = bar_->GetScoreCanvas() != nullptr && bar_->GetScoreCanvas()->IsShown();
    // Exactly one of view and table may be shown, and the bar's own two answers must agree with
    // it. Any contradiction gives "mixed", which no test expects, so a half-done switch fails.
    if (view == table || bar_->CanShowHtml() != view || bar_->IsScoreMode() == view) return "mixed";
    // The score tab has to be latched just when the score page is up. A bar without that tab skips
    // this check.
    if (bar_->GetScoreTab() != nullptr && bar_->GetScoreTab()->IsChecked() != bar_->IsScoreMode()) {
      return "mixed";
    }
    return view ? "advert" : "score";
  }

  TestApp app_;
  CAdvertBar* bar_ = nullptr;
};

// ---- The score table -----------------------------------------------------------------------

TEST_F(AdvertBarTest, TheTableShowsTheTotalAndAtMostThirtyGamesNewestFirst) {
  struct Case {
    int games;
    int columns;  // the total and the game columns
  };
  // There is at least one game column even with no games, so 0 and 1 games both give two. 29 games
  // give 30 columns, and 45 are cut to 30 games plus the total.
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{29, 30}, Case{45, 31}}) {
    SCOPED_TRACE(c.games);
    // The application lives through all rounds, so the games of the round before must go first.
    app_.ResetScoreHistory();
    Seat(0, 10, "alice");
    // Odd games give a narrow "1", even ones a wide "11111".
    PlayGames(c.games, [](int, int g) { return g % 2 != 0 ? 1 : 11111; });
    MakeBar();
    // A short table is widened to the bar, so that no part of the page stays undrawn.
    const int width = std::max(c.columns * kColumn + CAdvertBar::kNameColumnWidth, kBarWidth);
    EXPECT_EQ(Table().GetWidth(), width);
    EXPECT_EQ(Table().GetHeight(), kHead + 4 * kRow);
    for (int k = 0; k < c.columns; ++k) {
      EXPECT_TRUE(IsGridLine(CAdvertBar::kNameColumnWidth + k * kColumn)) << k;
    }
    EXPECT_GT(Ink(-1, 0), 0);  // the name
    EXPECT_GT(Ink(0, 0), 0);   // the total
    for (int i = 1; i < c.columns; ++i) {
      // Column 1 holds the newest game. With 45 games column 1 is game 45 and column 30 is game
      // 16; with none, column 1 gives game 0, which must stay blank.
      const int game = c.games - i + 1;
      SCOPED_TRACE(game);
      EXPECT_EQ(Ink(i, -1) > 0, game >= 1);  // "第n局"
      if (game < 1) {
        EXPECT_EQ(Ink(i, 0), 0);
      } else if (i > 1) {
        // Narrow and wide alternate as the games go back in time.
        EXPECT_EQ(Ink(i, 0) > Ink(i - 1, 0), game % 2 == 0);
      }
    }
  }
}

TEST_F(AdvertBarTest, AnEmptyChairTakesNoRow) {
  Seat(0, 10, "alice");
  // Chair 1 stays empty between the two players, so the table's rows no longer match the chair
  // numbers.
  Seat(2, 30, "carol");
  PlayGames(2, [](int c, int) { return c == 0 ? 5 : 11111; });
  MakeBar();
  // Carol's wide results come up into the second row.
  EXPECT_GT(Ink(1, 1), Ink(1, 0));
  EXPECT_GT(Ink(-1, 1), 0);
  // Two players fill two rows. The third must hold neither a name nor a total, though chair 2
  // would be drawn there if rows went by chair.
  EXPECT_EQ(Ink(-1, 2), 0);
  EXPECT_EQ(Ink(0, 2), 0);
}

TEST_F(AdvertBarTest, ScrollingStepsAColumnWithAHundredPixelFirstStepInsideTheTable) {
  Seat(0, 10, "alice");
  PlayGames(45, [](int, int g) { return g; });
  MakeBar();
  // The largest offset: the width of 31 columns and the name column, less the part that is
  // visible.
  const int last = 31 * kColumn + CAdvertBar::kNameColumnWidth - kBarWidth;
  struct Step {
    int32_t message;
    int offset;
  };
  // Right goes by 100 and then by 70. Left comes back over the same stops, 170 to 100 to 0, and
  // stays at 0 on a further step.
  const Step steps[] = {{OBJMSG_SCROLL_RIGHT, 100},
                        {OBJMSG_SCROLL_RIGHT, 170},
                        {OBJMSG_SCROLL_LEFT, 100},
                        {OBJMSG_SCROLL_LEFT, 0},
                        {OBJMSG_SCROLL_LEFT, 0}};
  for (const Step& s : steps) {
    Send(s.message);
    EXPECT_EQ(bar_->GetScrollOffset(), s.offset);
  }
  // Position, visible length and total length, as doubles. The message carries only the address of
  // this local array.
  const double record[3] = {last - 10.0, kBarWidth, static_cast<double>(Table().GetWidth())};
  Send(OBJMSG_SCROLL_POS, reinterpret_cast<intptr_t>(record));
  EXPECT_EQ(bar_->GetScrollOffset(), last - 10);
  // Ten pixels are left, so a full step of 70 would go 60 too far and is cut at the end.
  Send(OBJMSG_SCROLL_RIGHT);
  EXPECT_EQ(bar_->GetScrollOffset(), last);
  // A new game draws the table again from its start.
  Send(UIMSG_ADVERT_REFRESH_SCORES);
  EXPECT_EQ(bar_->GetScrollOffset(), 0);
  EXPECT_EQ(Table().GetLeft(), kLeft);
  EXPECT_EQ(Table().GetTop(), kTop + kTabRow);
}

TEST_F(AdvertBarTest, TheScrollBarUnderTheTableSpansTheBarAndItsRangeFollowsTheGames) {
  // No games, a few, and more than the table shows: the range has to follow the table's width in
  // each case.
  for (const int games : {0, 3, 45}) {
    SCOPED_TRACE(games);
    app_.ResetScoreHistory();
    Seat(0, 10, "alice");
    PlayGames(games, [](int, int g) { return g; });
    MakeBar();
    CPanelScrollBar* bar = bar_->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IsVertical(), 0);
    EXPECT_EQ(bar->GetLength(), kBarWidth);
    EXPECT_EQ(bar->GetFirstButton()->GetLeft(), kLeft);
    EXPECT_EQ(bar->GetSecondButton()->GetRight(), kLeft + kBarWidth);
    EXPECT_EQ(bar->GetTrack()->GetTop(), Table().GetBottom());
    EXPECT_EQ(bar->GetTrack()->GetHeight(), kScrollBar);
    const ScrollRange range = bar->GetRange();
    EXPECT_EQ(range.visible, kBarWidth);
    EXPECT_EQ(range.total, Table().GetWidth());
    // The range is what lies out of sight: the total less the visible width.
    EXPECT_EQ(bar->GetRangeSize(), Table().GetWidth() - kBarWidth);
    EXPECT_EQ(bar->GetPos(), 0);
  }
}

TEST_F(AdvertBarTest, TheScrollBarsArrowsAndTrackScrollTheTable) {
  Seat(0, 10, "alice");
  PlayGames(45, [](int, int g) { return g; });
  MakeBar();
  CPanelScrollBar* bar = bar_->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  Run();
  const int y = static_cast<int>(bar->GetTrack()->GetY());
  // The centres of the two arrow buttons: 500 + 8 = 508 and 740 - 8 = 732.
  const int left = kLeft + kScrollBar / 2, right = kLeft + kBarWidth - kScrollBar / 2;
  struct Press {
    int x;
    int offset;
  };
  // The arrows must give the same stops as the scroll messages: 100, 170, 100 and 0.
  for (const Press p : {Press{right, 100}, {right, 170}, {left, 100}, {left, 0}}) {
    MoveTo(p.x, y);
    Click(p.x, y);
    EXPECT_EQ(bar_->GetScrollOffset(), p.offset) << p.x;
    EXPECT_EQ(bar->GetPos(), p.offset) << "the thumb follows";
  }
  // A press at the track's far end goes to the table's last column.
  const int end = right - kScrollBar / 2 - 1;
  MoveTo(end, y);
  Mouse(plat::WM_LBUTTONDOWN, end, y, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, end, y);
  EXPECT_EQ(bar_->GetScrollOffset(), Table().GetWidth() - kBarWidth);
}

// ---- Tabs and pages ------------------------------------------------------------------------

TEST_F(AdvertBarTest, TheTabsSitOnTheTabRowAndTheViewFillsThePage) {
  MakeBar();
  CImageButton* advert = bar_->GetAdvertTab();
  ASSERT_NE(bar_->GetScoreTab(), nullptr);
  EXPECT_EQ(advert->GetLeft(), kLeft);
  // The tab is 8 pixels lower than the row is high, so its top is at 30 + 28 - 20 = 38 and its
  // foot rests on the page.
  EXPECT_EQ(advert->GetTop(), kTop + kTabRow - kTabHeight);
  // One pixel separates the tabs, so the second begins at 541.
  EXPECT_EQ(bar_->GetScoreTab()->GetLeft(), kLeft + kTabWidth + 1);
  EXPECT_EQ(bar_->GetScoreTab()->GetTop(), advert->GetTop());
  CAdvertHtmlCtrl* view = bar_->GetHtmlView();
  EXPECT_EQ(view->GetLeft(), kLeft);
  EXPECT_EQ(view->GetTop(), kTop + kTabRow);
  EXPECT_EQ(view->GetWidth(), kBarWidth);
  // The view takes the place of the table and its scroll bar together: 22 + 104 + 16 = 142.
  EXPECT_EQ(view->GetHeight(), kHead + 4 * kRow + kScrollBar);
}

TEST_F(AdvertBarTest, HoveringATabShowsItsPageAndTheLayoutHidesOnlyTheAdvertView) {
  MakeBar();
  EXPECT_EQ(Page(), "score");  // it opens on the score page
  bar_->ShowHtmlWindow();      // not while the score page is up
  EXPECT_EQ(Page(), "score");

  Hover(bar_->GetAdvertTab());
  EXPECT_EQ(Page(), "advert");
  EXPECT_TRUE(bar_->GetAdvertTab()->IsChecked());
  // Hiding the view does not change the page. Neither view nor table is shown then, which Page
  // would call mixed, so the view is asked directly; showing it again brings the same page back.
  bar_->HideHtmlWindow();
  EXPECT_FALSE(bar_->GetHtmlView()->IsShown());
  bar_->ShowHtmlWindow();
  EXPECT_EQ(Page(), "advert");

  Hover(bar_->GetScoreTab());
  EXPECT_EQ(Page(), "score");
  EXPECT_FALSE(bar_->GetAdvertTab()->IsChecked());
  // A click is as good as the hover.
  bar_->GetAdvertTab()->Click();
  EXPECT_EQ(Page(), "advert");
}

TEST_F(AdvertBarTest, TheFrameLayoutHidesTheAdvertViewWhileThePanelsMoveAndShowsItAgain) {
  auto* frame = Make<PanelFrame>();
  // The application must know the frame while the panels are laid out. The pointer is cleared at
  // the end of the test, as app_ outlives this use.
  app_.frame = frame;
  LoggingAdvertBar* bar = frame->panel->bar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(frame->panel->FindBar("AdvertBar"), bar);
  // The bar opens on the score page, where the layout leaves the view alone, so the advert page is
  // chosen first. The log is then emptied of what that switch wrote.
  bar->SendMessage(MakeObjectMessage(bar->GetId(), UIMSG_ADVERT_TAB_ADVERT));
  bar->log.clear();
  frame->RecalcLayout();
  // The order matters: the view is hidden before the panels move and shown once they are in place.
  EXPECT_EQ(bar->log, "hide:hidden show:shown ");
  EXPECT_EQ(bar->GetHtmlView()->GetLeft(), bar->GetLeft());  // laid out in the panel
  EXPECT_EQ(bar->GetHtmlView()->GetWidth(), bar->GetWidth());
  // On the score page the view stays hidden.
  bar->SendMessage(MakeObjectMessage(bar->GetId(), UIMSG_ADVERT_TAB_SCORE));
  bar->log.clear();
  frame->RecalcLayout();
  // On the score page the layout calls neither method, so there is not even a refused show in the
  // log.
  EXPECT_EQ(bar->log, "");
  EXPECT_FALSE(bar->GetHtmlView()->IsShown());
  app_.frame = nullptr;
}

TEST_F(AdvertBarTest, TheBarReturnsToTheAdvertPageAFewTimesAndWaitsForThePointerToLeave) {
  MakeBar();
  EXPECT_EQ(bar_->GetReturnSeconds(), CAdvertBar::kDefaultReturnSeconds);
  // The layout has already armed the first return, and a return is counted when it is armed, not
  // when it happens.
  EXPECT_EQ(bar_->GetReturnCount(), CAdvertBar::kDefaultReturnCount - 1);
  // The two runs close in on the delay: nothing yet after 9 seconds, the advert page by 10.2.
  Run(9000);
  EXPECT_EQ(Page(), "score");
  Run(1200);
  EXPECT_EQ(Page(), "advert");

  // The pointer over the bar holds the return back until it leaves.
  Hover(bar_->GetScoreTab());
  // More than twice the delay passes with the pointer still on the tab, so only the pointer can be
  // what holds the return back.
  Run(25000);
  EXPECT_EQ(Page(), "score");
  MoveAway();
  Run(10200);
  EXPECT_EQ(Page(), "advert");

  Hover(bar_->GetScoreTab());  // the last return
  MoveAway();
  Run(10200);
  EXPECT_EQ(Page(), "advert");
  // Three returns were armed in all: one by the layout and one by each hover on the score tab.
  EXPECT_EQ(bar_->GetReturnCount(), 0);

  // None is left: the score page stays.
  Hover(bar_->GetScoreTab());
  MoveAway();
  Run(30000);
  EXPECT_EQ(Page(), "score");
}

TEST_F(AdvertBarTest, TheGamesSettingsGiveTheReturnDelayAndCount) {
  testsupport::TempProgramDir dir;
  // The file has to be in place before the bar is made, which reads it then. The key must keep
  // this exact spelling to be found.
  dir.Write("vemo.ini", "[GAMESET]\nAdvertACSencond=4\nAdvertACMaxCount=1\n");
  MakeBar();
  EXPECT_EQ(bar_->GetReturnSeconds(), 4);
  EXPECT_EQ(bar_->GetReturnCount(), 0);  // the one return is armed
  // Just past the four seconds set above, and well before the default delay would end.
  Run(4200);
  EXPECT_EQ(Page(), "advert");
  Hover(bar_->GetScoreTab());
  MoveAway();
  Run(30000);
  EXPECT_EQ(Page(), "score");
}

TEST_F(AdvertBarTest, APressOnTheTableEndsTheReturns) {
  MakeBar();
  Run(10200);  // the return armed at the start
  Hover(bar_->GetScoreTab());
  // A point inside the table's first player row: 30 + 28 + 22 + 10 = 90 down, below the tabs and
  // the head.
  const int x = kLeft + 50, y = kTop + kTabRow + kHead + 10;
  MoveTo(x, y);
  Mouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, x, y);
  // The press takes away the returns still to come but does not stop the one that is already
  // armed.
  EXPECT_EQ(bar_->GetReturnCount(), 0);
  MoveAway();
  Run(10200);  // the return the hover armed still comes
  EXPECT_EQ(Page(), "advert");
  Hover(bar_->GetScoreTab());
  MoveAway();
  Run(30000);
  EXPECT_EQ(Page(), "score");
}

TEST_F(AdvertBarTest, InAnAnonymousRoomOnlyLookersOnGetTheScoreTab) {
  struct Case {
    int look_on;
    bool score_tab;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.look_on);
    // Room options and the look-on state are set before the bar is made, because they decide
    // whether it gets a score page at all.
    app_.Room().roomOptions = ROOMOPT_ANONYMOUS;
    app_.SetLookOn(c.look_on);
    MakeBar();
    EXPECT_EQ(bar_->GetScoreTab() != nullptr, c.score_tab);
    EXPECT_EQ(bar_->GetScoreCanvas() != nullptr, c.score_tab);
    EXPECT_EQ(Page(), c.score_tab ? "score" : "advert");
    // Without a score tab the request must be ignored, or the bar would switch to a page that it
    // does not have.
    Send(UIMSG_ADVERT_TAB_SCORE);
    EXPECT_EQ(Page(), c.score_tab ? "score" : "advert");
    Send(UIMSG_ADVERT_TAB_ADVERT);
    EXPECT_EQ(Page(), "advert");
    EXPECT_EQ(bar_->GetAdvertTab()->IsChecked() != 0, c.score_tab);  // latched when it is a tab
  }
}

TEST_F(AdvertBarTest, TheSilverRoomsScoreTabIsTheDepositTab) {
  // Set before MakeBar, which picks the tab's image and name by the room type.
  app_.Room().roomType = ROOMTYPE_SILVER;
  MakeBar();
  ASSERT_NE(bar_->GetScoreTab(), nullptr);
  EXPECT_STREQ(bar_->GetScoreTab()->GetName(), "btnDepositTab");
}

// ---- The advert view -----------------------------------------------------------------------

TEST_F(AdvertBarTest, TheViewNavigatesOnlyToAllowedHosts) {
  MakeBar();
  CAdvertHtmlCtrl* view = bar_->GetHtmlView();
  // A blank page passes the filter. It also gives a known address that the refused attempts below
  // must leave as it is.
  bar_->Navigate("about:blank");
  EXPECT_EQ(view->GetLocationUrl(), "about:blank");
  // No host file lists this host: the filter is on.
  Send(UIMSG_SUBSYS_ADVERT_URL, MakePayload("http://ads.example/lm.htm"));
  // The address received is tried here and refused, so the view stays where it was.
  bar_->NavigateDefault();
  EXPECT_EQ(view->GetLocationUrl(), "about:blank");
  // An item that the page does not have, and a refresh after the refusal, must not take the view
  // to the blocked address either.
  bar_->ClickPageItem("nothing");
  bar_->RefreshPage();
  EXPECT_EQ(view->GetLocationUrl(), "about:blank");
}

}  // namespace
