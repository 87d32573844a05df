#include "platform/ini/ini.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/fs/path.h"
#include "platform/ini/ini_document.h"
#include "platform/text/dbcs.h"

namespace plat {
namespace {

std::optional<std::string> ReadAll(std::string_view file) {
  FILE* f = OpenFile(file, "rb");
  if (!f) return std::nullopt;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key,
                                  std::string_view file) {
  auto text = ReadAll(file);
  if (!text) return std::nullopt;
  return IniDocument::Parse(*text).Get(section, key);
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
  IniDocument doc = IniDocument::Parse(ReadAll(file).value_or(""));
  if (!edit(doc)) return true;
  return WriteAll(file, doc.Serialize());
}

long long LeadingInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned long long v = 0;
  for (; i < s.size(); ++i) {
    int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
            : base == 16 && std::isxdigit(static_cast<unsigned char>(s[i]))
                ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                : -1;
    if (d < 0) break;
    v = (v * base + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}

}  // namespace

unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                              std::string_view file) {
  auto v = Lookup(section, key, file);
  if (!v || v->empty()) return static_cast<unsigned>(default_value);
  return static_cast<unsigned>(LeadingInteger(*v));
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, std::string_view file) {
  if (auto v = Lookup(section, key, file)) return *v;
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

bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view file) {
  return EditFile(file, [&](IniDocument& doc) { return doc.RemoveKey(section, key); });
}

bool DeletePrivateProfileSection(std::string_view section, std::string_view file) {
  return EditFile(file, [&](IniDocument& doc) { return doc.RemoveSection(section); });
}

}  // namespace plat
