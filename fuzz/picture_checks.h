// What every image decoder of the platform promises for the pictures it delivers; a fuzz
// target that finds one broken stops.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/image/picture.h"

inline void CheckPicture(bool decoded, const plat::Picture& p) {
  if (!decoded) {
    if (p.pixels != nullptr || p.palette != nullptr || p.width != 0) std::abort();
    return;
  }
  if (!plat::HoldsItsPixels(p) || p.pixel_bytes > plat::kMaxPictureBytes) std::abort();
  if (!p.frame_delays_ms.empty() && p.frame_delays_ms.size() != p.frame_count) std::abort();
  if (plat::IsIndexed(p.layout) && (p.palette_count == 0 || p.palette_count > 256)) std::abort();
  // Every byte is there to be read.
  volatile uint8_t last = p.pixels[p.pixel_bytes - 1];
  static_cast<void>(last);
}
