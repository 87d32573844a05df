// test-label: threads
// Messages between threads: sends with answers, sends while waiting, time-outs, thread
// messages before and after a thread's queue exists, and a post waking a waiting loop.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "platform/msg/message_core.h"
#include "platform/tests/support/wait_until.h"

namespace plat {
namespace {

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAskBack = WM_USER + 2;
constexpr UINT kPing = WM_USER + 3;
constexpr auto kBound = std::chrono::seconds(10);  // only a broken core waits this long

// Whether a send to this thread waits to be served.
bool SendIsWaiting() { return (GetQueueStatus() & QS_SENDMESSAGE) != 0; }

// A thread with one window and a message loop, ended by WM_QUIT.
class UiThread {
 public:
  // The window has to be made on the new thread, because a window belongs to the thread that
  // creates it. The constructor returns only after hwnd_ and id_ are set, so both accessors can
  // read plain members without a lock.
  explicit UiThread(WNDPROC proc, std::latch* start_pumping = nullptr) {
    std::promise<void> ready;
    std::future<void> is_ready = ready.get_future();
    thread_ = std::thread([this, &ready, start_pumping, proc = std::move(proc)]() mutable {
      hwnd_ = CreateWindow(std::move(proc));
      id_ = GetCurrentThreadId();
      ready.set_value();
      // With a latch, the window already exists but nothing sent to it is served until the test
      // counts down. That must happen before Stop, whose join would otherwise never return.
      if (start_pumping) start_pumping->wait();
      MSG msg;
      while (GetMessage(&msg, kNoWindow, 0, 0) > 0) DispatchMessage(msg);
    });
    is_ready.wait();
  }
  ~UiThread() { Stop(); }
  // Safe to call twice: after the first join the thread is no longer joinable, so the destructor
  // does nothing more.
  void Stop() {
    if (!thread_.joinable()) return;
    PostThreadMessage(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  ThreadId id() const { return id_; }

 private:
  // Assigned in the constructor's body, after every member is initialised, so the defaults below
  // cannot overwrite what the new thread stores.
  std::thread thread_;
  HWND hwnd_ = kNoWindow;
  ThreadId id_ = 0;
};

// The count is shared by every test that uses this type, so each must end with it back at zero.
struct Counted {
  static inline std::atomic<int> alive{0};
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(MsgThreads, SendAcrossThreadsAnswersWithTheReceiversResult) {
  std::atomic<ThreadId> handled_on{0};
  UiThread ui([&](MSG& msg) -> LRESULT {
    handled_on = GetCurrentThreadId();
    // For example, wParam 7 and lParam 1 give 7 * 3 - 1 = 20, while 0 and 5 give -5, which shows
    // that negative results survive the trip.
    return msg.message == kAsk ? static_cast<LRESULT>(msg.wParam * 3) - msg.lParam : 0;
  });
  struct Case {
    WPARAM w;
    LPARAM l;
    LRESULT expected;
  };
  for (const Case& c :
       std::vector<Case>{{1, 0, 3}, {7, 1, 20}, {0, 5, -5}, {1000000, 0, 3000000}}) {
    EXPECT_EQ(SendMessage(ui.hwnd(), kAsk, c.w, c.l), c.expected);
  }
  EXPECT_EQ(handled_on.load(), ui.id());
  LRESULT result = 0;
  EXPECT_EQ(SendMessageTimeout(ui.hwnd(), kAsk, 2, 0, SMTO_NORMAL, 5000, &result), 1);
  EXPECT_EQ(result, 6);
}

TEST(MsgThreads, AWaitingSenderServesMessagesSentToIt) {
  // This thread runs no message loop in the test, so the procedure can only run while the send
  // below is waiting.
  HWND mine = CreateWindow([](MSG& msg) -> LRESULT { return msg.message == kAskBack ? 100 : 0; });
  UiThread ui([mine](MSG& msg) -> LRESULT {
    if (msg.message != kAsk) return 0;
    return SendMessage(mine, kAskBack, 0, 0) + 1;  // back to the thread that is waiting on us
  });
  // The inner call answers 100 and the receiver adds 1. If the waiting sender only slept, each
  // thread would wait for the other for ever.
  EXPECT_EQ(SendMessage(ui.hwnd(), kAsk, 0, 0), 101);
  DestroyWindow(mine);
}

TEST(MsgThreads, BlockingSendDoesNotServeAndTheCallBackTimesOut) {
  int mine_runs = 0;
  HWND mine = CreateWindow([&mine_runs](MSG&) -> LRESULT { return ++mine_runs; });
  // Starts at -1 so that the 0 expected later can only come from the timed-out call, not from a
  // handler that never ran.
  std::atomic<LRESULT> back_ok{-1};
  UiThread ui([mine, &back_ok](MSG& msg) -> LRESULT {
    if (msg.message != kAsk) return 0;
    LRESULT answer = 0;
    // The 50 ms limit is far below the outer send's 5000 ms, so this call gives up first and the
    // handler can still answer 7 in time.
    back_ok = SendMessageTimeout(mine, kAskBack, 0, 0, SMTO_NORMAL, 50, &answer);
    return 7;
  });
  LRESULT result = 0;
  EXPECT_EQ(SendMessageTimeout(ui.hwnd(), kAsk, 0, 0, SMTO_BLOCK, 5000, &result), 1);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(back_ok.load(), 0) << "the blocked sender did not serve the call back";
  MSG msg;
  // Peeking serves sent messages, so a call back still held as runnable would raise mine_runs
  // here.
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE))
      << "the abandoned call back is not run later";
  EXPECT_EQ(mine_runs, 0);
  DestroyWindow(mine);
}

TEST(MsgThreads, TimedOutSendIsNeverRunLater) {
  std::latch start_pumping(1);
  std::atomic<int> runs{0};
  UiThread ui(
      [&](MSG& msg) -> LRESULT {
        if (msg.message == kAsk) ++runs;
        return 1;
      },
      &start_pumping);
  // A value that no handler returns, so the check below proves that a time-out overwrites the
  // result with 0.
  LRESULT result = 99;
  EXPECT_EQ(SendMessageTimeout(ui.hwnd(), kAsk, 0, 0, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(result, 0);
  start_pumping.count_down();
  // A second send makes the receiver serve its sent messages. Once it is answered, a kAsk that was
  // still runnable would have had its chance to be counted.
  EXPECT_EQ(SendMessage(ui.hwnd(), kPing, 0, 0), 1) << "the receiver pumps now";
  EXPECT_EQ(runs.load(), 0);
}

TEST(MsgThreads, SentMessagesAreHandledBeforePostedOnes) {
  std::vector<UINT> order;
  HWND mine = CreateWindow([&order](MSG& msg) -> LRESULT {
    order.push_back(msg.message);
    return 9;
  });
  ASSERT_TRUE(PostMessage(mine, kPing, 0, 0));
  std::promise<LRESULT> answer;
  std::thread sender([&] { answer.set_value(SendMessage(mine, kAsk, 0, 0)); });
  // Without this wait the peek could run before the other thread has sent anything, and kPing
  // would come out first.
  EXPECT_TRUE(testsupport::WaitUntil(SendIsWaiting, kBound));
  EXPECT_EQ(GetQueueStatus() & QS_POSTMESSAGE, QS_POSTMESSAGE);
  MSG msg;
  // The peek runs kAsk inside the call and then returns kPing, which reaches the procedure only
  // through DispatchMessage. Both run on this thread, so order needs no lock.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  DispatchMessage(msg);
  EXPECT_EQ(order, (std::vector<UINT>{kAsk, kPing}));
  EXPECT_EQ(answer.get_future().get(), 9);
  sender.join();
  DestroyWindow(mine);
}

TEST(MsgThreads, ThreadMessagesNeedTheThreadsQueue) {
  std::promise<ThreadId> id_known;
  std::latch make_queue(1);
  std::promise<void> queue_made;
  std::promise<std::unique_ptr<Counted>> received;
  std::thread worker([&] {
    id_known.set_value(GetCurrentThreadId());  // an id, but no queue yet
    make_queue.wait();
    MSG msg;
    PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE);  // the first call makes the queue
    queue_made.set_value();
    while (GetMessage(&msg, kNoWindow, 0, 0) > 0) {
      if (msg.message == WM_KSL_MESSAGE) received.set_value(TakePayload<Counted>(msg));
    }
  });
  const ThreadId id = id_known.get_future().get();
  auto payload = std::make_unique<Counted>();

  // Stage by stage: before the queue, with it, after the thread ended.
  EXPECT_FALSE(PostThreadMessage(id, kPing, 0, 0));
  // This overload takes the payload by reference and empties the pointer only on success, which is
  // why the same object can be posted again below.
  EXPECT_FALSE(PostThreadMessage(id, WM_KSL_MESSAGE, payload));
  EXPECT_NE(payload, nullptr) << "a failed post leaves the payload with the sender";

  make_queue.count_down();
  queue_made.get_future().wait();
  EXPECT_TRUE(PostThreadMessage(id, WM_KSL_MESSAGE, payload));
  EXPECT_EQ(payload, nullptr);
  std::future<std::unique_ptr<Counted>> got = received.get_future();
  ASSERT_EQ(got.wait_for(kBound), std::future_status::ready);
  // The pointer returned by get() is a temporary that dies with this statement, so the count is
  // already zero on the next line.
  EXPECT_NE(got.get(), nullptr) << "the receiver took the payload, and freed it";
  EXPECT_EQ(Counted::alive.load(), 0);

  EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 0, 0));
  // The queue is ended by a thread-local destructor as the thread exits, so after the join its id
  // is no longer registered and the post below must fail.
  worker.join();
  payload = std::make_unique<Counted>();
  EXPECT_FALSE(PostThreadMessage(id, WM_KSL_MESSAGE, payload));
  EXPECT_NE(payload, nullptr);
}

TEST(MsgThreads, APostWakesAWaitingLoopAtOnce) {
  std::promise<UINT> got;
  std::promise<ThreadId> id_known;
  std::thread waiter([&] {
    MSG msg;
    // The queue must exist before the id is handed out, or the post below could fail.
    PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE);
    id_known.set_value(GetCurrentThreadId());
    GetMessage(&msg, kNoWindow, 0, 0);  // no timer: only the post can end this wait
    got.set_value(msg.message);
  });
  const ThreadId id = id_known.get_future().get();
  // The post may land before the waiter blocks or after it. GetMessage has to return in both
  // cases, so no wake-up may be lost between its check and its wait.
  ASSERT_TRUE(PostThreadMessage(id, kPing, 0, 0));
  std::future<UINT> message = got.get_future();
  ASSERT_EQ(message.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(message.get(), kPing);
  waiter.join();
}

TEST(MsgThreads, WindowsOfAnEndedThreadAreGone) {
  HWND hwnd = kNoWindow;
  {
    UiThread ui([](MSG&) -> LRESULT { return 5; });
    hwnd = ui.hwnd();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowThreadId(hwnd), ui.id());
    EXPECT_EQ(SendMessage(hwnd, kAsk, 0, 0), 5);
    ui.Stop();
  }
  EXPECT_FALSE(IsWindow(hwnd));
  // Thread ids start at 1, so 0 stands for no thread.
  EXPECT_EQ(GetWindowThreadId(hwnd), 0u);
  EXPECT_FALSE(PostMessage(hwnd, kPing, 0, 0));
  EXPECT_EQ(SendMessage(hwnd, kAsk, 0, 0), 0);
}

TEST(MsgThreads, PayloadsLeftInAnEndedThreadsQueueAreFreed) {
  std::promise<ThreadId> id_known;
  std::latch posted(1);
  std::thread worker([&] {
    MSG msg;
    PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE);
    id_known.set_value(GetCurrentThreadId());
    posted.wait();  // ends without reading its queue
  });
  const ThreadId id = id_known.get_future().get();
  for (int i = 0; i < 3; ++i) {
    auto payload = std::make_unique<Counted>();
    ASSERT_TRUE(PostThreadMessage(id, kPing, payload));
  }
  // All three payloads are now owned by the queue, since the local pointers were emptied by the
  // posts.
  EXPECT_EQ(Counted::alive.load(), 3);
  posted.count_down();
  worker.join();
  EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(MsgThreads, SendToAThreadThatEndsWithoutServingReturnsZero) {
  std::latch leave(1);
  std::promise<HWND> window;
  std::thread worker([&] {
    window.set_value(CreateWindow([](MSG&) -> LRESULT { return 5; }));
    leave.wait();  // never pumps
  });
  const HWND hwnd = window.get_future().get();
  // Another thread releases the worker because this one is about to block in SendMessage. The send
  // may be queued before the worker ends or find the window already gone, and both must give 0.
  std::thread closer([&] { leave.count_down(); });
  EXPECT_EQ(SendMessage(hwnd, kAsk, 0, 0), 0);
  closer.join();
  worker.join();
}

// A send that is queued but never reaches a window procedure has failed, whatever ended it.
TEST(MsgThreads, ASendThatNoProcedureHandledFails) {
  struct Case {
    const char* what;
    bool destroy_window;  // else the thread ends without pumping
  };
  for (const Case& c : {Case{"window destroyed first", true}, Case{"thread ended", false}}) {
    std::promise<HWND> window;
    std::atomic<bool> ran{false};
    std::thread worker([&] {
      const HWND hwnd = CreateWindow([&ran](MSG& msg) -> LRESULT {
        // Only kAsk counts, so another message reaching the procedure cannot fail the test.
        if (msg.message == kAsk) ran = true;
        return 5;
      });
      window.set_value(hwnd);
      // The send must be queued before the window or thread goes away. Otherwise the test would
      // only cover sending to a window that no longer exists.
      EXPECT_TRUE(testsupport::WaitUntil(SendIsWaiting, kBound)) << c.what;
      if (c.destroy_window) {
        DestroyWindow(hwnd);
        MSG msg;
        PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE);  // serves the send
      }
    });
    const HWND hwnd = window.get_future().get();
    LRESULT result = 99;
    EXPECT_EQ(SendMessageTimeout(hwnd, kAsk, 0, 0, SMTO_NORMAL, 10000, &result), 0) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_FALSE(ran.load()) << c.what;
    worker.join();
  }
}

// A payload whose destructor uses the message core, as one holding the last reference to a
// connection might.
struct PostsWhenFreed {
  // Posting takes the calling thread's queue mutex, so freeing this object while that mutex is
  // held would lock it twice.
  ~PostsWhenFreed() { PostMessage(kNoWindow, kPing, 0, 0); }
};

TEST(MsgThreads, ReusingAMessageFreesItsOldPayloadOutsideTheQueueLock) {
  // Shared with the loop thread, so the promise outlives this function if the thread has to be
  // detached.
  auto got_ping = std::make_shared<std::promise<bool>>();
  std::future<bool> ping = got_ping->get_future();
  std::thread loop([got_ping] {
    auto payload = std::make_unique<PostsWhenFreed>();
    PostMessage(kNoWindow, kAsk, payload);
    MSG msg;
    GetMessage(&msg, kNoWindow, 0, 0);  // kAsk, holding the payload
    GetMessage(&msg, kNoWindow, 0, 0);  // frees it first, so its post is the next message
    got_ping->set_value(msg.message == kPing);
  });
  // A bounded wait comes before the join, because joining a deadlocked thread would hang the whole
  // test run.
  if (ping.wait_for(kBound) != std::future_status::ready) {
    loop.detach();  // stuck on its own queue's lock
    FAIL() << "freeing the payload deadlocked";
  }
  EXPECT_TRUE(ping.get());
  loop.join();
}

TEST(MsgThreads, ManyPostersKeepEachPostersOrder) {
  constexpr int kPosters = 4;
  constexpr int kEach = 2000;
  // Sized once before any thread starts. Only the window's thread appends to it, and the test
  // reads it after Stop has joined that thread.
  std::vector<std::vector<WPARAM>> seen(kPosters);
  UiThread ui([&](MSG& msg) -> LRESULT {
    if (msg.message == kPing) seen[msg.lParam].push_back(msg.wParam);
    return 0;
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      // A post can fail while the queue is at its limit. Retrying the same i before moving on
      // keeps this poster's numbers in order without gaps.
      for (int i = 0; i < kEach; ++i) {
        while (!PostMessage(ui.hwnd(), kPing, i, p)) std::this_thread::yield();
      }
    });
  }
  for (std::thread& t : posters) t.join();
  ui.Stop();  // WM_QUIT comes after every post
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kEach));
    // Each value equal to its index means that nothing was lost, repeated or reordered within one
    // poster. The order between posters is not checked.
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], static_cast<WPARAM>(i));
  }
}

}  // namespace
}  // namespace plat
