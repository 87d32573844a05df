// Decoded images: the record shared by the codecs, the blitter and the paint module, the
// reference to a part of one frame that objects hold (ImageInfo), and the record operations.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/media/reskey/res_key.h"

enum : uint32_t {
  IMGREC_TRANSPARENT_COLOR = 0x1,  // the colour key is in use
  IMGREC_PALETTE_BLOCK = 0x2,      // a 32-byte block stands in place of the palette
  IMGREC_PALETTE = 0x4,            // indexed pixels
  IMGREC_ALPHA = 0x8,              // 32-bit: alpha valid; indexed: {index, alpha} pairs
  IMGREC_FRAME_TIMES = 0x10,
  IMGREC_HOT_SPOT = 0x20,
  IMGREC_CHANGED = 0x200,  // content changed since the flag was last cleared
};

// Ids: 0 none, 1 every canvas record, 2 and up records of the paint module's cache.
inline constexpr uint32_t kCanvasRecordId = 1;
inline constexpr uint32_t kNoColorKey = 0xFF00FF;
inline constexpr uint32_t kNoPaletteKey = 256;

// Pixels are blue, green, red, alpha bytes, rows top first; frames lie one below the other
// (columns 1) or in a grid of `columns` frames per row (32-bit pixels only). With a palette
// they are 8-bit indices, or {index, alpha} pairs with IMGREC_ALPHA.
struct ImageRecord {
  uint32_t id = 0;
  uint16_t frame_width = 0;
  uint16_t frame_height = 0;
  std::unique_ptr<uint8_t[]> pixels;
  uint32_t pixel_bytes = 0;  // all frames
  uint32_t color_key = 0;    // 32-bit: the transparent colour; palette: its index (256 none)
  uint16_t frame_count = 0;
  uint32_t flags = 0;
  std::unique_ptr<uint8_t[]> palette;  // red, green, blue per entry
  uint16_t palette_count = 0;
  std::unique_ptr<uint32_t[]> frame_times;  // ms per frame
  int16_t hot_spot_x = 0;
  int16_t hot_spot_y = 0;
  int columns = 1;
  uint32_t load_time = 0;  // set by the paint module's cache
  uint32_t reserved = 0;
};

// A view of part of one frame of a record. The record belongs to whoever made it (the
// paint module's cache keeps its records at fixed addresses and renews their ids when it
// replaces their contents, which is how holders notice a stale info).
struct ImageInfo {
  int record_id = 0;  // the record's id when the info was taken
  ImageRecord* record = nullptr;
  int source_x = 0;
  int source_y = 0;
  int width = 0;
  int height = 0;
  int frame = 0;
  int color_key = 0;  // matte colour for the blitter (kNoColorKey: none)
  ResKey key;
};

// 1, 2 or 4: indexed, indexed with alpha, or 32-bit (every grid is 32-bit).
uint32_t ImageBytesPerPixel(const ImageRecord& record);
// Bytes the record's size, frame count and layout need, in 64-bit arithmetic.
uint64_t ImageBytesNeeded(const ImageRecord& record);
// The byte offset of frame pixel (x, y) of frame f; the caller keeps x, y inside the frame
// and f inside the frame count.
uint64_t ImagePixelOffset(const ImageRecord& record, uint32_t frame, uint32_t x, uint32_t y);
// True when the pixel bytes hold every frame and the palette and frame times the flags
// announce are present. Every operation that builds a record checks it.
bool IsImageRecordConsistent(const ImageRecord& record);
// frame wrapped into 0 .. count - 1 (negative frames count from the end); 0 for count 0.
int WrapFrame(int frame, int count);

// Frame f (wrapped) of a 32-bit grid as a new single-frame 32-bit record. False, with out
// emptied, when the grid is not a consistent 32-bit image.
bool CutImageFrame(ImageRecord* out, const ImageRecord& grid, int frame);
// Frees the pixels, palette and times and zeroes every field. Nothing for null.
void FreeImageRecord(ImageRecord* record);
// Deep copy: the destination gets its own palette and times and, with_pixels, its own
// pixels (else none, size 0). Its cache words become 0. Nothing when either is null.
void CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool with_pixels);
