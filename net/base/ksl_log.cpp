/*
 * Builds timestamped entries from a name and flag word that all threads share behind one mutex.
 * KslLogPrintf bounds the text and hands it to KslLogWrite, which copies the settings, leaves the
 * lock and then appends through the sink. The file name is made anew for each entry, so a change
 * of date changes the file.
 */
#include "net/base/ksl_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "net/base/log_sink.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

namespace {

struct LogSettings {
  std::mutex mutex;
  std::string name = KSL_LOG_DEFAULT_NAME;
  uint32_t flags = KSL_LOG_DEFAULT_FLAGS;
};

LogSettings& Settings() {
  static LogSettings settings;
  return settings;
}

std::string FileNameFor(const std::string& name, const plat::LocalTime& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", t.year, t.month, t.day);
  return name + date + ".log";
}

}  // namespace

void KslLogInit(const char* name, uint32_t flags) {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  if (name) {
    std::string_view text(name);
    s.name.assign(text.substr(0, plat::DbcsFitLength(text, KSL_LOG_NAME_MAX)));
  }
  // Zero means "leave as is", so this call can't clear all flags.
  if (flags != 0) s.flags = flags;
}

void KslLogShutdown() {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  s.name = KSL_LOG_DEFAULT_NAME;
  s.flags = KSL_LOG_DEFAULT_FLAGS;
}

uint32_t KslLogFlags() {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  return s.flags;
}

std::string KslLogName() {
  LogSettings& s = Settings();
  std::lock_guard lock(s.mutex);
  return s.name;
}

std::string KslLogFilePath() {
  // KslLogName locks for itself; the mutex isn't recursive, so it must not be called with the lock
  // held.
  return logsink::PathOf(FileNameFor(KslLogName(), plat::GetLocalTime()));
}

void KslLogWrite(const char* text) {
  std::string name;
  uint32_t flags;
  {
    LogSettings& s = Settings();
    std::lock_guard lock(s.mutex);
    name = s.name;
    flags = s.flags;
  }
  if (!(flags & KSL_LOG_TO_FILE)) return;

  // One clock reading serves both stamp and file name, so an entry written at midnight can't carry
  // one date and land in another day's file.
  const plat::LocalTime t = plat::GetLocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d  ", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  std::string line = stamp;
  if (text) {
    std::string_view body(text);
    line.append(body.substr(0, plat::DbcsFitLength(body, KSL_LOG_TEXT_MAX)));
  }
  if (flags & KSL_LOG_CRLF) line += "\r\n";
  logsink::AppendLine(FileNameFor(name, t), line);
}

void KslLogPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = logsink::VFormatBounded(KSL_LOG_TEXT_MAX, format, args);
  va_end(args);
  KslLogWrite(text.c_str());
}
