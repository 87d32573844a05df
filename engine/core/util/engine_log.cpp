// The engine's run log and daily game log, and the message box used before a window exists.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/util/engine_util.h"
#include "net/base/log_sink.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"

namespace {

// "%02d" of a four-digit year prints all four digits.
std::string Stamped(const plat::LocalTime& t, const char* gap_before_text,
                    const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d     %02d:%02d:%02d%s", t.year, t.month, t.day,
                t.hour, t.minute, t.second, gap_before_text);
  // The stamp takes 29 characters with the six-blank gap, well inside the buffer; the text is
  // joined afterwards and is not cut here.
  return stamp + text + "\r\n";
}

std::string GameLogFileNameAt(const plat::LocalTime& t) {
  char name[48];
  std::snprintf(name, sizeof name, "Game%d%02d%02d.log", t.year, t.month, t.day);
  return name;
}

void AppendGameLogLine(const std::string& text) {
  // One clock reading serves both the file name and the stamp, so a line written around midnight
  // lands in the file of the day it shows.
  const plat::LocalTime t = plat::GetLocalTime();
  logsink::AppendLine(GameLogFileNameAt(t), Stamped(t, "      ", text));
}

struct HookSlot {
  std::mutex mutex;
  MessageBoxHook hook;
};

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
HookSlot& TheHookSlot() {
  static HookSlot slot;
  return slot;
}

// The log gets the GBK text without its caption, while standard error gets "caption: text" as
// UTF-8. The text is appended directly, so percent signs in it are not read as a format.
void DefaultMessageBox(const std::string& text, const std::string& caption) {
  AppendGameLogLine(text);
  std::string line = plat::GbkToUtf8(caption.empty() ? text : caption + ": " + text);
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void StartRunLog() {
  logsink::RewriteWith(kRunLogName, Stamped(plat::GetLocalTime(), "     ", "GameCore Start"));
}

void WriteRunLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = logsink::VFormatBounded(kEngineLogTextMax, format, args);
  va_end(args);
  logsink::AppendLine(kRunLogName, Stamped(plat::GetLocalTime(), "     ", text));
}

void WriteGameLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = logsink::VFormatBounded(kEngineLogTextMax, format, args);
  va_end(args);
  AppendGameLogLine(text);
}

std::string GameLogFileName() { return GameLogFileNameAt(plat::GetLocalTime()); }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  HookSlot& slot = TheHookSlot();
  std::lock_guard lock(slot.mutex);
  MessageBoxHook previous = std::move(slot.hook);
  slot.hook = std::move(hook);
  return previous;
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
  // The hook is copied under the lock and called after its release. It may then call
  // ShowMessageBox or SetMessageBoxHook itself without deadlocking on the non-recursive mutex, and
  // replacing it meanwhile does not destroy the running copy.
  MessageBoxHook hook;
  {
    HookSlot& slot = TheHookSlot();
    std::lock_guard lock(slot.mutex);
    hook = slot.hook;
  }
  if (hook) {
    hook(text, caption);
  } else {
    DefaultMessageBox(text, caption);
  }
}

void ShowLastSystemError(const char* what) {
  // Saved first, since later library calls may overwrite errno.
  const int error = errno;
  char buf[256];
  // This is the GNU form of strerror_r, which may return a static string and leave buf unused, so
  // only the returned pointer is read.
  const char* system_text = ::strerror_r(error, buf, sizeof buf);
  std::string text = logsink::FormatBounded(kEngineLogTextMax, "%s 由于以下错误而失败: %s",
                                            what ? what : "", plat::Utf8ToGbk(system_text).c_str());
  ShowMessageBox(text, "错误");
}
