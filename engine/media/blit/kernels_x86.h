// SSE2 helpers shared by the SSE2 and AVX2 kernels (SSE2 is the x86-64 baseline).
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/blit/pixel_ops.h"
#include "engine/media/blit/scale_plan.h"

namespace blit::x86 {

inline __m128i Select(__m128i mask, __m128i if_set, __m128i if_clear) {
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// Bits of _mm_movemask_epi8 that belong to the alpha bytes of four pixels.
inline constexpr int kAlphaBytes = 0x8888;

// OverStore<false>{scale} on four pixels: w = a * scale >> 8; colour mix(c, d, w) and alpha
// max(w, da) over a destination with alpha, the source colour and w over one without; pixels
// with a = 0 keep the destination.
inline __m128i BlendOver4(__m128i s, __m128i d, __m128i scale) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_srli_epi32(s, 24);
  const __m128i da = _mm_srli_epi32(d, 24);
  const __m128i w = _mm_srli_epi32(_mm_mullo_epi16(a, scale), 8);
  const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  const __m128i v16 = _mm_sub_epi16(_mm_set1_epi16(255), w16);
  const __m128i lo =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(w16, w16)),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(v16, v16)));
  const __m128i hi =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(w16, w16)),
                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(v16, v16)));
  const __m128i mixed = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
  const __m128i color = Select(_mm_cmpeq_epi32(da, zero), s, mixed);
  const __m128i out = _mm_or_si128(_mm_and_si128(color, _mm_set1_epi32(0xFFFFFF)),
                                   _mm_slli_epi32(_mm_max_epi16(w, da), 24));
  return Select(_mm_cmpeq_epi32(a, zero), d, out);
}

// BlendOver4 of opaque source pixels at full weight (w = 255): mix(c, d, 255) is c - 1 for
// every channel above 0, and the alpha stays 255.
inline __m128i BlendOpaque4(__m128i s, __m128i d) {
  const __m128i da0 = _mm_cmpeq_epi32(_mm_srli_epi32(d, 24), _mm_setzero_si128());
  return Select(da0, s, _mm_subs_epu8(s, _mm_set1_epi32(0x00010101)));
}

// Four 16-bit copies of a, then four of b.
inline __m128i Spread(uint32_t a, uint32_t b) {
  const __m128i v = _mm_cvtsi32_si128(static_cast<int>(a | b << 16));
  const __m128i pairs = _mm_unpacklo_epi16(v, v);
  return _mm_unpacklo_epi32(pairs, pairs);
}

// SampleArgbBilinear of the pixel at column c of row0 with fractions fx, fy.
inline uint32_t BilinearPixel(const uint8_t* row0, const uint8_t* row1, int32_t c, uint32_t fx,
                              uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  const uint32_t w11 = fx * fy >> 8;
  const uint32_t w10 = fx - w11;
  const uint32_t w01 = fy - w11;
  const uint32_t w00 = 256 - w10 - w01 - w11;
  const __m128i top = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + size_t{4} * c)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + size_t{4} * c)), zero);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, Spread(w00, w10)),
                              _mm_mullo_epi16(bottom, Spread(w01, w11)));
  sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

// A nearest resize through coordinate tables; a destination row whose source row is the
// one above's is a copy of it.
inline void ScaleNearestByTable(const ScaleJob& job) {
  const std::vector<int32_t> columns = NearestCoordinates(job.width, job.dest_width);
  const std::vector<int32_t> rows = NearestCoordinates(job.height, job.dest_height);
  const size_t stride = static_cast<size_t>(job.row_width) * 4;
  const size_t row_bytes = size_t{4} * job.dest_width;
  for (int j = 0; j < job.dest_height; ++j) {
    uint32_t* out = job.dest + static_cast<size_t>(j) * job.dest_width;
    if (j > 0 && rows[j] == rows[j - 1]) {
      std::memcpy(out, out - job.dest_width, row_bytes);
      continue;
    }
    const uint8_t* source = job.source + (size_t(job.y) + rows[j]) * stride + size_t{4} * job.x;
    for (int i = 0; i < job.dest_width; ++i) out[i] = Load32(source + size_t{4} * columns[i]);
  }
}

}  // namespace blit::x86
