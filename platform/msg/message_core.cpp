/*
 * Moves messages between threads and hands them to window procedures. Shared state sits in one
 * ThreadQueue per thread, guarded by that queue's mutex; a poster changes it under the lock and
 * calls WakeLocked, while the owner retrieves through GetMessage or PeekMessage and passes the
 * result to DispatchMessage. Sent messages skip that path: SendAcross queues an item on the
 * receiver and blocks until ServeSent there completes it. Window procedures, timer callbacks and
 * the input source run with the queue lock released, since they may call back into these
 * functions. Queue state read before such a call has to be read again after it.
 */
#include "platform/msg/message_core.h"

#include <algorithm>
#include <condition_variable>  // std::chrono clocks; <chrono> itself does not build with GBK literals
#include <optional>

#include "platform/msg/thread_queue.h"
#include "platform/time/clock.h"

namespace plat {
namespace {

using msg_detail::CompleteSent;
using msg_detail::CurrentQueue;
using msg_detail::CurrentQueueIfAny;
using msg_detail::FindOwnWindow;
using msg_detail::FindWindow;
using msg_detail::MessageList;
using msg_detail::PaintRequest;
using msg_detail::PollSource;
using msg_detail::SentItem;
using msg_detail::ServeAllSent;
using msg_detail::ThreadQueue;
using msg_detail::WindowEntry;

// Longest single wait while a timer is pending, so a clock moved by a test is noticed.
constexpr uint32_t kTimerWaitSlice = 20;

// Stands for a null rectangle, since the core keeps no window size. A request with this area is
// not cleared by validating an ordinary finite rectangle, because Covers compares against
// INT32_MAX edges.
constexpr RECT kWholeArea{0, 0, INT32_MAX, INT32_MAX};

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// handler fully built.
std::atomic<RemoteWindows*> g_remote_windows{nullptr};

// The handler for an id that is no window of this process, or null.
RemoteWindows* RemoteHandlerFor(HWND hwnd) {
  // Windows of this process win over the remote handler, and the two reserved ids never reach it.
  if (hwnd == kNoWindow || hwnd == kThreadMessagesOnly || FindWindow(hwnd)) return nullptr;
  return g_remote_windows.load(std::memory_order_acquire);
}

// Decides which messages a retrieval may answer. The lists use it as a predicate on whole
// messages; paint requests and timers, which have no MSG yet, call Matches with the message number
// they would produce.
struct Filter {
  HWND hwnd;
  UINT min, max;

  bool Matches(HWND target, UINT message) const {
    if (hwnd == kThreadMessagesOnly) {
      if (target != kNoWindow) return false;
    } else if (hwnd != kNoWindow && target != hwnd) {
      return false;
    }
    // Both ends are inclusive: 0x0100 to 0x0102 lets WM_KEYDOWN, WM_KEYUP and WM_CHAR through.
    // Only 0 with 0 means no range.
    return (min == 0 && max == 0) || (message >= min && message <= max);
  }
  bool operator()(const MSG& msg) const { return Matches(msg.hwnd, msg.message); }
};

// The bounding box, which can take in area that neither rectangle holds: {0,0,10,10} and
// {20,20,30,30} give {0,0,30,30}.
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Runs a message sent from another thread, unless its sender gave up waiting first.
void ServeSent(SentItem& item) {
  {
    // The item's state is guarded by the sender's mutex, not the receiver's. The sender's time-out
    // check takes the same lock, so either it abandons the item or the procedure starts, never
    // both.
    std::lock_guard<std::mutex> lock(item.sender->mutex);
    if (item.state == SentItem::State::kAbandoned) return;
    item.state = SentItem::State::kRunning;
  }
  // Completes the item from a destructor, so the sender is answered on each way out, including a
  // procedure that throws and a window that no longer exists. In the latter case handled stays
  // false and the result 0.
  struct Completion {
    SentItem& item;
    bool handled = false;
    LRESULT result = 0;
    ~Completion() { CompleteSent(item, handled, result); }
  } completion{item};
  if (std::shared_ptr<WindowEntry> entry = FindOwnWindow(item.msg.hwnd)) {
    completion.handled = true;  // also when the procedure throws: it did run
    completion.result = entry->proc(item.msg);
  }
}

// One pass over the thread's queue in retrieval order; false when nothing matches.
bool RetrieveOnce(ThreadQueue& queue, std::unique_lock<std::mutex>& lock, const Filter& filter,
                  bool remove, MSG* out) {
  // The queue lock is held on entry and on return, but serving sent messages and polling the
  // source release it in between. Sent messages are served again after the poll because more may
  // have arrived during it.
  ServeAllSent(queue, lock);
  if (queue.posted.TakeFirst(filter, remove, out)) return true;
  PollSource(queue, lock);
  ServeAllSent(queue, lock);
  if (queue.input.TakeFirst(filter, remove, out)) return true;

  // The quit flag ignores the filter but waits for matching posted messages. They are looked for
  // again here because the lock was released after TakeFirst, so another thread may have posted
  // since.
  if (queue.quit && !queue.posted.Contains(filter)) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(queue.quit_code);
    out->time = GetTickCount();
    // A peek without removal leaves the flag set, so the next retrieval can still report WM_QUIT.
    if (remove) queue.quit = false;
    return true;
  }

  for (const PaintRequest& request : queue.paint) {
    if (!filter.Matches(request.hwnd, WM_PAINT)) continue;
    *out = MSG{};
    out->hwnd = request.hwnd;
    out->message = WM_PAINT;
    out->time = GetTickCount();
    return true;  // stays until the window is validated
  }

  const uint32_t now = GetTickCount();
  if (msg_detail::Timer* timer =
          queue.timers.FindDue(now, [&](HWND hwnd) { return filter.Matches(hwnd, WM_TIMER); })) {
    *out = MSG{};
    out->hwnd = timer->hwnd;
    out->message = WM_TIMER;
    out->wParam = timer->id;
    out->time = now;
    // Counted from the retrieval, not from the old due time: a timer of period 100 due at 1000 but
    // retrieved at 1350 is next due at 1450. Without remove it stays due.
    if (remove) timer->due = now + timer->period;
    return true;
  }
  return false;
}

void WaitForWork(ThreadQueue& queue, std::unique_lock<std::mutex>& lock, uint64_t seen) {
  uint32_t timeout = InputSource::kWaitForever;
  if (std::optional<uint32_t> next = queue.timers.TimeToNext(GetTickCount())) {
    // A timer due in 500 ms gives a wait of 20 ms, one due in 5 ms a wait of 5. Waking early is
    // harmless, as GetMessage just makes another pass.
    timeout = std::min(*next, kTimerWaitSlice);
  }
  msg_detail::WaitForWake(queue, lock, seen, timeout);
}

// Checked before any waiting, so that a thread cannot wait for messages of a window that belongs
// to another thread.
bool FilterWindowIsOwn(HWND hwnd) {
  return hwnd == kNoWindow || hwnd == kThreadMessagesOnly || FindOwnWindow(hwnd) != nullptr;
}

// Sends across threads; answers false when the message was not handled (no window, ended
// thread, time-out before the receiver began).
bool SendAcross(const std::shared_ptr<WindowEntry>& entry, MSG msg, UINT flags,
                const uint32_t* timeout_ms, LRESULT* result) {
  // The sender needs a queue of its own: its mutex guards the item's state and its condition
  // variable is what the wait below sleeps on.
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  auto item = std::make_shared<SentItem>();
  item->msg = std::move(msg);
  item->sender = self;
  {
    ThreadQueue& target = *entry->queue;
    std::lock_guard<std::mutex> lock(target.mutex);
    // Checked under the receiver's lock, the one DestroyWindow holds while clearing alive, so
    // nothing is queued for a window already marked dead.
    if (target.ended || !entry->alive) return false;
    target.sent.push_back(item);
    target.WakeLocked();
  }
  // Uses the steady clock rather than GetTickCount, so the limit is real time. With a null
  // timeout_ms the value is not used.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms ? *timeout_ms : 0);
  std::unique_lock<std::mutex> lock(self->mutex);
  while (item->state != SentItem::State::kDone) {
    // Serving our own sent messages here keeps two threads that send to each other from waiting
    // forever. SMTO_BLOCK gives that up.
    if (!(flags & SMTO_BLOCK) && !self->sent.empty()) {
      ServeAllSent(*self, lock);
      continue;
    }
    // Read under the same lock hold as the state check, so a wake between the check and the wait
    // changes the number and ends the wait at once.
    const uint64_t seen = self->wake_seq;
    auto changed = [&] { return self->wake_seq != seen; };
    // The deadline counts only while the item is queued. If the wait runs out after the receiver
    // has begun, the next turn finds the state running and waits without limit. A time-out of 0
    // abandons at once an item not yet begun.
    if (timeout_ms && item->state == SentItem::State::kQueued) {
      if (std::chrono::steady_clock::now() >= deadline) {
        // ServeSent skips an abandoned item when it later reaches it, so the procedure does not
        // run after the caller has given up.
        item->state = SentItem::State::kAbandoned;
        return false;
      }
      self->cv.wait_until(lock, deadline, changed);
    } else {
      self->cv.wait(lock, changed);
    }
  }
  *result = item->result;
  return item->handled;
}

}  // namespace

namespace msg_detail {

void ServeAllSent(ThreadQueue& queue, std::unique_lock<std::mutex>& lock) {
  while (!queue.sent.empty()) {
    // Taken off the queue before the lock is released, so a procedure that itself retrieves or
    // sends messages cannot serve the same item twice. The loop tests the queue afresh each turn
    // because such nested calls may have emptied or refilled it.
    std::shared_ptr<SentItem> item = std::move(queue.sent.front());
    queue.sent.pop_front();
    lock.unlock();
    ServeSent(*item);
    lock.lock();
  }
}

void PollSource(ThreadQueue& queue, std::unique_lock<std::mutex>& lock) {
  InputSource* source = queue.source;
  if (!source) return;
  // Gathered in a local vector because the source is called without the lock; the messages join
  // the input list together, in arrival order, once it is held again.
  std::vector<MSG> arrived;
  lock.unlock();
  // The MSG is reset after each turn so that no field of one input message carries over into the
  // next.
  for (MSG msg; source->PollInput(&msg); msg = MSG{}) {
    if (msg.time == 0) msg.time = GetTickCount();
    arrived.push_back(std::move(msg));
  }
  lock.lock();
  for (MSG& msg : arrived) queue.input.Push(std::move(msg));
}

void WaitForWake(ThreadQueue& queue, std::unique_lock<std::mutex>& lock, uint64_t seen,
                 uint32_t timeout_ms) {
  // With a source attached the waiting is done inside it, so the lock is released by hand to let
  // other threads post meanwhile. The condition variable path releases it by itself.
  if (InputSource* source = queue.source) {
    lock.unlock();
    source->WaitInput(timeout_ms);
    lock.lock();
    return;
  }
  auto changed = [&] { return queue.wake_seq != seen; };
  if (timeout_ms == InputSource::kWaitForever) {
    queue.cv.wait(lock, changed);
  } else {
    queue.cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), changed);
  }
}

// The common path of plain and payload posts. msg is changed only after each check has passed, so
// on failure its payload is still there for PostOwned to hand back to the caller.
bool PostEnvelope(HWND hwnd, ThreadId thread, bool to_thread, MSG& msg) {
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<WindowEntry> window;
  if (to_thread) {
    queue = FindThreadQueue(thread);
  } else if (hwnd == kNoWindow) {
    queue = CurrentQueue();
  } else if ((window = FindWindow(hwnd))) {
    queue = window->queue;
  }
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  // Testing alive under the queue lock pairs with DestroyWindow, which clears it and drops the
  // window's messages in one lock hold. A post therefore lands before the sweep and is dropped, or
  // fails here.
  if (queue->ended || (window && !window->alive) ||
      !queue->posted.HasRoomFor(msg, kPostedMessageLimit, kPostedBytesLimit)) {
    return false;
  }
  msg.hwnd = to_thread ? kNoWindow : hwnd;
  msg.time = GetTickCount();
  queue->posted.Push(std::move(msg));
  queue->WakeLocked();
  return true;
}

}  // namespace msg_detail

HWND CreateWindow(WNDPROC proc) {
  auto entry = std::make_shared<WindowEntry>();
  entry->queue = CurrentQueue();
  entry->proc = proc ? std::move(proc) : WNDPROC(DefWindowProc);
  return msg_detail::RegisterWindow(std::move(entry));
}

bool CreateWindowWithId(HWND hwnd, WNDPROC proc) {
  if (hwnd == kNoWindow || hwnd == kThreadMessagesOnly) return false;
  auto entry = std::make_shared<WindowEntry>();
  entry->queue = CurrentQueue();
  entry->proc = proc ? std::move(proc) : WNDPROC(DefWindowProc);
  return msg_detail::RegisterWindowWithId(std::move(entry), hwnd);
}

bool DestroyWindow(HWND hwnd) {
  std::shared_ptr<WindowEntry> entry = FindOwnWindow(hwnd);
  // The exchange lets just one call through: a procedure that calls DestroyWindow again from its
  // WM_DESTROY gets false instead of recursing.
  if (!entry || entry->destroying.exchange(true)) return false;
  MSG destroy;
  destroy.hwnd = hwnd;
  destroy.message = WM_DESTROY;
  destroy.time = GetTickCount();
  // Runs without the lock and while the window is still alive, so the procedure can still post,
  // send and use its timers. Whatever it queues for this window is swept up below.
  entry->proc(destroy);

  std::deque<MSG> dropped;  // freed after the lock is released
  {
    ThreadQueue& queue = *entry->queue;
    std::lock_guard<std::mutex> lock(queue.mutex);
    entry->alive = false;
    for (MessageList* list : {&queue.posted, &queue.input}) {
      list->MoveAllTo([&](const MSG& m) { return m.hwnd == hwnd; }, dropped);
    }
    std::erase_if(queue.paint, [&](const PaintRequest& r) { return r.hwnd == hwnd; });
    std::erase(queue.modal, hwnd);
    queue.timers.KillAllFor(hwnd);
  }
  msg_detail::UnregisterWindow(hwnd);
  return true;
}

bool IsWindow(HWND hwnd) {
  if (RemoteWindows* remote = RemoteHandlerFor(hwnd)) return remote->IsWindow(hwnd);
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  return entry && entry->alive;
}

// Knows only windows of this process; unlike IsWindow it does not ask the remote handler, so a
// remote id gives 0.
ThreadId GetWindowThreadId(HWND hwnd) {
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  return entry && entry->alive ? entry->queue->thread : 0;
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (RemoteWindows* remote = RemoteHandlerFor(hwnd)) {
    return remote->PostMessage(hwnd, message, wParam, lParam);
  }
  MSG msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg_detail::PostEnvelope(hwnd, 0, false, msg);
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg_detail::PostEnvelope(kNoWindow, thread, true, msg);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           uint32_t timeout_ms, LRESULT* result) {
  LRESULT answer = 0;
  if (RemoteWindows* remote = RemoteHandlerFor(hwnd)) {
    const bool delivered = remote->SendMessage(hwnd, message, wParam, lParam, timeout_ms, &answer);
    if (result) *result = delivered ? answer : 0;
    return delivered ? 1 : 0;
  }
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  bool handled = false;
  if (entry && entry->alive) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    // A window of the calling thread is called directly, past its queue, so neither the flags nor
    // the time-out apply. CurrentQueueIfAny avoids making a queue just for the comparison.
    if (entry->queue.get() == CurrentQueueIfAny()) {
      answer = entry->proc(msg);
      handled = true;
    } else {
      handled = SendAcross(entry, std::move(msg), flags, &timeout_ms, &answer);
    }
  }
  // Written on failure too, as 0, so the caller tells a handled answer of 0 from a failure by the
  // return value alone.
  if (result) *result = answer;
  return handled ? 1 : 0;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (RemoteWindows* remote = RemoteHandlerFor(hwnd)) {
    LRESULT answer = 0;
    return remote->SendMessage(hwnd, message, wParam, lParam, kRemoteSendTimeoutMs, &answer)
               ? answer
               : 0;
  }
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  if (!entry || !entry->alive) return 0;
  MSG msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  // entry shares ownership of the window, so the procedure stays valid while it runs even if it
  // destroys its own window.
  if (entry->queue.get() == CurrentQueueIfAny()) return entry->proc(msg);
  LRESULT answer = 0;
  // The null time-out means waiting until the item is completed, however long the receiver takes
  // to begin.
  SendAcross(entry, std::move(msg), SMTO_NORMAL, nullptr, &answer);
  return answer;
}

// Quitting is a flag, not a queued message, so it works when the posted list is full. A second
// call before retrieval replaces the exit code.
void PostQuitMessage(int exit_code) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue->mutex);
  queue->quit = true;
  queue->quit_code = exit_code;
  queue->WakeLocked();
}

int GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  if (!FilterWindowIsOwn(hwnd)) return -1;
  const Filter filter{hwnd, min, max};
  msg->payload.reset();  // freed before the lock is taken: its destructor may use the core
  std::unique_lock<std::mutex> lock(queue->mutex);
  for (;;) {
    // Must be read before the pass, which releases the lock at times. A post that slips in then
    // makes the numbers differ, so a wait on the condition variable returns at once instead of
    // missing it.
    const uint64_t seen = queue->wake_seq;
    if (RetrieveOnce(*queue, lock, filter, true, msg)) return msg->message == WM_QUIT ? 0 : 1;
    WaitForWork(*queue, lock, seen);
  }
}

// A single pass without waiting, but not free of side effects: even with PM_NOREMOVE it runs the
// procedures of waiting sent messages and pulls input from the source.
bool PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  if (!FilterWindowIsOwn(hwnd)) return false;
  msg->payload.reset();  // freed before the lock is taken: its destructor may use the core
  std::unique_lock<std::mutex> lock(queue->mutex);
  return RetrieveOnce(*queue, lock, Filter{hwnd, min, max}, (flags & PM_REMOVE) != 0, msg);
}

// Reads the queue as it stands and does not poll the source, so input not yet pulled does not
// show. A pending quit counts as QS_POSTMESSAGE.
UINT GetQueueStatus() {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue->mutex);
  UINT status = 0;
  if (!queue->input.empty()) status |= QS_INPUT;
  if (!queue->posted.empty() || queue->quit) status |= QS_POSTMESSAGE;
  if (std::optional<uint32_t> next = queue->timers.TimeToNext(GetTickCount()); next && *next == 0) {
    status |= QS_TIMER;
  }
  if (!queue->paint.empty()) status |= QS_PAINT;
  if (!queue->sent.empty()) status |= QS_SENDMESSAGE;
  return status;
}

namespace {

// The serial of the window's paint request, none when it is valid.
std::optional<uint64_t> PaintSerial(ThreadQueue& queue, HWND hwnd) {
  std::lock_guard<std::mutex> lock(queue.mutex);
  for (const PaintRequest& r : queue.paint) {
    if (r.hwnd == hwnd) return r.serial;
  }
  return std::nullopt;
}

}  // namespace

LRESULT DispatchMessage(MSG& msg) {
  if (msg.message == WM_TIMER) {
    TIMERPROC proc;
    if (ThreadQueue* queue = CurrentQueueIfAny()) {
      std::lock_guard<std::mutex> lock(queue->mutex);
      if (const msg_detail::Timer* timer = queue->timers.Find(msg.hwnd, msg.wParam)) {
        // The callback is copied under the lock and called after it is released, so it may restart
        // or kill its own timer. If the timer was killed after retrieval, proc stays empty and the
        // message goes to the window procedure.
        proc = timer->proc;
      }
    }
    if (proc) {
      proc(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
      return 0;
    }
  }
  std::shared_ptr<WindowEntry> entry = FindOwnWindow(msg.hwnd);
  if (!entry) return 0;
  if (msg.message != WM_PAINT) return entry->proc(msg);
  // A procedure that leaves the window invalid gets no second WM_PAINT for the same area; an
  // invalidation made meanwhile (another thread's) keeps its request.
  const std::optional<uint64_t> serial = PaintSerial(*entry->queue, msg.hwnd);
  const LRESULT result = entry->proc(msg);
  ThreadQueue& queue = *entry->queue;
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Removes only the request seen before the call. If its serial was 7 and an InvalidateRect
  // during the procedure made it 8, nothing matches and another WM_PAINT follows.
  std::erase_if(queue.paint, [&](const PaintRequest& r) {
    return r.hwnd == msg.hwnd && serial && r.serial == *serial;
  });
  return result;
}

LRESULT DefWindowProc(MSG& msg) {
  switch (msg.message) {
    case WM_CLOSE:
      DestroyWindow(msg.hwnd);
      return 0;
    case WM_PAINT:
      ValidateRect(msg.hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapse_ms, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  // A window timer needs a nonzero id because 0 is the failure answer.
  if (hwnd != kNoWindow && (id == 0 || !FindOwnWindow(hwnd))) return 0;
  std::lock_guard<std::mutex> lock(queue->mutex);
  // A thread timer keeps the given id only when that timer already runs, which restarts it.
  // Otherwise the id is replaced by a new one, so the caller has to keep the returned value for
  // KillTimer.
  if (hwnd == kNoWindow && (id == 0 || !queue->timers.Contains(kNoWindow, id))) {
    id = queue->timers.NewThreadTimerId();
  }
  queue->timers.Set(hwnd, id, elapse_ms, GetTickCount(), std::move(proc));
  queue->WakeLocked();  // a waiting loop recomputes its time-out
  return id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  // A thread without a queue has no timers, so none is created just to answer false.
  ThreadQueue* queue = CurrentQueueIfAny();
  if (!queue) return false;
  std::lock_guard<std::mutex> lock(queue->mutex);
  return queue->timers.Kill(hwnd, id);
}

bool InvalidateRect(HWND hwnd, const RECT* rect) {
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  if (!entry) return false;
  const RECT area = rect ? *rect : kWholeArea;
  ThreadQueue& queue = *entry->queue;
  std::lock_guard<std::mutex> lock(queue.mutex);
  if (!entry->alive) return false;
  auto it = std::find_if(queue.paint.begin(), queue.paint.end(),
                         [&](const PaintRequest& r) { return r.hwnd == hwnd; });
  // Each window has at most one request. A repeated invalidation widens it in place, keeping its
  // position in the paint order, and takes a new serial even if the area does not grow, which is
  // how DispatchMessage notices it.
  if (it == queue.paint.end()) {
    queue.paint.push_back(PaintRequest{hwnd, area, ++queue.paint_serial});
  } else {
    it->area = Union(it->area, area);
    it->serial = ++queue.paint_serial;
  }
  queue.WakeLocked();
  return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  if (!entry) return false;
  ThreadQueue& queue = *entry->queue;
  std::lock_guard<std::mutex> lock(queue.mutex);
  if (!entry->alive) return false;
  // All or nothing: validating {0,0,10,10} against an area of {0,0,30,30} leaves the whole area
  // invalid, as the request is not shrunk.
  std::erase_if(queue.paint, [&](const PaintRequest& r) {
    return r.hwnd == hwnd && (!rect || Covers(*rect, r.area));
  });
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect) {
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  if (!entry) return false;
  ThreadQueue& queue = *entry->queue;
  std::lock_guard<std::mutex> lock(queue.mutex);
  for (const PaintRequest& r : queue.paint) {
    if (r.hwnd != hwnd) continue;
    // After an invalidation with a null rectangle this is kWholeArea, not the window's real size.
    // When the window is valid, *rect is left untouched.
    if (rect) *rect = r.area;
    return true;
  }
  return false;
}

void SetRemoteWindows(RemoteWindows* handler) {
  g_remote_windows.store(handler, std::memory_order_release);
}

void SetThreadInputSource(InputSource* source) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue->mutex);
  queue->source = source;
  if (source) queue->WakeLocked();
}

}  // namespace plat
