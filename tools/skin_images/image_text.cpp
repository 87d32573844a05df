/*
 * Paints shapes and text on canvases with straight alpha; the drawing ends in Blend, which
 * composites one colour over one pixel. The cover functions tell how much of a pixel a shape
 * fills, and Disc and Plate pass that to Blend to smooth their edges. Pen draws glyphs, and its
 * Text returns them trimmed, ready for Stamp to centre on another canvas. Record joins finished
 * canvases into one image record.
 */
#include "tools/skin_images/image_text.h"

#include <algorithm>
#include <cmath>

#include "tools/skin_images/image_paint.h"

// Channels may leave 0..255 here; Blend clamps them when they are painted.
Rgba Shade(Rgba c, int d) { return {c.r + d, c.g + d, c.b + d, c.a}; }

void Canvas::Blend(int x, int y, Rgba c, double cover) {
  // Clips whatever falls off the canvas, so Disc, Stamp and Draw need no bounds checks of their
  // own.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || cover <= 0) return;
  uint32_t& p = pixels_[size_t(y) * width_ + x];
  const double sa = std::clamp(c.a, 0, 255) / 255.0 * std::min(cover, 1.0);
  // Source-over with straight alpha: opaque white at cover 0.5 over opaque black stays opaque and
  // becomes 128 a channel.
  const double da = (p >> 24) / 255.0, oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  const auto mix = [&](int s, int shift) {
    const double d = p >> shift & 0xFF;
    return static_cast<int>(std::lround((std::clamp(s, 0, 255) * sa + d * da * (1 - sa)) / oa));
  };
  p = Rgb(mix(c.r, 16), mix(c.g, 8), mix(c.b, 0), static_cast<int>(std::lround(oa * 255)));
}

void Canvas::Stamp(const Canvas& src, double cx, double cy, double alpha) {
  // Rounds to whole pixels, so the source is copied without resampling.
  const int left = static_cast<int>(std::lround(cx - src.width() / 2.0));
  const int top = static_cast<int>(std::lround(cy - src.height() / 2.0));
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      const uint32_t c = src.At(x, y);
      Blend(left + x, top + y,
            {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
             static_cast<int>(c & 0xFF)},
            (c >> 24) / 255.0 * alpha);
    }
  }
}

Canvas Trim(const Canvas& c) {
  // The bounds start inverted: the first visible pixel sets all four, and right stays -1 if there
  // is none.
  int left = c.width(), top = c.height(), right = -1, bottom = -1;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      if (c.AlphaAt(x, y) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Canvas(1, 1);
  Canvas out(right - left + 1, bottom - top + 1);
  // This centre makes Stamp place the source at (-left, -top), and Blend clips the margins.
  out.Stamp(c, c.width() / 2.0 - left, c.height() / 2.0 - top);
  return out;
}

// Needs at least one frame, and all of one size, because the first frame's size is used to read
// the others.
ImageRecord Record(const std::vector<Canvas>& frames, uint32_t frame_ms) {
  const Canvas& first = frames.front();
  return Image(
      first.width(), first.height(), static_cast<int>(frames.size()),
      [&](int f, int x, int y) { return frames[f].At(x, y); }, frame_ms);
}

// Measures from the nearest point of the rectangle inset by r, so r must not exceed half of w or
// h, or the clamp bounds would cross.
double RoundedCover(int x, int y, int w, int h, double r) {
  const double cx = std::clamp(x + 0.5, r, w - r);
  const double cy = std::clamp(y + 0.5, r, h - r);
  return std::clamp(r - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0);
}

double RectCover(int x, int y, double cx, double cy, double hw, double hh, double r, double angle) {
  const double px = x + 0.5 - cx, py = y + 0.5 - cy;
  // Turns the offset into the rectangle's own axes, so the rest can treat it as upright.
  const double lx = px * std::cos(angle) + py * std::sin(angle);
  const double ly = -px * std::sin(angle) + py * std::cos(angle);
  const double dx = std::max(std::abs(lx) - (hw - r), 0.0);
  const double dy = std::max(std::abs(ly) - (hh - r), 0.0);
  const double outside = std::max(std::abs(lx) - hw, std::abs(ly) - hh);
  // Both are positive only near a corner, where the arc decides; elsewhere the nearest straight
  // side does.
  if (dx > 0 && dy > 0) return std::clamp(r - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
  return std::clamp(0.5 - outside, 0.0, 1.0);
}

double DiscCover(int x, int y, double cx, double cy, double radius) {
  // Fades over one pixel: with radius 5, a pixel centre 4.5 away is fully covered, 5 away half and
  // 5.5 away not at all.
  return std::clamp(radius - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0);
}

void Disc(Canvas& c, double cx, double cy, double radius, Rgba colour) {
  for (int y = static_cast<int>(cy - radius - 1); y <= cy + radius + 1; ++y) {
    for (int x = static_cast<int>(cx - radius - 1); x <= cx + radius + 1; ++x) {
      c.Blend(x, y, colour, DiscCover(x, y, cx, cy, radius));
    }
  }
}

void Plate(Canvas& c, Rgba top, Rgba bottom, Rgba edge, double radius) {
  Plate(c, 0, 0, c.width(), c.height(), top, bottom, edge, radius);
}

void Plate(Canvas& c, int left, int top, int right, int bottom, Rgba from, Rgba to, Rgba edge,
           double radius) {
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double hw = (right - left) / 2.0, hh = (bottom - top) / 2.0;
  for (int y = top; y < bottom; ++y) {
    // Runs from 0 on the first row to 1 on the last; the max avoids dividing by zero on a single
    // row.
    const double t = double(y - top) / std::max(bottom - top - 1, 1);
    const Rgba face = {static_cast<int>(from.r + (to.r - from.r) * t),
                       static_cast<int>(from.g + (to.g - from.g) * t),
                       static_cast<int>(from.b + (to.b - from.b) * t),
                       static_cast<int>(from.a + (to.a - from.a) * t)};
    for (int x = left; x < right; ++x) {
      // The edge colour fills the whole shape and the face goes over it, inset by 1.5 pixels,
      // which leaves the rim. A translucent face therefore shows the edge colour through it.
      c.Blend(x, y, edge, RectCover(x, y, cx, cy, hw, hh, radius));
      c.Blend(x, y, face, RectCover(x, y, cx, cy, hw - 1.5, hh - 1.5, radius - 1.5));
    }
  }
}

Pen::Pen() : face_(library_.OpenFace(reinterpret_cast<const char*>(u8"黑体"))) {}

int Pen::Width(std::u32string_view text, int size) {
  int w = 0;
  for (char32_t c : text) w += Advance(c, size);
  return w;
}

void Pen::Draw(Canvas& c, std::u32string_view text, int size, int x, int y, Rgba colour) {
  for (char32_t code : text) {
    plat::GlyphCellRequest request;
    request.code = code;
    request.size = size;
    request.width = Advance(code, size);
    const plat::GlyphCell cell = library_.RenderCell(face_, request);
    // A glyph without coverage paints nothing but still moves x on.
    if (cell.coverage != nullptr) {
      for (int row = 0; row < cell.rows; ++row) {
        for (int col = 0; col < cell.columns; ++col) {
          const int cover = cell.coverage[size_t(row) * cell.columns + col];
          c.Blend(x + col - cell.left, y + row - cell.top, colour, cover / 255.0);
        }
      }
    }
    x += Advance(code, size);
  }
}

Canvas Pen::Text(std::u32string_view text, int size, Rgba ink, int ring, Rgba outline) {
  // The margin leaves room for the ring and for strokes outside the cells; Trim removes what is
  // unused.
  const int margin = size;
  Canvas scratch(Width(text, size) + 2 * margin, size + 2 * margin);
  for (int dy = -ring; dy <= ring; ++dy) {
    for (int dx = -ring; dx <= ring; ++dx) {
      // Copies of the text at these offsets form the outline. Ring 1 allows a squared distance of
      // 2, so all eight neighbours count; ring 2 allows 6, which drops only the four corners at 8.
      if (ring > 0 && dx * dx + dy * dy <= ring * ring + ring) {
        Draw(scratch, text, size, margin + dx, margin + dy, outline);
      }
    }
  }
  // The ink must come last, to cover the outline copies.
  Draw(scratch, text, size, margin, margin, ink);
  return Trim(scratch);
}

SkinImage GlyphStrip(Pen& pen, const std::string& name, std::u32string_view glyphs, int w, int h,
                     int size, Rgba ink, int ring, Rgba outline) {
  std::vector<Canvas> frames;
  for (char32_t g : glyphs) {
    Canvas c(w, h);
    // Text is already trimmed, so each glyph is centred by its visible pixels rather than its
    // advance.
    c.Stamp(pen.Text(std::u32string(1, g), size, ink, ring, outline), w / 2.0, h / 2.0);
    frames.push_back(std::move(c));
  }
  return Pps(name, Record(frames, 0));
}
