// The hall's enter data, read from its bytes: the table data of ordinary rooms and the
// 2548-byte match data of tournament rooms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frame/records/seat_records.h"

inline constexpr size_t kNameListSize = 360;
inline constexpr size_t kMatchRoomPartSize = 572;
inline constexpr size_t kMatchDataSize = 2548;

struct TableData {
  HallRoomInfo room;
  HallTableInfo table;
  std::vector<SeatRecord> players;  // as many as the table block announces
  std::vector<LookOnRecord> lookOns;
  std::optional<std::string> nameList;  // the '|' list, up to its first zero byte
};

// Nothing when the bytes are fewer than the parts they announce or a count is negative.
std::optional<TableData> ParseTableData(const void* data, size_t length);

struct MatchData {
  HallRoomInfo room;  // the first 444 bytes of the room part
  HallTableInfo table;
  SeatRecord own;
  MatchInfo match;
};

std::optional<MatchData> ParseMatchData(const void* data, size_t length);
