// The software blitter's entry: draws a rectangle of an image record onto a 32-bit surface,
// resized to a destination size, turned, faded, clipped and composited by the object's flags.
// The pixel work itself is done by the members in blit_members.h.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/entity/geometry.h"
#include "engine/core/image/image_record.h"
#include "engine/media/blit/blit_members.h"

// Pixels are 32-bit words 0xAARRGGBB (bytes blue, green, red, alpha), rows top first, each
// row directly after the one above.
struct BlitSurface {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int depth = 4;                     // bytes per pixel of the display; not read here
  uint32_t color_key = kNoColorKey;  // not read here
};

// The geometry of one blit.
struct BlitTransform {
  double angle = 0;  // degrees; positive turns the picture counter-clockwise on screen
  int center_x = 0;  // destination centre, surface pixels
  int center_y = 0;
  int position_x = 0;  // the item's centre in view coordinates; moves the clip rectangle
  int position_y = 0;
  int width = 0;  // the size the source rectangle is drawn at
  int height = 0;
  int radius = 0;      // half the diagonal; 0 or less: computed and stored here by the blitter
  uint32_t flags = 0;  // ENT_ bits: clipped, draw on opaque, smooth rotate, invert, smooth scale
  RECT clip;           // view coordinates; read with ENT_CLIPPED
};

// Draws the source rectangle of `image` (frames stacked: frame f starts at source y =
// f * frame height) at the transform's centre, size and angle. The matte colour is
// kNoColorKey for none, else a colour 0x00BBGGRR with an alpha threshold in the top byte.
void BlitImageFrame(const BlitSurface& surface, BlitTransform& transform, const ImageRecord& image,
                    int source_x, int source_y, int source_width, int source_height, double opacity,
                    uint32_t matte);
// The same, drawing through the given members (the dispatch's seam for tests).
void BlitImageFrameWith(const BlitMemberTable& members, const BlitSurface& surface,
                        BlitTransform& transform, const ImageRecord& image, int source_x,
                        int source_y, int source_width, int source_height, double opacity,
                        uint32_t matte);

// Which member draws an image of this kind at this angle with these flags and opacity.
BlitMember ChooseBlitMember(BlitImageKind kind, bool transparent, double angle, uint32_t flags,
                            double opacity);
// The kind of a record's pixels, from its flags.
BlitImageKind BlitImageKindOf(const ImageRecord& image);

// Unturned: the rectangle of the transform's size around its centre (halves rounded up);
// turned: the square of twice the radius around the centre (the radius computed and
// stored when it is 0 or less).
RECT ComputeBlitDestRect(BlitTransform& transform);
// The clip rectangle moved from view to surface coordinates and cut to the surface; all
// zero when nothing is left.
RECT ComputeBlitClipRect(const BlitSurface& surface, const BlitTransform& transform);

// The width x height rectangle at (x, y) of an image of 32-bit pixels (row_width x rows),
// resized to new_width x new_height by nearest-neighbour sampling, as a new buffer. Null when
// a new size is 0 or less. The rectangle is first cut to the image; an empty one gives
// zeroed pixels.
std::unique_ptr<uint8_t[]> ScalePixelsNearest(const uint8_t* pixels, int row_width, int rows, int x,
                                              int y, int width, int height, int new_width,
                                              int new_height);
// The same for indexed pixels: 2 bytes each ({index, alpha}) with IMGREC_ALPHA in flags, else
// 1. The caller keeps the rectangle inside the image; null when a size is 0 or less.
std::unique_ptr<uint8_t[]> ScaleIndexedNearest(const uint8_t* pixels, int row_width, int x, int y,
                                               int width, int height, int new_width, int new_height,
                                               uint32_t flags);
