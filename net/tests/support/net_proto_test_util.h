// Small helpers shared by the protocol tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/base/ksl_buffer.h"
#include "platform/random/random.h"

using Bytes = std::vector<uint8_t>;

// Reads two digits per byte, so "0aff" gives 0x0A, 0xFF. An odd last digit is dropped without
// notice, and std::stoi throws on a pair it can't read, such as "zz".
inline Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

inline std::string ToHex(const uint8_t* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}
inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

// A fresh random 16-byte channel key for each test.
inline std::array<uint8_t, 16> RandomKey() {
  std::array<uint8_t, 16> key{};
  // A failed expectation doesn't stop the test; it is reported and the key is returned anyway.
  EXPECT_TRUE(plat::RandomBytes(key.data(), key.size()));
  return key;
}

// Bytes 0, 1, 2 ... (mod 251, so that chunk boundaries never line up with a repeat).
inline Bytes Pattern(size_t n, uint8_t seed = 0) {
  // The seed shifts the start: n = 3 with seed 250 gives 250, 0, 1.
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i + seed) % 251);
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Contents(const CKslBuffer& b) {
  // A null pointer from GetAt(0) becomes an empty vector.
  const uint8_t* p = b.GetAt(0);
  return p ? Bytes(p, p + b.GetSize()) : Bytes();
}

inline void Fill(CKslBuffer& b, const Bytes& bytes) {
  // Append adds to what is there, so clearing first makes this a replacement.
  b.Clear();
  b.Append(bytes.data(), bytes.size());
}

// Little-endian: 78 56 34 12 reads as 0x12345678. The casts come before the shifts because a byte
// promotes to signed int. The caller must ensure four readable bytes at offset.
inline uint32_t WordAt(const uint8_t* p, size_t offset) {
  return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
         static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}
