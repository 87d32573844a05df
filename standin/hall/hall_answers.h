// The hall's answers built from its settings: the table data and match data of the enter-data
// record, and the player records it sends for details and joining spectators.
#pragma once

#include <optional>
#include <string>

#include "standin/hall/hall_records.h"
#include "standin/hall/hall_settings.h"

namespace vemo_hall {

// The room block; web and notify hosts default to web_address ("127.0.0.1:<port>").
RoomFields RoomOf(const HallSettings& settings, const std::string& web_address);

// The own record at the launch record's place (at chair when given).
PlayerFields SelfOf(const HallSettings& settings, std::optional<int32_t> chair = std::nullopt);
// Another player's (look_on 0) or a spectator's (look_on 1) record at the launch table.
PlayerFields PersonOf(const HallSettings& settings, const HallPerson& person, int32_t look_on);

// Ordinary rooms: the own record leads the players (or the spectators, for a spectator).
Bytes TableDataOf(const HallSettings& settings, const std::string& web_address,
                  std::optional<int32_t> own_chair = std::nullopt);
Bytes MatchDataOf(const HallSettings& settings, const std::string& web_address);

// The record of a user the hall knows: the own one, a player's or a spectator's.
std::optional<PlayerFields> FindUserRecord(const HallSettings& settings, int32_t user);

}  // namespace vemo_hall
