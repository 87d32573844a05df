// The GDI paint module's pixel work on whole rectangles: clamping a dirty rectangle to the
// surface, copying it between 32-bit surfaces and converting it to the display's 24-bit
// (blue, green, red) or 16-bit (5-6-5) format. Surfaces are width pixels a row, rows top
// first, each row directly after the one above.
#pragma once

#include <cstdint>

#include "engine/core/entity/geometry.h"

// Left and top not below 0, right and bottom not past the surface, then right not left of
// left and bottom not above top.
void ClampRectToSurface(RECT* rect, int width, int height);

void CopyRect32(const uint32_t* source, uint32_t* destination, int width, const RECT& rect);

inline uint16_t PixelTo565(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// destination rows are width * 3 bytes.
void ConvertRectTo24(const uint32_t* source, uint8_t* destination, int width, const RECT& rect);
// destination rows are width * 2 bytes, each word little-endian.
void ConvertRectTo16(const uint32_t* source, uint8_t* destination, int width, const RECT& rect);
