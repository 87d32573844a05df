// The kernel sets and the choice among them by what the CPU supports.
#include "engine/media/blit/kernels.h"

namespace blit {

extern const BlitKernels kSse2Kernels;
extern const BlitKernels kAvx2Kernels;

namespace {

const BlitKernels kScalarKernels{"scalar", BlendRowScalar, ScaleNearestScalar, ScaleBilinearScalar};

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

const BlitKernels* GetBlitKernels(SimdLevel level) {
  switch (level) {
    case SimdLevel::kScalar:
      return &kScalarKernels;
    case SimdLevel::kSse2:
      return &kSse2Kernels;  // the x86-64 baseline
    case SimdLevel::kAvx2:
      return CpuHasAvx2() ? &kAvx2Kernels : nullptr;
  }
  return nullptr;
}

const BlitKernels& ActiveBlitKernels() {
  static const BlitKernels& active = CpuHasAvx2() ? kAvx2Kernels : kSse2Kernels;
  return active;
}

}  // namespace blit
