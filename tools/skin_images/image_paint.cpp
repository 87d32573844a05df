/*
 * Takes a picture from a per-pixel function to a compressed file: Image calls the function for
 * each frame, row by row, to fill a record, and Pps encodes that record under its file name.
 */
#include "tools/skin_images/image_paint.h"

#include <algorithm>
#include <memory>

#include "engine/media/image/pps_codec.h"

uint32_t Rgb(int r, int g, int b, int a) {
  const auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

ImageRecord Image(int w, int h, int frames, const Paint& paint, uint32_t frame_ms) {
  ImageRecord r;
  // Width, height and frame count must each fit in 16 bits.
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(frames);
  r.flags = IMGREC_ALPHA;
  r.pixel_bytes = static_cast<uint32_t>(w * h * frames * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c = paint(f, x, y);
        uint8_t* p = &r.pixels[((size_t(f) * h + y) * w + x) * 4];
        // Stores the lowest byte first, so 0xAARRGGBB lies in memory as blue, green, red, alpha.
        p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16), p[3] = static_cast<uint8_t>(c >> 24);
      }
    }
  }
  if (frame_ms > 0) {
    // The flag and the array are set together; without a frame time the record gets neither.
    r.flags |= IMGREC_FRAME_TIMES;
    r.frame_times = std::make_unique<uint32_t[]>(frames);
    std::fill_n(r.frame_times.get(), frames, frame_ms);
  }
  return r;
}

SkinImage Pps(const std::string& name, const ImageRecord& record) {
  return {name + ".pps", EncodePpsImage(record, nullptr, PPS_CODEC_BEST)};
}
