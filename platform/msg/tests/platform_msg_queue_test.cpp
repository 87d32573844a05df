// Retrieval order, timers, paint requests, filters and owned payloads on one thread.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/time/clock.h"

namespace plat {
namespace {

constexpr UINT kPostedA = WM_USER + 1;
constexpr UINT kPostedB = WM_USER + 2;
constexpr UINT kThreadMsg = WM_USER + 3;

// Counts live instances, so a test sees who freed a payload and when. It may claim heap bytes
// it does not hold, so a test reaches the queue's byte bound without allocating them.
struct Tracked {
  static inline int alive = 0;
  explicit Tracked(int v, size_t heap_bytes = 0) : value(v), heap(heap_bytes) { ++alive; }
  ~Tracked() { --alive; }
  // The byte bound counts this on top of the object itself, so a Tracked weighs a little more than
  // it claims while only the small object is allocated.
  size_t HeapBytes() const { return heap; }
  int value;
  size_t heap;
};

// An input source fed by the test.
class ScriptSource : public InputSource {
 public:
  void Add(HWND hwnd, UINT message) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    pending.push_back(std::move(msg));
  }
  bool PollInput(MSG* out) override {
    if (pending.empty()) return false;
    *out = std::move(pending.front());
    pending.pop_front();
    return true;
  }
  void WaitInput(uint32_t) override {}
  void Wake() override { ++wakes; }
  std::deque<MSG> pending;
  int wakes = 0;
};

// The tests run on one thread and share its queue, so TearDown must leave it empty: a quit or post
// left over would show up in a later test. MakeWindow notes each window for that clean-up, its
// procedure records messages in handled_, and Drain plays the program's loop.
class MsgQueueTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetThreadInputSource(nullptr);
    // A window the test destroyed itself is still listed; DestroyWindow then just returns false.
    for (HWND hwnd : windows_) DestroyWindow(hwnd);
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
    }
  }

  HWND MakeWindow() {
    // The answer, message + 1, differs from the 0 of a failed send, so a test can tell that the
    // procedure ran.
    HWND hwnd = CreateWindow([this](MSG& msg) {
      handled_.push_back(msg.message);
      return static_cast<LRESULT>(msg.message) + 1;
    });
    windows_.push_back(hwnd);
    return hwnd;
  }

  // Retrieves and dispatches everything available; WM_QUIT is listed, not dispatched.
  std::vector<UINT> Drain() {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      order.push_back(msg.message);
      if (msg.message != WM_QUIT) DispatchMessage(msg);
      if (order.size() > 100) break;  // a message that never goes away
    }
    return order;
  }

  std::vector<HWND> windows_;
  std::vector<UINT> handled_;
};

// Which kinds of message are waiting when retrieval starts.
enum Pending : unsigned {
  kPosted = 1,
  kThread = 2,
  kInput = 4,
  kQuit = 8,
  kPaint = 16,
  kTimer = 32,
};

struct OrderCase {
  const char* name;
  unsigned pending;
  bool quit_first;  // PostQuitMessage before the posts
  std::vector<UINT> expected;
};

// The kinds are set up in another order than they should come out: the timer and the paint request
// first, though they are expected last. Each pass starts its own clock at 1000 and moves it to
// 1010 just before the drain, when the 10 ms timer becomes due.
TEST_F(MsgQueueTest, RetrievalOrderFollowsTheWindowsRules) {
  const std::vector<OrderCase> cases = {
      {"posted in order", kPosted | kThread, false, {kPostedA, kPostedB, kThreadMsg}},
      {"quit waits for posts made after it", kPosted | kQuit, true, {kPostedA, kPostedB, WM_QUIT}},
      {"input after posted", kInput | kPosted, false, {kPostedA, kPostedB, WM_MOUSEMOVE}},
      {"quit after input", kQuit | kInput, false, {WM_MOUSEMOVE, WM_QUIT}},
      {"paint after quit", kPaint | kQuit, false, {WM_QUIT, WM_PAINT}},
      {"timer last", kTimer | kPaint | kPosted, false, {kPostedA, kPostedB, WM_PAINT, WM_TIMER}},
      {"everything",
       kPosted | kThread | kInput | kQuit | kPaint | kTimer,
       true,
       {kPostedA, kPostedB, kThreadMsg, WM_MOUSEMOVE, WM_QUIT, WM_PAINT, WM_TIMER}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock(1000);
    ScriptSource source;
    HWND hwnd = MakeWindow();
    if (c.pending & kTimer) {
      ASSERT_EQ(SetTimer(hwnd, 7, 10), 7u);
    }
    if (c.pending & kPaint) {
      ASSERT_TRUE(InvalidateRect(hwnd, nullptr));
    }
    if ((c.pending & kQuit) && c.quit_first) PostQuitMessage(3);
    if (c.pending & kInput) {
      source.Add(hwnd, WM_MOUSEMOVE);
      SetThreadInputSource(&source);
    }
    if (c.pending & kPosted) {
      ASSERT_TRUE(PostMessage(hwnd, kPostedA, 0, 0));
      ASSERT_TRUE(PostMessage(hwnd, kPostedB, 0, 0));
    }
    if (c.pending & kThread) {
      ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kThreadMsg, 0, 0));
    }
    if ((c.pending & kQuit) && !c.quit_first) PostQuitMessage(3);
    clock.Advance(10);
    EXPECT_EQ(Drain(), c.expected);
    // The source is a local of this pass, so it is detached before it goes out of scope. The timer
    // is killed so that it cannot add a WM_TIMER to a later pass.
    SetThreadInputSource(nullptr);
    KillTimer(hwnd, 7);
  }
}

// The quit is posted first, yet the post is retrieved ahead of it. GetMessage returns 1 for the
// post and 0 for WM_QUIT, which is what lets a loop end on its return value.
TEST_F(MsgQueueTest, QuitCarriesTheExitCodeAndEndsGetMessage) {
  HWND hwnd = MakeWindow();
  PostQuitMessage(42);
  ASSERT_TRUE(PostMessage(hwnd, kPostedA, 0, 0));
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, kPostedA);
  EXPECT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 42u);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) << "quit is taken once";
}

struct TimerStep {
  uint32_t advance;
  int expected_timers;
};

// Set at 5000, the timer is due at 5010 and, once retrieved there, again at 5020. The next look
// comes at 5045 and finds one message; the period then counts from 5045, so 5054 is too early and
// 5055 is due. The last step shows that one retrieval at 5055 uses the message up.
TEST_F(MsgQueueTest, TimersCoalesceAndRestartFromTheirRetrieval) {
  FakeClock clock(5000);
  HWND hwnd = MakeWindow();
  ASSERT_EQ(SetTimer(hwnd, 1, 10), 1u);
  const std::vector<TimerStep> steps = {
      {9, 0},   // not yet due
      {1, 1},   // due at 10
      {35, 1},  // three periods missed: one message, no catch-up
      {9, 0},   // next due is the retrieval time + 10
      {1, 1},  {0, 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    clock.Advance(steps[i].advance);
    const std::vector<UINT> got = Drain();
    EXPECT_EQ(std::count(got.begin(), got.end(), WM_TIMER), steps[i].expected_timers);
  }
}

// All three are due at 10 until the restart at 5 moves timer 2 of window a to 15. At 10 the other
// two fire; at 15 just the restarted one does, since the others are next due at 20.
TEST_F(MsgQueueTest, EachWindowAndIdHasItsOwnTimer) {
  FakeClock clock(0);
  HWND a = MakeWindow();
  HWND b = MakeWindow();
  ASSERT_EQ(SetTimer(a, 1, 10), 1u);
  ASSERT_EQ(SetTimer(a, 2, 10), 2u);
  ASSERT_EQ(SetTimer(b, 1, 10), 1u);
  clock.Advance(5);
  ASSERT_EQ(SetTimer(a, 2, 10), 2u);  // restarting moves its due time
  clock.Advance(5);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
  clock.Advance(5);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER}));
  EXPECT_TRUE(KillTimer(a, 1));
  EXPECT_FALSE(KillTimer(a, 1));
  EXPECT_EQ(SetTimer(kNoWindow + 12345, 1, 10), 0u) << "no such window";
}

TEST_F(MsgQueueTest, TimerCallbackRunsInsteadOfTheWindow) {
  FakeClock clock(0);
  HWND hwnd = MakeWindow();
  std::vector<uint32_t> fired;
  // The callback kills its own timer during its second call, so the passes at 15 and 20 add
  // nothing to fired.
  SetTimer(hwnd, 9, 5, [&](HWND h, UINT message, uintptr_t id, uint32_t time) {
    EXPECT_EQ(h, hwnd);
    EXPECT_EQ(message, WM_TIMER);
    EXPECT_EQ(id, 9u);
    fired.push_back(time);
    if (fired.size() == 2) KillTimer(hwnd, 9);
  });
  const uintptr_t thread_timer = SetTimer(
      kNoWindow, 0, 5, [&](HWND h, UINT, uintptr_t, uint32_t) { EXPECT_EQ(h, kNoWindow); });
  EXPECT_NE(thread_timer, 0u);
  for (int i = 0; i < 4; ++i) {
    clock.Advance(5);
    Drain();
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{5, 10}));
  EXPECT_TRUE(handled_.empty()) << "the window procedure saw no WM_TIMER";
  // No window's destruction ends this timer, so it is killed by the id SetTimer chose; otherwise
  // it would stay with the thread for the following tests.
  EXPECT_TRUE(KillTimer(kNoWindow, thread_timer));
}

TEST_F(MsgQueueTest, PaintComesWhileInvalidAndMergesRequests) {
  HWND hwnd = MakeWindow();
  // The merged request is the smallest rectangle around both: left and bottom come from a, top and
  // right from b.
  const RECT a{10, 10, 20, 20};
  const RECT b{15, 5, 30, 12};
  InvalidateRect(hwnd, &a);
  InvalidateRect(hwnd, &b);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd, &update));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 30);
  EXPECT_EQ(update.bottom, 20);

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  // WM_PAINT is made from the request rather than queued, so PM_REMOVE takes nothing away and it
  // comes again until the window is validated.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) << "still invalid";
  const RECT part{10, 10, 20, 20};
  ValidateRect(hwnd, &part);
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr)) << "a part leaves the request";
  DispatchMessage(msg);  // WM_PAINT handled: the window is valid
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
}

TEST_F(MsgQueueTest, AnInvalidationWhileThePaintRunsKeepsItsRequest) {
  // Another thread invalidates the window while its procedure paints (after the procedure read
  // what to draw): the window is painted again, however the procedure validated.
  bool once = false;
  const HWND hwnd = CreateWindow([&](MSG& msg) -> LRESULT {
    // Other messages return before once is read: TearDown's DestroyWindow sends WM_DESTROY after
    // the test's locals are gone.
    if (msg.message != WM_PAINT) return 0;
    ValidateRect(msg.hwnd, nullptr);
    if (!once) {
      once = true;
      // Joined inside the procedure, so the invalidation lands after ValidateRect but before
      // DispatchMessage has finished with this paint. What DispatchMessage does afterwards must
      // not clear the newer request. The flag keeps the second paint from invalidating again, so
      // the test can end with a valid window.
      std::thread([&] { InvalidateRect(msg.hwnd, nullptr); }).join();
    }
    return 0;
  });
  windows_.push_back(hwnd);
  InvalidateRect(hwnd, nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  DispatchMessage(msg);
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr)) << "the later invalidation stays";
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessage(msg);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
}

// The first two calls pass over older messages that do not match and leave them in place, which is
// why kPostedA is still there for the peeks that follow. wParam tells the posts apart.
TEST_F(MsgQueueTest, FiltersSelectByWindowAndRange) {
  HWND a = MakeWindow();
  HWND b = MakeWindow();
  PostMessage(a, kPostedA, 1, 0);
  PostMessage(b, kPostedB, 2, 0);
  PostThreadMessage(GetCurrentThreadId(), kThreadMsg, 3, 0);
  PostQuitMessage(0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&msg, kThreadMessagesOnly, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, kPostedA, kPostedA, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_USER + 10, WM_USER + 20, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT) << "no post matches the range, and WM_QUIT passes any range";
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kPostedA) << "left queued by PM_NOREMOVE, and ahead of WM_QUIT";
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(GetMessage(&msg, 0xDEAD0000u, 0, 0), -1) << "a window that is not ours";
}

TEST_F(MsgQueueTest, PostToADestroyedWindowFailsAndTheSenderKeepsItsPayload) {
  HWND hwnd = MakeWindow();
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));
  auto payload = std::make_unique<Tracked>(7);
  // The payload is passed as an lvalue and emptied by a successful post alone, so after a refusal
  // the sender can try again or free it.
  EXPECT_FALSE(PostMessage(hwnd, WM_KSL_MESSAGE, payload));
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->value, 7);
  EXPECT_FALSE(PostMessage(hwnd, kPostedA, 0, 0));
  EXPECT_FALSE(PostThreadMessage(0, kPostedA, payload)) << "thread 0 never has a queue";
  EXPECT_NE(payload, nullptr);
  payload.reset();
  EXPECT_EQ(Tracked::alive, 0);
}

// Ownership runs from the sender's pointer into the queue, with the removal into msg, and with
// TakePayload back into a unique_ptr. There is one owner at each stop, so the instance lives until
// the reset.
TEST_F(MsgQueueTest, PayloadBelongsToTheReceiverOncePosted) {
  HWND hwnd = MakeWindow();
  auto payload = std::make_unique<Tracked>(11);
  ASSERT_TRUE(PostMessage(hwnd, WM_KSL_MESSAGE, payload, 5, 6));
  EXPECT_EQ(payload, nullptr);
  EXPECT_EQ(Tracked::alive, 1);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.payload, nullptr) << "a peeked copy has no payload";
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(msg.lParam, 6);
  EXPECT_EQ(TakePayload<int>(msg), nullptr) << "wrong type: stays in the message";
  ASSERT_NE(PeekPayload<Tracked>(msg), nullptr);
  std::unique_ptr<Tracked> taken = TakePayload<Tracked>(msg);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->value, 11);
  taken.reset();
  EXPECT_EQ(Tracked::alive, 0);
}

// A payload can go unused in two ways: dispatched to a procedure that ignores it, or still queued
// when its window is destroyed. The second half also gives the window a paint request and a timer,
// which must go with it.
TEST_F(MsgQueueTest, PayloadsNobodyTakesAreFreed) {
  HWND hwnd = MakeWindow();
  {
    auto payload = std::make_unique<Tracked>(1);
    ASSERT_TRUE(PostMessage(hwnd, kPostedA, payload));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
    DispatchMessage(msg);
  }
  EXPECT_EQ(Tracked::alive, 0) << "freed with the dispatched message";
  handled_.clear();

  auto payload = std::make_unique<Tracked>(2);
  ASSERT_TRUE(PostMessage(hwnd, kPostedA, payload));
  InvalidateRect(hwnd, nullptr);
  SetTimer(hwnd, 3, 1);
  EXPECT_EQ(Tracked::alive, 1);
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(Tracked::alive, 0) << "freed when the window goes";
  EXPECT_EQ(handled_, (std::vector<UINT>{WM_DESTROY}));
  FakeClock clock(100000);
  EXPECT_TRUE(Drain().empty()) << "no paint or timer of a destroyed window";
  EXPECT_FALSE(DestroyWindow(hwnd));
}

// On the window's own thread the procedure runs inside the call, so no loop is needed.
// SendMessageTimeout returns 1 for success and hands the answer over in result; an unknown window
// gives 0 from both calls.
TEST_F(MsgQueueTest, SendOnTheOwnThreadCallsTheProcedure) {
  HWND hwnd = MakeWindow();
  EXPECT_EQ(SendMessage(hwnd, kPostedA, 0, 0), static_cast<LRESULT>(kPostedA) + 1);
  LRESULT result = 0;
  EXPECT_EQ(SendMessageTimeout(hwnd, kPostedB, 0, 0, SMTO_NORMAL, 10, &result), 1);
  EXPECT_EQ(result, static_cast<LRESULT>(kPostedB) + 1);
  EXPECT_EQ(SendMessage(0xDEAD0000u, kPostedA, 0, 0), 0);
  EXPECT_EQ(SendMessageTimeout(0xDEAD0000u, kPostedA, 0, 0, SMTO_NORMAL, 10, &result), 0);
}

TEST_F(MsgQueueTest, DefaultProcedureClosesAndValidates) {
  HWND hwnd = CreateWindow(nullptr);
  InvalidateRect(hwnd, nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  // Called directly instead of through DispatchMessage, so the validation is the default
  // procedure's own work.
  EXPECT_EQ(DefWindowProc(msg), 0);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
  msg.message = WM_ERASEBKGND;
  EXPECT_EQ(DefWindowProc(msg), 1);
  EXPECT_EQ(SendMessage(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MsgQueueTest, InputSourceIsWokenByPosts) {
  ScriptSource source;
  SetThreadInputSource(&source);
  HWND hwnd = MakeWindow();
  // Taken after the window is made, so just the wakes from the post count. A thread that waits in
  // its input source learns of a post through Wake.
  const int before = source.wakes;
  PostMessage(hwnd, kPostedA, 0, 0);
  EXPECT_GT(source.wakes, before);
}

// Messages without payloads or with small ones reach the count bound long before the byte bound.
TEST_F(MsgQueueTest, PostsFailWhenTheQueueIsFull) {
  for (bool with_payloads : {false, true}) {
    SCOPED_TRACE(with_payloads ? "small payloads" : "no payloads");
    HWND hwnd = MakeWindow();
    // wParam carries the index, which later shows that the oldest message was kept. A refused
    // payload is freed as the lambda returns.
    auto post = [&](size_t i) {
      if (!with_payloads) return PostMessage(hwnd, kPostedA, i, 0);
      auto payload = std::make_unique<Tracked>(static_cast<int>(i), 256);
      return PostMessage(hwnd, kPostedA, payload, i, 0);
    };
    // The loop may try one post more than the limit, so a queue without a bound would stop at
    // kPostedMessageLimit + 1 and fail the check instead of running on.
    size_t posted = 0;
    while (posted <= kPostedMessageLimit && post(posted)) ++posted;
    EXPECT_EQ(posted, kPostedMessageLimit);
    auto payload = std::make_unique<Tracked>(3);
    EXPECT_FALSE(PostMessage(hwnd, kPostedA, payload));
    EXPECT_NE(payload, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u) << "the oldest is kept, the newest refused";
    EXPECT_TRUE(PostMessage(hwnd, kPostedA, 0, 0));
    EXPECT_TRUE(DestroyWindow(hwnd)) << "drops the rest";
    EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(MsgQueueTest, PostsFailPastTheByteBoundAndTheSenderKeepsItsPayload) {
  HWND hwnd = MakeWindow();
  const size_t quarter = kPostedBytesLimit / 4;  // with their objects, four pass the bound
  for (int i = 0; i < 3; ++i) {
    auto payload = std::make_unique<Tracked>(i, quarter);
    ASSERT_TRUE(PostMessage(hwnd, kPostedA, payload)) << i;
  }
  auto refused = std::make_unique<Tracked>(3, quarter);
  EXPECT_FALSE(PostMessage(hwnd, kPostedA, refused));
  EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId(), kThreadMsg, refused))
      << "thread messages share the bound";
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->value, 3);
  EXPECT_EQ(Tracked::alive, 4) << "the queue neither keeps nor frees a refused payload";

  auto small = std::make_unique<Tracked>(4);
  EXPECT_TRUE(PostMessage(hwnd, kPostedB, small)) << "the rest of the bound takes small ones";
  EXPECT_TRUE(PostMessage(hwnd, kPostedB, 0, 0));
  // Five are the three large posts, the small one and the one without a payload. Once they are
  // dispatched and freed, refused is the one instance left.
  EXPECT_EQ(Drain().size(), 5u);
  EXPECT_EQ(Tracked::alive, 1);

  // Its object comes on top of the bytes it claims, so it exceeds the bound even in an empty
  // queue.
  auto whole = std::make_unique<Tracked>(5, kPostedBytesLimit);
  EXPECT_FALSE(PostMessage(hwnd, kPostedA, whole)) << "more than the bound alone never fits";
  EXPECT_TRUE(PostMessage(hwnd, kPostedA, refused)) << "fits once the queue was taken";
}

// A message's bytes count until it leaves the queue: taken, or dropped with its window.
TEST_F(MsgQueueTest, TakenOrDroppedMessagesFreeTheirBytes) {
  struct Case {
    const char* name;
    std::function<void(HWND)> let_go;  // the first message leaves the queue
  };
  const Case cases[] = {
      {"peeked with removal",
       [](HWND) {
         MSG msg;
         ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
       }},
      {"got",
       [](HWND) {
         MSG msg;
         ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
       }},
      {"dropped with its window", [](HWND hwnd) { ASSERT_TRUE(DestroyWindow(hwnd)); }},
  };
  const size_t half = kPostedBytesLimit / 2;  // with their objects, two pass the bound
  // Each pass queues one half, has a second half refused, lets the first go and offers the refused
  // one again. That last post can succeed only if the first message's bytes were given back,
  // whichever way it left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND first = MakeWindow();
    HWND other = MakeWindow();
    auto payload = std::make_unique<Tracked>(1, half);
    ASSERT_TRUE(PostMessage(first, kPostedA, payload));
    payload = std::make_unique<Tracked>(2, half);
    ASSERT_FALSE(PostMessage(other, kPostedB, payload));
    MSG peeked;
    ASSERT_TRUE(PeekMessage(&peeked, kNoWindow, 0, 0, PM_NOREMOVE));
    ASSERT_FALSE(PostMessage(other, kPostedB, payload)) << "a peeked copy frees nothing";
    c.let_go(first);
    EXPECT_TRUE(PostMessage(other, kPostedB, payload));
    Drain();
    EXPECT_EQ(Tracked::alive, 0);
  }
}

// Records what reaches it; every call succeeds with result 5.
class RecordingRemote final : public RemoteWindows {
 public:
  bool IsWindow(HWND hwnd) override { return Note("is", hwnd, 0, 0); }
  bool PostMessage(HWND hwnd, UINT message, WPARAM, LPARAM) override {
    return Note("post", hwnd, message, 0);
  }
  bool SendMessage(HWND hwnd, UINT message, WPARAM, LPARAM, uint32_t timeout_ms,
                   LRESULT* result) override {
    *result = 5;
    return Note("send", hwnd, message, timeout_ms);
  }
  struct Call {
    std::string what;
    HWND hwnd;
    UINT message;
    uint32_t timeout_ms;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

 private:
  bool Note(const char* what, HWND hwnd, UINT message, uint32_t timeout_ms) {
    calls.push_back(Call{what, hwnd, message, timeout_ms});
    return true;
  }
};

// Calls for a local id are settled here and leave the record empty; an id without a local window
// goes to the handler. The list checks the order and the time-out passed on: SendMessage takes
// none from its caller and passes kRemoteSendTimeoutMs, SendMessageTimeout passes its 300.
TEST_F(MsgQueueTest, OnlyIdsThatAreNoLocalWindowGoToTheRemoteHandler) {
  RecordingRemote remote;
  SetRemoteWindows(&remote);
  // Its instance is declared after remote, so it takes the handler out before remote is destroyed,
  // also when an ASSERT returns early.
  struct Uninstall {
    ~Uninstall() { SetRemoteWindows(nullptr); }
  } uninstall;
  const HWND local = MakeWindow();
  const HWND far = 0x12345678;
  EXPECT_TRUE(IsWindow(local));
  EXPECT_TRUE(PostMessage(local, kPostedA, 0, 0));
  EXPECT_EQ(SendMessage(local, kPostedB, 0, 0), static_cast<LRESULT>(kPostedB) + 1);
  EXPECT_TRUE(PostMessage(kNoWindow, kThreadMsg, 0, 0)) << "a thread message stays here";
  EXPECT_TRUE(remote.calls.empty());

  EXPECT_TRUE(IsWindow(far));
  EXPECT_TRUE(PostMessage(far, kPostedA, 1, 2));
  EXPECT_EQ(SendMessage(far, kPostedB, 0, 0), 5);
  LRESULT result = 0;
  EXPECT_EQ(SendMessageTimeout(far, kPostedA, 0, 0, SMTO_NORMAL, 300, &result), 1);
  EXPECT_EQ(result, 5);
  auto payload = std::make_unique<Tracked>(3);
  // Refused before the handler is asked: the list below has no entry for this post.
  EXPECT_FALSE(PostMessage(far, kPostedA, payload)) << "a payload never leaves the process";
  EXPECT_NE(payload, nullptr);
  using Call = RecordingRemote::Call;
  EXPECT_EQ(remote.calls, (std::vector<Call>{{"is", far, 0, 0},
                                             {"post", far, kPostedA, 0},
                                             {"send", far, kPostedB, kRemoteSendTimeoutMs},
                                             {"send", far, kPostedA, 300}}));

  // Without a handler the id is simply unknown: each call fails and the record keeps its four
  // entries.
  SetRemoteWindows(nullptr);
  EXPECT_FALSE(IsWindow(far));
  EXPECT_FALSE(PostMessage(far, kPostedA, 0, 0));
  EXPECT_EQ(SendMessageTimeout(far, kPostedA, 0, 0, SMTO_NORMAL, 300, &result), 0);
  EXPECT_EQ(remote.calls.size(), 4u);
  Drain();
}

// An id can be chosen if no window has it and it is neither kNoWindow nor kThreadMessagesOnly. Ids
// that CreateWindow gives out must not collide with a chosen one, and destroying the window frees
// its id.
TEST_F(MsgQueueTest, AWindowMayTakeAChosenIdThatIsFree) {
  const HWND chosen = 0x7000'0001;
  int handled = 0;
  ASSERT_TRUE(CreateWindowWithId(chosen, [&handled](MSG&) -> LRESULT { return ++handled; }));
  EXPECT_FALSE(CreateWindowWithId(chosen, nullptr)) << "taken";
  EXPECT_FALSE(CreateWindowWithId(kNoWindow, nullptr));
  EXPECT_FALSE(CreateWindowWithId(kThreadMessagesOnly, nullptr));
  EXPECT_EQ(SendMessage(chosen, kPostedA, 0, 0), 1);
  EXPECT_NE(MakeWindow(), chosen);
  ASSERT_TRUE(DestroyWindow(chosen));  // WM_DESTROY counts too
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(CreateWindowWithId(chosen, nullptr)) << "free again";
  EXPECT_TRUE(DestroyWindow(chosen));
}

}  // namespace
}  // namespace plat
