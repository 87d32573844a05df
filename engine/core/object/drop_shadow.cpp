/*
 * Builds a shadow canvas for a sprite. CreateShadow checks the view and its size, attaches a
 * canvas with a one-pixel margin on each side as the sprite's child, then fills it from
 * MakeShadowPixels, which copies alpha alone and has BoxBlur3x3 spread it into the margin.
 */
#include "engine/core/object/drop_shadow.h"

#include <algorithm>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/image/image_view.h"
#include "engine/core/object/engine_object.h"

void BoxBlur3x3(std::vector<uint8_t>& pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  // Summed-area table of one byte plane, one row and column of zeros in front.
  std::vector<uint32_t> sums((w + 1) * (h + 1));
  for (int plane = 0; plane < 4; ++plane) {
    for (size_t y = 0; y < h; ++y) {
      uint32_t row = 0;
      for (size_t x = 0; x < w; ++x) {
        row += pixels[(y * w + x) * 4 + plane];
        // Each entry is the sum of everything above and to the left. The leading zeros are never
        // overwritten, so the table serves all four planes in turn.
        sums[(y + 1) * (w + 1) + x + 1] = sums[y * (w + 1) + x + 1] + row;
      }
    }
    for (size_t y = 0; y < h; ++y) {
      // The window is half-open and clipped to the buffer: 9 pixels inside, 4 in a corner, where a
      // single 255 gives 63 instead of 28.
      const size_t top = y > 0 ? y - 1 : 0;
      const size_t bottom = std::min(y + 2, h);
      for (size_t x = 0; x < w; ++x) {
        const size_t left = x > 0 ? x - 1 : 0;
        const size_t right = std::min(x + 2, w);
        // Reading only the table allows pixels to be overwritten in place. Even if the sums wrap,
        // the unsigned differences stay right, as a window holds at most 9 * 255.
        const uint32_t sum = sums[bottom * (w + 1) + right] - sums[top * (w + 1) + right] -
                             sums[bottom * (w + 1) + left] + sums[top * (w + 1) + left];
        const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
        pixels[(y * w + x) * 4 + plane] = static_cast<uint8_t>(sum / count);
      }
    }
  }
}

std::vector<uint8_t> MakeShadowPixels(const CImageView& view) {
  const int width = std::max(view.GetWidth(), 0) + 2;
  const int height = std::max(view.GetHeight(), 0) + 2;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
  for (int y = 0; y + 2 < height; ++y) {
    for (int x = 0; x + 2 < width; ++x) {
      // GetAlpha takes frame coordinates, so the source offset is added here.
      const int alpha = view.GetAlpha(view.GetSourceX() + x, view.GetSourceY() + y);
      pixels[(size_t(y + 1) * size_t(width) + size_t(x + 1)) * 4 + 3] = static_cast<uint8_t>(alpha);
    }
  }
  BoxBlur3x3(pixels, width, height);
  return pixels;
}

CCanvas* CEngineObject::CreateShadow(CImageSprite* sprite) {
  if (sprite == nullptr || !sprite->GetView().IsValid()) return nullptr;
  const CImageView& view = sprite->GetView();
  const int width = view.GetWidth();
  const int height = view.GetHeight();
  // Leaves room for the 2 extra pixels, so the canvas stays within kMaxSide.
  if (width <= 0 || height <= 0 || width > CCanvas::kMaxSide - 2 ||
      height > CCanvas::kMaxSide - 2) {
    return nullptr;
  }
  CCanvas* shadow = CreateCanvas(width + 2, height + 2, kNoColorKey);
  if (shadow == nullptr) return nullptr;
  shadow->SetPosition(sprite->GetLeft() + width / 2 + 2, sprite->GetTop() + height / 2 + 2);
  shadow->SetZ(sprite->GetZ() - 0.0000001);
  if (sprite->IsShown()) shadow->Show();
  sprite->AddChild(shadow, LINK_STANDARD);
  const std::vector<uint8_t> pixels = MakeShadowPixels(view);
  // Relies on the canvas holding (width + 2) * (height + 2) pixels of 4 bytes, the size
  // MakeShadowPixels returns.
  std::memcpy(shadow->GetPixels(), pixels.data(), pixels.size());
  shadow->Redraw();
  return shadow;
}
