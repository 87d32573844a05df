// test-label: threads
// The restricted pump over null windows: what a wait handles (painting, a modal window's
// input, messages sent from other threads), what it leaves queued for afterwards and in
// which order, the held quit, the wait cursor, and the ends of a wait.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/msg/restricted_pump.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"

namespace plat {
namespace {

constexpr UINT kPosted = WM_USER + 1;
constexpr UINT kAsk = WM_USER + 2;
constexpr HCURSOR kWait = SystemCursor(CursorShape::kWait);
constexpr uint32_t kBoundMs = 10000;  // only a broken pump waits this long

// A WM_COPYDATA record over the bytes it owns, as the hall link delivers one.
struct CopiedRecord {
  COPYDATASTRUCT data;
  std::string bytes;
};

struct Handled {
  HWND hwnd;
  UINT message;
  bool operator==(const Handled&) const = default;
};

void PrintTo(const Handled& h, std::ostream* os) {
  *os << std::hex << "{0x" << h.hwnd << ", 0x" << h.message << "}";
}

// Reads the eventfd's count, which also resets it to 0, so a signal can be asked for once. The
// descriptors here are EFD_NONBLOCK: with a count of 0 the read fails at once instead of blocking.
bool IsReadable(int fd) {
  uint64_t count = 0;
  return read(fd, &count, sizeof count) == sizeof count;
}

// Gives each test a main window over a null backend on the test's own thread; OpenModalBox adds a
// second one. Both window procedures append to handled_, so after a wait it lists what the pump
// dispatched, and after LoopAfter what the pump had left behind.
class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_hwnd_ = CreateWindow(Recorder());
    ASSERT_TRUE(main_.Open(main_hwnd_, Options()));
  }
  // The window procedures capture the fixture, so both windows are destroyed while it still
  // exists. The thread's queue outlives the test, and the last loop empties it so that no post or
  // quit reaches the next one.
  void TearDown() override {
    if (box_.IsOpen()) box_.Close();
    if (box_hwnd_ != kNoWindow) DestroyWindow(box_hwnd_);
    main_.Close();
    DestroyWindow(main_hwnd_);
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
    }
  }

  static WindowOptions Options() {
    WindowOptions options;
    options.width = 40;
    options.height = 30;
    return options;
  }

  // Records every message and handles none: WM_CLOSE leaves the window alone.
  WNDPROC Recorder() {
    return [this](MSG& msg) {
      handled_.push_back({msg.hwnd, msg.message});
      // PeekPayload leaves the record with the message and gives null for a message without one,
      // so the bytes are copied for the later check.
      if (const CopiedRecord* record = PeekPayload<CopiedRecord>(msg)) {
        copied_.push_back(record->bytes);
      }
      if (msg.message == kAsk) asked_ = true;
      return LRESULT{0};
    };
  }

  // A modal box over the main window, answered by a left button release.
  void OpenModalBox() {
    box_hwnd_ = CreateWindow([this](MSG& msg) {
      handled_.push_back({msg.hwnd, msg.message});
      if (msg.message == WM_LBUTTONUP) answered_ = true;
      return LRESULT{0};
    });
    WindowOptions options = Options();
    options.modal_for = main_hwnd_;
    ASSERT_TRUE(box_.Open(box_hwnd_, options));
    // The pump goes by this mark when it picks whose input to dispatch.
    ASSERT_TRUE(SetModalWindow(box_hwnd_, true));
  }

  // What the ordinary loop handles once the wait is over; WM_QUIT is listed, not dispatched.
  std::vector<Handled> LoopAfter() {
    handled_.clear();
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        handled_.push_back({kNoWindow, WM_QUIT});
        quit_code_ = static_cast<int>(msg.wParam);
      } else {
        DispatchMessage(msg);
      }
    }
    return handled_;
  }

  HWND main_hwnd_ = kNoWindow;
  HWND box_hwnd_ = kNoWindow;
  NullWindowBackend main_;
  NullWindowBackend box_;
  std::vector<Handled> handled_;
  std::vector<std::string> copied_;
  std::atomic<bool> asked_{false};
  bool answered_ = false;
  int quit_code_ = -1;
};

// The first round finds nothing to do, and its check of done then queues everything at once. The
// second round drops the press, the release and the key and paints; the third finds the window
// valid, so WM_PAINT is listed once. No window is modal here, so done runs once a round.
TEST_F(PumpTest, AWaitPaintsAndLeavesTheRestQueuedInOrderButTheMainWindowsClicks) {
  FakeClock clock(1000);
  ASSERT_EQ(SetTimer(main_hwnd_, 3, 10), 3u);
  int rounds = 0;
  RestrictedPumpOptions options;
  options.done = [&] {
    if (++rounds == 1) {  // what arrives while the wait runs
      EXPECT_TRUE(PostMessage(main_hwnd_, kPosted, 0, 0));
      auto record = std::make_unique<CopiedRecord>();
      record->bytes = "enter";
      record->data.cbData = 5;
      EXPECT_TRUE(PostMessage(main_hwnd_, WM_COPYDATA, record));
      main_.QueueMouse(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
      main_.QueueInput(WM_CLOSE, 0, 0);  // the window's close button
      main_.QueueInput(WM_KEYDOWN, 'A', 1);
      main_.Resize(50, 40);
      main_.QueueMouse(WM_LBUTTONUP, 5, 5);
      EXPECT_TRUE(PostMessage(main_hwnd_, WM_CLOSE, 0, 0));
      EXPECT_TRUE(InvalidateRect(main_hwnd_, nullptr));
      clock.Advance(20);  // the timer is due
    }
    return rounds == 3;
  };
  EXPECT_EQ(RunRestrictedPump(std::move(options)), PumpEnd::kCondition);
  EXPECT_EQ(handled_, (std::vector<Handled>{{main_hwnd_, WM_PAINT}}));
  EXPECT_FALSE(GetUpdateRect(main_hwnd_, nullptr));

  // The posted WM_CLOSE comes before the one from the close button, though it was made later,
  // because posts are retrieved ahead of input. The clock stands at 1020, so the timer due at 1010
  // gives one WM_TIMER.
  EXPECT_EQ(LoopAfter(), (std::vector<Handled>{{main_hwnd_, kPosted},
                                               {main_hwnd_, WM_COPYDATA},
                                               {main_hwnd_, WM_CLOSE},
                                               {main_hwnd_, WM_CLOSE},
                                               {main_hwnd_, WM_SIZE},
                                               {main_hwnd_, WM_TIMER}}))
      << "each once, posted before input, the clicks and the key gone";
  EXPECT_EQ(copied_, std::vector<std::string>{"enter"});
  KillTimer(main_hwnd_, 3);
}

TEST_F(PumpTest, AQuitEndsTheWaitAndIsPostedAgainWhenThePumpGoes) {
  ASSERT_TRUE(PostMessage(main_hwnd_, kPosted, 0, 0));
  RestrictedPumpOptions options;
  options.done = [] {
    // Runs after the first round; the second round meets the quit and returns before done is asked
    // again.
    PostQuitMessage(7);
    return false;
  };
  {
    RestrictedPump pump(std::move(options));
    EXPECT_EQ(pump.Run(), PumpEnd::kQuit);
    EXPECT_TRUE(pump.HoldsQuit());
    EXPECT_FALSE(pump.PumpOnce());
    // The outer pump keeps the quit in its own members until it is destroyed, so a pump made
    // meanwhile does a normal round.
    RestrictedPump inner;
    EXPECT_TRUE(inner.PumpOnce()) << "held, so no longer in the queue";
  }
  EXPECT_EQ(LoopAfter(), (std::vector<Handled>{{main_hwnd_, kPosted}, {kNoWindow, WM_QUIT}}));
  EXPECT_EQ(quit_code_, 7);

  {
    RestrictedPump outer;
    PostQuitMessage(9);
    // The quit is handed on twice: the inner pump takes it and posts it again as it is destroyed,
    // the outer one takes that and posts it at the end of this block, and LoopAfter finds a single
    // WM_QUIT with code 9.
    EXPECT_EQ(RunRestrictedPump({}), PumpEnd::kQuit) << "the inner wait ends first";
    EXPECT_FALSE(outer.PumpOnce()) << "then the outer one meets it";
  }
  EXPECT_EQ(LoopAfter(), (std::vector<Handled>{{kNoWindow, WM_QUIT}})) << "once";
  EXPECT_EQ(quit_code_, 9);
}

// The round first drops the main window's three messages, then dispatches the box's one by one.
// The button release sets answered_, so the check after it stops the input with WM_KEYDOWN still
// queued, yet the same round goes on to paint the box.
TEST_F(PumpTest, AModalWindowTakesItsInputUntilItEndsTheWait) {
  OpenModalBox();
  EXPECT_TRUE(IsModalWindow(box_hwnd_));
  EXPECT_FALSE(IsModalWindow(main_hwnd_));
  main_.QueueMouse(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
  box_.QueueMouse(WM_MOUSEMOVE, 2, 2);
  main_.QueueInput(WM_KEYDOWN, 'A', 1);
  box_.QueueMouse(WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  box_.QueueMouse(WM_LBUTTONUP, 3, 3);  // the answer
  box_.QueueInput(WM_KEYDOWN, 0x0D, 1);
  main_.QueueMouse(WM_LBUTTONUP, 1, 1);
  ASSERT_TRUE(InvalidateRect(box_hwnd_, nullptr));
  RestrictedPumpOptions options;
  options.done = [this] { return answered_; };
  EXPECT_EQ(RunRestrictedPump(std::move(options)), PumpEnd::kCondition);
  EXPECT_EQ(handled_, (std::vector<Handled>{{box_hwnd_, WM_MOUSEMOVE},
                                            {box_hwnd_, WM_LBUTTONDOWN},
                                            {box_hwnd_, WM_LBUTTONUP},
                                            {box_hwnd_, WM_PAINT}}));
  EXPECT_EQ(LoopAfter(), (std::vector<Handled>{{box_hwnd_, WM_KEYDOWN}}))
      << "input after the answer stays for the box; the main window's is gone";

  std::thread other([hwnd = box_hwnd_] { EXPECT_FALSE(SetModalWindow(hwnd, false)); });
  other.join();
  ASSERT_TRUE(SetModalWindow(box_hwnd_, false));
  box_.QueueMouse(WM_LBUTTONDOWN, 3, 3);
  RestrictedPump pump;
  EXPECT_TRUE(pump.PumpOnce());
  EXPECT_TRUE(LoopAfter().empty()) << "no longer modal: its clicks go too";
}

TEST_F(PumpTest, TheWaitCursorShowsWhileAPumpLivesButOverTheModalWindow) {
  OpenModalBox();
  main_.SetCursor(SystemCursor(CursorShape::kIBeam));
  box_.SetCursor(SystemCursor(CursorShape::kHand));
  {
    // The two pumps overlap, so the backend must not restore the cursor at the first
    // ShowWaitCursor(false): that one comes from the inner pump while the outer still waits.
    RestrictedPump outer;
    EXPECT_EQ(main_.GetCursor(), kWait);
    EXPECT_EQ(box_.GetCursor(), SystemCursor(CursorShape::kHand));
    { RestrictedPump inner; }
    EXPECT_EQ(main_.GetCursor(), kWait) << "until the outermost wait ends";
  }
  EXPECT_EQ(main_.GetCursor(), SystemCursor(CursorShape::kIBeam));
  {
    RestrictedPump pump;
    main_.SetCursor(SystemCursor(CursorShape::kArrow));
  }
  EXPECT_EQ(main_.GetCursor(), SystemCursor(CursorShape::kArrow)) << "a choice made meanwhile";
}

TEST_F(PumpTest, AWaitEndsOnItsConditionItsWakeDescriptorOrItsTimeOut) {
  struct Case {
    const char* name;
    int done_after;  // rounds; 0: never
    uint32_t timeout_ms;
    bool readable;
    PumpEnd end;
    int rounds;
  };
  constexpr uint32_t kNone = RestrictedPumpOptions::kNoTimeout;
  // Each check of done moves the clock by 10, so a time-out of 100 is reached after round 10.
  // Where two ends hold together, the earlier check in Run wins: in the last case round 10 meets
  // the condition with 100 ms elapsed, and the condition is reported. A time-out of 0 still gets
  // one round.
  const std::vector<Case> cases = {
      {"condition", 3, kNone, false, PumpEnd::kCondition, 3},
      {"time-out", 0, 100, false, PumpEnd::kDeadline, 10},
      {"no time at all", 0, 0, false, PumpEnd::kDeadline, 1},
      {"descriptor", 0, 1000, true, PumpEnd::kWakeFd, 1},
      {"condition before descriptor", 1, kNone, true, PumpEnd::kCondition, 1},
      {"descriptor before time-out", 0, 0, true, PumpEnd::kWakeFd, 1},
      {"condition as time runs out", 10, 100, false, PumpEnd::kCondition, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock(5000);
    const int wake = eventfd(c.readable ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    int rounds = 0;
    RestrictedPumpOptions options;
    options.timeout_ms = c.timeout_ms;
    options.wake_fd = wake;
    options.done = [&] {
      clock.Advance(10);
      return ++rounds == c.done_after;
    };
    EXPECT_EQ(RunRestrictedPump(std::move(options)), c.end);
    EXPECT_EQ(rounds, c.rounds);
    EXPECT_EQ(IsReadable(wake), c.readable) << "the pump leaves the descriptor to its owner";
    close(wake);
  }
}

// The first round runs at 1000 and each check of done adds 10, so the sixth round is the first at
// 1050, when the tick is due.
TEST_F(PumpTest, TheTickRunsEveryFiftyMilliseconds) {
  FakeClock clock(1000);
  std::vector<uint32_t> ticks;
  RestrictedPumpOptions options;
  options.tick = [&] { ticks.push_back(GetTickCount()); };
  options.done = [&] {
    clock.Advance(10);
    return ticks.size() == 3;
  };
  EXPECT_EQ(RunRestrictedPump(std::move(options)), PumpEnd::kCondition);
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1050, 1100, 1150}));

  ticks.clear();
  // Set before the pump is made, since the constructor derives the first tick from it: 2050.
  // Twelve rounds 25 ms apart reach 2300, and every second one ticks.
  clock.SetTick(2000);
  RestrictedPumpOptions rounds_only;
  rounds_only.tick = [&] { ticks.push_back(GetTickCount()); };
  RestrictedPump pump(std::move(rounds_only));
  for (int i = 0; i < 12; ++i) {
    clock.Advance(25);
    ASSERT_TRUE(pump.PumpOnce());
  }
  EXPECT_EQ(ticks, (std::vector<uint32_t>{2050, 2100, 2150, 2200, 2250, 2300}))
      << "also when the caller waits and runs the rounds";
}

// No FakeClock and no sender: the loop comes round because each wait is limited, and three ticks
// take about 150 ms of real time.
TEST_F(PumpTest, AWaitWithNothingArrivingStillTicks) {
  int ticks = 0;
  RestrictedPumpOptions options;
  options.tick = [&] { ++ticks; };
  options.done = [&] { return ticks == 3; };
  EXPECT_EQ(RunRestrictedPump(std::move(options)), PumpEnd::kCondition);
}

// Run looks at the descriptor between its waits, so the write is noticed after the current slice
// even if nothing arrives in the queue.
TEST_F(PumpTest, OtherThreadsWakeTheWaitAndHaveTheirSendsServed) {
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  RestrictedPumpOptions options;
  options.wake_fd = wake;
  options.timeout_ms = kBoundMs;
  std::thread signaller([wake] {
    const uint64_t one = 1;
    EXPECT_EQ(write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  });
  EXPECT_EQ(RunRestrictedPump(std::move(options)), PumpEnd::kWakeFd);
  signaller.join();
  close(wake);

  RestrictedPumpOptions served;
  served.done = [this] { return asked_.load(); };
  served.timeout_ms = kBoundMs;
  // SendMessage blocks this thread until the pump serves it on the main window's thread; kBoundMs
  // turns a pump that does not into a kDeadline.
  std::thread sender([hwnd = main_hwnd_] { SendMessage(hwnd, kAsk, 0, 0); });
  EXPECT_EQ(RunRestrictedPump(std::move(served)), PumpEnd::kCondition)
      << "the sender would wait for the end of the wait";
  sender.join();
}

}  // namespace
}  // namespace plat
