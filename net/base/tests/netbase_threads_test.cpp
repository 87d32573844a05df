// test-label: threads
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "net/base/ksl_lock.h"
#include "net/base/ksl_log.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

// Four threads write 200 lines each, padded with 300 copies of their own letter. Lines mixed
// together break the parse or the tail check, and a lost line leaves fewer than 800 distinct
// thread and line pairs.
TEST(KslLogThreads, LinesFromManyThreadsStayWhole) {
  testsupport::TempProgramDir dir;
  plat::FakeClock clock;
  clock.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string filler(300, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) KslLogPrintf("%d-%d %s", t, i, filler.c_str());
    });
  }
  for (auto& th : threads) th.join();
  KslLogShutdown();

  std::istringstream in(dir.Read("Game20140509.log"));
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    // getline removes only the newline, so a whole line still ends in the carriage return.
    ASSERT_EQ(line.back(), '\r');
    int t = 0, i = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "2014/05/09  08:07:06  %d-%d", &t, &i), 2) << line;
    // The last 301 characters are the 300 filler letters and the carriage return.
    EXPECT_EQ(line.substr(line.size() - 301), std::string(300, static_cast<char>('a' + t)) + "\r");
    seen.insert(std::to_string(t) + "-" + std::to_string(i));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}

TEST(KslLockThreads, AutoLockSerialisesAndReenters) {
  CKslLock lock;
  int shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        CKslAutoLock outer(lock);
        CKslAutoLock inner(lock);  // the owner may enter again
        // A plain int, protected by the lock alone: increments that overlapped could be lost and
        // leave the sum below 40000.
        ++shared;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared, 40000);

  lock.Lock();
  { CKslAutoLock adopted(lock, std::adopt_lock); }
  // Adopting takes over the entry made above without adding one, so the lock is free after the
  // scope. Only another thread can show that, since the owner could enter again anyway.
  std::thread other([&] {
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
  });
  other.join();
}

TEST(KslLockThreads, AutoCountDecrementsOnScopeExit) {
  KslCounter in_flight{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        CKslAutoCount count(in_flight);
        // The thread's own count is included, so the value is at least 1 here whatever the others
        // do.
        EXPECT_GT(in_flight.load(), 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(in_flight.load(), 0);

  // The adopting guard only subtracts: 1 added by hand goes back to 0.
  in_flight.fetch_add(1);
  { CKslAutoCount adopted(in_flight, std::adopt_lock); }
  EXPECT_EQ(in_flight.load(), 0);
}

}  // namespace
