#include "rules/vemo/vemo_settings.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ini/ini.h"
#include "platform/time/clock.h"

namespace {

struct CachedSettings {
  bool read = false;
  uint32_t readAt = 0;  // tick of the last read
  VemoRoomSettings settings;
};

// Deals start often; the file is read again at most this often.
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
  if (!cached.read || now - cached.readAt >= kRecheckMs) {
    cached.settings = Read(gbkPath, roomId);
    cached.read = true;
    cached.readAt = now;
  }
  return cached.settings;
}

void ClearVemoRoomSettingsCache() {
  std::lock_guard<std::mutex> lock(g_cacheLock);
  g_cache.clear();
}
