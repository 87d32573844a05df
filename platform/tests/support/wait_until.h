// Waiting in tests for what other threads or processes bring about.
#pragma once

#include <functional>

#include "platform/time/chrono.h"

namespace testsupport {

// Checks the condition every millisecond until it holds or the time-out has passed; answers
// whether it held. Use it inside ASSERT_TRUE / EXPECT_TRUE.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout);

}  // namespace testsupport
