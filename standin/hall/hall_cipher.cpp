/*
 * Enciphers and deciphers whole records in memory, each call working in place on its own copy of
 * the input. An empty result means failure, not an empty record.
 */
#include "standin/hall/hall_cipher.h"

#include "net/proto/ksl_aes.h"
#include "net/proto/ksl_codec_flags.h"

namespace vemo_hall {
namespace {

constexpr uint32_t kEncipher = KSL_CODEC_AES | KSL_CODEC_ENCODE;  // 257
constexpr uint32_t kDecipher = KSL_CODEC_AES | KSL_CODEC_DECODE;  // 258
constexpr int kKeyBits = 128;

}  // namespace

std::optional<std::vector<uint8_t>> HallCipher::Encipher(std::span<const uint8_t> plain) const {
  std::vector<uint8_t> bytes(plain.begin(), plain.end());
  // Rounds up to the next multiple of 16: 20 bytes become 32, while 16 stay 16 and none stay none.
  bytes.resize((bytes.size() + kCipherBlock - 1) / kCipherBlock * kCipherBlock, 0);
  if (!CCipherFilter().ProcessBlocks(key_, kKeyBits, bytes.data(), bytes.size(), bytes.data(),
                                     kEncipher)) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<uint8_t>> HallCipher::Decipher(std::span<const uint8_t> cipher) const {
  // The zero fill is not stripped afterwards, because the plain length is not recorded.
  if (cipher.size() % kCipherBlock != 0) return std::nullopt;
  std::vector<uint8_t> bytes(cipher.begin(), cipher.end());
  if (!CCipherFilter().ProcessBlocks(key_, kKeyBits, bytes.data(), bytes.size(), bytes.data(),
                                     kDecipher)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace vemo_hall
