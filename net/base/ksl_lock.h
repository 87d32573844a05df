// Lock and counter guards shared by the network library and the rules.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// A re-entrant lock (the same thread may enter it again, as a critical section allows).
class CKslLock {
 public:
  CKslLock() = default;
  CKslLock(const CKslLock&) = delete;
  CKslLock& operator=(const CKslLock&) = delete;

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  bool TryLock() { return mutex_.try_lock(); }

  // BasicLockable, for std::lock_guard / std::unique_lock.
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  bool try_lock() { return TryLock(); }

 private:
  std::recursive_mutex mutex_;
};

// Leaves the lock when it goes out of scope. The plain form enters it; the adopt form takes
// a lock its creator has already entered.
class CKslAutoLock {
 public:
  explicit CKslAutoLock(CKslLock& lock) : lock_(&lock) { lock_->Lock(); }
  CKslAutoLock(CKslLock& lock, std::adopt_lock_t) : lock_(&lock) {}
  ~CKslAutoLock() { lock_->Unlock(); }
  CKslAutoLock(const CKslAutoLock&) = delete;
  CKslAutoLock& operator=(const CKslAutoLock&) = delete;

 private:
  CKslLock* lock_;
};

using KslCounter = std::atomic<int32_t>;

// Decrements the counter when it goes out of scope. The plain form increments it; the adopt
// form takes a counter its creator has already incremented.
class CKslAutoCount {
 public:
  explicit CKslAutoCount(KslCounter& counter) : counter_(&counter) { counter_->fetch_add(1); }
  CKslAutoCount(KslCounter& counter, std::adopt_lock_t) : counter_(&counter) {}
  ~CKslAutoCount() { counter_->fetch_sub(1); }
  CKslAutoCount(const CKslAutoCount&) = delete;
  CKslAutoCount& operator=(const CKslAutoCount&) = delete;

 private:
  KslCounter* counter_;
};
