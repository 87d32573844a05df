// The records the hall sends, packed byte by byte: little-endian 32-bit words and GBK texts in
// fixed fields (cut on a character boundary, always NUL-terminated), every other byte zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemo_hall {

using Bytes = std::vector<uint8_t>;

// WM_COPYDATA record types.
inline constexpr uint32_t kTypeEnterData = 1;
inline constexpr uint32_t kTypeLeaveReport = 2;
inline constexpr uint32_t kTypeLookOnJoined = 4;
inline constexpr uint32_t kTypeLeaveReportDropped = 5;
inline constexpr uint32_t kTypePlayerLeft = 6;
inline constexpr uint32_t kTypePlayerDetail = 7;
inline constexpr uint32_t kTypeOpenPage = 11;
inline constexpr uint32_t kTypeIgnored = 13;
inline constexpr uint32_t kTypeSignReply = 14;

// Messages posted to the hall's window.
inline constexpr uint32_t kMsgAnnounce = 0x9105;
inline constexpr uint32_t kMsgRelay = 0x9107;
inline constexpr uint32_t kMsgPlayerDetail = 0x9108;
inline constexpr uint32_t kMsgSignRequest = 0x910C;
inline constexpr uint32_t kMsgAnnounceMatch = 0x9118;

inline constexpr size_t kPlayerRecordBytes = 320;
inline constexpr size_t kRoomBlockBytes = 444;
inline constexpr size_t kTableBlockBytes = 176;
inline constexpr size_t kNameListBytes = 360;
inline constexpr size_t kMatchRoomPartBytes = 572;
inline constexpr size_t kMatchInfoBytes = 1480;
inline constexpr size_t kMatchDataBytes = 2548;
inline constexpr size_t kPlayerLeftBytes = 16;
inline constexpr size_t kSignReplyBytes = 272;

// A seat record, or a spectator's (look_on 1, chair the chair watched).
struct PlayerFields {
  int32_t user = 0;
  int32_t flags = 0;
  int32_t status = 0;
  std::string name;         // 32-byte field
  std::string second_name;  // 16-byte field
  int32_t sex = 0;
  int32_t silver = 0;
  int32_t table = 0;
  int32_t chair = 0;
  int32_t look_on = 0;
};
Bytes PackPlayerRecord(const PlayerFields& player);

struct RoomFields {
  int32_t room_id = 0;
  int32_t area_id = 0;
  int32_t room_type = 0;
  std::string server_name;  // 64-byte fields
  std::string web_host;
  std::string notify_host;
  std::string room_name;
  int32_t notify_interval = 0;
  int32_t room_options = 0;
  int32_t match_param = 0;
  int32_t enter_param = 0;
  int32_t room_features = 0;
  int32_t name_list_flag = 0;
};
Bytes PackRoomBlock(const RoomFields& room);
Bytes PackTableBlock(int32_t table, int32_t players, int32_t look_ons);
// The '|'-separated texts in 360 bytes.
Bytes PackNameList(std::string_view list);

// Ordinary rooms: the room block, the table block, the players' records, the spectators'
// records and, when the room's name-list flag is set, the name list.
Bytes PackTableData(const RoomFields& room, const Bytes& table_block,
                    const std::vector<PlayerFields>& players,
                    const std::vector<PlayerFields>& look_ons, std::string_view name_list);

// Match rooms, 2548 bytes: the room part (the room block and zeros), the table block, the own
// record and the match info (+0 the sign-up fee's type, 1 silver or 2 tickets, +4 the fee, +72
// the match name, +200 the award page's base URL).
struct MatchFields {
  std::string_view name;
  std::string_view award_url;
  int32_t fee_type = 0;
  int32_t fee = 0;
};
Bytes PackMatchData(const RoomFields& room, const Bytes& table_block, const PlayerFields& self,
                    const MatchFields& match);

Bytes PackPlayerLeft(int32_t hall_window, int32_t user, int32_t table, int32_t chair);
// +0 the user, +8 the sign text, +268 the request's cookie echoed.
Bytes PackSignReply(int32_t user, std::string_view sign, uint32_t cookie);

}  // namespace vemo_hall
