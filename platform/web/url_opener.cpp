/*
 * Decides whether a web address or folder may be opened and hands it to the desktop's opener as
 * one argument. OpenUrl and OpenFolder each convert their GBK input, check the result and pass it
 * to Launch. Launch uses the launcher set through SetUrlLauncher, or SpawnDetached when there is
 * none. That launcher is the only shared state, and a mutex guards it.
 */
#include "platform/web/url_opener.h"

#include <sys/stat.h>

#include <cctype>
#include <mutex>

#include "platform/fs/path.h"
#include "platform/process/process.h"
#include "platform/text/gbk.h"

namespace plat {
namespace {

constexpr std::string_view kOpener = "xdg-open";

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsHostChar(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':';
}

bool IsValidHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    const size_t close = host.find(']');
    // A close of 1 means "[]", brackets with no address inside.
    if (close == std::string_view::npos || close == 1) return false;
    for (unsigned char c : host.substr(1, close - 1)) {
      if (!std::isxdigit(c) && c != ':' && c != '.') return false;
    }
    // After the bracket comes either nothing or a port: in "[::1]:80" close is 4 and rest is
    // ":80".
    const std::string_view rest = host.substr(close + 1);
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    for (unsigned char c : rest.substr(1)) {
      if (!std::isdigit(c)) return false;
    }
    return true;
  }
  if (host.front() == ':' || host.front() == '-') return false;
  for (unsigned char c : host) {
    if (!IsHostChar(c)) return false;
  }
  return true;
}

struct LauncherSlot {
  std::mutex lock;
  ProgramLauncher launcher;
};

LauncherSlot& Slot() {
  // Created on first use, so a call made during static initialisation finds it ready.
  static LauncherSlot slot;
  return slot;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  size_t rest = 0;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  std::string_view authority = url.substr(rest);
  // Without a path, query or fragment the search gives npos, and substr then keeps the whole rest.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  return IsValidHost(authority);
}

void SetUrlLauncher(ProgramLauncher launcher) {
  LauncherSlot& slot = Slot();
  const std::lock_guard<std::mutex> guard(slot.lock);
  slot.launcher = std::move(launcher);
}

namespace {

bool Launch(const std::string& argument) {
  ProgramLauncher launcher;
  {
    LauncherSlot& slot = Slot();
    const std::lock_guard<std::mutex> guard(slot.lock);
    // Copied so that the call happens outside the lock; a launcher may then call SetUrlLauncher
    // without a deadlock, and a slow start holds up no other thread.
    launcher = slot.launcher;
  }
  const std::vector<std::string> argv = {std::string(kOpener), argument};
  return launcher ? launcher(argv) : SpawnDetached(argv);
}

}  // namespace

bool OpenUrl(std::string_view gbk_url) {
  const std::string url = GbkToUtf8(gbk_url);
  // The check runs on the converted text because that is what gets launched.
  if (!IsOpenableUrl(url)) return false;
  return Launch(url);
}

bool OpenFolder(std::string_view gbk_path) {
  // The empty check comes first, as front() on an empty view is undefined.
  if (gbk_path.empty() || (gbk_path.front() != '/' && gbk_path.front() != '\\')) return false;
  const std::string path = FindExisting(gbk_path);
  struct stat st {};
  // The leading '/' also keeps the opener from reading the path as an option. stat follows
  // symbolic links, so a link to a folder counts as one.
  if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    return false;
  }
  return Launch(path);
}

}  // namespace plat
