/*
 * Moves a fake clock along with real time on a thread of its own, and lets a static call push it
 * further ahead. The constructor makes the object known through a global pointer before the thread
 * starts; the destructor clears that pointer first, then stops and joins the thread.
 */
#include "tools/frame_probe/probe_clock.h"

#include <cstdlib>

#include "platform/time/chrono.h"

namespace {

std::atomic<CProbeClock*> g_clock{nullptr};
constexpr std::chrono::milliseconds kFollowStep{2};

}  // namespace

CProbeClock::CProbeClock() : startLocal_(plat::GetLocalTime()), fake_(plat::GetTickCount()) {
  fake_.SetLocalTime(startLocal_);
  g_clock.store(this);
  follower_ = std::thread([this] { Follow(); });
}

CProbeClock::~CProbeClock() {
  g_clock.store(nullptr);
  stop_ = true;
  follower_.join();
}

std::unique_ptr<CProbeClock> CProbeClock::FromEnvironment() {
  const char* fake = std::getenv("VEMO_PROBE_FAKE_CLOCK");
  if (fake == nullptr || *fake == 0) return nullptr;
  return std::make_unique<CProbeClock>();
}

bool CProbeClock::Skip(uint32_t ms) {
  CProbeClock* clock = g_clock.load();
  if (clock == nullptr) return false;
  clock->fake_.Advance(ms);
  return true;
}

void CProbeClock::Follow() {
  // Whole milliseconds of real time are added as they pass; the rest waits for the next step.
  auto last = std::chrono::steady_clock::now();
  while (!stop_) {
    std::this_thread::sleep_for(kFollowStep);
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
    if (ms.count() <= 0) continue;
    fake_.Advance(static_cast<uint32_t>(ms.count()));
    // Moving on by the counted milliseconds, not to now, keeps the fraction: after 2.6 ms the
    // clock gains 2 and 0.6 stays for the next round.
    last += ms;
  }
}
