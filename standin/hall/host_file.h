// The allowed-host file of the client's web views as the hall writes it: one 64-byte block a
// host, the NUL-terminated name zero-filled, each block enciphered on its own with the hall
// cipher under the advert key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "standin/hall/hall_settings.h"

namespace vemo_hall {

inline constexpr size_t kHostBlockBytes = 64;

// The file's bytes: a block for each host, a name cut to 63 bytes; empty when the cipher fails.
std::string EncipherHostBlocks(const std::vector<std::string>& hosts, const HallKeyBytes& key);

}  // namespace vemo_hall
