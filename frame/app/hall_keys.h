// The keys the hall shares with the client: 32 hex digits each in section "KEYS" of the
// hall's settings file ("HallKey" for the hall records, "GameKey" for the connection).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using HallKey = std::array<uint8_t, 16>;

// The key, or nothing when the file or key is missing or the value is not 32 hex digits. The
// value itself is never logged.
std::optional<HallKey> ReadHallKeySetting(std::string_view ini_path, std::string_view name);
