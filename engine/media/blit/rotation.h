// The fixed-point geometry of turned blits.
#pragma once

namespace blit {

// cos and sin of the angle in units of `one` (1024 or 65536): exact at 0, 90, 180 and 270
// degrees, else truncated after scaling.
struct RotationFactors {
  int cos;
  int sin;
};
RotationFactors RotationFactorsFor(double angle, int one);

// Half the diagonal of a width x height rectangle, truncated; 0 unless both are above 0.
int HalfDiagonal(int width, int height);

}  // namespace blit
