// Skin images drawn from code: a colour for every pixel of every frame, the engine's image
// record it fills, and the compressed file a skin package holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/image/image_record.h"
#include "tools/skin_images/skin_images.h"

// 0xAARRGGBB of pixel (x, y) of frame f.
using Paint = std::function<uint32_t(int frame, int x, int y)>;

// 0xAARRGGBB from channels, each clamped to 0..255.
uint32_t Rgb(int r, int g, int b, int a = 255);

// A 32-bit image of `frames` frames stacked downward, each w x h; frame_ms > 0 gives every
// frame that showing time.
ImageRecord Image(int w, int h, int frames, const Paint& paint, uint32_t frame_ms = 0);

// The record as "<name>.pps", compressed as well as the codec can.
SkinImage Pps(const std::string& name, const ImageRecord& record);
