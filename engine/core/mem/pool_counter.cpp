#include "engine/core/mem/pool_counter.h"

#include <mutex>
#include <vector>

namespace pool_counter_internal {
thread_local constinit ThreadCounts* t_counts = nullptr;
}  // namespace pool_counter_internal

namespace {

using pool_counter_internal::t_counts;
using pool_counter_internal::ThreadCounts;

struct Registry {
  std::mutex mutex;
  std::vector<ThreadCounts*> live;
  int64_t ended[CPoolCounter::kCounters] = {};  // counts of threads that ended
};

// Never destroyed: threads may still count while the process winds down.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Registers the thread's counts; at thread exit folds them into the totals of ended threads.
struct ThreadSlot {
  ThreadCounts counts;
  ThreadSlot() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.live.push_back(&counts);
  }
  ~ThreadSlot();
};

thread_local bool t_ended = false;

}  // namespace

ThreadSlot::~ThreadSlot() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (int i = 0; i < CPoolCounter::kCounters; ++i) {
    r.ended[i] += counts.value[i].load(std::memory_order_relaxed);
  }
  std::erase(r.live, &counts);
  t_counts = nullptr;
  t_ended = true;
}

void CPoolCounter::AddSlow(int64_t n) {
  if (!t_ended) {
    thread_local ThreadSlot slot;
    if (!t_ended) {
      t_counts = &slot.counts;
      Add(n);
      return;
    }
  }
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.ended[index_] += n;
}

int64_t CPoolCounter::Read() const {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  int64_t sum = r.ended[index_];
  for (const ThreadCounts* counts : r.live) {
    sum += counts->value[index_].load(std::memory_order_relaxed);
  }
  return sum;
}
