// BlitImageFrame: bounds the source, resizes it to the destination size, works out the
// destination and clip rectangles and hands the pixels to the member that the image's kind,
// the angle and the flags choose.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/entity/render_state.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/blit/blit.h"
#include "engine/media/blit/kernels.h"
#include "engine/media/blit/rotation.h"

namespace {

bool IsIndexed(BlitImageKind kind) {
  return kind == BlitImageKind::kIndexed || kind == BlitImageKind::kIndexedAlpha;
}

// The size has to agree with the step of the source reader that the chosen member walks with, and
// BlitImageFrameWith multiplies by it to check the pixel buffer.
int BytesPerPixel(BlitImageKind kind) {
  switch (kind) {
    case BlitImageKind::kIndexed:
      return 1;
    case BlitImageKind::kIndexedAlpha:
      return 2;
    default:
      return 4;
  }
}

// Palette entries the record holds: with only the 32-byte block in place of a palette, no
// more than fit in the block.
size_t PaletteEntries(const ImageRecord& image) {
  if (image.flags & IMGREC_PALETTE) return image.palette_count;
  // Integer division gives 10 whole three-byte entries, so a record that claims 256 is cut to 10
  // and MakeBlitPalette leaves the other colours black.
  return std::min<size_t>(image.palette_count, 32 / 3);
}

// The square of twice the radius around the centre; the radius is computed and stored when
// it is 0 or less.
RECT RotationSquare(BlitTransform& t) {
  // WalkSquare works out its own radius from the job's size, so a positive radius kept here has to
  // equal HalfDiagonal of the width and height, or the picture lands off centre.
  if (t.radius <= 0) t.radius = blit::HalfDiagonal(t.width, t.height);
  return {t.center_x - t.radius, t.center_y - t.radius, t.center_x + t.radius,
          t.center_y + t.radius};
}

bool IsInvert(BlitMember member) {
  return member == BlitMember::kInvertArgbRotated || member == BlitMember::kInvertIndexedRotated;
}

// The source rectangle resized to the destination size, as a new buffer of the image's
// pixel format.
std::unique_ptr<uint8_t[]> ScaleSource(BlitImageKind kind, const BlitJob& job, int rows,
                                       int dest_width, int dest_height, bool smooth) {
  // Indexed pixels ignore smooth, because the average of two palette indices is the index of some
  // unrelated colour.
  if (IsIndexed(kind)) {
    return ScaleIndexedNearest(job.source, job.row_width, job.source_x, job.source_y, job.width,
                               job.height, dest_width, dest_height,
                               kind == BlitImageKind::kIndexedAlpha ? uint32_t{IMGREC_ALPHA} : 0u);
  }
  // The buffer starts uninitialised, so the kernel has to write every pixel of it. Starting the
  // product with size_t keeps it out of int arithmetic.
  auto scaled =
      std::make_unique_for_overwrite<uint8_t[]>(size_t{4} * dest_width * size_t(dest_height));
  // rows is the height of the whole stacked image, not of the rectangle, since the scale job
  // describes both.
  const blit::ScaleJob scale{
      job.source,   job.row_width, rows,       job.source_x,
      job.source_y, job.width,     job.height, reinterpret_cast<uint32_t*>(scaled.get()),
      dest_width,   dest_height};
  const blit::BlitKernels& kernels = blit::ActiveBlitKernels();
  (smooth ? kernels.scale_bilinear : kernels.scale_nearest)(scale);
  return scaled;
}

}  // namespace

BlitImageKind BlitImageKindOf(const ImageRecord& image) {
  const bool alpha = image.flags & IMGREC_ALPHA;
  // With either palette flag the alpha flag means {index, alpha} pairs; without one it means a
  // real alpha channel in 32-bit pixels.
  if (image.flags & (IMGREC_PALETTE | IMGREC_PALETTE_BLOCK)) {
    return alpha ? BlitImageKind::kIndexedAlpha : BlitImageKind::kIndexed;
  }
  return alpha ? BlitImageKind::kArgb : BlitImageKind::kRgb;
}

// The rows of the member table, tried in order: invert first; "unturned" is an angle of
// exactly 0, "below one degree" an angle whose integer part is 0.
BlitMember ChooseBlitMember(BlitImageKind kind, bool transparent, double angle, uint32_t flags,
                            double opacity) {
  // ENT_INVERT on an image without a transparent colour has no effect, and the choice goes on as
  // if the flag were clear.
  const bool invert = (flags & ENT_INVERT) && transparent;
  const bool unturned = angle == 0.0;
  // Truncation goes toward zero, so 0.9 and -0.9 both count as below one degree, while 1.0 and
  // 360.0 do not.
  const bool below_one_degree = std::trunc(angle) == 0.0;
  const bool smooth = flags & ENT_SMOOTH_ROTATE;
  const bool on_opaque = flags & ENT_DRAW_ON_OPAQUE;
  switch (kind) {
    case BlitImageKind::kIndexedAlpha:
      if (invert) return BlitMember::kInvertIndexedRotated;
      if (unturned)
        return on_opaque ? BlitMember::kBlitIndexedAlphaOnOpaque : BlitMember::kBlitIndexedAlpha;
      return smooth ? BlitMember::kBlitIndexedAlphaSmoothRotated
                    : BlitMember::kBlitIndexedAlphaRotated;
    case BlitImageKind::kIndexed:
      if (invert) return BlitMember::kInvertIndexedRotated;
      if (below_one_degree) return BlitMember::kBlitIndexed;
      return smooth ? BlitMember::kBlitIndexedSmoothRotated : BlitMember::kBlitIndexedRotated;
    case BlitImageKind::kArgb:
      if (invert) return BlitMember::kInvertArgbRotated;
      if (unturned) return on_opaque ? BlitMember::kBlitArgbOnOpaque : BlitMember::kBlitArgb;
      return smooth ? BlitMember::kBlitArgbSmoothRotated : BlitMember::kBlitArgbRotated;
    case BlitImageKind::kRgb:
      if (invert) return BlitMember::kInvertArgbRotated;
      // The smooth test comes before the one-degree test here, so even 0.5 degrees is turned when
      // ENT_SMOOTH_ROTATE is set.
      if (!unturned && smooth) return BlitMember::kBlitArgbSmoothRotated;
      if (below_one_degree) {
        // BlitRgbCopy writes whole rows and can neither skip the transparent colour nor blend, so
        // it is kept for images without such a colour at an opacity of 1 or more.
        return transparent || opacity < 1 ? BlitMember::kBlitRgbKeyed : BlitMember::kBlitRgbCopy;
      }
      return BlitMember::kBlitRgbRotated;
  }
  return BlitMember::kBlitRgbCopy;
}

RECT ComputeBlitDestRect(BlitTransform& t) {
  // A turned picture may have its radius filled in here, which is why the transform is not const.
  // Centre (100, 80) with radius 50 gives {50, 30, 150, 130}.
  if (t.angle != 0.0) return RotationSquare(t);
  // Half the size is rounded up: width 5 around centre 10 gives left 7 and an exclusive right of
  // 12. WalkNearest halves the source size the same way.
  const int left = t.center_x - (t.width + 1) / 2;
  const int top = t.center_y - (t.height + 1) / 2;
  return {left, top, left + t.width, top + t.height};
}

RECT ComputeBlitClipRect(const BlitSurface& surface, const BlitTransform& t) {
  const int64_t dx = int64_t{t.position_x} - t.center_x;
  const int64_t dy = int64_t{t.position_y} - t.center_y;
  // Clamping in 64 bits comes before the narrowing, so no edge can wrap: -20 becomes 0 and an edge
  // past the surface becomes its width or height.
  auto bound = [](int64_t v, int64_t limit) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, limit));
  };
  const RECT moved{bound(t.clip.left + dx, surface.width), bound(t.clip.top + dy, surface.height),
                   bound(t.clip.right + dx, surface.width),
                   bound(t.clip.bottom + dy, surface.height)};
  return IntersectRect(moved, RECT{0, 0, surface.width, surface.height});
}

void BlitImageFrame(const BlitSurface& surface, BlitTransform& transform, const ImageRecord& image,
                    int source_x, int source_y, int source_width, int source_height, double opacity,
                    uint32_t matte) {
  BlitImageFrameWith(DefaultBlitMembers(), surface, transform, image, source_x, source_y,
                     source_width, source_height, opacity, matte);
}

void BlitImageFrameWith(const BlitMemberTable& members, const BlitSurface& surface,
                        BlitTransform& transform, const ImageRecord& image, int source_x,
                        int source_y, int source_width, int source_height, double opacity,
                        uint32_t matte) {
  // The image: every frame stacked below the first.
  const int64_t image_width = image.frame_width;
  const int64_t image_height =
      image.frame_count > 1 ? int64_t{image.frame_height} * image.frame_count : image.frame_height;
  // A negative origin gives up the whole draw; only overhang on the right and bottom is trimmed.
  if (source_x < 0 || source_y < 0) return;
  // With an image 100 pixels wide and source_x 90, a requested width of 20 becomes 10. An origin
  // past the edge makes the result negative.
  const int64_t width = std::min<int64_t>(source_width, image_width - source_x);
  const int64_t height = std::min<int64_t>(source_height, image_height - source_y);
  // A negative image size also ends here, so the unsigned casts below cannot wrap. Zero sizes go
  // on to the later check, after the rectangle step may have stored the radius.
  if (width < 0 || height < 0) return;

  const BlitImageKind kind = BlitImageKindOf(image);
  const uint64_t needed = uint64_t(image_width) * uint64_t(image_height) * BytesPerPixel(kind);
  if (image.pixels == nullptr || needed > image.pixel_bytes) return;

  BlitPalette palette;
  // The 32-bit kinds leave the palette unfilled, as their members do not read job.colors.
  if (IsIndexed(kind)) {
    if (image.palette == nullptr) {
      WriteGameLog("256color pic without rgbquad!");
      return;
    }
    palette = MakeBlitPalette(image.palette.get(), PaletteEntries(image));
  }

  const bool transparent = image.flags & IMGREC_TRANSPARENT_COLOR;
  const BlitMember member =
      ChooseBlitMember(kind, transparent, transform.angle, transform.flags, opacity);
  // Inverting walks the rotation square even unturned; its top-left is the square's, so
  // that the unturned picture lands where the other members put it.
  const RECT dest = IsInvert(member) ? RotationSquare(transform) : ComputeBlitDestRect(transform);
  if (transform.width <= 0 || transform.height <= 0 || width == 0 || height == 0) return;

  BlitJob job;
  job.dest = surface.pixels;
  job.dest_width = surface.width;
  job.dest_height = surface.height;
  job.left = dest.left;
  job.top = dest.top;
  job.source = image.pixels.get();
  job.row_width = static_cast<int>(image_width);
  job.source_x = source_x;
  job.source_y = source_y;
  job.width = static_cast<int>(width);
  job.height = static_cast<int>(height);
  job.color_key = image.color_key;
  // The job only borrows this pointer and the source pixels, so the palette and the scaled buffer
  // have to live until the member returns.
  job.colors = palette.data();
  job.opacity = opacity;
  job.matte = matte;
  job.angle = transform.angle;
  job.index_pairs = kind == BlitImageKind::kIndexedAlpha;

  std::unique_ptr<uint8_t[]> scaled;
  // A source that already has the destination size is read straight from the image, with no copy.
  if (transform.width != job.width || transform.height != job.height) {
    scaled = ScaleSource(kind, job, static_cast<int>(image_height), transform.width,
                         transform.height, transform.flags & ENT_SMOOTH_SCALE);
    // From here the job describes the new buffer, whose rows are exactly as wide as the picture
    // and start at 0. ScaleSource needs the old values, so they are replaced only after it.
    job.source = scaled.get();
    job.row_width = transform.width;
    job.source_x = 0;
    job.source_y = 0;
    job.width = transform.width;
    job.height = transform.height;
  }
  job.clip = (transform.flags & ENT_CLIPPED) ? ComputeBlitClipRect(surface, transform)
                                             : RECT{0, 0, surface.width, surface.height};
  members[static_cast<size_t>(member)](job);
}
