// The process-wide log sink: one lock, whole lines appended to named files in the program's
// writable folder. The network daily log and the engine's logs all write through it, so lines
// of several formats can share one file without tearing.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace logsink {

// GBK path of a log file in the writable folder.
std::string PathOf(std::string_view file_name);

// Appends the line (bytes as given) under the sink lock; false when the file can't be written.
bool AppendLine(std::string_view file_name, std::string_view line);
// Empties the file, then writes the line.
bool RewriteWith(std::string_view file_name, std::string_view line);

// printf-style text cut to at most max_bytes on a character boundary.
std::string FormatBounded(size_t max_bytes, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
std::string VFormatBounded(size_t max_bytes, const char* format, va_list args);

}  // namespace logsink
