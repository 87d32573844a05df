// A process-wide byte total that each thread counts in a slot of its own, so that counting is
// a plain store (no locked instruction on the allocation path); reading sums the slots of the
// live threads and what ended threads left behind. Reads taken while other threads count are
// a moment's snapshot.
#pragma once

#include <atomic>
#include <cstdint>

namespace pool_counter_internal {

inline constexpr int kCounters = 2;

// One thread's counts: written by that thread only, read by any reader.
struct ThreadCounts {
  std::atomic<int64_t> value[kCounters] = {};
};

// The calling thread's counts; null until it first counts, and again once it is ending.
extern thread_local constinit ThreadCounts* t_counts;

}  // namespace pool_counter_internal

class CPoolCounter {
 public:
  // Each counter names one of the kCounters slots every thread keeps.
  static constexpr int kCounters = pool_counter_internal::kCounters;
  explicit constexpr CPoolCounter(int index) : index_(index) {}
  CPoolCounter(const CPoolCounter&) = delete;
  CPoolCounter& operator=(const CPoolCounter&) = delete;

  void Add(int64_t n);
  int64_t Read() const;

  CPoolCounter& operator+=(int64_t n) {
    Add(n);
    return *this;
  }
  CPoolCounter& operator-=(int64_t n) {
    Add(-n);
    return *this;
  }
  operator int64_t() const { return Read(); }

 private:
  // The first count of a thread registers its slot; counts during its exit go to the totals
  // of ended threads.
  void AddSlow(int64_t n);

  const int index_;
};

inline void CPoolCounter::Add(int64_t n) {
  pool_counter_internal::ThreadCounts* counts = pool_counter_internal::t_counts;
  if (counts == nullptr) {
    AddSlow(n);
    return;
  }
  std::atomic<int64_t>& v = counts->value[index_];
  v.store(v.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
