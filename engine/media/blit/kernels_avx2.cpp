// The AVX2 kernels, compiled for AVX2 function by function and run only where the CPU has it.
#include <immintrin.h>

#include "engine/media/blit/kernels.h"
#include "engine/media/blit/kernels_x86.h"
#include "engine/media/blit/pixel_ops.h"
#include "engine/media/blit/scale_plan.h"

#define VEMO_AVX2 __attribute__((target("avx2")))

namespace blit {
namespace {

using namespace x86;

VEMO_AVX2 inline __m256i Select8(__m256i mask, __m256i if_set, __m256i if_clear) {
  return _mm256_blendv_epi8(if_clear, if_set, mask);
}

// BlendOver4 on eight pixels.
VEMO_AVX2 inline __m256i BlendOver8(__m256i s, __m256i d, __m256i scale) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i a = _mm256_srli_epi32(s, 24);
  const __m256i da = _mm256_srli_epi32(d, 24);
  const __m256i w = _mm256_srli_epi32(_mm256_mullo_epi16(a, scale), 8);
  const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  const __m256i v16 = _mm256_sub_epi16(_mm256_set1_epi16(255), w16);
  const __m256i lo = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi32(w16, w16)),
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(v16, v16)));
  const __m256i hi = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi32(w16, w16)),
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(v16, v16)));
  const __m256i mixed = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
  const __m256i color = Select8(_mm256_cmpeq_epi32(da, zero), s, mixed);
  const __m256i out = _mm256_or_si256(_mm256_and_si256(color, _mm256_set1_epi32(0xFFFFFF)),
                                      _mm256_slli_epi32(_mm256_max_epu8(w, da), 24));
  return Select8(_mm256_cmpeq_epi32(a, zero), d, out);
}

// BlendOpaque4 on eight pixels.
VEMO_AVX2 inline __m256i BlendOpaque8(__m256i s, __m256i d) {
  const __m256i da0 = _mm256_cmpeq_epi32(_mm256_srli_epi32(d, 24), _mm256_setzero_si256());
  return Select8(da0, s, _mm256_subs_epu8(s, _mm256_set1_epi32(0x00010101)));
}

// OverStore on eight pixels, with the short cut for opaque ones at full weight.
VEMO_AVX2 inline __m256i Blend8(__m256i s, __m256i d, __m256i scale8, bool full) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  return full && _mm256_testc_si256(s, alpha) ? BlendOpaque8(s, d) : BlendOver8(s, d, scale8);
}

// The first `count` (1 to 7) pixels of v.
VEMO_AVX2 inline void StoreFirst(uint32_t* dest, __m256i v, int count) {
  __m128i part = _mm256_castsi256_si128(v);
  if (count & 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), part);
    part = _mm256_extracti128_si256(v, 1);
    dest += 4;
  }
  if (count & 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), part);
    part = _mm_srli_si128(part, 8);
    dest += 2;
  }
  if (count & 1) _mm_storeu_si32(dest, part);
}

VEMO_AVX2 void BlendRowAvx2(uint32_t* dest, const uint8_t* source, int count, uint32_t scale) {
  const __m256i scale8 = _mm256_set1_epi32(static_cast<int>(scale));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
  const bool full = scale == 256;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + size_t{4} * i));
    if (_mm256_testz_si256(s, alpha)) continue;
    __m256i* d = reinterpret_cast<__m256i*>(dest + i);
    _mm256_storeu_si256(d, Blend8(s, _mm256_loadu_si256(d), scale8, full));
  }
  if (i < count) {
    // Masked loads leave the lanes past the row transparent; only the row's pixels are stored.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
    const __m256i s =
        _mm256_maskload_epi32(reinterpret_cast<const int*>(source + size_t{4} * i), mask);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dest + i), mask);
    const __m256i inside = _mm256_or_si256(s, _mm256_andnot_si256(mask, alpha));
    const __m256i blended =
        full && _mm256_testc_si256(inside, alpha) ? BlendOpaque8(s, d) : BlendOver8(s, d, scale8);
    StoreFirst(dest + i, blended, count - i);
  }
}

// Pairs [a0, b0, a1, b1] as sixteen 16-bit lanes: a0 four times, b0 four times, then a1, b1.
VEMO_AVX2 inline __m256i SpreadPairs(__m128i pairs) {
  __m256i q = _mm256_cvtepu32_epi64(pairs);
  q = _mm256_or_si256(q, _mm256_slli_epi64(q, 16));
  return _mm256_or_si256(q, _mm256_slli_epi64(q, 32));
}

// SampleArgbBilinear of four neighbouring destination pixels.
VEMO_AVX2 inline __m128i Bilinear4(const uint8_t* row0, const uint8_t* row1, const int32_t* index,
                                   __m128i fx, __m128i fy) {
  const __m128i w11 = _mm_srli_epi32(_mm_mullo_epi32(fx, fy), 8);
  const __m128i w10 = _mm_sub_epi32(fx, w11);
  const __m128i w01 = _mm_sub_epi32(fy, w11);
  const __m128i w00 =
      _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(256), w10), w01), w11);
  // Each 64-bit word is a pixel and its right neighbour. Four plain loads a row beat a
  // gather on the CPUs measured.
  auto pairs = [&](const uint8_t* row) VEMO_AVX2 {
    auto pair = [&](int k) VEMO_AVX2 {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + size_t{4} * index[k]));
    };
    return _mm256_set_m128i(_mm_unpacklo_epi64(pair(2), pair(3)),
                            _mm_unpacklo_epi64(pair(0), pair(1)));
  };
  const __m256i top = pairs(row0);
  const __m256i bottom = pairs(row1);
  auto sum = [&](int half, __m128i top_w, __m128i bottom_w) VEMO_AVX2 {
    const __m128i t = half ? _mm256_extracti128_si256(top, 1) : _mm256_castsi256_si128(top);
    const __m128i b = half ? _mm256_extracti128_si256(bottom, 1) : _mm256_castsi256_si128(bottom);
    __m256i s =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(t), SpreadPairs(top_w)),
                         _mm256_mullo_epi16(_mm256_cvtepu8_epi16(b), SpreadPairs(bottom_w)));
    return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_srli_si256(s, 8)), 8);
  };
  // Pixels 0 and 1 from the low half of the gathers, 2 and 3 from the high half; each sum's
  // lanes hold one pixel in their low 64 bits.
  const __m256i p01 = sum(0, _mm_unpacklo_epi32(w00, w10), _mm_unpacklo_epi32(w01, w11));
  const __m256i p23 = sum(1, _mm_unpackhi_epi32(w00, w10), _mm_unpackhi_epi32(w01, w11));
  const __m256i packed = _mm256_packus_epi16(p01, p23);  // dwords: p0, -, p2, -, p1, -, p3, -
  const __m256i order = _mm256_setr_epi32(0, 4, 2, 6, 1, 3, 5, 7);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(packed, order));
}

VEMO_AVX2 void ScaleBilinearAvx2(const ScaleJob& job) {
  const BilinearAxis cols = MakeBilinearAxis(job.width, job.dest_width);
  const BilinearAxis rows = MakeBilinearAxis(job.height, job.dest_height);
  for (int j = 0; j < job.dest_height; ++j) {
    BilinearRow(
        job, cols, rows, j,
        [&](uint32_t* out, const uint8_t* row0, const uint8_t* row1, uint32_t fy) VEMO_AVX2 {
          const __m128i fy4 = _mm_set1_epi32(static_cast<int>(fy));
          int i = cols.inner_begin;
          for (; i + 4 <= cols.inner_end; i += 4) {
            const __m128i fx =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(cols.fraction.data() + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             Bilinear4(row0, row1, cols.index.data() + i, fx, fy4));
          }
          for (; i < cols.inner_end; ++i) {
            out[i] = BilinearPixel(row0, row1, cols.index[i],
                                   static_cast<uint32_t>(cols.fraction[i]), fy);
          }
        });
  }
}

}  // namespace

// Nearest resizing through the coordinate tables: loads beat a gather on the CPUs measured.
extern const BlitKernels kAvx2Kernels{"avx2", BlendRowAvx2, ScaleNearestByTable, ScaleBilinearAvx2};

}  // namespace blit
