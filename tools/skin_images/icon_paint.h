// Helpers of the icons drawn as scenes: colours with straight alpha from 0 to 1, composited
// source-over, and a scene sampled 16 times a pixel into a picture with alpha.
#pragma once

#include <functional>

#include "platform/image/picture.h"

struct IconRgba {
  double r, g, b, a;
};

IconRgba IconRgb(int r, int g, int b, double a = 1);
// `top` over `below`.
IconRgba Over(IconRgba top, IconRgba below);

// A size x size BGRA picture of the scene, which is laid out on a square of `units` a side;
// an empty picture when it cannot be allocated.
plat::Picture SampleIcon(int size, double units,
                         const std::function<IconRgba(double, double)>& scene);
