// The run-length code of ".pps" planes, over units of 1 byte (index and alpha planes) or 3
// bytes (colour planes). Each block starts with a byte h, kind h & 3 and count n = h >> 2:
//   0: h, unit            the unit n times (1 to 63)
//   1: h, n units         copied (1 to 63)
//   2: h, m, unit         the unit n + 64 m times (64 to 16383)
//   3: h, m, n + 64 m units copied (64 to 16383)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kRleMaxBlock = 16383;

// A unit equal to a neighbour belongs to a run of its value, any other unit is literal; a
// block ends where that marking changes or at kRleMaxBlock units.
std::vector<uint8_t> RleEncode(const uint8_t* plane, size_t units, size_t unit_size);
inline std::vector<uint8_t> RleEncode8(const uint8_t* plane, size_t units) {
  return RleEncode(plane, units, 1);
}
inline std::vector<uint8_t> RleEncode24(const uint8_t* plane, size_t units) {
  return RleEncode(plane, units, 3);
}

// Decodes a whole part into exactly out_length bytes. False when a block reaches past the
// part or the plane, or the part ends before the plane is full.
bool PpsDecodePart(const uint8_t* part, size_t length, size_t unit_size, uint8_t* out,
                   size_t out_length);
