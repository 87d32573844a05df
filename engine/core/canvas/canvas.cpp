// The canvas's surface: its record, size, colour key and the operations on its pixels.
#include "engine/core/canvas/canvas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/message_registry.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/media/blit/blit.h"

namespace {

constexpr uint32_t kCanvasRecordFlags = IMGREC_TRANSPARENT_COLOR | IMGREC_ALPHA;

// memcpy writes the four bytes without asking for an aligned pointer. On a little-endian machine
// the low byte of v lands in p[0].
void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The record of a canvas surface around its pixels.
void ResetRecord(ImageRecord& record, int width, int height, std::unique_ptr<uint8_t[]> pixels) {
  // Frees the old pixels, so anything still to be read from them must be read before this call.
  // The colour key also starts over as kNoColorKey.
  FreeImageRecord(&record);
  record.id = kCanvasRecordId;
  record.frame_width = static_cast<uint16_t>(width);
  record.frame_height = static_cast<uint16_t>(height);
  record.pixels = std::move(pixels);
  record.pixel_bytes = static_cast<uint32_t>(size_t{4} * width * height);
  record.frame_count = 1;
  record.columns = 1;
  record.color_key = kNoColorKey;
  record.flags = kCanvasRecordFlags;
}

// A zeroed surface; null for an empty one or when the memory cannot be had.
std::unique_ptr<uint8_t[]> NewSurface(int width, int height) {
  // Starting with a size_t keeps the product from overflowing int.
  const size_t bytes = size_t{4} * width * height;
  if (bytes == 0) return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]());
}

uint8_t ToByte(double value) {
  // NaN and values outside 0 .. 255 are cut, never converted out of range.
  return static_cast<uint8_t>(value >= 255.0 ? 255.0 : value > 0.0 ? value : 0.0);
}

}  // namespace

CCanvas::~CCanvas() { ReleaseRecord(); }

// The view is detached first because it holds a plain pointer to the record. release() then
// empties record_ and ownership travels in the message's param, so a second call returns at once.
void CCanvas::ReleaseRecord() {
  if (!record_) return;
  view_.SetImageRecord(nullptr);
  const ModuleMessage msg{MODULE_ID_PAINT, MODMSG_PAINT_FREE_IMAGE,
                          reinterpret_cast<intptr_t>(record_.release()), 0};
  GameCore* core = GetCore();
  if (core != nullptr && core->GetModule(MODULE_ID_PAINT) != nullptr) {
    core->SendMessage(msg.target, msg.type, msg.param, msg.extra);
  } else if (const ModuleMessageTable* table = FindMessageTable(MODULE_ID_PAINT)) {
    table->Release(msg);  // no paint module: freed as a dropped message is
  }
}

void CCanvas::Create(int width, int height, uint32_t fill_color, CTextRenderer* renderer) {
  ReleaseRecord();
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  renderer_ = renderer;
  fill_color_ = fill_color;
  style_ = TextStyle{};
  style_.size = height / 2;
  style_.weight = kCreateWeight;
  style_.wrap = 1;
  style_.alpha = 255;

  std::unique_ptr<uint8_t[]> pixels = NewSurface(width, height);
  // Null pixels are a failure only when an area was asked for; a request of 100 x 0 gets none
  // either and keeps its size.
  if (pixels == nullptr && size_t(width) * size_t(height) > 0) width = height = 0;  // no memory
  record_ = std::make_unique<ImageRecord>();
  ResetRecord(*record_, width, height, std::move(pixels));
  ImageInfo info;
  info.record_id = kCanvasRecordId;
  info.record = record_.get();
  info.width = width;
  info.height = height;
  info.color_key = static_cast<int>(kNoColorKey);
  // The view borrows the record that record_ owns, which is why ReleaseRecord must detach it.
  view_.SetImageInfo(info);
  SetSize(width, height);
  Clear();
  Redraw();
}

// Sizes below 1 are ignored here, whereas Create cuts them to 0. The picture is stretched to the
// new size, not cropped.
void CCanvas::Reallocate(int width, int height) {
  if (width < 1 || height < 1 || !record_) return;
  width = std::min(width, kMaxSide);
  height = std::min(height, kMaxSide);
  // Scaled into a new buffer before ResetRecord frees the one being read.
  std::unique_ptr<uint8_t[]> pixels = ScalePixelsNearest(record_->pixels.get(), Width(), Height(),
                                                         0, 0, Width(), Height(), width, height);
  ResetRecord(*record_, width, height, std::move(pixels));
  view_.SetSize(width, height);
  view_.MarkChanged();
  Redraw();
}

// Both sides read 0 while there are no pixels, whatever the record says. The pixel loops and the
// bounds test in PixelAt rely on this to stay off a null buffer.
int CCanvas::Width() const { return record_ && record_->pixels ? record_->frame_width : 0; }
int CCanvas::Height() const { return record_ && record_->pixels ? record_->frame_height : 0; }

uint8_t* CCanvas::GetPixels() { return record_ ? record_->pixels.get() : nullptr; }

// Rows follow each other without padding: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3) *
// 4 = 92.
uint8_t* CCanvas::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
  return record_->pixels.get() + (size_t(y) * Width() + size_t(x)) * 4;
}

const uint8_t* CCanvas::PixelAt(int x, int y) const {
  return const_cast<CCanvas*>(this)->PixelAt(x, y);
}

void CCanvas::PutPixel(int x, int y, uint32_t pixel) {
  if (uint8_t* p = PixelAt(x, y)) StorePixel(p, pixel);
}

void CCanvas::FillPixels(uint32_t pixel) {
  uint8_t* p = GetPixels();
  for (size_t i = 0, n = size_t(Width()) * Height(); i < n; ++i) StorePixel(p + i * 4, pixel);
}

// Opaque here means any alpha above 0, so half-transparent pixels are passed to fn too.
template <typename Fn>
void CCanvas::ForOpaquePixels(Fn fn) {
  uint8_t* p = GetPixels();
  for (size_t i = 0, n = size_t(Width()) * Height(); i < n; ++i, p += 4) {
    if (p[3] != 0) fn(p);
  }
}

// Colours carry red in the low byte, pixels carry blue there. Red 0x0000FF becomes 0xFFFF0000, or
// 0x00FF0000 when it is the key: the colour stays and only the alpha drops.
uint32_t CCanvas::ConvertColor(uint32_t color, uint32_t key) {
  const uint32_t alpha = color == key ? 0 : 255;
  return alpha << 24 | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

uint32_t CCanvas::GetColorKey() const { return record_ ? record_->color_key : kNoColorKey; }

// right and bottom are exclusive, unlike the corners of InvertRect. Left -5 and right 3 fill
// columns 0 to 2.
void CCanvas::FillRect(int left, int top, int right, int bottom) {
  const uint32_t pixel = ConvertColor(fill_color_, GetColorKey());
  const int x0 = std::max(left, 0), x1 = std::min(right, Width());
  const int y0 = std::max(top, 0), y1 = std::min(bottom, Height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) PutPixel(x, y, pixel);
  }
  view_.MarkChanged();
}

void CCanvas::Clear() {
  if (!record_) return;
  // A fill in the key colour zeroes the colour bytes as well, where FillRect would keep them.
  if (fill_color_ == GetColorKey()) {
    if (uint8_t* p = GetPixels()) std::memset(p, 0, size_t{4} * Width() * Height());
  } else {
    FillPixels(ConvertColor(fill_color_, GetColorKey()));
  }
  view_.MarkChanged();
}

// Leaves the view unmarked, as SetPixelAlpha does, unlike the operations on whole areas.
void CCanvas::SetPixel(int x, int y, uint32_t color) {
  PutPixel(x, y, ConvertColor(color, GetColorKey()));
}

// alpha runs from 0 to 1 and is cut, not rounded: 0.5 gives 127.
void CCanvas::SetPixelAlpha(int x, int y, double alpha) {
  if (uint8_t* p = PixelAt(x, y)) p[3] = ToByte(alpha * 255);
}

// Undoes ConvertColor's byte order and drops the alpha. A point outside answers 0, the same as
// black.
uint32_t CCanvas::GetPixel(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  return p ? uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 : 0;
}

int CCanvas::GetPixelAlpha(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  return p ? p[3] : 0;
}

void CCanvas::InvertRect(int x1, int y1, int x2, int y2) {
  const Box box = NormalisedBox(x1, y1, x2, y2);
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      uint8_t* p = PixelAt(x, y);
      if (p[3] == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(~p[c]);
    }
  }
  // An inverted colour may now equal the key and must turn transparent. Such a pixel is skipped by
  // a second inversion, so inverting twice need not restore the picture.
  ApplyColorKey();
}

// Alpha is only ever cleared, so pixels hidden by an earlier key stay hidden under a new one.
void CCanvas::ApplyColorKey() {
  const uint32_t key = GetColorKey();
  uint8_t* p = GetPixels();
  for (size_t i = 0, n = size_t(Width()) * Height(); i < n; ++i, p += 4) {
    if (p[2] == (key & 0xFF) && p[1] == (key >> 8 & 0xFF) && p[0] == (key >> 16 & 0xFF)) p[3] = 0;
  }
  view_.MarkChanged();
  Redraw();
}

void CCanvas::SetRecordColorKey(uint32_t color) {
  if (!record_) return;
  // Stored first, because ApplyColorKey reads the key back from the record.
  record_->color_key = color;
  ApplyColorKey();
}

// k is the tint's share of 255 and the shift divides by 256. With amount 0.5, k is 127, and a blue
// of 200 tinted with black becomes 200 * 128 >> 8 = 100. Alpha is untouched.
void CCanvas::Tint(uint32_t color, double amount) {
  const int k = ToByte(amount * 255);
  const int blue = color >> 16 & 0xFF, green = color >> 8 & 0xFF, red = color & 0xFF;
  ForOpaquePixels([&](uint8_t* p) {
    p[0] = static_cast<uint8_t>((p[0] * (255 - k) + blue * k) >> 8);
    p[1] = static_cast<uint8_t>((p[1] * (255 - k) + green * k) >> 8);
    p[2] = static_cast<uint8_t>((p[2] * (255 - k) + red * k) >> 8);
  });
  view_.MarkChanged();
}

void CCanvas::Darken() {
  ForOpaquePixels([](uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] >>= 1;
  });
  view_.MarkChanged();
}

// Only full transparency is taken over: a mask alpha of 0 clears the pixel's, any other value
// changes nothing. A mask of another size leaves the pixels alone.
void CCanvas::CopyAlphaFrom(const ImageInfo& info) {
  const ImageRecord* mask = info.record;
  if (mask != nullptr && mask->frame_width == Width() && mask->frame_height == Height() &&
      mask->frame_count > 0 && IsImageRecordConsistent(*mask)) {
    const uint32_t bytes = ImageBytesPerPixel(*mask);
    // 8-bit palette images carry no alpha to copy.
    if (bytes != 1) {
      const auto frame = static_cast<uint32_t>(WrapFrame(info.frame, mask->frame_count));
      // Four-byte pixels keep alpha in the last byte; for the other sizes the second byte is
      // tested.
      const size_t alpha_byte = bytes == 4 ? 3 : 1;
      for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
          const uint8_t* m = mask->pixels.get() + ImagePixelOffset(*mask, frame, x, y);
          if (m[alpha_byte] == 0) PixelAt(x, y)[3] = 0;
        }
      }
    }
  }
  view_.MarkChanged();
}

// Takes the corners in any order and cuts them to the surface, both ends inclusive. On a 10 x 10
// canvas (8, 2) and (3, -4) give columns 3 to 8 and rows 0 to 2.
CCanvas::Box CCanvas::NormalisedBox(int x1, int y1, int x2, int y2) const {
  Box box;
  box.left = std::max(std::min(x1, x2), 0);
  box.top = std::max(std::min(y1, y2), 0);
  box.right = std::min(std::max(x1, x2), Width() - 1);
  box.bottom = std::min(std::max(y1, y2), Height() - 1);
  if (box.left == box.right || box.top == box.bottom) return Box{};
  return box;
}
