/*
 * Opens, writes and closes the file for each line while holding one lock, so lines from different
 * threads don't mix. AppendLine and RewriteWith differ only in the open mode. Formatting is
 * separate and takes no lock: it measures the text, then prints at most what the limit needs.
 */
#include "net/base/log_sink.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/fs/path.h"
#include "platform/text/dbcs.h"

namespace logsink {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

bool WriteLine(std::string_view file_name, std::string_view line, const char* mode) {
  std::string path = PathOf(file_name);
  std::lock_guard lock(SinkMutex());
  FILE* f = plat::OpenFile(path, mode);
  if (!f) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // fclose stands first so that it runs even after a short write; buffered data may fail only
  // here.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

std::string PathOf(std::string_view file_name) {
  return plat::WritableDir() + std::string(file_name);
}

bool AppendLine(std::string_view file_name, std::string_view line) {
  return WriteLine(file_name, line, "ab");
}

bool RewriteWith(std::string_view file_name, std::string_view line) {
  return WriteLine(file_name, line, "wb");
}

std::string VFormatBounded(size_t max_bytes, const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  // Measuring uses up a va_list, so it works on a copy and args stays fresh for the second pass.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return {};
  // One byte beyond the limit is kept so the cut can see a character straddling it.
  size_t kept = std::min(static_cast<size_t>(needed), max_bytes + 1);
  // Room for the terminator: limit 10 and needed 25 give 11 kept and 12 allocated.
  std::vector<char> buf(kept + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  std::string_view text(buf.data(), kept);
  return std::string(text.substr(0, plat::DbcsFitLength(text, max_bytes)));
}

std::string FormatBounded(size_t max_bytes, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatBounded(max_bytes, format, args);
  va_end(args);
  return text;
}

}  // namespace logsink
