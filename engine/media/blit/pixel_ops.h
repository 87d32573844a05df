// The per-pixel rules shared by the blit members and the scalar kernels: colour mixing, the
// source readers of the three pixel formats and the stores that put a source texel (a
// source pixel as 0xAARRGGBB) into a destination pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/entity/geometry.h"

namespace blit {

inline constexpr uint32_t kNoMatte = 0xFF00FF;
inline constexpr uint32_t kAlphaMask = 0xFF000000;
inline constexpr uint32_t kColorMask = 0x00FFFFFF;

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint32_t AlphaOf(uint32_t pixel) { return pixel >> 24; }

// (x * w + y * (255 - w)) >> 8 for each colour channel of x and y (w 0..255); alpha 0.
// Each channel's sum stays below 2^16, so two channels share one 32-bit product.
inline uint32_t Mix(uint32_t x, uint32_t y, uint32_t w) {
  const uint32_t v = 255 - w;
  const uint32_t rb = (((x & 0xFF00FF) * w + (y & 0xFF00FF) * v) >> 8) & 0xFF00FF;
  const uint32_t g = (((x & 0x00FF00) * w + (y & 0x00FF00) * v) >> 8) & 0x00FF00;
  return rb | g;
}

// The opacity as a byte: the integer part of o * 255, its low 8 bits.
inline uint32_t OpacityByte(double opacity) {
  return static_cast<uint8_t>(TruncToInt(opacity * 255.0));
}

// A matte argument 0xTTBBGGRR as the colour 0x00RRGGBB.
inline uint32_t MatteColor(uint32_t matte) {
  return ((matte & 0xFF) << 16) | (matte & 0xFF00) | ((matte >> 16) & 0xFF);
}

// The bilinear blend of a pixel (c00), its right (c10), lower (c01) and lower-right (c11)
// neighbours with the 8-bit fractions fx, fy: weights w11 = fx * fy >> 8, w10 = fx - w11,
// w01 = fy - w11, w00 = 256 - the others; every channel, alpha included, summed and >> 8.
inline uint32_t BilinearBlend(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                              uint32_t fy) {
  const uint32_t w11 = fx * fy >> 8;
  const uint32_t w10 = fx - w11;
  const uint32_t w01 = fy - w11;
  const uint32_t w00 = 256 - w10 - w01 - w11;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sum = (c00 >> shift & 255) * w00 + (c10 >> shift & 255) * w10 +
                         (c01 >> shift & 255) * w01 + (c11 >> shift & 255) * w11;
    out |= (sum >> 8) << shift;
  }
  return out;
}

// ---- Sources: the texel of a source pixel, or none where it is the transparent index ----

struct ArgbSource {
  static constexpr int kBytes = 4;
  bool Fetch(const uint8_t* p, uint32_t* texel) const {
    *texel = Load32(p);
    return true;
  }
  uint32_t Color(const uint8_t* p) const { return Load32(p); }
};

struct IndexedSource {
  static constexpr int kBytes = 1;
  const uint32_t* colors;
  uint32_t key;
  bool Fetch(const uint8_t* p, uint32_t* texel) const {
    if (p[0] == key) return false;
    *texel = colors[p[0]];
    return true;
  }
  uint32_t Color(const uint8_t* p) const { return colors[p[0]] | kAlphaMask; }
};

struct IndexedAlphaSource {
  static constexpr int kBytes = 2;
  const uint32_t* colors;
  uint32_t key;
  bool Fetch(const uint8_t* p, uint32_t* texel) const {
    if (p[0] == key) return false;
    *texel = Color(p);
    return true;
  }
  uint32_t Color(const uint8_t* p) const {
    return (colors[p[0]] & kColorMask) | uint32_t{p[1]} << 24;
  }
};

// ---- Stores --------------------------------------------------------------------------------

// Over the destination with weight w = a * scale >> 8 (scale 256: w = a), where a != 0. A
// destination with alpha takes mix(c, d, w) and the larger alpha; one without takes the
// colour and w. On opaque: only destination alpha 255, which stays.
template <bool kOnOpaque>
struct OverStore {
  uint32_t scale;
  void operator()(uint32_t& d, uint32_t t) const {
    const uint32_t a = AlphaOf(t);
    if (a == 0) return;
    const uint32_t w = a * scale >> 8;
    const uint32_t da = AlphaOf(d);
    if constexpr (kOnOpaque) {
      if (da == 255) d = Mix(t, d, w) | kAlphaMask;
    } else if (da != 0) {
      d = Mix(t, d, w) | std::max(w, da) << 24;
    } else {
      d = (t & kColorMask) | w << 24;
    }
  }
};

// Over the matte colour, opaque, where a > floor. The weight is a * scale >> 8, or the fixed
// weight when that is 0 or more.
template <bool kOnOpaque>
struct MatteStore {
  uint32_t scale;
  int fixed_weight;
  int floor;
  uint32_t matte;  // 0x00RRGGBB
  void operator()(uint32_t& d, uint32_t t) const {
    const uint32_t a = AlphaOf(t);
    if (static_cast<int>(a) <= floor) return;
    if (kOnOpaque && AlphaOf(d) != 255) return;
    const uint32_t w = fixed_weight >= 0 ? static_cast<uint32_t>(fixed_weight) : a * scale >> 8;
    d = Mix(t, matte, w) | kAlphaMask;
  }
};

// mix(c, d, w), opaque, where a != 0.
struct FadeStore {
  uint32_t weight;
  void operator()(uint32_t& d, uint32_t t) const {
    if (AlphaOf(t) != 0) d = Mix(t, d, weight) | kAlphaMask;
  }
};

// The whole texel, where a != 0.
struct CopyStore {
  void operator()(uint32_t& d, uint32_t t) const {
    if (AlphaOf(t) != 0) d = t;
  }
};

// The smooth members' store: k = a * opacity byte >> 8; a destination with alpha takes
// mix(c, d, k) and alpha max(k, 255 - k); one without takes the colour and k.
struct WeightedStore {
  uint32_t opacity;
  void operator()(uint32_t& d, uint32_t t) const {
    const uint32_t k = AlphaOf(t) * opacity >> 8;
    if (AlphaOf(d) != 0) {
      d = Mix(t, d, k) | std::max(k, 255 - k) << 24;
    } else {
      d = (t & kColorMask) | k << 24;
    }
  }
};

// The destination's colour inverted and made opaque, where a != 0.
struct InvertStore {
  void operator()(uint32_t& d, uint32_t t) const {
    if (AlphaOf(t) != 0) d = (~d & kColorMask) | kAlphaMask;
  }
};

// ---- Opacity bands -------------------------------------------------------------------------

// A: partial for 0 < o < 1, the matte's full rule otherwise, the full rule without a matte
//    when o != 0.
// B: full for o < 0 or o >= 1, partial for 0 <= o < 1 (at 0 with the opacity byte 0).
// C: the whole texel for o >= 1 (matte ignored), a fixed-weight mix for 0 < o < 1, nothing
//    for o <= 0.
enum class Band { kA, kB, kC };
// The matte's alpha threshold: a > T, a >= T, or none.
enum class Threshold { kAbove, kAtLeast, kNone };

// Calls draw(store) with the store that the band gives for the opacity and matte; nothing
// when the band draws nothing.
template <bool kOnOpaque = false, typename Draw>
void WithBandStore(Band band, Threshold threshold, double o, uint32_t matte, Draw&& draw) {
  const uint32_t opacity = OpacityByte(o);
  const bool has_matte = matte != kNoMatte;
  const int t = static_cast<int>(matte >> 24);
  const int floor = threshold == Threshold::kAbove     ? t
                    : threshold == Threshold::kAtLeast ? t - 1
                                                       : -1;
  const uint32_t color = MatteColor(matte);
  if (band == Band::kC) {
    if (o >= 1) {
      draw(CopyStore{});
    } else if (o > 0 && has_matte) {
      draw(MatteStore<false>{256, static_cast<int>(opacity), floor, color});
    } else if (o > 0) {
      draw(FadeStore{opacity});
    }
    return;
  }
  const bool partial = band == Band::kA ? (o > 0 && o < 1) : (o >= 0 && o < 1);
  const uint32_t scale = partial ? opacity : 256;
  if (has_matte) {
    draw(MatteStore<kOnOpaque>{scale, -1, floor, color});
  } else if (partial || o != 0) {
    draw(OverStore<kOnOpaque>{scale});
  }
}

}  // namespace blit
