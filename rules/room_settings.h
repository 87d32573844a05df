// Per-room settings: the ini file a rules object names (GetIniPath), with one section per
// setting and the room id as the key. Rules objects are built often (also on the stack) and
// every deal asks, so each file is read whole once and kept by path, and read again when a
// second has passed (an edit takes effect within a second). Both rule layers read through this
// one cache and the rules below, so they see the same values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {
class IniDocument;
}

// Every wait and time read from the settings is at most an hour, so the turn limits made of
// it (seconds x 1000 and a few seconds' margin) stay far inside 32 bits.
inline constexpr int kMaxSettingSeconds = 3600;

// One read of a settings file; without a file every value is its fallback.
class RoomSettings {
 public:
  RoomSettings() = default;
  explicit RoomSettings(std::shared_ptr<const plat::IniDocument> doc);

  // The key's value by the profile-integer rule (plat::IniDocument::GetInt), or the fallback.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  // The room's value of a setting by that rule.
  int GetRoomInt(std::string_view setting, int roomId, int fallback) const;
  // The room's wait or time: a positive number of seconds, larger ones cut to
  // kMaxSettingSeconds; the fallback when missing, not a number or not positive.
  int GetRoomSeconds(std::string_view setting, int roomId, int fallback) const;
  // True when both come from the same read of the file (or neither found one).
  bool IsSameRead(const RoomSettings& other) const { return doc_ == other.doc_; }
  // True when LoadRoomSettings of the same path at now would answer with this same read: less
  // than a second since the file was read, and the cache has read or forgotten no file since.
  // Takes no lock.
  bool IsCurrent(uint32_t now) const;

 private:
  friend RoomSettings LoadRoomSettings(const std::string& gbkPath, uint32_t now);

  std::shared_ptr<const plat::IniDocument> doc_;
  bool cached_ = false;      // from the cache (not the empty path)
  uint32_t readAt_ = 0;      // tick of the file's read
  uint64_t cacheEpoch_ = 0;  // the cache's count of reads and clears when this was answered
};

// The room's lead times in seconds: "FirstThrowTime" for the first lead of a deal,
// "OtherThrowTime" for the later ones.
struct RoomThrowTimes {
  int first;
  int later;
};
RoomThrowTimes ReadRoomThrowTimes(const RoomSettings& settings, int roomId,
                                  RoomThrowTimes fallback);

// The settings file at the GBK path ("" for none), as last read; now is the clock's tick.
RoomSettings LoadRoomSettings(const std::string& gbkPath, uint32_t now);
// The same at the clock's present tick.
RoomSettings LoadRoomSettings(const std::string& gbkPath);
// Forgets every file read (tests that rewrite a settings file call it).
void ClearRoomSettingsCache();
