#include "platform/ini/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/fs/path.h"
#include "platform/text/dbcs.h"

namespace plat {
namespace {

enum class IniRead { kText, kMissing, kUnusable };

// Reads a regular file of at most kMaxIniFileBytes whole. A file that is not there is kMissing;
// one that is there but can't be taken as an ini file is kUnusable, which an edit must keep.
IniRead ReadIniText(std::string_view file, std::string* text) {
  const std::string path = FindExisting(file);
  if (path.empty()) return IniRead::kMissing;
  // Non-blocking, so opening a FIFO never waits for a writer; the type is checked on what opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? IniRead::kMissing : IniRead::kUnusable;
  IniRead result = IniRead::kUnusable;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<unsigned long long>(st.st_size) <= kMaxIniFileBytes) {
    text->clear();
    text->reserve(static_cast<size_t>(st.st_size));
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        result = IniRead::kText;
        break;
      }
      if (text->size() + static_cast<size_t>(n) > kMaxIniFileBytes) break;  // grew since fstat
      text->append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return result;
}

// Writes through a temporary file and a rename, so a failed write never truncates the file.
bool WriteAll(std::string_view file, const std::string& text) {
  std::string path = FindExisting(file);
  if (path.empty()) path = ToFsPath(file);
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

// One edit at a time in this process: a read-modify-write racing another would lose its keys
// (and both would write the same temporary file).
std::mutex& EditMutex() {
  static std::mutex mutex;
  return mutex;
}

template <typename Edit>
bool EditFile(std::string_view file, Edit edit) {
  std::lock_guard<std::mutex> lock(EditMutex());
  std::string text;
  if (ReadIniText(file, &text) == IniRead::kUnusable) return false;
  IniDocument doc = IniDocument::Parse(text);
  if (!edit(doc)) return true;
  text = doc.Serialize();
  return text.size() <= kMaxIniFileBytes && WriteAll(file, text);
}

}  // namespace

std::optional<IniDocument> LoadIniFile(std::string_view file) {
  std::string text;
  if (ReadIniText(file, &text) != IniRead::kText) return std::nullopt;
  return IniDocument::Parse(text);
}

unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                              std::string_view file) {
  const auto doc = LoadIniFile(file);
  return doc ? doc->GetInt(section, key, default_value) : static_cast<unsigned>(default_value);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, std::string_view file) {
  if (const auto doc = LoadIniFile(file)) {
    if (auto v = doc->Get(section, key)) return *v;
  }
  while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
  return std::string(default_value);
}

size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, char* out, size_t size,
                               std::string_view file) {
  if (!out || size == 0) return 0;
  std::string v = GetPrivateProfileString(section, key, default_value, file);
  size_t n = DbcsFitLength(v, size - 1);
  std::memcpy(out, v.data(), n);
  out[n] = '\0';
  return n;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
  return EditFile(file, [&](IniDocument& doc) {
    doc.Set(section, key, value);
    return true;
  });
}

bool DeletePrivateProfileKey(std::string_view section, std::string_view key,
                             std::string_view file) {
  return EditFile(file, [&](IniDocument& doc) { return doc.RemoveKey(section, key); });
}

bool DeletePrivateProfileSection(std::string_view section, std::string_view file) {
  return EditFile(file, [&](IniDocument& doc) { return doc.RemoveSection(section); });
}

}  // namespace plat
