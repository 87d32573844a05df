/*
 * Joins the launch settings and the hall's window number into the quoted text that the client is
 * started with.
 */
#include "standin/hall/hall_launch.h"

namespace vemo_hall {

std::string BuildLaunchRecord(const HallLaunch& l, uint32_t hall_window) {
  const auto n = [](int64_t value) { return std::to_string(value) + "|"; };
  std::string text = "\"";
  // The last field skips n(), so no '|' precedes the closing quote.
  text += n(l.game_id) + l.server_host + "|" + n(l.value_a) + n(hall_window) + n(l.value_b) +
          n(l.user) + n(l.table) + n(l.chair) + n(l.look_on) + n(0) + l.display_name + "|" +
          n(l.server_port) + n(l.room_type) + n(l.room_options) + std::to_string(l.room_features);
  return text + "\"";
}

}  // namespace vemo_hall
