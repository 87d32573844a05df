// The SSE2 kernels.
#include "engine/media/blit/kernels.h"
#include "engine/media/blit/kernels_x86.h"
#include "engine/media/blit/pixel_ops.h"
#include "engine/media/blit/scale_plan.h"

namespace blit {
namespace {

using namespace x86;

// Blends four pixels per step with unaligned loads and stores, so neither pointer needs 16-byte
// alignment.
void BlendRowSse2(uint32_t* dest, const uint8_t* source, int count, uint32_t scale) {
  const __m128i scale4 = _mm_set1_epi32(static_cast<int>(scale));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size_t{4} * i));
    // Four source pixels with alpha 0 change nothing, so the destination is not even loaded.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) & kAlphaBytes) == kAlphaBytes) continue;
    __m128i* d = reinterpret_cast<__m128i*>(dest + i);
    const bool opaque = (_mm_movemask_epi8(_mm_cmpeq_epi8(s, ones)) & kAlphaBytes) == kAlphaBytes;
    const __m128i dv = _mm_loadu_si128(d);
    // The shortcut needs weight 255 in all four pixels: 255 * 256 >> 8 is 255, but a scale of 255
    // would already give 254.
    _mm_storeu_si128(d, opaque && scale == 256 ? BlendOpaque4(s, dv) : BlendOver4(s, dv, scale4));
  }
  // The 0 to 3 pixels left over; a count of 10 leaves 2.
  BlendRowScalar(dest + i, source + size_t{4} * i, count - i, scale);
}

void ScaleBilinearSse2(const ScaleJob& job) {
  const BilinearAxis cols = MakeBilinearAxis(job.width, job.dest_width);
  const BilinearAxis rows = MakeBilinearAxis(job.height, job.dest_height);
  for (int j = 0; j < job.dest_height; ++j) {
    // BilinearPixel loads columns c and c + 1 together, which is why it runs only on the inner
    // columns.
    BilinearRow(job, cols, rows, j,
                [&](uint32_t* out, const uint8_t* row0, const uint8_t* row1, uint32_t fy) {
                  for (int i = cols.inner_begin; i < cols.inner_end; ++i) {
                    out[i] = BilinearPixel(row0, row1, cols.index[i],
                                           static_cast<uint32_t>(cols.fraction[i]), fy);
                  }
                });
  }
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets other source files link
// to this table.
extern const BlitKernels kSse2Kernels{"sse2", BlendRowSse2, ScaleNearestByTable, ScaleBilinearSse2};

}  // namespace blit
