// test-label: threads
// Naming the calling thread, and the tests' census of the project's threads and of the open
// descriptors.
#include "platform/process/thread_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/support/process_census.h"
#include "platform/tests/support/wait_until.h"

namespace plat {
namespace {

std::string NameOf(pthread_t thread) {
  char name[64] = {};
  pthread_getname_np(thread, name, sizeof name);
  return name;
}

TEST(ThreadName, TheCallingThreadTakesAtMostFifteenBytes) {
  struct Case {
    const char* given;
    const char* kept;
  };
  const std::string own = NameOf(pthread_self());
  const Case cases[] = {
      {"vemo-notify", "vemo-notify"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"a-name-longer-than-fifteen", "a-name-longer-t"},
  };
  for (const Case& c : cases) {
    std::string seen;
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

// Threads that name themselves and wait until released.
class NamedThreads {
 public:
  explicit NamedThreads(const std::vector<std::string>& names) {
    const std::shared_future<void> go = release_.get_future().share();
    for (const std::string& name : names) {
      std::promise<void> named;
      ready_.push_back(named.get_future());
      threads_.emplace_back([name, go, named = std::move(named)]() mutable {
        SetCurrentThreadName(name.c_str());
        named.set_value();
        go.wait();
      });
    }
    for (std::future<void>& ready : ready_) ready.wait();
  }
  ~NamedThreads() { Join(); }

  void Join() {
    if (threads_.empty()) return;
    release_.set_value();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  std::promise<void> release_;
  std::vector<std::future<void>> ready_;
  std::vector<std::thread> threads_;
};

TEST(ThreadName, TheProjectsThreadsAreListedByNameUntilTheyEnd) {
  const std::vector<std::string> before = testsupport::ProjectThreadNames();
  NamedThreads threads({"vemo-census", "vemo-census", "other-thread", "xvemo-prefix"});
  std::vector<std::string> expected = before;
  // Two threads of one name are two entries; names of other prefixes are not the project's.
  expected.insert(expected.end(), {"vemo-census", "vemo-census"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(testsupport::ProjectThreadNames(), expected);
  threads.Join();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ProjectThreadNames() == before; },
                                     std::chrono::seconds(10)));
}

TEST(ThreadName, OpenDescriptorsFollowOpenAndClose) {
  const std::vector<int> before = testsupport::OpenDescriptors();
  EXPECT_EQ(testsupport::OpenDescriptors(), before) << "the census holds nothing open";
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<int> expected = before;
  expected.insert(std::upper_bound(expected.begin(), expected.end(), fd), fd);
  EXPECT_EQ(testsupport::OpenDescriptors(), expected);
  close(fd);
  EXPECT_EQ(testsupport::OpenDescriptors(), before);
}

}  // namespace
}  // namespace plat
