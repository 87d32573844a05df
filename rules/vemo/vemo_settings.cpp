#include "rules/vemo/vemo_settings.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/time/clock.h"

namespace {

// What tells an edited file from the one read: its modification time and size.
struct FileStamp {
  bool exists = false;
  long long modified = 0, size = -1;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& gbkPath) {
  FileStamp stamp;
  const std::string fsPath = plat::FindExisting(gbkPath);
  if (fsPath.empty()) return stamp;
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(fsPath, ec);
  if (ec) return stamp;
  const auto size = std::filesystem::file_size(fsPath, ec);
  stamp.exists = true;
  stamp.modified = modified.time_since_epoch().count();
  stamp.size = ec ? -1 : static_cast<long long>(size);
  return stamp;
}

struct CachedSettings {
  bool read = false;
  uint32_t checkedAt = 0;  // tick of the last look at the file
  FileStamp stamp;
  VemoRoomSettings settings;
};

// Deals start often; the file is looked at again at most this often.
constexpr uint32_t kRecheckMs = 1000;

std::mutex g_cacheLock;
std::map<std::pair<std::string, int>, CachedSettings> g_cache;

// A positive number of seconds, else the default.
int ReadWait(const char* section, const std::string& key, int fallback, const std::string& path) {
  const int v = static_cast<int>(plat::GetPrivateProfileInt(section, key, fallback, path));
  return v > 0 ? v : fallback;
}

VemoRoomSettings Read(const std::string& path, int roomId) {
  char key[16];
  std::snprintf(key, sizeof key, "%d", roomId);
  VemoRoomSettings s;
  s.firstThrowTime = ReadWait("FirstThrowTime", key, s.firstThrowTime, path);
  s.otherThrowTime = ReadWait("OtherThrowTime", key, s.otherThrowTime, path);
  s.operateTime = ReadWait("OperateTime", key, s.operateTime, path);
  s.auctionWait = ReadWait("AuctionJokerWait", key, s.auctionWait, path);
  s.returnWait = ReadWait("ReturnWait", key, s.returnWait, path);
  s.tributeWait = ReadWait("JinHuanWait", key, s.tributeWait, path);
  s.callWait = ReadWait("CallWait", key, s.callWait, path);
  s.bottomWait = ReadWait("BottomWait", key, s.bottomWait, path);

  const int minBount = static_cast<int>(plat::GetPrivateProfileInt("nMinBount", key, 0, path));
  s.minBount = minBount > 0 ? minBount : 0;
  s.leaveNoGong = plat::GetPrivateProfileInt("bLeaveNoGong", key, 0, path) != 0 ? 1 : 0;
  const int base = static_cast<int>(plat::GetPrivateProfileInt("basescore", key, 0, path));
  s.baseScore = base > 0 ? base : 0;

  // Levels run 1 (two) .. 13 (ace); the jack (10) is never a level.
  const int rank = static_cast<int>(plat::GetPrivateProfileInt("gameset", "rank", 1, path));
  s.rank = (rank >= 1 && rank <= 13 && rank != 10) ? rank : 1;
  return s;
}

}  // namespace

VemoRoomSettings LoadVemoRoomSettings(const std::string& gbkPath, int roomId) {
  const uint32_t now = plat::GetTickCount();
  std::lock_guard<std::mutex> lock(g_cacheLock);
  CachedSettings& cached = g_cache[std::make_pair(gbkPath, roomId)];
  if (cached.read && now - cached.checkedAt < kRecheckMs) return cached.settings;
  const FileStamp stamp = StampOf(gbkPath);
  if (!cached.read || !(cached.stamp == stamp)) {
    cached.stamp = stamp;
    cached.settings = stamp.exists ? Read(gbkPath, roomId) : VemoRoomSettings{};
  }
  cached.read = true;
  cached.checkedAt = now;
  return cached.settings;
}

void ClearVemoRoomSettingsCache() {
  std::lock_guard<std::mutex> lock(g_cacheLock);
  g_cache.clear();
}
