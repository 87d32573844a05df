/*
 * Formats a report into a stack buffer and hands it to the installed sink, or to standard error
 * without one. The sink is copied as a shared pointer under the lock and called outside it, so it
 * may itself log or install another sink.
 */
#include "platform/log/platform_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace plat {
namespace {

constexpr size_t kLineMax = 1024;

struct SinkSlot {
  std::mutex lock;
  std::shared_ptr<const PlatformLogSink> sink;
};

SinkSlot& Slot() {
  static SinkSlot* slot = new SinkSlot;  // never destroyed: threads may log during exit
  return *slot;
}

}  // namespace

void SetPlatformLogSink(PlatformLogSink sink) {
  auto held = sink ? std::make_shared<const PlatformLogSink>(std::move(sink)) : nullptr;
  SinkSlot& slot = Slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.sink = std::move(held);
}

void PlatformLog(const char* format, ...) {
  char line[kLineMax];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the uncut length: a 2000-byte report gives n = 2000, but only 1023 bytes are
  // in line.
  const std::string_view text(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
  std::shared_ptr<const PlatformLogSink> sink;
  {
    SinkSlot& slot = Slot();
    const std::lock_guard<std::mutex> guard(slot.lock);
    sink = slot.sink;
  }
  if (sink) {
    (*sink)(text);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
}

}  // namespace plat
