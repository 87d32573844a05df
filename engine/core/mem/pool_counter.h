// A process-wide byte total that each thread counts in a slot of its own, so that counting is
// a plain store (no locked instruction on the allocation path); reading sums the slots of the
// live threads and what ended threads left behind. Reads taken while other threads count are
// a moment's snapshot.
#pragma once

#include <cstdint>

class CPoolCounter {
 public:
  // Each counter names one of the kCounters slots every thread keeps.
  static constexpr int kCounters = 2;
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
  const int index_;
};
