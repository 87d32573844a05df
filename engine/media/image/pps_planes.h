// A ".pps" frame's planes: 32-bit frames split into a colour plane (blue, green, red per pixel)
// and an alpha plane; indexed frames with alpha into an index plane and an alpha plane; indexed
// frames without alpha are their own index plane.
#pragma once

#include <cstddef>
#include <cstdint>

struct PpsShape {
  size_t pixels = 0;  // of one frame
  bool indexed = false;
  bool alpha = false;  // the image has IMGREC_ALPHA

  size_t unit() const { return indexed ? 1 : 3; }  // of the colour or index plane
  size_t main_bytes() const { return pixels * unit(); }
  size_t frame_bytes() const { return pixels * (indexed ? (alpha ? 2 : 1) : 4); }
  bool has_alpha_plane() const { return indexed ? alpha : true; }
};

// main gets main_bytes(), alpha (when the shape has an alpha plane) pixels bytes.
inline void SplitPlanes(const PpsShape& s, const uint8_t* frame, uint8_t* main, uint8_t* alpha) {
  const size_t step = s.frame_bytes() / s.pixels;
  const size_t unit = s.unit();
  for (size_t i = 0; i < s.pixels; ++i) {
    for (size_t k = 0; k < unit; ++k) main[i * unit + k] = frame[i * step + k];
    if (alpha != nullptr) alpha[i] = frame[i * step + step - 1];
  }
}

// Where a frame's main plane is decoded: the frame's last main_bytes(), so that MergePlanes
// can widen it in place.
inline uint8_t* MainPlaneIn(const PpsShape& s, uint8_t* frame) {
  return frame + s.frame_bytes() - s.main_bytes();
}

// Widens the main plane (at MainPlaneIn) into pixels from the front: pixel i is written below
// the plane's unit i + 1, so nothing is overwritten before it is read. Without an alpha
// plane, alpha is 255.
inline void MergePlanes(const PpsShape& s, uint8_t* frame, const uint8_t* alpha) {
  if (s.indexed && !s.alpha) return;
  const uint8_t* main = MainPlaneIn(s, frame);
  const size_t n = s.pixels;
  if (s.indexed) {
    for (size_t i = 0; i < n; ++i) {
      frame[2 * i] = main[i];
      frame[2 * i + 1] = alpha[i];
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = frame + 4 * i;
    const uint8_t* c = main + 3 * i;
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
    p[3] = alpha != nullptr ? alpha[i] : 255;
  }
}
