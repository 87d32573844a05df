// The pixels of a soft drop shadow: an image's alpha, moved one pixel right and down into a
// buffer two pixels wider and higher, black, blurred by a 3 x 3 box.
#pragma once

#include <cstdint>
#include <vector>

class CImageView;

// (width + 2) x (height + 2) pixels, 4 bytes each (blue, green, red, alpha), rows top first.
// Source pixel (x, y) of the view lands at (x + 1, y + 1); every byte plane is then blurred
// by the integer mean over the part of its 3 x 3 window that lies inside the buffer.
std::vector<uint8_t> MakeShadowPixels(const CImageView& view);

// The blur alone, in place, on a width x height buffer of 4-byte pixels.
void BoxBlur3x3(std::vector<uint8_t>& pixels, int width, int height);
