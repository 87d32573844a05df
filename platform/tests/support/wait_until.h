// Waiting in tests for what other threads or processes bring about, or what the calling
// thread's own windows do once their messages are dispatched.
#pragma once

#include <functional>

#include "platform/time/chrono.h"

namespace testsupport {

// Checks the condition every millisecond until it holds or the time-out has passed; answers
// whether it held. Use it inside ASSERT_TRUE / EXPECT_TRUE.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout);

// Dispatches the calling thread's window messages until the condition holds or the time-out
// (ten seconds of real time unless given) has passed; answers whether it held.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testsupport
