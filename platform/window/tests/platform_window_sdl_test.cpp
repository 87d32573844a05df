// The SDL window backend under SDL's dummy video driver: events pushed to the window come
// out as the window messages a Win32 window gets, the windows of one thread each get their
// own, frames reach the window surface by dirty rectangles, Wake ends a wait from another
// thread.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/msg/restricted_pump.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "platform/window/main_window.h"
#include "platform/window/sdl_window_backend.h"
#include "platform/window/virtual_keys.h"

namespace plat {
namespace {

// What the tests compare of a message. The window is left out because Drain checks it, and the
// time because no expectation names it.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints failures in hex, the form in which
// packed parameters can be read.
void PrintTo(const Message& m, std::ostream* os) {
  *os << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

// A UTF-8 literal as the bytes SDL hands over.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The lParam of WM_SETCURSOR: hit test in the low word, causing message in the high one. For
// WM_MOUSEMOVE (0x0200) over the client area (1) it is 0x02000001.
constexpr LPARAM SetCursorFor(UINT mouse_message) {
  return MakeLParam(HTCLIENT, static_cast<int>(mouse_message));
}

// Fixture that pushes SDL events addressed to its window and reads back the messages the backend
// makes of them. Each test calls Open itself, because some need another class style.
class SdlBackendTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 30;

  // SDL reads the variable when its video starts, so it has to be set before the first Open.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    window_.Close();
    // The handle is still kNoWindow when a test never got as far as Open.
    if (hwnd_ != kNoWindow) DestroyWindow(hwnd_);
  }

  // The class style decides whether presses can become double clicks; the default of 0 leaves them
  // plain.
  void Open(uint32_t class_style = 0) {
    hwnd_ = CreateWindow([](MSG& msg) { return DefWindowProc(msg); });
    WindowOptions options;
    options.title = "窗口";
    options.width = kWidth;
    options.height = kHeight;
    options.class_style = class_style;
    ASSERT_TRUE(window_.Open(hwnd_, options)) << SDL_GetError();
    Drain();  // what opening the window itself sent
  }

  // Every message the backend has for the window now.
  std::vector<Message> Drain() {
    // Polls the backend directly and so leaves out the thread's posted messages. One SDL event may
    // give several messages, such as WM_SETCURSOR and then a move, so it loops until nothing is
    // left.
    std::vector<Message> out;
    MSG msg;
    while (window_.PollInput(&msg)) {
      EXPECT_EQ(msg.hwnd, hwnd_);
      out.push_back({msg.message, msg.wParam, msg.lParam});
    }
    return out;
  }

  // SDL returns 1 for a queued event, 0 for a filtered one and a negative value for an error, so
  // anything but 1 means the backend would never see it.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_.GetSdlWindowId();
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  void Button(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_.GetSdlWindowId();
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void Click(int x, int y) {
    Button(SDL_BUTTON_LEFT, true, x, y);
    Button(SDL_BUTTON_LEFT, false, x, y);
  }
  // The keycode is left at 0, so the expected virtual keys can come only from the scancode. The
  // modifier state is part of the event and is not derived from earlier keys.
  void Key(SDL_Scancode scancode, bool down, bool repeat = false, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_.GetSdlWindowId();
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    Push(e);
  }
  // For a size change data1 and data2 are the new width and height; the other events used here
  // leave them at 0.
  void Window(uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_.GetSdlWindowId();
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_.GetSdlWindowId();
    // Copies at most one byte less than the array holds. The event was zeroed, so the text stays
    // terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    Push(e);
  }
  // The left presses of a click at each point, as messages (the button-ups left out).
  std::vector<UINT> Presses(const std::vector<std::pair<int, int>>& points, uint32_t gap_ms) {
    // Each click is drained before the clock advances, so consecutive presses lie exactly gap_ms
    // apart. The clock also advances after the last point.
    std::vector<UINT> presses;
    for (const auto& [x, y] : points) {
      Click(x, y);
      for (const Message& m : Drain()) {
        // Leaves out just the two expected companions, so any other stray message would show in
        // the result.
        if (m.message != WM_SETCURSOR && m.message != WM_LBUTTONUP) presses.push_back(m.message);
      }
      clock_.Advance(gap_ms);
    }
    return presses;
  }

  // Double-click timing follows this clock and not real time. Declared before window_, it is also
  // destroyed after it.
  FakeClock clock_{5000};
  HWND hwnd_ = kNoWindow;
  SdlWindowBackend window_;
};

TEST_F(SdlBackendTest, OpensAWindowOnTheDummyDriver) {
  Open();
  EXPECT_TRUE(window_.IsOpen());
  // The backend can be found by its window's handle for as long as it is open; after Close the
  // lookup gives null.
  EXPECT_EQ(FindWindowBackend(hwnd_), &window_);
  int w = 0, h = 0;
  window_.GetClientSize(&w, &h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(window_.GetScreenDepth() % 8, 0);
  window_.SetTitle("标题");
  window_.Flash();
  EXPECT_EQ(window_.GetFlashCount(), 1);
  EXPECT_EQ(window_.ShowCursor(false), -1);
  EXPECT_EQ(window_.ShowCursor(true), 0);
  // From here to Close nothing is asserted: the calls just have to run under a driver without a
  // real screen.
  window_.SetCursor(SystemCursor(CursorShape::kHand));
  window_.StartTextInput(RECT{1, 2, 3, 4});
  window_.StopTextInput();
  window_.Close();
  EXPECT_FALSE(window_.IsOpen());
  EXPECT_EQ(FindWindowBackend(hwnd_), nullptr);
}

// One run of events in which each message's button flags depend on the presses and releases before
// it.
TEST_F(SdlBackendTest, PointerEventsBecomeMouseMessages) {
  Open();
  Motion(10, 20);
  Button(SDL_BUTTON_LEFT, true, 11, 21);
  Motion(12, 22);
  Button(SDL_BUTTON_LEFT, false, 12, 22);
  Button(SDL_BUTTON_RIGHT, true, 12, 22);
  Button(SDL_BUTTON_MIDDLE, true, 12, 22);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = window_.GetSdlWindowId();
  wheel.wheel.y = -2;
  Push(wheel);
  // Two notches down are -2 * 120 = -240, or 0xFF10 as 16 bits. Without the uint16_t cast the sign
  // would spread over the upper half of a 64-bit WPARAM and the comparison would fail.
  const WPARAM down_120x2 = static_cast<WPARAM>(static_cast<uint16_t>(-240)) << 16;
  // Moves and presses are preceded by WM_SETCURSOR; the release and the wheel are not. A press
  // includes its own button in the flags, a release no longer does. The wheel event names no
  // position, so its message uses the last one known, (12, 22).
  EXPECT_EQ(Drain(), (std::vector<Message>{
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_MOUSEMOVE)},
                         {WM_MOUSEMOVE, 0, MakeLParam(10, 20)},
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_LBUTTONDOWN)},
                         {WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(11, 21)},
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_MOUSEMOVE)},
                         {WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(12, 22)},
                         {WM_LBUTTONUP, 0, MakeLParam(12, 22)},
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_RBUTTONDOWN)},
                         {WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(12, 22)},
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_MBUTTONDOWN)},
                         {WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, MakeLParam(12, 22)},
                         {WM_MOUSEWHEEL, down_120x2 | MK_RBUTTON | MK_MBUTTON, MakeLParam(12, 22)},
                     }));
  int x = 0, y = 0;
  ASSERT_TRUE(window_.GetCursorPos(&x, &y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 22);

  window_.SetMouseCapture(true);
  // Outside the 40 x 30 client area, as a captured mouse may well be. The right and middle buttons
  // were never released and are still in the flags.
  Motion(50, 60);
  EXPECT_EQ(Drain(),
            (std::vector<Message>{{WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, MakeLParam(50, 60)}}))
      << "no WM_SETCURSOR while the mouse is captured";
}

// The same point three times, 100 ms apart, would count as a double click if the class had
// CS_DBLCLKS.
TEST_F(SdlBackendTest, WithoutTheClassStyleEveryPressIsAPlainPress) {
  Open();
  EXPECT_EQ(Presses({{5, 5}, {5, 5}, {5, 5}}, 100),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(SdlBackendTest, WithTheClassStyleASecondPressSoonAndNearIsADoubleClick) {
  Open(CS_DBLCLKS);
  // The second press lies one pixel right and one up from the first and pairs with it. A double
  // click uses up its pair, so the third press starts a new one and the fourth completes that.
  EXPECT_EQ(Presses({{5, 5}, {6, 4}, {6, 4}, {6, 4}}, 100),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}))
      << "the press after a double click is plain, and starts the next";
  // A full second is beyond the limit, so the last press of one sequence cannot pair with the
  // first of the next.
  clock_.Advance(1000);
  // The box is not symmetric: an offset of -2 from the first press is inside, while the next
  // sequence shows that +2 is outside.
  EXPECT_EQ(Presses({{20, 20}, {18, 18}, {16, 18}, {15, 18}}, 100),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}))
      << "two pixels up-left is inside the box";
  clock_.Advance(1000);
  // A press that fails to pair becomes the new reference: (22, 22) is measured from (22, 20), not
  // from (20, 20), and is again two pixels off.
  EXPECT_EQ(Presses({{20, 20}, {22, 20}, {22, 22}}, 100),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}))
      << "two pixels right or down is outside";
  clock_.Advance(1000);
  EXPECT_EQ(Presses({{30, 30}, {30, 30}}, 501), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}))
      << "more than 500 ms apart";
  clock_.Advance(1000);
  // The limit is inclusive: 500 ms still pairs, 501 ms does not.
  EXPECT_EQ(Presses({{30, 30}, {30, 30}}, 500),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(SdlBackendTest, KeysCarryVirtualKeysAndTheirFlags) {
  Open();
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, true, true);
  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_RETURN, true);
  Key(SDL_SCANCODE_F13, true);  // no virtual key here
  Key(SDL_SCANCODE_LSHIFT, true, false, KMOD_LSHIFT);
  Motion(1, 1);
  // The lParam holds the repeat count of 1 below and the scan code above it: 0x1E for A. A repeat
  // sets bit 30 (0x401E0001), a release bits 30 and 31 (0xC01E0001), and an extended key such as
  // Left bit 24 (0x014B0001). Return brings its own WM_CHAR, while A brings none because letters
  // arrive as text events. F13 leaves no trace, and the held Shift shows in the mouse flags.
  EXPECT_EQ(Drain(), (std::vector<Message>{
                         {WM_KEYDOWN, 'A', 0x001E0001},
                         {WM_KEYDOWN, 'A', 0x401E0001},
                         {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u)},
                         {WM_KEYDOWN, VK_LEFT, 0x014B0001},
                         {WM_KEYDOWN, VK_RETURN, 0x001C0001},
                         {WM_CHAR, '\r', 0x001C0001},
                         {WM_KEYDOWN, VK_SHIFT, 0x002A0001},
                         {WM_SETCURSOR, hwnd_, SetCursorFor(WM_MOUSEMOVE)},
                         {WM_MOUSEMOVE, MK_SHIFT, MakeLParam(1, 1)},
                     }));
}

// Each GBK byte travels in a WM_CHAR of its own, so a Chinese character takes two messages in a
// row; the first text gives three, D6 D0 for the character and 61 for the letter. The 0x7F at its
// end must vanish.
TEST_F(SdlBackendTest, TextArrivesAsWholeGbkCharacters) {
  Open();
  Text(Utf8(u8"中a\u007F").c_str());
  Text(Utf8(u8"\u20AC文").c_str());
  std::vector<uint8_t> bytes;
  for (const Message& m : Drain()) {
    ASSERT_EQ(m.message, WM_CHAR);
    bytes.push_back(static_cast<uint8_t>(m.wParam));
  }
  std::string expected = Utf8ToGbk(Utf8(u8"中a"));
  const std::string euro = Utf8ToGbk(Utf8(u8"\u20AC"));
  // The euro sign may convert to one byte or to two. A single byte of 0x7F or above is expected to
  // be dropped, while a two-byte form is delivered whole like any other character.
  if (euro.size() != 1 || static_cast<uint8_t>(euro[0]) < 0x7F) expected += euro;
  expected += Utf8ToGbk(Utf8(u8"文"));
  EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()))
      << "never a lone 0x7F or 0x80";
}

TEST_F(SdlBackendTest, WindowEventsBecomeSizeFocusAndCloseMessages) {
  Open();
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  // The second event reports a state the window is already in and gives no message.
  ASSERT_EQ(Drain(), (std::vector<Message>{{WM_SIZE, SIZE_MINIMIZED, 0}}));
  EXPECT_TRUE(window_.IsMinimised());
  int w = -1, h = -1;
  window_.GetClientSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_SIZE_CHANGED, 50, 44);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_CLOSE);
  // The restore announces the 40 x 30 kept while minimised, before the separate resize to 50 x 44.
  // The repeated focus gain is swallowed like the repeated minimise.
  EXPECT_EQ(Drain(), (std::vector<Message>{{WM_SIZE, SIZE_RESTORED, MakeLParam(kWidth, kHeight)},
                                           {WM_SIZE, SIZE_RESTORED, MakeLParam(50, 44)},
                                           {WM_SETFOCUS, 0, 0},
                                           {WM_KILLFOCUS, 0, 0},
                                           {WM_CLOSE, 0, 0}}));
  EXPECT_FALSE(window_.IsMinimised());
  EXPECT_FALSE(window_.HasFocus());
  RECT update;
  EXPECT_TRUE(GetUpdateRect(hwnd_, &update)) << "a restore repaints the window";
}

// Goes through PeekMessage where the other tests poll the backend, and so shows that Open made the
// backend an input source of the thread.
TEST_F(SdlBackendTest, MessagesReachTheThreadsQueue) {
  Open();
  Motion(3, 4);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_SETCURSOR);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_MOUSEMOVE);
  EXPECT_EQ(msg.lParam, MakeLParam(3, 4));
  EXPECT_EQ(msg.hwnd, hwnd_);
}

TEST_F(SdlBackendTest, FramesReachTheSurfaceByDirtyRectangles) {
  Open();
  std::vector<uint32_t> frame(kWidth * kHeight);
  // Multiplying scatters the index over the colour bits, so neighbouring pixels differ and one
  // copied to the wrong place is noticed. The alpha is forced to 0xFF.
  for (size_t i = 0; i < frame.size(); ++i)
    frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  FrameView view{reinterpret_cast<const uint8_t*>(frame.data()), kWidth, kHeight, kWidth * 4, 4};
  // The second rectangle hangs over on the left, right and bottom; clipped to 40 x 30 it is {0,
  // 25, 40, 30}, which is why the check below tests only y for it.
  const RECT dirty[] = {{2, 3, 10, 12}, {-5, 25, 100, 40}};
  window_.Present(view, dirty, 2);
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(window_.ReadSurface(&shown, &w, &h));
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  const auto inside = [](int x, int y) {
    return (x >= 2 && x < 10 && y >= 3 && y < 12) || y >= 25;
  };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Pixels outside both rectangles must still be the black of a new surface: presenting may
      // not touch them.
      ASSERT_EQ(shown[y * kWidth + x] & 0xFFFFFF,
                inside(x, y) ? frame[y * kWidth + x] & 0xFFFFFF : 0u)
          << x << "," << y;
    }
  }
  window_.Present(view, nullptr, 0);
  ASSERT_TRUE(window_.ReadSurface(&shown, &w, &h));
  for (size_t i = 0; i < frame.size(); ++i) ASSERT_EQ(shown[i], frame[i] | 0xFF000000u) << i;

  // 0x8204 splits into 5 bits of red (16), 6 of green (16) and 5 of blue (4). Shifted up to 8 bits
  // they are 0x80, 0x40 and 0x20.
  const std::vector<uint16_t> words(kWidth * kHeight, 0x8204);
  FrameView rgb565{reinterpret_cast<const uint8_t*>(words.data()), kWidth, kHeight, kWidth * 2, 2};
  window_.Present(rgb565, nullptr, 0);
  ASSERT_TRUE(window_.ReadSurface(&shown, &w, &h));
  // The mask keeps only the bits a 16-bit pixel really has, so the test does not depend on how the
  // conversion fills the low ones.
  EXPECT_EQ(shown[0] & 0xF8FCF8, 0x804020u) << "a 16-bit frame is converted";
}

// Three windows of one thread: first their options as SDL reports them, then the shared wait
// cursor, then the routing of events by window id, also after windows have closed.
TEST_F(SdlBackendTest, WindowsOfOneThreadGetTheirOwnEventsAndTheirOptions) {
  Open();
  const HWND second_hwnd = CreateWindow(nullptr);
  SdlWindowBackend second;
  WindowOptions options;
  options.width = 20;
  options.height = 10;
  options.resizable = false;
  options.borderless = true;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.placement = WindowOptions::Placement::kAt;
  options.x = 15;
  options.y = 25;
  options.modal_for = hwnd_;
  options.icon = WindowIcon{2, 1, {0xFFFF0000, 0x8000FF00}};
  ASSERT_TRUE(second.Open(second_hwnd, options)) << SDL_GetError();
  SDL_Window* sdl = SDL_GetWindowFromID(second.GetSdlWindowId());
  ASSERT_NE(sdl, nullptr);
  const uint32_t flags = SDL_GetWindowFlags(sdl);
  EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);
  EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);
  EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 25);
  second.Raise();
  window_.SetCursor(SystemCursor(CursorShape::kHand));
  {
    // While the pump lives, both windows show the wait cursor. Its end gives each its own back:
    // the hand set above, and the arrow for the window that never set one.
    RestrictedPump pump;
    EXPECT_EQ(window_.GetCursor(), SystemCursor(CursorShape::kWait));
    EXPECT_EQ(second.GetCursor(), SystemCursor(CursorShape::kWait));
  }
  EXPECT_EQ(window_.GetCursor(), SystemCursor(CursorShape::kHand));
  EXPECT_EQ(second.GetCursor(), SystemCursor(CursorShape::kArrow));

  const HWND third_hwnd = CreateWindow(nullptr);
  SdlWindowBackend third;
  options.placement = WindowOptions::Placement::kCentred;
  options.borderless = options.always_on_top = options.skip_taskbar = false;
  ASSERT_TRUE(third.Open(third_hwnd, options)) << SDL_GetError();
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  SDL_GetWindowPosition(SDL_GetWindowFromID(third.GetSdlWindowId()), &x, &y);
  // On the dummy driver's 1024 x 768 screen this is (1024 - 20) / 2 = 502 and (768 - 10) / 2 =
  // 379.
  EXPECT_EQ(x, display.x + (display.w - 20) / 2);
  EXPECT_EQ(y, display.y + (display.h - 10) / 2);
  EXPECT_FALSE(SDL_GetWindowFlags(SDL_GetWindowFromID(third.GetSdlWindowId())) &
               SDL_WINDOW_BORDERLESS);

  struct Routed {
    HWND hwnd;
    UINT message;
    bool operator==(const Routed&) const = default;
  };
  // Two rounds: a round of SDL's polling ends before the events pushed during it.
  const auto routed = [this] {
    std::vector<Routed> out;
    MSG msg;
    for (int round = 0; round < 2; ++round) {
      // Polling one backend yields the messages of all the thread's windows, so the handle is
      // recorded with each. Drain would not do here, as it expects a single window.
      while (window_.PollInput(&msg)) {
        if (msg.message != WM_SETCURSOR) out.push_back({msg.hwnd, msg.message});
      }
    }
    return out;
  };
  routed();  // what opening the windows sent
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.windowID = second.GetSdlWindowId();
  Push(press);
  Motion(3, 3);
  press.button.windowID = third.GetSdlWindowId();
  Push(press);
  press.button.windowID = 0xFFFF;  // no window of this thread
  Push(press);
  // The order of pushing holds across the windows, and the press with the unknown id disappears
  // without disturbing the ones before it.
  EXPECT_EQ(routed(), (std::vector<Routed>{{second_hwnd, WM_LBUTTONDOWN},
                                           {hwnd_, WM_MOUSEMOVE},
                                           {third_hwnd, WM_LBUTTONDOWN}}));

  press.button.windowID = second.GetSdlWindowId();
  Push(press);
  Motion(4, 4);
  MSG first;
  // The press became two messages and this takes just the first, leaving WM_LBUTTONDOWN queued
  // inside the backend when its window closes.
  ASSERT_TRUE(window_.PollInput(&first));
  EXPECT_EQ(first.hwnd, second_hwnd);
  EXPECT_EQ(first.message, static_cast<UINT>(WM_SETCURSOR)) << "its press still waits";
  second.Close();  // its waiting messages go with it, later events are dropped
  // The event still carries the id of the window closed above, so it finds no backend.
  Push(press);
  third.Close();
  Motion(5, 5);
  // The two moves are those to (4, 4), pushed before the closing, and to (5, 5), pushed after it:
  // closing the other windows costs the first one nothing.
  EXPECT_EQ(routed(), (std::vector<Routed>{{hwnd_, WM_MOUSEMOVE}, {hwnd_, WM_MOUSEMOVE}}));
  DestroyWindow(second_hwnd);
  DestroyWindow(third_hwnd);
}

// Wake may well run before the wait begins. Its event then stays in SDL's queue and ends the wait
// at once; if it were lost, a wait without a limit would hang the test.
TEST_F(SdlBackendTest, WakeEndsAWaitFromAnotherThread) {
  Open();
  std::thread waker([this] { window_.Wake(); });
  window_.WaitInput(InputSource::kWaitForever);
  waker.join();
  MSG msg;
  EXPECT_FALSE(window_.PollInput(&msg)) << "the wake event is no message";
}

}  // namespace
}  // namespace plat
