// test-label: threads
// The frame lock seen from other threads, and the core's one-thread rule.
#include <atomic>
#include <future>
#include <thread>

#include "engine/tests/support/gamecore_test_support.h"

namespace {

constexpr auto kBound = std::chrono::seconds(5);  // only a broken core waits this long

// Whether another thread can take the frame lock now (within the bound).
bool OtherThreadCanLock(GameCore& core, std::thread* locker) {
  // Shared with the thread, since after a timeout this function returns while the thread still has
  // to fulfil the promise.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> locked = done->get_future();
  *locker = std::thread([&core, done] {
    core.Lock();
    core.Unlock();
    done->set_value();
  });
  return locked.wait_for(kBound) == std::future_status::ready;
}

TEST_F(GameCoreTest, TheFailureReportIsMadeWithTheFrameLockReleased) {
  std::thread locker;
  bool free_during_report = false;
  core_->SetErrorReportHook(
      [&](const std::string&) { free_during_report = OtherThreadCanLock(*core_, &locker); });
  // The last argument makes the module guarded, so its exception ends in the report hook instead
  // of leaving Run.
  TestModule* bad = Add(1001, "M", 1, 1);
  bad->throw_on_update = true;
  Frames(3);
  ASSERT_TRUE(locker.joinable()) << "reported";
  locker.join();
  EXPECT_TRUE(free_during_report);
}

TEST_F(GameCoreTest, AnEscapingFaultReleasesTheFrameLock) {
  TestModule* bad = Add(1001, "M");
  bad->throw_on_update = true;
  // Past the default interval of 10, so the module's turn is due in this Run.
  clock_.Advance(15);
  EXPECT_THROW(core_->Run(), std::runtime_error);
  std::thread locker;
  EXPECT_TRUE(OtherThreadCanLock(*core_, &locker));
  locker.join();
}

TEST_F(GameCoreTest, AFrameWaitsWhileAnotherThreadHoldsTheLock) {
  std::atomic<bool> released{false};
  TestModule* m = Add(1001, "M");
  m->on_update = [&](TestModule&) {
    EXPECT_TRUE(released.load()) << "ran inside the other's lock";
  };
  std::promise<void> holding;
  std::thread holder([&] {
    GameCore::FrameLock lock(*core_);
    holding.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Set before the FrameLock goes out of scope, so whoever gets the lock next sees true.
    released = true;
  });
  // Run must not start until the holder has the lock, or the frame could get in first.
  holding.get_future().wait();
  clock_.Advance(15);
  core_->Run();
  holder.join();
  EXPECT_EQ(m->updates.size(), 1u);
}

TEST_F(GameCoreTest, TheLockIsReentrantForItsThread) {
  core_->Lock();
  {
    GameCore::FrameLock again(*core_);
    // With Run the lock is three levels deep. The other thread can take it below only if every
    // level was given back.
    Frames(3);  // Run takes it once more
  }
  core_->Unlock();
  std::thread locker;
  EXPECT_TRUE(OtherThreadCanLock(*core_, &locker));
  locker.join();
}

#ifndef NDEBUG
TEST_F(GameCoreTest, OtherThreadsMayNotUseTheCoreDirectly) {
  // The "threadsafe" style runs the test binary afresh for the child process, which suits
  // statements that start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([this] { core_->PostMessage(1001, 1, 0, 0); }).join(), "one thread");
  EXPECT_DEATH(std::thread([this] { core_->Run(); }).join(), "one thread");
}
#endif

}  // namespace
