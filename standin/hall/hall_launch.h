// The launch record the hall starts its client with: one text of fifteen '|'-separated fields
// in a pair of double quotes (game id, server host, value A, the hall's window, value B, user,
// table, chair, spectator flag, relaunched flag 0, display name, server port, room type, room
// options, room features).
#pragma once

#include <cstdint>
#include <string>

#include "standin/hall/hall_settings.h"

namespace vemo_hall {

std::string BuildLaunchRecord(const HallLaunch& launch, uint32_t hall_window);

}  // namespace vemo_hall
