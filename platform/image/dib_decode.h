// Device-independent bitmaps: the pixel part of BMP files and of the bitmap images in ICO
// files. Everything is read little-endian and checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/picture.h"

namespace plat {

struct DibSource {
  const uint8_t* data = nullptr;
  size_t length = 0;
  size_t header_at = 0;    // the bitmap header (its first word is its size)
  size_t pixels_at = 0;    // the rows; 0: right after the header, masks and colour table
  bool with_mask = false;  // an icon: height counts the colour rows and the mask rows
};

// The bitmap as a picture: 1, 4 or 8 bits kIndexed; 16, 24 or 32 bits kBgra, with alpha when
// 32-bit pixels carry any non-zero alpha (else alpha 255). An icon's mask, when any of its
// bits is set, turns the picture into kIndexedAlpha or kBgra with alpha (0 where set),
// unless 32-bit pixels already carry alpha.
bool DecodeDib(const DibSource& source, Picture* out);

}  // namespace plat
