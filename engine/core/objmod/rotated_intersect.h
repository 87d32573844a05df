// Whether a dirty rectangle meets a (possibly turned) object: conservative, it may report a
// meeting that the object's true rectangle does not have, never the reverse.
#pragma once

#include "engine/core/entity/geometry.h"
#include "engine/core/entity/render_state.h"

struct IntPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

// Turns (px, py) about (cx, cy) by -angle degrees (y grows downwards, positive angles turn
// counter-clockwise on the screen), rounding half away from zero. Angle 0: unchanged.
IntPoint RotatePoint(int px, int py, int cx, int cy, double angle);

// D and the state in world pixels.
bool IntersectsRotated(const RECT& dirty, const RenderState& state);
