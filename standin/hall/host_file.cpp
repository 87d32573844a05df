/*
 * Packs host names into fixed-size blocks and enciphers each block separately, so a host's block
 * starts at its index times 64.
 */
#include "standin/hall/host_file.h"

#include <algorithm>
#include <cstring>

#include "standin/hall/hall_cipher.h"

namespace vemo_hall {

std::string EncipherHostBlocks(const std::vector<std::string>& hosts, const HallKeyBytes& key) {
  static_assert(kHostBlockBytes % kCipherBlock == 0);
  const HallCipher cipher(key);
  std::string file;
  for (const std::string& host : hosts) {
    uint8_t block[kHostBlockBytes] = {};
    // The zeroed block and the 63-byte cut guarantee a closing NUL.
    std::memcpy(block, host.data(), std::min(host.size(), kHostBlockBytes - 1));
    const std::optional<std::vector<uint8_t>> sealed = cipher.Encipher(block);
    // One failed block discards the whole result.
    if (!sealed || sealed->size() != kHostBlockBytes) return {};
    file.append(sealed->begin(), sealed->end());
  }
  return file;
}

}  // namespace vemo_hall
