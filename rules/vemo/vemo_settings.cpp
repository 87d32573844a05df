/*
 * Builds one room's settings from an ini file: each room value is looked up under the room id with
 * the struct's default as fallback, and the numeric options are then forced into range.
 */
#include "rules/vemo/vemo_settings.h"

#include <algorithm>

#include "rules/room_settings.h"

VemoRoomSettings LoadVemoRoomSettings(const std::string& gbkPath, int roomId) {
  return ReadVemoRoomSettings(LoadRoomSettings(gbkPath), roomId);
}

VemoRoomSettings ReadVemoRoomSettings(const RoomSettings& file, int roomId) {
  VemoRoomSettings s;
  const RoomThrowTimes throwTimes =
      ReadRoomThrowTimes(file, roomId, {s.firstThrowTime, s.otherThrowTime});
  s.firstThrowTime = throwTimes.first;
  s.otherThrowTime = throwTimes.later;
  s.operateTime = file.GetRoomSeconds("OperateTime", roomId, s.operateTime);
  s.auctionWait = file.GetRoomSeconds("AuctionJokerWait", roomId, s.auctionWait);
  s.returnWait = file.GetRoomSeconds("ReturnWait", roomId, s.returnWait);
  s.tributeWait = file.GetRoomSeconds("JinHuanWait", roomId, s.tributeWait);
  s.callWait = file.GetRoomSeconds("CallWait", roomId, s.callWait);
  s.bottomWait = file.GetRoomSeconds("BottomWait", roomId, s.bottomWait);

  // A negative number is treated like a missing key and becomes 0.
  s.minBount = std::max(file.GetRoomInt("nMinBount", roomId, 0), 0);
  s.leaveNoGong = file.GetRoomInt("bLeaveNoGong", roomId, 0) != 0 ? 1 : 0;
  s.baseScore = std::max(file.GetRoomInt("basescore", roomId, 0), 0);

  // Levels run 1 (two) .. 13 (ace); the jack (10) is never a level.
  const int rank = file.GetInt("gameset", "rank", 1);
  // The level is shared by the whole file, not kept per room; a rank of 0, 10 or 14 becomes 1.
  s.rank = (rank >= 1 && rank <= 13 && rank != 10) ? rank : 1;
  return s;
}

void ClearVemoRoomSettingsCache() { ClearRoomSettingsCache(); }
