// The GameFrame's window placement on the null backend over a fake desktop: minimum sizes and
// side-panel widths by work area, maximise and restore, the collapsing side panel on narrow
// work areas, minimising, title-bar drags, and the shop addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/gameframe/game_frame.h"
#include "frame/panels/splitter_bar.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/ini/ini.h"
#include "platform/msg/message_core.h"
#include "platform/web/url_opener.h"
#include "platform/window/display_info.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

// The engine's screen is the window's client area, as on the host window.
class PlacedFrame : public CGameFrame {
 public:
  explicit PlacedFrame(plat::NullWindowBackend& window) : window_(window) {
    SetSplitterBar(&splitter);
  }
  // The splitter is a member of this class and so dies before the CGameFrame base. Taking the
  // pointer back first keeps the base destructor from seeing a dead splitter.
  ~PlacedFrame() override { SetSplitterBar(nullptr); }
  // Asks the window on each call, so the height follows a maximise or restore without being
  // stored.
  int GetScreenHeight() override {
    int width = 0, height = 0;
    window_.GetClientSize(&width, &height);
    return height;
  }

  CSplitterBar splitter;

 private:
  plat::NullWindowBackend& window_;
};

class WindowPlacementTest : public ::testing::Test {
 protected:
  // The global pointer is cleared before the window it names is closed, and the handle is
  // destroyed last. Tests that never call OpenOn still have kNoWindow here. The display is shared
  // by the whole process, so the fixed one is put back for later tests.
  ~WindowPlacementTest() override {
    plat::SetMainWindow(nullptr);
    window_.Close();
    if (hwnd_ != plat::kNoWindow) plat::DestroyWindow(hwnd_);
    plat::SetDisplayInfoForTesting(plat::kFixedDisplay);
  }

  // A desktop with a work area of width x height at (0, 0) and the main window over it.
  void OpenOn(int width, int height) {
    // The screen is 40 pixels taller than the work area, so a frame that took the screen height by
    // mistake would fail the rectangle checks: a work area of 800 x 600 lies on a screen of 800 x
    // 640.
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{width, height + 40, {0, 0, width, height}});
    hwnd_ = plat::CreateWindow([](plat::MSG&) { return plat::LRESULT{0}; });
    plat::WindowOptions options;
    options.width = width;
    options.height = height;
    options.placement = plat::WindowOptions::Placement::kAt;
    // On failure this leaves the helper before the window becomes the main one; ASSERT_TRUE needs
    // a void function for that.
    ASSERT_TRUE(window_.Open(hwnd_, options));
    plat::SetMainWindow(&window_);
  }

  plat::RECT Rect() const { return window_.GetWindowRect(); }

  plat::NullWindowBackend window_;
  plat::HWND hwnd_ = plat::kNoWindow;
};

TEST_F(WindowPlacementTest, MinimumWidthAndSidePanelWidthsFollowTheWorkArea) {
  struct Case {
    int work_width;
    int min_width;
    int maximized_side;  // the default while maximized
  };
  // The cases stand on both sides of the step at 1280: from there up the minimum width is 1050,
  // below it 800. Under the step the side panel shrinks with the work area, 284 at 1279 and 266 at
  // 1200, but not below 250.
  for (const Case& c : {Case{1920, 1050, 282}, Case{1280, 1050, 282}, Case{1279, 800, 284},
                        Case{1200, 800, 266}, Case{1000, 800, 250}, Case{800, 800, 250}}) {
    SCOPED_TRACE(c.work_width);
    plat::SetDisplayInfoForTesting(plat::DisplayInfo{c.work_width, 900, {0, 0, c.work_width, 860}});
    CGameFrame frame;  // maximized before its widths are taken
    EXPECT_EQ(frame.GetMinWidth(), c.min_width);
    EXPECT_EQ(frame.GetMinHeight(), 600);
    EXPECT_EQ(frame.GetDefaultSidePanelWidth(), c.maximized_side);
    EXPECT_EQ(frame.GetSidePanelWidth(), c.maximized_side);
    EXPECT_EQ(frame.GetSidePanelDefaultWidth(), c.maximized_side);
    EXPECT_EQ(frame.IsMaximized(), 1) << "no main window: the flag";
    int x = 0, y = 0;
    frame.GetLastWindowPos(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
  }
}

TEST_F(WindowPlacementTest, RestoreAndMaximizeOnAWideWorkArea) {
  OpenOn(1280, 760);
  PlacedFrame frame(window_);
  ASSERT_EQ(frame.IsMaximized(), 1);

  // Restoring uses the last position (100, 100) and the minimum size, so the right edge is 100 +
  // 1050 = 1150 and the bottom 100 + 600 = 700. The side panel goes from its maximised 282 to 250.
  frame.ToggleMaximize();
  EXPECT_EQ(Rect(), (plat::RECT{100, 100, 1150, 700}));
  EXPECT_EQ(frame.IsMaximized(), 0);
  EXPECT_EQ(frame.GetDefaultSidePanelWidth(), 250);
  EXPECT_EQ(frame.GetSidePanelWidth(), 250);
  EXPECT_TRUE(frame.splitter.IsExpanded());

  frame.ToggleMaximize();
  EXPECT_EQ(Rect(), (plat::RECT{0, 0, 1280, 760}));
  EXPECT_EQ(frame.IsMaximized(), 1);
  EXPECT_EQ(frame.GetSidePanelWidth(), 282);
  EXPECT_EQ(frame.GetSidePanelDefaultWidth(), 282);
  EXPECT_TRUE(frame.splitter.IsExpanded());
}

TEST_F(WindowPlacementTest, OnANarrowWorkAreaRestoringAndMaximizingCollapseTheSidePanel) {
  OpenOn(800, 600);
  PlacedFrame frame(window_);
  // The minimum width is 800 here, so the restored window reaches from 100 to 900, past the work
  // area's edge. The panel collapses to width 0 while its default stays 250, the width to reopen
  // with.
  frame.ToggleMaximize();
  EXPECT_EQ(Rect(), (plat::RECT{100, 100, 900, 700}));
  EXPECT_FALSE(frame.splitter.IsExpanded());
  EXPECT_EQ(frame.GetSidePanelWidth(), 0);
  EXPECT_EQ(frame.GetSidePanelDefaultWidth(), 250);

  // Opened again by hand, so the collapse checked below comes from maximising and is not left over
  // from the restore.
  frame.splitter.SetCollapsed(0);
  frame.SetSidePanelWidth(250);
  frame.ToggleMaximize();
  EXPECT_EQ(Rect(), (plat::RECT{0, 0, 800, 600}));
  EXPECT_FALSE(frame.splitter.IsExpanded());
  EXPECT_EQ(frame.GetSidePanelWidth(), 0);
}

TEST_F(WindowPlacementTest, ATitleDragMovesTheRestoredWindowWithTheCursor) {
  OpenOn(1280, 760);
  PlacedFrame frame(window_);
  frame.ToggleMaximize();  // at (100, 100), 1050 x 600
  window_.MoveGlobalCursor(130, 110);
  // The grab point is measured from the window's corner: (130 - 100, 110 - 100). Each move
  // subtracts it from the cursor, so (150, 140) puts the corner at (120, 130).
  frame.BeginDrag(30, 10);
  window_.MoveGlobalCursor(150, 140);
  frame.DragMove();
  EXPECT_EQ(Rect(), (plat::RECT{120, 130, 1170, 730}));
  // The second move still uses the first grab point: (140 - 30, 150 - 10) gives (110, 140).
  window_.MoveGlobalCursor(140, 150);
  frame.DragMove();
  EXPECT_EQ(Rect(), (plat::RECT{110, 140, 1160, 740}));

  frame.EndDrag();
  window_.MoveGlobalCursor(500, 500);
  frame.DragMove();
  EXPECT_EQ(Rect(), (plat::RECT{110, 140, 1160, 740})) << "no drag after its end";
  int x = 0, y = 0;
  frame.GetLastWindowPos(&x, &y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 140);
}

TEST_F(WindowPlacementTest, DraggingAMaximizedWindowRestoresItToTheMinimumSizeUnderTheCursor) {
  OpenOn(1280, 760);
  PlacedFrame frame(window_);
  window_.MoveGlobalCursor(640, 10);
  // The maximised window starts at (0, 0), so the grab point equals the cursor position.
  frame.BeginDrag(640, 10);
  window_.MoveGlobalCursor(700, 12);
  // 230 * 700 / 1280 is 125.78, cut to 125, and the right edge is 125 + 1050 = 1175. The cursor at
  // 700 therefore lies within the smaller window.
  frame.DragMove();
  // x = (1280 - 1050) * 700 / 1280; the top stays at the screen's top.
  EXPECT_EQ(Rect(), (plat::RECT{125, 0, 1175, 600}));
  EXPECT_EQ(frame.IsMaximized(), 0);
  int x = 0, y = 0;
  ASSERT_TRUE(window_.GetCursorPos(&x, &y));
  EXPECT_GE(y, 0);
  EXPECT_LT(y, CGameFrame::kDefaultTitleHeight) << "the cursor stays on the title bar";
}

TEST_F(WindowPlacementTest, MinimizeShowsTheWindowMinimised) {
  OpenOn(1280, 760);
  PlacedFrame frame(window_);
  frame.Minimize();
  EXPECT_TRUE(window_.IsMinimised());
}

TEST(FrameLayout, AScreenWithoutSizeSkipsTheLayout) {
  class Area : public CUIContainer {};
  // Declared before the frame, so it outlives the frame that points to it.
  Area view;
  CGameFrame frame;  // no engine: the screen is 0 x 0
  frame.AttachMainGame(&view);
  // A rectangle no layout would choose, so finding it unchanged shows that the layout left the
  // view alone.
  view.SetRect({1, 2, 3, 4});
  frame.RecalcLayout();
  plat::RECT r;
  view.GetRect(&r);
  EXPECT_EQ(r, (plat::RECT{1, 2, 3, 4}));
}

TEST(FrameShop, TheClothesPageOfACharacterOpensOfflineInTheBrowser) {
  TestApp app;
  app.SetRunMode(RUN_MODE_OFFLINE);
  std::vector<std::string> opened;
  // Stands in for starting a browser: keeps the last argument, which holds the address, and
  // reports success.
  plat::SetUrlLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  ASSERT_TRUE(plat::WritePrivateProfileString("ADVERT", "Shop", "http://shop.example/mall",
                                              app.GetGameIniPath()));
  CGameFrame frame;
  // A negative id opens nothing, so the list below holds the address for 7 alone.
  frame.OpenShopForClothes(-1);
  frame.OpenShopForClothes(7);
  // The launcher is global and captures the local vector by reference, so it must be removed
  // before the vector goes.
  plat::SetUrlLauncher(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"http://shop.example/mall/?clothesid=7"});
}

}  // namespace
