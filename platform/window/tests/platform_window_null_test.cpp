// test-label: threads
// The null window backend: scripted input as window messages, composed frames, window state.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/time/clock.h"
#include "platform/window/display_info.h"
#include "platform/window/null_backend.h"

namespace plat {
namespace {

// Fixture with one 8 x 6 backend opened on the test's own thread, so that PeekMessage and
// GetMessage there draw on its scripted input. The window procedure only records what is
// dispatched to it.
class NullBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd_ = CreateWindow([this](MSG& msg) {
      seen_.push_back(Seen{msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time});
      return LRESULT{0};
    });
    WindowOptions options;
    options.title = "测试";
    options.width = 8;
    options.height = 6;
    ASSERT_TRUE(backend_.Open(hwnd_, options));
  }
  void TearDown() override {
    // The backend closes while its window handle is still live; the handle goes after it.
    backend_.Close();
    DestroyWindow(hwnd_);
  }

  // Takes and dispatches messages until none is due, and returns them in the order taken. Posted
  // messages and backend input come through the same call. Dispatching is what fills seen_, so a
  // window with another procedure shows up only in the returned list.
  std::vector<UINT> Pump() {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      order.push_back(msg.message);
      DispatchMessage(msg);
    }
    return order;
  }

  // A frame of one colour (0xAARRGGBB) as the engine would hand it over.
  static std::vector<uint8_t> Solid(int w, int h, uint32_t argb) {
    // The cast makes the product a size_t before it can overflow an int. Bytes go lowest first:
    // 0x800000FF becomes FF 00 00 80, that is blue, green, red, alpha.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = argb & 0xFF;
      px[i + 1] = (argb >> 8) & 0xFF;
      px[i + 2] = (argb >> 16) & 0xFF;
      px[i + 3] = argb >> 24;
    }
    return px;
  }

  // The MSG fields a test looks at, copied out because the MSG itself is reused for the next
  // message.
  struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;
  };

  HWND hwnd_ = kNoWindow;
  NullWindowBackend backend_;
  std::vector<Seen> seen_;
};

// Input is released by the clock but never reordered within a window. The press has no time of its
// own, so it is due at once and carries the clock's 100 as its time.
TEST_F(NullBackendTest, ScriptedInputArrivesAfterPostsAndFollowsTheClock) {
  FakeClock clock(100);
  backend_.QueueMouse(WM_LBUTTONDOWN, 3, 4, MK_LBUTTON);
  backend_.QueueInput(WM_KEYDOWN, 0x41, 1, 150);
  backend_.QueueMouse(WM_MOUSEMOVE, -2, 5, 0, 120);  // behind the key: order is kept
  PostMessage(hwnd_, WM_USER, 0, 0);
  // The post was made last and still comes first: posted messages are taken before backend input.
  // The key is due at 150, so it and the move behind it stay queued.
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_USER, WM_LBUTTONDOWN}));
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].hwnd, hwnd_);
  EXPECT_EQ(seen_[1].wParam, MK_LBUTTON);
  EXPECT_EQ(GetXLParam(seen_[1].lParam), 3);
  EXPECT_EQ(GetYLParam(seen_[1].lParam), 4);
  EXPECT_EQ(seen_[1].time, 100u);
  int x = 0, y = 0;
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  // The cursor follows delivered input, not queued input: the move to -2 is waiting, so the
  // press's position still holds.
  EXPECT_EQ(x, 3);

  // The clock is now at 130, past the move's own 120, yet the move may not overtake the key in
  // front of it.
  clock.Advance(30);
  EXPECT_TRUE(Pump().empty()) << "the key waits for tick 150";
  // At 150 the key is due and frees the move, whose time has long passed, so both arrive in one
  // pump.
  clock.Advance(20);
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_MOUSEMOVE}));
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  EXPECT_EQ(x, -2) << "negative client coordinates survive the packing";
  EXPECT_EQ(backend_.PendingInput(), 0u);
}

// Fills the window with red, then presents a larger blue frame through two rectangles and probes
// pixels on both sides of their edges.
TEST_F(NullBackendTest, PresentCopiesOnlyTheDirtyRectangles) {
  const std::vector<uint8_t> red = Solid(8, 6, 0xFFFF0000);
  const std::vector<uint8_t> blue = Solid(10, 10, 0x800000FF);
  // A null list with a count of 0 presents the entire frame.
  backend_.Present(FrameView{red.data(), 8, 6, 8 * 4}, nullptr, 0);
  // The second rectangle runs past both the window and the 10 x 10 frame; clipped to the 8 x 6
  // window it becomes {6, 4, 8, 6}.
  const RECT dirty[] = {{2, 1, 4, 3}, {6, 4, 50, 50}};
  backend_.Present(FrameView{blue.data(), 10, 10, 10 * 4}, dirty, 2);
  EXPECT_EQ(backend_.GetPresentCount(), 2);

  const NullWindowBackend::Frame frame = backend_.GetFrame();
  ASSERT_EQ(frame.width, 8);
  ASSERT_EQ(frame.height, 6);
  struct Probe {
    int x, y;
    uint32_t expected;
  };
  // Right and bottom edges are exclusive: (3, 2) is the last pixel of the first rectangle and (4,
  // 2) is already outside. The blue keeps its 0x80 alpha, which shows that pixels are copied and
  // not blended over the red.
  for (const Probe& p : std::vector<Probe>{{0, 0, 0xFFFF0000},
                                           {2, 1, 0x800000FF},
                                           {3, 2, 0x800000FF},
                                           {4, 2, 0xFFFF0000},
                                           {7, 5, 0x800000FF},
                                           {5, 5, 0xFFFF0000}}) {
    EXPECT_EQ(frame.At(p.x, p.y), p.expected) << p.x << "," << p.y;
  }
  // Holds the rectangles of the latest Present alone, so the earlier full one adds nothing here.
  const std::vector<RECT> last = backend_.GetLastDirty();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].right, 8) << "clipped to the window";
  EXPECT_EQ(last[1].bottom, 6);
}

// State changes take effect at once, while their messages wait in the queue until the pump further
// down.
TEST_F(NullBackendTest, WindowStateChangesComeWithTheirMessages) {
  EXPECT_TRUE(backend_.HasFocus());
  EXPECT_FALSE(backend_.IsMinimised());
  EXPECT_EQ(backend_.GetTitle(), "测试");

  backend_.SetMinimised(true);
  int w = -1, h = -1;
  backend_.GetClientSize(&w, &h);
  // A minimised window reports an empty client area, but its real size is kept: the restore below
  // announces 8 x 6 again.
  EXPECT_EQ(w, 0);
  backend_.SetMinimised(true);  // no change, no message
  backend_.SetFocus(false);
  backend_.SetMinimised(false);
  backend_.Resize(12, 9);
  // Five calls give four messages, because the repeated minimise changed nothing.
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_SIZE, WM_KILLFOCUS, WM_SIZE, WM_SIZE}));
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(seen_[0].lParam, 0);
  EXPECT_EQ(seen_[2].wParam, SIZE_RESTORED);
  EXPECT_EQ(seen_[2].lParam, MakeLParam(8, 6));
  EXPECT_EQ(seen_[3].lParam, MakeLParam(12, 9));
  backend_.GetClientSize(&w, &h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 9);
  // The stored frame is resized with the window, from 48 pixels to 108.
  EXPECT_EQ(backend_.GetFrame().pixels.size(), 12u * 9u);
  // Neither the restore nor the resize brings back the focus taken away above.
  EXPECT_FALSE(backend_.HasFocus());

  backend_.SetMouseCapture(true);
  backend_.StartTextInput(RECT{1, 2, 3, 4});
  EXPECT_TRUE(backend_.HasMouseCapture());
  EXPECT_TRUE(backend_.IsTextInputActive());
  EXPECT_EQ(backend_.GetTextInputCaret().bottom, 4);
}

// ShowCursor returns the count after its change, as in Win32. The count starts at 0, so two hides
// and one show leave -1, which by that rule is still hidden.
TEST_F(NullBackendTest, CursorHandlesAndTheDisplayCount) {
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kArrow));
  backend_.SetCursor(SystemCursor(CursorShape::kIBeam));
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kIBeam));
  EXPECT_EQ(backend_.ShowCursor(false), -1);
  EXPECT_EQ(backend_.ShowCursor(false), -2);
  EXPECT_EQ(backend_.ShowCursor(true), -1);
  EXPECT_EQ(backend_.GetCursorShowCount(), -1);
}

TEST_F(NullBackendTest, TheWheelCarriesClientCoordinatesAndTheCursorMovesWithoutMessages) {
  backend_.QueueWheel(5, -3, -WHEEL_DELTA, MK_SHIFT);
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_MOUSEWHEEL});
  ASSERT_EQ(seen_.size(), 1u);
  // The high word is a signed amount: -120 is packed as 0xFF88, and only the cast to int16_t turns
  // it back into a negative number. The low word holds the key flags.
  EXPECT_EQ(static_cast<int16_t>(HiWord(seen_[0].wParam)), -WHEEL_DELTA);
  EXPECT_EQ(LoWord(seen_[0].wParam), MK_SHIFT);
  int x = 0, y = 0;
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -3);

  // Sets the position directly, with nothing queued, so a test can place the pointer without the
  // window hearing of it.
  backend_.MoveCursor(40, 2);
  EXPECT_TRUE(Pump().empty());
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  EXPECT_EQ(x, 40) << "outside the 8 x 6 client area";
}

// The global pointer stays put while the window moves, so the client position has to be worked out
// from both.
TEST_F(NullBackendTest, TheWindowLiesOnADesktopThatMovesAndSizesIt) {
  EXPECT_EQ(backend_.GetWindowRect(), (RECT{0, 0, 8, 6})) << "the fixed display's work area";
  backend_.MoveGlobalCursor(3, 4);
  backend_.SetWindowRect(RECT{10, 20, 18, 26});  // moved only: no message
  EXPECT_TRUE(Pump().empty());
  int x = 0, y = 0;
  ASSERT_TRUE(backend_.GetGlobalCursorPos(&x, &y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  // The pointer at (3, 4) less the window's new corner (10, 20) gives (-7, -16).
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -16);

  backend_.SetWindowRect(RECT{5, 5, 17, 14});
  backend_.SetWindowRect(RECT{5, 5, 5, 14});  // empty: ignored
  // Only the first of the two calls counts: 17 - 5 by 14 - 5 is a new size of 12 x 9. The second
  // has equal left and right edges and leaves the window as it was.
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(seen_.back().lParam, MakeLParam(12, 9));
  EXPECT_EQ(backend_.GetWindowRect(), (RECT{5, 5, 17, 14}));
  EXPECT_EQ(backend_.GetFrame().pixels.size(), 12u * 9u);

  backend_.Minimise();
  EXPECT_TRUE(backend_.IsMinimised());
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(seen_.back().wParam, SIZE_MINIMIZED);
}

// The work area is 800 x 700 and starts at (100, 50), away from the origin, so a placement that
// forgot the offset would fail. Centred, a 200 x 100 window starts at 100 + 600 / 2 = 400 and 50 +
// 600 / 2 = 350.
TEST(NullBackendPlacement, OpensWhereItsOptionsPlaceItInTheWorkArea) {
  SetDisplayInfoForTesting(DisplayInfo{1000, 800, {100, 50, 900, 750}});
  struct Case {
    WindowOptions::Placement placement;
    RECT expected;
  };
  for (const Case& c : {Case{WindowOptions::Placement::kSystem, {100, 50, 300, 150}},
                        Case{WindowOptions::Placement::kCentred, {400, 350, 600, 450}},
                        Case{WindowOptions::Placement::kAt, {7, 9, 207, 109}}}) {
    const HWND hwnd = CreateWindow([](MSG&) { return LRESULT{0}; });
    WindowOptions options;
    options.width = 200;
    options.height = 100;
    options.placement = c.placement;
    // Set for every case, though only kAt uses them; it takes them as they are, even outside the
    // work area.
    options.x = 7;
    options.y = 9;
    NullWindowBackend backend;
    ASSERT_TRUE(backend.Open(hwnd, options));
    EXPECT_EQ(backend.GetWindowRect(), c.expected);
    backend.Close();
    DestroyWindow(hwnd);
  }
  // The override outlives the test unless it is taken back, and later tests rely on the normal
  // display.
  SetDisplayInfoForTesting(std::nullopt);
}

TEST_F(NullBackendTest, OpensOnceForALiveWindowAndDetachesOnClose) {
  NullWindowBackend other;
  // No window has this handle, so Open refuses it.
  EXPECT_FALSE(other.Open(0xDEAD0000u, WindowOptions{}));
  EXPECT_FALSE(backend_.Open(hwnd_, WindowOptions{})) << "already open";
  // Still waiting when the backend closes, and so dropped with it.
  backend_.QueueInput(WM_CHAR, 'a', 1);
  backend_.Close();
  EXPECT_FALSE(backend_.IsOpen());
  EXPECT_TRUE(Pump().empty()) << "a closed backend delivers nothing";
  backend_.Close();  // harmless twice
}

// Two backends feed one thread. Input merges in the order queued across both windows, but a
// message that is not yet due holds back its own window alone.
TEST_F(NullBackendTest, WindowsOfOneThreadShareItsInputInTheOrderQueued) {
  HWND second_hwnd = CreateWindow([this](MSG& msg) {
    seen_.push_back(Seen{msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time});
    return LRESULT{0};
  });
  NullWindowBackend second;
  WindowOptions options;
  options.width = 4;
  options.height = 3;
  options.borderless = true;
  options.placement = WindowOptions::Placement::kAt;
  options.x = 30;
  options.y = -5;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.modal_for = hwnd_;
  options.icon = WindowIcon{1, 2, {0xFF102030, 0x80405060}};
  ASSERT_TRUE(second.Open(second_hwnd, options));
  // Open keeps the options it was given, so a test can check even those with no visible effect
  // here.
  const WindowOptions kept = second.GetOptions();
  EXPECT_TRUE(kept.borderless && kept.always_on_top && kept.skip_taskbar);
  EXPECT_EQ(kept.placement, WindowOptions::Placement::kAt);
  EXPECT_EQ(kept.y, -5);
  EXPECT_EQ(kept.modal_for, hwnd_);
  EXPECT_EQ(kept.icon.pixels, (std::vector<uint32_t>{0xFF102030, 0x80405060}));
  second.Raise();
  second.Raise();
  EXPECT_EQ(second.GetRaiseCount(), 2);
  EXPECT_EQ(backend_.GetRaiseCount(), 0);

  backend_.QueueMouse(WM_LBUTTONDOWN, 1, 1);
  second.QueueMouse(WM_LBUTTONDOWN, 2, 2);
  second.QueueInput(WM_KEYDOWN, 'B', 1, 50);  // holds back the second window's input only
  second.QueueInput(WM_CHAR, 'b', 1);
  backend_.QueueInput(WM_KEYDOWN, 'A', 1);
  FakeClock clock(10);
  // At tick 10 the second window's key, due at 50, blocks the character behind it, while the first
  // window's key passes both although it was queued last.
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_KEYDOWN}));
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].hwnd, hwnd_);
  EXPECT_EQ(seen_[1].hwnd, second_hwnd);
  EXPECT_EQ(seen_[2].hwnd, hwnd_);
  int x = 0, y = 0;
  ASSERT_TRUE(second.GetCursorPos(&x, &y));
  EXPECT_EQ(x, 2) << "each window follows its own pointer";
  ASSERT_TRUE(backend_.GetCursorPos(&x, &y));
  EXPECT_EQ(x, 1);

  // Reaching 50 releases the key and then the character that waited behind it.
  clock.Advance(40);
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(seen_.back().hwnd, second_hwnd);

  second.QueueInput(WM_CHAR, 'c', 1);
  second.Close();
  backend_.QueueInput(WM_CHAR, 'a', 1);
  EXPECT_EQ(Pump(), std::vector<UINT>{WM_CHAR}) << "the window's input goes with it";
  EXPECT_EQ(seen_.back().hwnd, hwnd_);
  DestroyWindow(second_hwnd);
}

// Either thread may get there first: input that comes before the wait must be found by it, and
// input that comes later must end it. A lost wake would hang the test.
TEST_F(NullBackendTest, APostFromAnotherThreadWakesTheWaitingLoop) {
  std::thread poster([hwnd = hwnd_] { PostMessage(hwnd, WM_USER + 5, 0, 0); });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);  // waits in the backend, woken by the post
  EXPECT_EQ(msg.message, WM_USER + 5);
  poster.join();

  // QueueInput is called here from a thread that does not own the window, and has to wake the
  // owner just as a post does.
  std::thread typist([this] { backend_.QueueInput(WM_CHAR, 0xB2, 1); });
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_CHAR);
  EXPECT_EQ(msg.wParam, 0xB2u);
  typist.join();

  // No procedure is needed, since these messages are fetched but never dispatched.
  HWND second_hwnd = CreateWindow(nullptr);
  NullWindowBackend second;
  ASSERT_TRUE(second.Open(second_hwnd, WindowOptions{}));
  // Holds second by reference, so it is joined before second closes and goes out of scope.
  std::thread second_typist([&second] { second.QueueInput(WM_CHAR, 0xB3, 1); });
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1) << "input of any of the thread's windows";
  EXPECT_EQ(msg.hwnd, second_hwnd);
  EXPECT_EQ(msg.wParam, 0xB3u);
  second_typist.join();
  second.Close();
  DestroyWindow(second_hwnd);
}

}  // namespace
}  // namespace plat
