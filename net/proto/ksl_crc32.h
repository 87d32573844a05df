// CRC-32 of IEEE 802.3 (reflected, initial all ones, final complement), as zlib computes it.
#pragma once

#include <cstddef>
#include <cstdint>

class CCrc32 {
 public:
  void Update(const void* data, size_t len);
  uint32_t Value() const { return crc_; }

  // Checksum of one block; an empty or absent block gives 0.
  static uint32_t Compute(const void* data, size_t len);

 private:
  uint32_t crc_ = 0;
};
