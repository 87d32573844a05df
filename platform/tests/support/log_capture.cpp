/*
 * Installs a log sink that appends lines to a store, which readers copy under the same lock.
 */
#include "platform/tests/support/log_capture.h"

#include "platform/log/platform_log.h"
#include "platform/tests/support/wait_until.h"

namespace testsupport {

LogCapture::LogCapture() {
  // The sink holds its own share of the store, so a call still running when the capture is
  // destroyed writes into live memory.
  plat::SetPlatformLogSink([store = store_](std::string_view line) {
    const std::lock_guard<std::mutex> guard(store->lock);
    store->lines.emplace_back(line);
  });
}

LogCapture::~LogCapture() { plat::SetPlatformLogSink(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
  const std::lock_guard<std::mutex> guard(store_->lock);
  return store_->lines;
}

bool LogCapture::WaitFor(std::string_view text, std::chrono::milliseconds timeout) const {
  return WaitUntil(
      [&] {
        // Lines() gives a copy, so the search runs without the lock.
        for (const std::string& line : Lines()) {
          if (line.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

void LogCapture::Clear() {
  const std::lock_guard<std::mutex> guard(store_->lock);
  store_->lines.clear();
}

}  // namespace testsupport
