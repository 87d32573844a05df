// The bodies of the notifications the server writes for the table's chat: chat records, silver
// changes and member amulets.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vemo_server {

inline constexpr size_t kSilverChangeSize = 24;
inline constexpr size_t kAmuletSize = 68;  // flags, then user ids and points of 8 chairs

// {+0 user id, +8 kind, +36 the text with its zero}.
std::vector<uint8_t> ChatRecord(int32_t user_id, int32_t kind, std::string_view text);
// {+0 user id, +4 chair, +8 kind (1 taken out, 2 put in), +12 amount, +16 silver carried now,
// +20 the base silver}.
std::vector<uint8_t> SilverChange(int32_t user_id, int32_t chair, int32_t kind, int32_t amount,
                                  int32_t silver, int32_t base);
// {+0 flags (bit 0: an amulet fired), +4 user id per chair, +36 points per chair}.
std::vector<uint8_t> AmuletRecord(const int32_t (&users)[8], const int32_t (&points)[8]);

}  // namespace vemo_server
