// test-label: threads
// Naming the calling thread.
#include "platform/process/thread_name.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace plat {
namespace {

std::string NameOf(pthread_t thread) {
  // pthread_getname_np needs room for at least 16 bytes, the longest thread name with its
  // terminator.
  char name[64] = {};
  pthread_getname_np(thread, name, sizeof name);
  return name;
}

TEST(ThreadName, TheCallingThreadTakesAtMostFifteenBytes) {
  struct Case {
    const char* given;
    const char* kept;
  };
  // Kept for the last check, that renaming other threads left this one alone.
  const std::string own = NameOf(pthread_self());
  const Case cases[] = {
      {"vemo-notify", "vemo-notify"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"a-name-longer-than-fifteen", "a-name-longer-t"},
  };
  for (const Case& c : cases) {
    std::string seen;
    // A thread per case keeps the renaming away from the test's own thread, and join ends it
    // before seen is read.
    std::thread([&] {
      SetCurrentThreadName(c.given);
      seen = NameOf(pthread_self());
    }).join();
    EXPECT_EQ(seen, c.kept) << c.given;
  }
  // A null name changes nothing; only the caller was ever renamed.
  std::string before, after;
  std::thread([&] {
    before = NameOf(pthread_self());
    SetCurrentThreadName(nullptr);
    after = NameOf(pthread_self());
  }).join();
  EXPECT_EQ(after, before);
  EXPECT_EQ(NameOf(pthread_self()), own);
}

}  // namespace
}  // namespace plat
