/*
 * Keeps default codec parameters under a mutex and hands out copies, so a message being coded is
 * unaffected by a later change.
 */
#include "net/conn/ksl_codec_settings.h"

#include <string.h>

#include <algorithm>

// Unlike a memset on a dying object, explicit_bzero is not optimised away.
KslCodecParams::~KslCodecParams() { explicit_bzero(key, sizeof key); }

CKslCodecSettings::~CKslCodecSettings() {
  std::lock_guard lock(mutex_);
  WipeKey();
}

void CKslCodecSettings::WipeKey() {
  if (!key_.empty()) explicit_bzero(key_.data(), key_.size());
  key_.clear();
}

bool CKslCodecSettings::Set(std::span<const uint8_t> key, int key_bits, uint32_t cipher_flags,
                            uint32_t compress_flags) {
  if (key.size() > KSL_KEY_MAX) return false;
  std::lock_guard lock(mutex_);
  // Wiped before assign, which may free the old storage with the key still in it.
  WipeKey();
  key_.assign(key.begin(), key.end());
  key_bits_ = key_bits;
  cipher_flags_ = cipher_flags;
  compress_flags_ = compress_flags;
  return true;
}

void CKslCodecSettings::Get(uint32_t cipher_flags, uint32_t compress_flags,
                            KslCodecParams* out) const {
  std::lock_guard lock(mutex_);
  out->key_len = key_.size();
  // Fits, because Set refuses keys longer than the array.
  std::copy(key_.begin(), key_.end(), out->key);
  out->key_bits = key_bits_;
  out->cipher_flags = cipher_flags != 0 ? cipher_flags : cipher_flags_;
  out->compress_flags = compress_flags != 0 ? compress_flags : compress_flags_;
}
