// The hall cipher: AES-128-ECB under the hall key over a record zero-filled to whole 16-byte
// blocks, with no extra block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "standin/hall/hall_settings.h"

namespace vemo_hall {

inline constexpr size_t kCipherBlock = 16;

class HallCipher {
 public:
  explicit HallCipher(const HallKeyBytes& key) : key_(key) {}

  // The record zero-filled to whole blocks, enciphered; nothing when the cipher fails.
  std::optional<std::vector<uint8_t>> Encipher(std::span<const uint8_t> plain) const;
  // A buffer of the payload's length; nothing unless it is whole blocks.
  std::optional<std::vector<uint8_t>> Decipher(std::span<const uint8_t> cipher) const;

 private:
  HallKeyBytes key_;
};

}  // namespace vemo_hall
