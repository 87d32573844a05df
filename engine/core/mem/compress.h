// zlib one-shot wrappers for the bodies of recording files and the planes of ".pps" images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr size_t kMaxUncompressedLength = 64u << 20;  // 64 MiB

// A new block of exactly *out_length compressed bytes (default level); nullptr and
// *out_length = 0 on failure. An empty input gives the stream of an empty body.
std::unique_ptr<uint8_t[]> CompressData(size_t* out_length, const void* data, size_t length);

// *length in: the expected length (at most 64 MiB); out: the actual one. nullptr (and 0)
// unless the stream is whole and holds exactly the expected number of bytes.
std::unique_ptr<uint8_t[]> UncompressData(size_t* length, const void* data, size_t data_length);

// Uncompresses into out, which the stream must fill exactly: false when it is damaged, ends
// early or holds more than out_length bytes (out's contents are then unspecified).
bool UncompressInto(void* out, size_t out_length, const void* data, size_t data_length);
