// The codec parameters a connection or a server encodes and decodes with. The key is copied
// (at most 32 bytes), wiped when replaced or destroyed, and never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

inline constexpr size_t KSL_KEY_MAX = 32;  // bytes of a codec key (AES-256)

// A copy of the parameters for one message, which wipes its key when it goes.
struct KslCodecParams {
  uint8_t key[KSL_KEY_MAX] = {};
  size_t key_len = 0;
  int key_bits = 0;
  uint32_t cipher_flags = 0;
  uint32_t compress_flags = 0;

  KslCodecParams() = default;
  KslCodecParams(const KslCodecParams&) = delete;
  KslCodecParams& operator=(const KslCodecParams&) = delete;
  ~KslCodecParams();
  std::span<const uint8_t> Key() const { return {key, key_len}; }
};

// The defaults, safe from any thread.
class CKslCodecSettings {
 public:
  CKslCodecSettings() = default;
  ~CKslCodecSettings();
  CKslCodecSettings(const CKslCodecSettings&) = delete;
  CKslCodecSettings& operator=(const CKslCodecSettings&) = delete;

  // false (nothing changed) for a key above KSL_KEY_MAX bytes.
  bool Set(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
           uint32_t compress_flags);
  // The parameters as they are now; flags 0 take the defaults.
  void Get(uint32_t cipher_flags, uint32_t compress_flags, KslCodecParams* out) const;

 private:
  void WipeKey();  // under mutex_

  mutable std::mutex mutex_;
  std::vector<uint8_t> key_;
  int key_bits_ = 0;
  uint32_t cipher_flags_ = 0;
  uint32_t compress_flags_ = 0;
};
