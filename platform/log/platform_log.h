// What the platform layer reports (refused peers, failed spawns): one line each, to standard
// error until the program installs its own sink. Safe from any thread.
#pragma once

#include <functional>
#include <string_view>

namespace plat {

// Receives one line without its end; may be called from any thread.
using PlatformLogSink = std::function<void(std::string_view line)>;

// Null puts standard error back.
void SetPlatformLogSink(PlatformLogSink sink);

// printf-style; the line is cut to 1023 bytes.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
