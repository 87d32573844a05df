// The nine-slice cut of a frame image, apart from drawing: the transparent window in the
// middle of the image marks the centre slice, the corners keep their size and the edges
// and the centre stretch. Rectangles are half-open {left, top, right, bottom}; index 0 is
// the whole, 1 to 9 the slices in reading order (5 the centre).
#pragma once

#include <array>
#include <functional>

#include "engine/core/entity/geometry.h"

using NineRects = std::array<RECT, 10>;

// Slices of the image's source rectangle (x, y, w, h); opaque(px, py) says whether the
// image pixel at source coordinates (px, py) has alpha. An image without a transparent
// window gets an empty centre at its middle.
NineRects CutNineSlices(int x, int y, int w, int h, const std::function<bool(int, int)>& opaque);

// The panel's rectangles for a content of cw x ch: the borders of the source corners
// around it, from (0, 0).
NineRects LayNineSlices(const NineRects& source, int cw, int ch);

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
