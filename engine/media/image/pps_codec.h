// ".pps" images (pps_format.h): a record encoded frame by frame with one of the compression
// types, each frame kept plain or as the XOR with the frame before, whichever is shorter;
// encoded bytes saved to a file; and decoded back into a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/image/image_record.h"
#include "engine/media/image/pps_format.h"

// The whole file (its size is also at header offset 24); empty when the type is not one of
// the five, the record is not a whole stacked image (a grid, pixels missing) or the file
// would not fit 32-bit sizes. extra_block: the 32 bytes written in place of the palette for
// a record with IMGREC_PALETTE_BLOCK (null: zeros).
std::vector<uint8_t> EncodePpsImage(const ImageRecord& record, const uint8_t* extra_block,
                                    int type);

// Writes the header's total size of bytes with SaveFileData; 0 without the magic or when the
// total is more than length.
int SavePpsImage(const uint8_t* data, size_t length, std::string_view path);

// The decoded pixel byte count, or 0. It fills size, pixels, colour key, frame count, flags,
// palette (or the 32-byte block), frame times and hot spot, and leaves id, columns and load
// time alone. Every size and offset is checked against length and the header's own totals,
// all pixels against 256 MiB; anything that does not add up leaves out untouched.
uint32_t DecodePpsImage(const uint8_t* data, size_t length, ImageRecord* out);
