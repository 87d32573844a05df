// Per-room settings of this game, read from the "VeMoSvr" ini file of the program folder through
// the rules' one settings cache (rules/room_settings.h): one section per setting, the room id as
// the key. Waits and times take the seconds rule there (not positive: the default; at most an
// hour); other values outside their range fall back to the default.
#pragma once

#include <string>

class RoomSettings;

struct VemoRoomSettings {
  int firstThrowTime = 25;  // "FirstThrowTime", seconds
  int otherThrowTime = 25;  // "OtherThrowTime"
  int operateTime = 25;     // "OperateTime"
  int auctionWait = 10;     // "AuctionJokerWait"
  int returnWait = 20;      // "ReturnWait"
  int tributeWait = 15;     // "JinHuanWait"
  int callWait = 20;        // "CallWait"
  int bottomWait = 30;      // "BottomWait"
  int minBount = 0;         // "nMinBount": games before players may leave freely, 0 = none
  int leaveNoGong = 0;      // "bLeaveNoGong": free to leave when no tribute follows
  int baseScore = 0;        // "basescore": replaces the table's base score when above 0
  int rank = 1;             // section "gameset", key "rank": the starting level, 1..13
};

// The settings of a room from the ini file at gbkPath (missing file or keys: the defaults).
VemoRoomSettings LoadVemoRoomSettings(const std::string& gbkPath, int roomId);
// The same from one read of the file.
VemoRoomSettings ReadVemoRoomSettings(const RoomSettings& file, int roomId);
// ClearRoomSettingsCache under this game's name (tests that rewrite a settings file call it).
void ClearVemoRoomSettingsCache();
