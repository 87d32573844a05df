/*
 * Turns an angle into integer cosine and sine factors and a picture's size into the radius of its
 * turn.
 */
#include "engine/media/blit/rotation.h"

#include <cmath>

#include "engine/core/entity/geometry.h"

namespace blit {

RotationFactors RotationFactorsFor(double angle, int one) {
  if (angle == 0.0) return {one, 0};
  if (angle == 90.0) return {0, one};
  if (angle == 180.0) return {-one, 0};
  if (angle == 270.0) return {0, -one};
  const double radians = angle * kDegToRad;
  return {TruncToInt(std::cos(radians) * one), TruncToInt(std::sin(radians) * one)};
}

int HalfDiagonal(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const double half_w = width / 2.0;
  const double half_h = height / 2.0;
  // For 5 x 3 the root is about 2.91, which gives 2.
  return TruncToInt(std::sqrt(half_w * half_w + half_h * half_h));
}

}  // namespace blit
