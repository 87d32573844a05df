/*
 * Enciphers and deciphers buffers with AES in ECB mode through OpenSSL EVP contexts. A filter call
 * checks its flags, then gets a keyed cipher from a small cache belonging to the calling thread,
 * and that cipher does the work. Setting a key just stores its bytes; the context for a direction
 * is built when that direction is first used and kept until the key is replaced. Block and buffer
 * calls all end in Schedule::Run, which feeds EVP whole blocks.
 */
#include "net/proto/ksl_aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <new>

#include "net/proto/ksl_codec_flags.h"

namespace {

// Fetched once per process (thread-safe static initialisation) and never freed.
const EVP_CIPHER* EcbCipher(int key_words) {
  // A fetch that fails leaves null here for the life of the process, and SetKey then refuses that
  // key size.
  static EVP_CIPHER* const k128 = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  static EVP_CIPHER* const k192 = EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr);
  static EVP_CIPHER* const k256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
  switch (key_words) {
    case 4:
      return k128;
    case 6:
      return k192;
    case 8:
      return k256;
    default:
      return nullptr;
  }
}

// Rounds a bit count up to a key size in 32-bit words, but by less than one word: 100 gives 4,
// while 140 gives 0, which callers treat as unusable.
int KeyWordsForBits(int bits) {
  if (bits > 96 && bits <= 128) return 4;
  if (bits > 160 && bits <= 192) return 6;
  if (bits > 224 && bits <= 256) return 8;
  return 0;
}

EVP_CIPHER_CTX* NewContext(const EVP_CIPHER* cipher, const uint8_t* key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return nullptr;
  // With padding on, EVP would hold back the last block when deciphering, and Run would see fewer
  // bytes written than it fed.
  if (EVP_CipherInit_ex2(ctx, cipher, key, nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

namespace {

// The ciphers of the keys this thread used last; a new key replaces the oldest.
class KeyedCiphers {
 public:
  // A hit leaves next_ alone, so a slot's age counts from when it was keyed, not from its last
  // use.
  CAesCipher* Find(std::span<const uint8_t> key, int key_bits) {
    for (CAesCipher& cipher : ciphers_) {
      if (cipher.HoldsKey(key, key_bits)) return &cipher;
    }
    CAesCipher& cipher = ciphers_[next_];
    // Slots are taken in turn, 0, 1, 2, 3 and then 0 again, so a fifth key displaces the first.
    next_ = (next_ + 1) % kCount;
    return cipher.SetKey(key, key_bits) ? &cipher : nullptr;
  }

 private:
  static constexpr size_t kCount = 4;
  CAesCipher ciphers_[kCount];
  size_t next_ = 0;
};

}  // namespace

struct CAesCipher::Schedule {
  Schedule(const EVP_CIPHER* cipher, const uint8_t* key, bool encrypt)
      : ctx(NewContext(cipher, key, encrypt)) {}
  // Each Schedule owns its context; a copy would free it a second time.
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;
  ~Schedule() { EVP_CIPHER_CTX_free(ctx); }  // frees and cleanses the schedule

  bool Run(const uint8_t* in, size_t len, uint8_t* out);

  EVP_CIPHER_CTX* const ctx;
};

CAesCipher::CAesCipher() = default;

CAesCipher::~CAesCipher() { Reset(); }

void CAesCipher::Reset() {
  enc_.reset();
  dec_.reset();
  // A plain memset could be optimised away when the object is about to die.
  OPENSSL_cleanse(key_, sizeof(key_));
  key_words_ = 0;
}

bool CAesCipher::SetKey(std::span<const uint8_t> key, int key_bits) {
  Reset();
  const int words = KeyWordsForBits(key_bits);
  const size_t bytes = static_cast<size_t>(words) * 4;
  // An unusable bit count gives 0 words, for which EcbCipher returns null. For 192 bits, words is
  // 6 and the first 24 bytes of key are taken; further bytes are ignored.
  if (EcbCipher(words) == nullptr || key.size() < bytes) return false;
  std::memcpy(key_, key.data(), bytes);
  key_words_ = words;
  return true;
}

bool CAesCipher::HoldsKey(std::span<const uint8_t> key, int key_bits) const {
  const int words = KeyWordsForBits(key_bits);
  const size_t bytes = static_cast<size_t>(words) * 4;
  // Without the test for 0, a cipher with no key would match an unusable length, as comparing zero
  // bytes succeeds.
  return words != 0 && words == key_words_ && key.size() >= bytes &&
         CRYPTO_memcmp(key_, key.data(), bytes) == 0;
}

// Returns null without a key. After a failed set-up the pointer stays null, so the next call tries
// again.
CAesCipher::Schedule* CAesCipher::Context(bool encrypt) {
  std::unique_ptr<Schedule>& schedule = encrypt ? enc_ : dec_;
  if (schedule == nullptr && key_words_ != 0) {
    // Out of memory or a failed init leaves no schedule, and the call fails.
    schedule.reset(new (std::nothrow) Schedule(EcbCipher(key_words_), key_, encrypt));
    if (schedule != nullptr && schedule->ctx == nullptr) schedule.reset();
  }
  return schedule.get();
}

bool CAesCipher::Schedule::Run(const uint8_t* in, size_t len, uint8_t* out) {
  while (len > 0) {
    // EVP counts in int; feed whole blocks in pieces that fit.
    size_t piece = len < (INT_MAX & ~size_t{15}) ? len : (INT_MAX & ~size_t{15});
    // The largest piece is 2147483632 bytes, INT_MAX rounded down to a multiple of 16, so cutting
    // a long buffer never splits a block. Callers pass whole blocks.
    int written = 0;
    if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(piece)) != 1 ||
        static_cast<size_t>(written) != piece) {
      return false;
    }
    in += piece;
    out += piece;
    len -= piece;
  }
  return true;
}

bool CAesCipher::EncryptBlock(const uint8_t* in, uint8_t* out) {
  Schedule* schedule = Context(true);
  return schedule != nullptr && schedule->Run(in, kBlockSize, out);
}

bool CAesCipher::DecryptBlock(const uint8_t* in, uint8_t* out) {
  Schedule* schedule = Context(false);
  return schedule != nullptr && schedule->Run(in, kBlockSize, out);
}

bool CAesCipher::EncryptBlocks(const uint8_t* in, size_t len, uint8_t* out) {
  Schedule* schedule = Context(true);
  return len % kBlockSize == 0 && schedule != nullptr && schedule->Run(in, len, out);
}

bool CAesCipher::DecryptBlocks(const uint8_t* in, size_t len, uint8_t* out) {
  Schedule* schedule = Context(false);
  return len % kBlockSize == 0 && schedule != nullptr && schedule->Run(in, len, out);
}

// For 20 bytes, total is 32: one whole block, then 4 bytes and 12 zeros. For 16 bytes it is also
// 32, the second block being enciphered zeros. The length query needs no key.
bool CAesCipher::EncryptEcb(const uint8_t* data, size_t len, uint8_t* out, size_t out_capacity,
                            size_t* out_len) {
  const size_t total = EcbLength(len);
  if (out == nullptr) {
    if (out_len != nullptr) *out_len = total;
    return true;
  }
  if (out_capacity < total || (data == nullptr && len > 0)) return false;
  Schedule* schedule = Context(true);
  if (schedule == nullptr) return false;
  const size_t whole = len - len % kBlockSize;
  uint8_t last[kBlockSize] = {};
  // The test also keeps a null data with len 0 out of memcpy.
  if (len > whole) std::memcpy(last, data + whole, len - whole);
  if (!schedule->Run(data, whole, out) || !schedule->Run(last, kBlockSize, out + whole)) {
    return false;
  }
  if (out_len != nullptr) *out_len = total;
  return true;
}

// The output carries no record of the original length: 20 bytes enciphered to 32 come back as 48,
// the 20 followed by 28 zeros.
bool CAesCipher::DecryptEcb(const uint8_t* data, size_t len, uint8_t* out, size_t out_capacity,
                            size_t* out_len) {
  const size_t total = EcbLength(len);
  if (out == nullptr) {
    if (out_len != nullptr) *out_len = total;
    return true;
  }
  if (out_capacity < total || (data == nullptr && len > 0)) return false;
  Schedule* schedule = Context(false);
  if (schedule == nullptr) return false;
  const size_t whole = len - len % kBlockSize;
  // When out equals data, this writes just the whole blocks, so the tail is still intact for the
  // copy below.
  if (!schedule->Run(data, whole, out)) return false;
  if (len > whole) {
    uint8_t last[kBlockSize] = {};
    std::memcpy(last, data + whole, len - whole);
    if (!schedule->Run(last, kBlockSize, out + whole)) return false;
  } else {
    std::memset(out + whole, 0, kBlockSize);
  }
  if (out_len != nullptr) *out_len = total;
  return true;
}

namespace {

// One cache per thread means no locking, but the returned pointer must stay on this thread.
CAesCipher* ThreadCipher(std::span<const uint8_t> key, int key_bits) {
  thread_local KeyedCiphers ciphers;
  return ciphers.Find(key, key_bits);
}

}  // namespace

KslBlockCipher CCipherFilter::Blocks(std::span<const uint8_t> key, int key_bits,
                                     uint32_t flags) const {
  const bool encode = (flags & KSL_CODEC_ENCODE) != 0;
  const bool decode = (flags & KSL_CODEC_DECODE) != 0;
  // Equal values mean both directions or neither were asked for.
  if ((flags & KSL_CODEC_AES) == 0 || encode == decode) return {};
  return {ThreadCipher(key, key_bits), encode};
}

bool CCipherFilter::ProcessBlocks(std::span<const uint8_t> key, int key_bits, const uint8_t* in,
                                  size_t len, uint8_t* out, uint32_t flags) const {
  // The length is tested first, so a partial block fails without displacing a cached key.
  return len % CAesCipher::kBlockSize == 0 && Blocks(key, key_bits, flags).Run(in, len, out);
}

bool CCipherFilter::Process(std::span<const uint8_t> key, int key_bits, const uint8_t* data,
                            size_t len, uint8_t* out, size_t out_capacity, size_t* out_len,
                            uint32_t flags) const {
  const bool encode = (flags & KSL_CODEC_ENCODE) != 0;
  const bool decode = (flags & KSL_CODEC_DECODE) != 0;
  if ((flags & KSL_CODEC_AES) == 0 || encode == decode) return false;
  // Answered before the key is looked at, so a length query succeeds even with an unusable key.
  if (out == nullptr) {
    if (out_len != nullptr) *out_len = CAesCipher::EcbLength(len);
    return true;
  }
  if (out_capacity < CAesCipher::EcbLength(len)) return false;
  CAesCipher* aes = ThreadCipher(key, key_bits);
  if (aes == nullptr) return false;
  return encode ? aes->EncryptEcb(data, len, out, out_capacity, out_len)
                : aes->DecryptEcb(data, len, out, out_capacity, out_len);
}
