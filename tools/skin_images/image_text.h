// Drawing helpers the image sources share: straight-alpha colours and canvases composited
// source-over, antialiased coverage of rounded rectangles and discs, and text of the CJK font
// (fonts-wqy-microhei behind the face name "黑体") drawn glyph by glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/image/image_record.h"
#include "platform/font/font_library.h"
#include "tools/skin_images/skin_images.h"

struct Rgba {
  int r, g, b, a = 255;
};

// The colour lighter (d > 0) or darker by d in each channel.
Rgba Shade(Rgba c, int d);

// Straight-alpha pixels, composited source-over.
class Canvas {
 public:
  Canvas(int w, int h) : width_(w), height_(h), pixels_(size_t(w) * h, 0) {}
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }  // 0xAARRGGBB
  int AlphaAt(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
  void Set(int x, int y, uint32_t c) { pixels_[size_t(y) * width_ + x] = c; }

  // The colour with coverage 0 .. 1 over what is there; outside the canvas nothing.
  void Blend(int x, int y, Rgba c, double cover);
  // The other canvas with its centre at (cx, cy), its alpha scaled by `alpha`.
  void Stamp(const Canvas& src, double cx, double cy, double alpha = 1);

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

// The smallest part of the canvas that holds every inked pixel (1 x 1 when there is none).
Canvas Trim(const Canvas& c);

// The frames stacked into one image, each shown frame_ms when that is above 0.
ImageRecord Record(const std::vector<Canvas>& frames, uint32_t frame_ms = 0);

// Coverage of pixel (x, y) by a w x h rectangle at the origin with corners of radius r.
double RoundedCover(int x, int y, int w, int h, double r);
// Coverage of pixel (x, y) by a rectangle of half sizes hw, hh round (cx, cy) with corners of
// radius r, turned by angle (radians).
double RectCover(int x, int y, double cx, double cy, double hw, double hh, double r,
                 double angle = 0);
double DiscCover(int x, int y, double cx, double cy, double radius);
void Disc(Canvas& c, double cx, double cy, double radius, Rgba colour);
// A rounded plate filling the canvas: an edge of one colour, a face that runs from `top`
// to `bottom`.
void Plate(Canvas& c, Rgba top, Rgba bottom, Rgba edge, double radius);
// The same plate over the rectangle from (left, top) to (right, bottom), the ends excluded.
void Plate(Canvas& c, int left, int top, int right, int bottom, Rgba from, Rgba to, Rgba edge,
           double radius);

// Text of the CJK font. Wide characters advance a full cell of the size, the others half.
class Pen {
 public:
  Pen();
  static int Advance(char32_t code, int size) { return code < 0x80 ? size / 2 : size; }
  static int Width(std::u32string_view text, int size);
  // The glyphs with their pen position starting at (x, y), the top of the cell.
  void Draw(Canvas& c, std::u32string_view text, int size, int x, int y, Rgba colour);
  // The text cut to its ink, ringed by an outline `ring` pixels wide when ring > 0.
  Canvas Text(std::u32string_view text, int size, Rgba ink, int ring = 0, Rgba outline = {});

 private:
  plat::FontLibrary library_;
  int face_;
};

// "<name>.pps" in which frame i is character i of the glyphs, centred in its w x h cell.
SkinImage GlyphStrip(Pen& pen, const std::string& name, std::u32string_view glyphs, int w, int h,
                     int size, Rgba ink, int ring = 0, Rgba outline = {});
