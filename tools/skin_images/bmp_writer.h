// Writes 24-bit BMP files: the file and info headers (40 bytes, no compression, 96 dpi), then
// the rows bottom first, blue, green, red per pixel, each row padded to 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/picture.h"

// The first frame of the picture; alpha is dropped. Empty when the picture holds no pixels.
std::vector<uint8_t> EncodeBmp24(const plat::Picture& picture);
