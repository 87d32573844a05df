// The ".pps" image file: a 32-byte header, then a 32-byte block (IMGREC_PALETTE_BLOCK) or the
// palette (IMGREC_PALETTE, 3 bytes an entry) or nothing, then for each frame a 20-byte frame
// record and its two parts, then, with IMGREC_HOT_SPOT, a 4-byte trailer. The header's image
// flags are the record's. Numbers are little-endian; records are copied as they lie.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/core/image/image_record.h"

// Compression types (header byte 3): what parts 1 and 2 hold.
enum : uint8_t {
  PPS_CODEC_RAW = 1,       // the frame's bytes as in memory; no part 2
  PPS_CODEC_RLE = 3,       // run-length colour or index plane; run-length alpha plane
  PPS_CODEC_RLE_ZLIB = 4,  // run-length colour or index plane; zlib alpha plane
  PPS_CODEC_ZLIB = 5,      // zlib colour or index plane; zlib alpha plane
  PPS_CODEC_BEST = 6,      // the shorter of run-length and zlib (frame flag); zlib alpha plane
};

// Frame flags.
enum : uint16_t {
  PPS_FRAME_INDEXED = 0x1,     // indexed pixels (every frame of an indexed image)
  PPS_FRAME_ALPHA_PART = 0x4,  // the image has IMGREC_ALPHA: part 2 holds its alpha plane
  PPS_FRAME_RLE = 0x10,        // type 6 chose the run-length code for part 1 (not read)
  PPS_FRAME_ZLIB = 0x20,       // type 6 chose zlib for part 1
  PPS_FLAG_DELTA = 0x40,       // the frame is the byte-wise XOR with the frame before
};

// The image flags a file carries.
inline constexpr uint32_t kPpsImageFlags = IMGREC_TRANSPARENT_COLOR | IMGREC_PALETTE_BLOCK |
                                           IMGREC_PALETTE | IMGREC_ALPHA | IMGREC_FRAME_TIMES |
                                           IMGREC_HOT_SPOT;
inline constexpr uint8_t kPpsMagic[3] = {'p', 'p', 's'};
inline constexpr size_t kPpsBlockSize = 32;
inline constexpr size_t kPpsTrailerSize = 4;

struct PpsHeader {
  uint8_t magic[3] = {};
  uint8_t type = 0;
  uint32_t flags = 0;
  uint16_t frame_count = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t zero1 = 0;
  uint32_t color_key = 0;    // as in the record
  uint32_t pixel_bytes = 0;  // the frames' decoded sizes summed
  uint32_t total_size = 0;   // of the whole file
  uint16_t palette_count = 0;
  uint16_t zero2 = 0;
};
static_assert(sizeof(PpsHeader) == 32);
static_assert(offsetof(PpsHeader, flags) == 4);
static_assert(offsetof(PpsHeader, color_key) == 16);
static_assert(offsetof(PpsHeader, total_size) == 24);
static_assert(offsetof(PpsHeader, palette_count) == 28);

struct PpsFrameHeader {
  uint16_t flags = 0;
  uint16_t zero = 0;
  uint32_t time = 0;  // ms; 0 unless the image has several frames
  uint32_t part1 = 0;
  uint32_t part2 = 0;
  uint32_t decoded_size = 0;
};
static_assert(sizeof(PpsFrameHeader) == 20);
static_assert(offsetof(PpsFrameHeader, decoded_size) == 16);
static_assert(std::endian::native == std::endian::little);

// The trailer's word: hot spot y in the low half, x in the high half.
inline uint32_t PpsTrailerWord(int16_t x, int16_t y) {
  return uint32_t{static_cast<uint16_t>(x)} << 16 | static_cast<uint16_t>(y);
}
