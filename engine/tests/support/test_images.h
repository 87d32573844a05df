// Small image records and surfaces for the engine's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/image/image_record.h"
#include "engine/media/blit/blit.h"

// A surface whose pixels are exactly width x height words, so that any write past them is
// caught by the address sanitizer.
struct TestSurface {
  TestSurface(int w, int h, uint32_t fill = 0) : width(w), height(h) {
    pixels = std::make_unique<uint32_t[]>(size_t(w) * h);
    Fill(fill);
  }
  void Fill(uint32_t v) { std::fill(pixels.get(), pixels.get() + size_t(width) * height, v); }
  uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
  BlitSurface View() { return {pixels.get(), width, height}; }
  std::vector<uint32_t> Words() const {
    return std::vector<uint32_t>(pixels.get(), pixels.get() + size_t(width) * height);
  }

  int width;
  int height;
  std::unique_ptr<uint32_t[]> pixels;
};

// A 32-bit record of the given pixels (0xAARRGGBB, rows top first), frames stacked.
inline ImageRecord ArgbImage(int w, int h, const std::vector<uint32_t>& pixels, uint32_t flags,
                             int frames = 1) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(frames);
  r.flags = flags;
  r.color_key = kNoColorKey;
  r.pixel_bytes = static_cast<uint32_t>(pixels.size() * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  std::memcpy(r.pixels.get(), pixels.data(), r.pixel_bytes);
  return r;
}

// An indexed record: one byte per pixel, or {index, alpha} pairs with IMGREC_ALPHA.
inline ImageRecord IndexedImage(int w, int h, const std::vector<uint8_t>& bytes,
                                const std::vector<uint8_t>& palette_rgb, uint32_t flags,
                                uint32_t key = kNoPaletteKey) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = 1;
  r.flags = flags | IMGREC_PALETTE;
  r.color_key = key;
  r.pixel_bytes = static_cast<uint32_t>(bytes.size());
  r.pixels = std::make_unique<uint8_t[]>(bytes.size());
  std::memcpy(r.pixels.get(), bytes.data(), bytes.size());
  r.palette_count = static_cast<uint16_t>(palette_rgb.size() / 3);
  r.palette = std::make_unique<uint8_t[]>(palette_rgb.size());
  std::memcpy(r.palette.get(), palette_rgb.data(), palette_rgb.size());
  return r;
}

inline std::vector<uint32_t> RandomWords(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(n);
  for (uint32_t& w : v) {
    w = rng();
    // Plenty of fully transparent and fully opaque pixels, as real images have.
    switch (rng() % 4) {
      case 0:
        w &= 0x00FFFFFF;
        break;
      case 1:
        w |= 0xFF000000;
        break;
      default:
        break;
    }
  }
  return v;
}
