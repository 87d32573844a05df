/*
 * Answers per-room settings from ini documents cached by path under one lock. An answer shares
 * ownership of its immutable document, so later reads or a clear leave its values unchanged. It
 * also carries the read tick and the cache epoch, from which it can tell without the lock whether
 * it is still current.
 */
#include "rules/room_settings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ini/ini.h"
#include "platform/time/clock.h"

namespace {

struct CachedFile {
  uint32_t readAt = 0;                           // tick of the last read
  std::shared_ptr<const plat::IniDocument> doc;  // none: no readable file
};

// Deals start often; a file is read again at most this often.
constexpr uint32_t kRecheckMs = 1000;

std::mutex g_cacheLock;
std::map<std::string, CachedFile> g_cache;
// Every read of a file and every clear adds one (under the lock); an answer that saw the same
// count saw the cache as it still is.
std::atomic<uint64_t> g_cacheEpoch{1};

std::string RoomKey(int roomId) { return std::to_string(roomId); }

}  // namespace

RoomSettings::RoomSettings(std::shared_ptr<const plat::IniDocument> doc) : doc_(std::move(doc)) {}

int RoomSettings::GetInt(std::string_view section, std::string_view key, int fallback) const {
  return doc_ ? static_cast<int>(doc_->GetInt(section, key, fallback)) : fallback;
}

int RoomSettings::GetRoomInt(std::string_view setting, int roomId, int fallback) const {
  return GetInt(setting, RoomKey(roomId), fallback);
}

int RoomSettings::GetRoomSeconds(std::string_view setting, int roomId, int fallback) const {
  const int v = GetRoomInt(setting, roomId, fallback);
  // With a fallback of 20, a setting of 5000 gives 3600 and 0 gives 20; the fallback itself is not
  // cut.
  return v > 0 ? std::min(v, kMaxSettingSeconds) : fallback;
}

RoomThrowTimes ReadRoomThrowTimes(const RoomSettings& settings, int roomId,
                                  RoomThrowTimes fallback) {
  return {settings.GetRoomSeconds("FirstThrowTime", roomId, fallback.first),
          settings.GetRoomSeconds("OtherThrowTime", roomId, fallback.later)};
}

bool RoomSettings::IsCurrent(uint32_t now) const {
  // The unsigned difference stays right when the tick counter wraps past zero.
  return cached_ && now - readAt_ < kRecheckMs &&
         cacheEpoch_ == g_cacheEpoch.load(std::memory_order_acquire);
}

RoomSettings LoadRoomSettings(const std::string& gbkPath, uint32_t now) {
  if (gbkPath.empty()) return RoomSettings();
  std::lock_guard<std::mutex> lock(g_cacheLock);
  auto [it, added] = g_cache.try_emplace(gbkPath);
  CachedFile& cached = it->second;
  // A new entry has readAt 0, so added forces its first read even when now is below kRecheckMs.
  if (added || now - cached.readAt >= kRecheckMs) {
    auto doc = plat::LoadIniFile(gbkPath);
    // A failed load is cached as null too, so a missing file is tried again only after the same
    // interval.
    cached.doc = doc ? std::make_shared<const plat::IniDocument>(std::move(*doc)) : nullptr;
    cached.readAt = now;
    g_cacheEpoch.fetch_add(1, std::memory_order_release);
  }
  RoomSettings answer(cached.doc);
  answer.cached_ = true;
  answer.readAt_ = cached.readAt;
  // Relaxed order is enough here because the epoch changes only under the lock held now.
  answer.cacheEpoch_ = g_cacheEpoch.load(std::memory_order_relaxed);
  return answer;
}

RoomSettings LoadRoomSettings(const std::string& gbkPath) {
  return LoadRoomSettings(gbkPath, plat::GetTickCount());
}

void ClearRoomSettingsCache() {
  std::lock_guard<std::mutex> lock(g_cacheLock);
  g_cache.clear();
  // The new epoch makes IsCurrent false for answers already handed out.
  g_cacheEpoch.fetch_add(1, std::memory_order_release);
}
