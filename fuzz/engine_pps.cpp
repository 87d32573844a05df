// ".pps" images are outside bytes (skin resources): the decoder refuses or delivers a whole
// record within the limits, never reading or writing outside a buffer, and what it delivers
// encodes with the file's own type to a file that decodes to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/media/image/pps_codec.h"

namespace {

bool SameRecord(const ImageRecord& a, const ImageRecord& b) {
  return a.frame_width == b.frame_width && a.frame_height == b.frame_height &&
         a.frame_count == b.frame_count && a.flags == b.flags && a.color_key == b.color_key &&
         a.pixel_bytes == b.pixel_bytes && a.hot_spot_x == b.hot_spot_x &&
         a.hot_spot_y == b.hot_spot_y &&
         std::memcmp(a.pixels.get(), b.pixels.get(), a.pixel_bytes) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageRecord record;
  const uint32_t bytes = DecodePpsImage(data, size, &record);
  if (bytes == 0) {
    if (record.pixels != nullptr) std::abort();
    return 0;
  }
  if (bytes != record.pixel_bytes || record.pixels == nullptr) std::abort();
  volatile uint8_t last = record.pixels[bytes - 1];
  static_cast<void>(last);
  if (bytes > (1u << 20)) return 0;  // re-encoding large images only slows the search
  const uint8_t* block = (record.flags & IMGREC_PALETTE_BLOCK) ? record.palette.get() : nullptr;
  const std::vector<uint8_t> again = EncodePpsImage(record, block, data[3]);
  ImageRecord decoded;
  if (DecodePpsImage(again.data(), again.size(), &decoded) != bytes ||
      !SameRecord(record, decoded)) {
    std::abort();
  }
  return 0;
}
