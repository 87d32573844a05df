// Internal state of the message core: one queue per thread, the window table and the
// messages sent across threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/msg/input_source.h"
#include "platform/msg/message.h"
#include "platform/msg/message_list.h"
#include "platform/msg/timer_list.h"

namespace plat::msg_detail {

class ThreadQueue;

// A message sent to a window of another thread. Its state and result are guarded by the
// sender's queue mutex; the sender waits on its own queue's condition.
struct SentItem {
  enum class State { kQueued, kRunning, kDone, kAbandoned };
  MSG msg;
  std::shared_ptr<ThreadQueue> sender;
  State state = State::kQueued;
  bool handled = false;  // a window procedure ran it
  LRESULT result = 0;
};

struct PaintRequest {
  HWND hwnd = kNoWindow;
  RECT area;
  uint64_t serial = 0;  // changes with every invalidation
};

class ThreadQueue {
 public:
  explicit ThreadQueue(ThreadId id) : thread(id) {}

  // Wakes the thread's wait; called with mutex held.
  void WakeLocked() {
    ++wake_seq;
    cv.notify_all();
    if (source) source->Wake();
  }

  const ThreadId thread;
  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by mutex:
  bool ended = false;
  uint64_t wake_seq = 0;
  std::deque<std::shared_ptr<SentItem>> sent;
  MessageList posted;  // within kPostedMessageLimit and kPostedBytesLimit
  MessageList input;
  bool quit = false;
  int quit_code = 0;
  std::vector<PaintRequest> paint;
  uint64_t paint_serial = 0;  // the last invalidation's
  TimerList timers;
  InputSource* source = nullptr;
  std::vector<HWND> modal;  // windows the restricted pump hands their input
};

struct WindowEntry {
  HWND hwnd = kNoWindow;
  std::shared_ptr<ThreadQueue> queue;
  WNDPROC proc;
  std::atomic<bool> alive{true};  // cleared under the queue mutex
  std::atomic<bool> destroying{false};
};

// The calling thread's queue, made and registered on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue if it has one.
ThreadQueue* CurrentQueueIfAny();
std::shared_ptr<ThreadQueue> FindThreadQueue(ThreadId thread);

HWND RegisterWindow(std::shared_ptr<WindowEntry> entry);
// False when the id is taken.
bool RegisterWindowWithId(std::shared_ptr<WindowEntry> entry, HWND hwnd);
void UnregisterWindow(HWND hwnd);
std::shared_ptr<WindowEntry> FindWindow(HWND hwnd);
// The live window owned by the calling thread, or null.
std::shared_ptr<WindowEntry> FindOwnWindow(HWND hwnd);

// Marks an item done with its result and wakes its sender (unless it was abandoned).
void CompleteSent(SentItem& item, bool handled, LRESULT result);

// The calling thread's queue, entered and left locked: serves every message sent to the
// thread; moves what the input source has into the input list; waits until the queue is
// woken after wake_seq `seen`, or the source may have input, for at most timeout_ms
// (InputSource::kWaitForever: no bound).
void ServeAllSent(ThreadQueue& queue, std::unique_lock<std::mutex>& lock);
void PollSource(ThreadQueue& queue, std::unique_lock<std::mutex>& lock);
void WaitForWake(ThreadQueue& queue, std::unique_lock<std::mutex>& lock, uint64_t seen,
                 uint32_t timeout_ms);

}  // namespace plat::msg_detail
