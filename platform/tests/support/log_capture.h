// Collects the lines of the platform log (platform/log/) while it lives; a line logged by
// another thread as it ends is kept safely and dropped.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/chrono.h"

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Whether a line holding text came, waiting up to timeout for it.
  [[nodiscard]] bool WaitFor(std::string_view text,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  void Clear();

 private:
  struct Store {
    std::mutex lock;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

}  // namespace testsupport
