// AES block cipher over OpenSSL EVP, ECB over whole buffers with the zero-filled extra block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class CAesCipher {
 public:
  static constexpr size_t kBlockSize = 16;

  CAesCipher();
  CAesCipher(const CAesCipher&) = delete;
  CAesCipher& operator=(const CAesCipher&) = delete;
  virtual ~CAesCipher();

  // 97..128 bits give AES-128, 161..192 AES-192, 225..256 AES-256; key must hold that many
  // bytes. Any other length, or a short key, fails and leaves the cipher without a key.
  virtual bool SetKey(std::span<const uint8_t> key, int key_bits);
  // One 16-byte block; false without a key.
  virtual bool EncryptBlock(const uint8_t* in, uint8_t* out);
  virtual bool DecryptBlock(const uint8_t* in, uint8_t* out);

  // Output length of both ECB directions: one whole block more than the input's whole blocks.
  static constexpr size_t EcbLength(size_t n) { return n - n % kBlockSize + kBlockSize; }

  // Sets *out_len to EcbLength(len); with out null that is all (a length query). Otherwise
  // out_capacity must reach that length. Whole blocks are enciphered in place; a partial tail,
  // or no tail at all, is zero-filled into the last block. out may equal data, not overlap it.
  bool EncryptEcb(const uint8_t* data, size_t len, uint8_t* out, size_t out_capacity,
                  size_t* out_len);
  // Inverse walk; a partial tail is zero-filled before deciphering. When len is a whole number
  // of blocks, the last block of the output is zeroed.
  bool DecryptEcb(const uint8_t* data, size_t len, uint8_t* out, size_t out_capacity,
                  size_t* out_len);

  // Whole blocks from in to out (out may equal in, not overlap it otherwise); false without a
  // key or for a partial block.
  bool EncryptBlocks(const uint8_t* in, size_t len, uint8_t* out);
  bool DecryptBlocks(const uint8_t* in, size_t len, uint8_t* out);

  int KeyWords() const { return key_words_; }
  // True when SetKey(key, key_bits) would give this cipher's key.
  bool HoldsKey(std::span<const uint8_t> key, int key_bits) const;

 private:
  // The key schedule of one direction; defined beside the cipher calls.
  struct Schedule;

  void Reset();
  // Made on first use (most ciphers run one way only).
  Schedule* Context(bool encrypt);

  std::unique_ptr<Schedule> enc_;
  std::unique_ptr<Schedule> dec_;
  uint8_t key_[32] = {};  // cleansed with the schedules
  int key_words_ = 0;     // 4, 6 or 8 once a key is set
};

// A keyed cipher and its direction, looked up once for the many calls of one message. Valid
// until its thread next runs a cipher under another key.
struct KslBlockCipher {
  CAesCipher* aes = nullptr;  // null when the key or the flags are unusable
  bool encode = false;

  // Whole blocks from in to out (out may equal in, not overlap it otherwise).
  bool Run(const uint8_t* in, size_t len, uint8_t* out) const {
    return aes != nullptr &&
           (encode ? aes->EncryptBlocks(in, len, out) : aes->DecryptBlocks(in, len, out));
  }
};

// The one routine through which whole buffers are enciphered and deciphered. Each thread keeps
// the keyed ciphers of the last few keys it used, so a key's schedules are set up once.
class CCipherFilter {
 public:
  // flags: KSL_CODEC_AES with exactly one of KSL_CODEC_ENCODE and KSL_CODEC_DECODE. With out null
  // only *out_len is set (the length query callers size their buffers with). Fails, writing
  // nothing, on other flags, an unusable key, or out_capacity below the output length.
  bool Process(std::span<const uint8_t> key, int key_bits, const uint8_t* data, size_t len,
               uint8_t* out, size_t out_capacity, size_t* out_len, uint32_t flags) const;
  // Enciphers or deciphers len bytes, a whole number of blocks, from in to out (out may equal
  // in). No zero-filled extra block: the caller places every block. Same flags as Process.
  bool ProcessBlocks(std::span<const uint8_t> key, int key_bits, const uint8_t* in, size_t len,
                     uint8_t* out, uint32_t flags) const;
  // The cipher ProcessBlocks runs for these flags and key; none where it would always fail.
  KslBlockCipher Blocks(std::span<const uint8_t> key, int key_bits, uint32_t flags) const;
};
