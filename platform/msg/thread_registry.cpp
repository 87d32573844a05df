// The tables of thread queues and windows, and the end of a thread's queue.
#include <unordered_map>

#include "platform/msg/message_core.h"
#include "platform/msg/thread_queue.h"

namespace plat {
namespace msg_detail {
namespace {

// One mutex guards both maps. Lookups hand out shared pointers, so a queue or window entry found
// here stays valid after the lock is released, even if it is erased meanwhile.
struct Registry {
  std::mutex mutex;
  std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>> threads;
  std::unordered_map<HWND, std::shared_ptr<WindowEntry>> windows;
  HWND last_hwnd = 0x00010000;
};

// Never destroyed, so threads ending during process exit still find it.
Registry& Reg() {
  static Registry* registry = new Registry;
  return *registry;
}

std::atomic<ThreadId> g_last_thread_id{0};

// The thread's queue ends with the thread: its windows go away, waiting senders get 0 and
// queued payloads are freed.
void EndQueue(const std::shared_ptr<ThreadQueue>& queue) {
  {
    // Unregistering comes first, so new lookups miss this thread. The registry lock is released
    // before the queue's mutex is taken.
    Registry& reg = Reg();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.threads.erase(queue->thread);
    std::erase_if(reg.windows, [&](const auto& item) {
      if (item.second->queue != queue) return false;
      item.second->alive = false;
      return true;
    });
  }
  // Declared outside the locked block so that payloads are freed after the mutex is released.
  // Their destructors may call back into the message core.
  std::deque<MSG> posted, input;
  std::deque<std::shared_ptr<SentItem>> sent;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    // Tells those who found the queue before it was unregistered that it is finished.
    queue->ended = true;
    posted = queue->posted.TakeAll();
    input = queue->input.TakeAll();
    sent.swap(queue->sent);
    queue->timers.Clear();
    queue->paint.clear();
    queue->source = nullptr;
  }
  // Takes each sender's mutex, so it runs with this queue's own mutex released and never holds two
  // queue mutexes at once.
  for (const auto& item : sent) CompleteSent(*item, false, 0);
}

struct ThreadState {
  ThreadId id = 0;
  std::shared_ptr<ThreadQueue> queue;
  // Runs as the thread exits. A thread that only asked for its id has no queue to end.
  ~ThreadState() {
    if (queue) EndQueue(queue);
  }
};

thread_local ThreadState t_state;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_state.queue) {
    auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    Registry& reg = Reg();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.threads[queue->thread] = queue;
    t_state.queue = std::move(queue);
  }
  return t_state.queue;
}

// The pointer is not owning and is null until CurrentQueue has run on this thread.
ThreadQueue* CurrentQueueIfAny() { return t_state.queue.get(); }

std::shared_ptr<ThreadQueue> FindThreadQueue(ThreadId thread) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.threads.find(thread);
  return it == reg.threads.end() ? nullptr : it->second;
}

HWND RegisterWindow(std::shared_ptr<WindowEntry> entry) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  HWND hwnd = reg.last_hwnd;
  // Ids go up in steps of 2, the first being 0x00010002. The loop skips the two reserved values
  // and ids still in use, including those chosen by RegisterWindowWithId.
  do {
    hwnd += 2;
  } while (hwnd == kNoWindow || hwnd == kThreadMessagesOnly || reg.windows.count(hwnd));
  reg.last_hwnd = hwnd;
  entry->hwnd = hwnd;
  reg.windows[hwnd] = std::move(entry);
  return hwnd;
}

bool RegisterWindowWithId(std::shared_ptr<WindowEntry> entry, HWND hwnd) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (reg.windows.count(hwnd)) return false;
  entry->hwnd = hwnd;
  reg.windows[hwnd] = std::move(entry);
  return true;
}

void UnregisterWindow(HWND hwnd) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.windows.erase(hwnd);
}

std::shared_ptr<WindowEntry> FindWindow(HWND hwnd) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.windows.find(hwnd);
  return it == reg.windows.end() ? nullptr : it->second;
}

std::shared_ptr<WindowEntry> FindOwnWindow(HWND hwnd) {
  std::shared_ptr<WindowEntry> entry = FindWindow(hwnd);
  if (!entry || !entry->alive || entry->queue.get() != CurrentQueueIfAny()) return nullptr;
  return entry;
}

void CompleteSent(SentItem& item, bool handled, LRESULT result) {
  std::lock_guard<std::mutex> lock(item.sender->mutex);
  // Checked under the sender's mutex, so giving up and completing cannot both take effect. The
  // state is set before the wake, so the woken sender sees a finished item.
  if (item.state == SentItem::State::kAbandoned) return;
  item.handled = handled;
  item.result = result;
  item.state = SentItem::State::kDone;
  item.sender->WakeLocked();
}

}  // namespace msg_detail

ThreadId GetCurrentThreadId() {
  using msg_detail::t_state;
  // The increment comes before the value is used, so 0 can mean that no id is assigned yet.
  if (t_state.id == 0) t_state.id = ++msg_detail::g_last_thread_id;
  return t_state.id;
}

}  // namespace plat
