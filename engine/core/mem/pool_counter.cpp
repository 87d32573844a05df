#include "engine/core/mem/pool_counter.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// One thread's counts: written by that thread only, read by any reader.
struct ThreadCounts {
  std::atomic<int64_t> value[CPoolCounter::kCounters] = {};
};

struct Registry {
  std::mutex mutex;
  std::vector<ThreadCounts*> live;
  int64_t retired[CPoolCounter::kCounters] = {};  // counts of threads that ended
};

// Never destroyed: threads may still count while the process winds down.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Registers the thread's counts on first use; at thread exit folds them into the retired
// totals.
struct ThreadSlot {
  ThreadCounts counts;
  ThreadSlot() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.live.push_back(&counts);
  }
  ~ThreadSlot();
};

thread_local ThreadCounts* t_counts = nullptr;  // constant-initialised: no guard on access
thread_local bool t_ended = false;

ThreadSlot::~ThreadSlot() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (int i = 0; i < CPoolCounter::kCounters; ++i) {
    r.retired[i] += counts.value[i].load(std::memory_order_relaxed);
  }
  std::erase(r.live, &counts);
  t_counts = nullptr;
  t_ended = true;
}

ThreadCounts* SlowCounts() {
  if (t_ended) return nullptr;  // counting during thread exit goes to the retired totals
  thread_local ThreadSlot slot;
  t_counts = &slot.counts;
  return t_counts;
}

}  // namespace

void CPoolCounter::Add(int64_t n) {
  ThreadCounts* counts = t_counts != nullptr ? t_counts : SlowCounts();
  if (counts == nullptr) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.retired[index_] += n;
    return;
  }
  std::atomic<int64_t>& v = counts->value[index_];
  v.store(v.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

int64_t CPoolCounter::Read() const {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  int64_t sum = r.retired[index_];
  for (const ThreadCounts* counts : r.live)
    sum += counts->value[index_].load(std::memory_order_relaxed);
  return sum;
}
