// Images drawn onto the canvas surface through the blitter, whole or in stretched pieces.
#include <algorithm>
#include <limits>

#include "engine/core/canvas/canvas.h"
#include "engine/media/blit/blit.h"

namespace {

bool FitsInt(int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// An object's size as whole pixels (NaN and negative sizes are 0).
int64_t WholePixels(double size) {
  // Negated so that NaN, which fails every comparison, also lands here.
  if (!(size > 0)) return 0;
  // Capped before the cast, since converting a double too large for the integer type is undefined.
  return size >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int64_t>(size);
}

}  // namespace

void CCanvas::DrawImage(const ImageInfo& info, int x, int y, int width, int height, double angle,
                        double opacity) {
  if (info.record == nullptr || GetPixels() == nullptr) return;
  if (width == 0) width = Width();
  if (width < 0) width = info.width;
  if (height == 0) height = Height();
  if (height < 0) height = info.height;
  // The blitter places by centre, rounded up for odd sizes: x 10 and width 5 give 13. The sum is
  // 64-bit so that one beyond int is refused, not wrapped.
  const int64_t center_x = int64_t{x} + (int64_t{width} + 1) / 2;
  const int64_t center_y = int64_t{y} + (int64_t{height} + 1) / 2;
  if (!FitsInt(center_x) || !FitsInt(center_y)) return;

  const ImageRecord* image = info.record;
  ImageRecord frame;  // a frame cut out of a grid
  int64_t source_y = info.source_y;
  // Frames in a grid are cut into a temporary record. In a single column they lie one below
  // another, so moving the source row is enough: wrapped frame 2 of height 24 starts 48 rows down.
  if (image->columns > 1) {
    if (!CutImageFrame(&frame, *image, info.frame)) return;
    image = &frame;
  } else {
    source_y += int64_t{image->frame_height} * WrapFrame(info.frame, image->frame_count);
    if (!FitsInt(source_y)) return;
  }

  BlitSurface surface;
  surface.pixels = reinterpret_cast<uint32_t*>(GetPixels());
  surface.width = Width();
  surface.height = Height();
  BlitTransform transform;
  transform.angle = angle;
  transform.center_x = static_cast<int>(center_x);
  transform.center_y = static_cast<int>(center_y);
  transform.width = width;
  transform.height = height;
  BlitImageFrame(surface, transform, *image, info.source_x, static_cast<int>(source_y), info.width,
                 info.height, opacity, static_cast<uint32_t>(info.color_key));
  // Must follow the blit, as image may point at frame.
  FreeImageRecord(&frame);
  ApplyColorKey();
}

void CCanvas::DrawSpan(const ImageInfo& info, bool vertical, int64_t at, int64_t length) {
  // Lengths below 1 must stop here, because DrawImage reads 0 as the surface's size and a negative
  // one as the info's.
  if (length < 1 || !FitsInt(at) || !FitsInt(length)) return;
  if (vertical) {
    DrawImage(info, 0, static_cast<int>(at), 0, static_cast<int>(length), 0, 1.0);
  } else {
    DrawImage(info, static_cast<int>(at), 0, static_cast<int>(length), 0, 0, 1.0);
  }
}

void CCanvas::DrawPiece(const ImageInfo& info, bool vertical, int64_t from, int64_t count,
                        int64_t at, int64_t length) {
  ImageInfo piece = info;
  // The offset counts from the info's own source corner, not from the record's.
  const int64_t start = int64_t{vertical ? info.source_y : info.source_x} + from;
  if (count < 1 || !FitsInt(start) || !FitsInt(count)) return;
  (vertical ? piece.source_y : piece.source_x) = static_cast<int>(start);
  (vertical ? piece.height : piece.width) = static_cast<int>(count);
  DrawSpan(piece, vertical, at, length);
}

void CCanvas::DrawThreePart(const ImageInfo& top, const ImageInfo& middle,
                            const ImageInfo& bottom) {
  const int64_t H = WholePixels(GetHeight());
  // With H 40 and caps of 8, the middle starts at 8 and is 24 long, and the bottom starts at 32.
  if (H > int64_t{top.height} + bottom.height) {
    DrawSpan(top, true, 0, top.height);
    DrawSpan(middle, true, top.height, H - top.height - bottom.height);
    DrawSpan(bottom, true, H - bottom.height, bottom.height);
  } else {
    // Too short for both: each gets half, together filling the canvas.
    DrawSpan(top, true, 0, H / 2);
    DrawSpan(bottom, true, H / 2, H - H / 2);
  }
}

void CCanvas::DrawStretchV(const ImageInfo& info) { DrawStretched(info, true); }
void CCanvas::DrawStretchH(const ImageInfo& info) { DrawStretched(info, false); }

void CCanvas::DrawStretched(const ImageInfo& info, bool vertical) {
  const int64_t image = vertical ? info.height : info.width;
  const ImageRecord* record = info.record;
  if (record == nullptr) return;
  const int64_t frame = vertical ? record->frame_height : record->frame_width;
  const int64_t hot_spot = vertical ? record->hot_spot_y : record->hot_spot_x;
  const int64_t length = WholePixels(vertical ? GetHeight() : GetWidth());
  // e is the length of each cap. An image 24 wide with hot spot -4 gives 12 - 4 = 8; over a length
  // of 120 the caps land at 0 and 112, and source columns 8 to 15 stretch across the 104 between.
  const int64_t e = (image + 1) / 2 + hot_spot;
  if (2 * e < length) {
    DrawPiece(info, vertical, 0, e, 0, e);
    DrawPiece(info, vertical, e, frame - 2 * e, e, length - 2 * e);
    DrawPiece(info, vertical, image - e, e, length - e, e);
  } else {
    // No room for a middle: the caps lose their inner sides and keep their scale. With length 15
    // and the same image, columns 0 to 7 go to 0 and columns 17 to 23 to 8.
    const int64_t l = (length + 1) / 2;
    DrawPiece(info, vertical, 0, l, 0, l);
    DrawPiece(info, vertical, image - (length - l), length - l, l, length - l);
  }
}
