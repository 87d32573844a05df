// Borders, lines and rectangles on the canvas surface.
#include <algorithm>
#include <cstdlib>

#include "engine/core/canvas/canvas.h"

namespace {

// j * step / n truncated, without overflow for the full range of int coordinates.
int64_t Scaled(int64_t j, int64_t step, int64_t n) {
  // Both factors can come near 2^32, and such a product does not fit 64 bits. Division truncates
  // towards zero: 3 * -2 / 4 is -1.
  return static_cast<int64_t>(static_cast<__int128>(j) * step / n);
}

}  // namespace

void CCanvas::DrawBorder(uint32_t color, int width) {
  const int w = Width(), h = Height();
  // Rings go from the outside in. The cap at the longer side keeps a huge width from adding
  // useless passes, and a negative width draws nothing.
  const int n = std::clamp(width, 0, std::max(w, h));
  for (int i = 0; i < n; ++i) {
    for (int x = 0; x < w; ++x) {
      SetPixel(x, i, color);
      SetPixel(x, h - 1 - i, color);
    }
    for (int y = 0; y < h; ++y) {
      SetPixel(i, y, color);
      SetPixel(w - 1 - i, y, color);
    }
  }
  view_.MarkChanged();
}

void CCanvas::DrawDottedBorder(uint32_t color) {
  const int w = Width(), h = Height();
  // Every second pixel from the left or top end: on a surface 4 wide the top row gets 0 and 2, and
  // the right column adds 3.
  for (int x = 0; x < w; x += 2) {
    SetPixel(x, 0, color);
    SetPixel(x, h - 1, color);
  }
  for (int y = 0; y < h; y += 2) {
    SetPixel(0, y, color);
    SetPixel(w - 1, y, color);
  }
  view_.MarkChanged();
}

void CCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  const uint32_t color = GetTextColor();
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // Points outside the surface are skipped, so a long line costs at most the surface's size.
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) SetPixel(int(x), int(y), color);
  };
  if (dx == 0 || dy == 0) {
    // Straight lines, both ends included.
    const int64_t x0 = std::max<int64_t>(std::min(x1, x2), -1);
    const int64_t y0 = std::max<int64_t>(std::min(y1, y2), -1);
    const int64_t xe = std::min<int64_t>(std::max(x1, x2), Width());
    const int64_t ye = std::min<int64_t>(std::max(y1, y2), Height());
    // One of the two loops runs at most once, so the same code serves rows, columns and single
    // points.
    for (int64_t y = y0; y <= ye; ++y) {
      for (int64_t x = x0; x <= xe; ++x) plot(x, y);
    }
  } else if (std::abs(dy) < std::abs(dx)) {
    // From the end with the smaller x; the far end is not plotted.
    const bool forward = dx > 0;
    const int64_t x = forward ? x1 : x2, y = forward ? y1 : y2;
    const int64_t step_y = forward ? dy : -dy, n = std::abs(dx);
    // Starts at the surface's left edge. Each y is worked out from j, so skipped columns do not
    // shift the slope. From (0, 0) to (4, 2) the rows are 0, 0, 1, 1.
    for (int64_t j = std::max<int64_t>(0, -x); j < n && x + j < Width(); ++j) {
      plot(x + j, y + Scaled(j, step_y, n));
    }
  } else {
    // Steep lines and exact diagonals take one pixel per row, from the end with the smaller y; the
    // larger y is left out.
    const bool forward = dy > 0;
    const int64_t x = forward ? x1 : x2, y = forward ? y1 : y2;
    const int64_t step_x = forward ? dx : -dx, n = std::abs(dy);
    for (int64_t j = std::max<int64_t>(0, -y); j < n && y + j < Height(); ++j) {
      plot(x + Scaled(j, step_x, n), y + j);
    }
  }
  view_.MarkChanged();
  Redraw();
}

void CCanvas::DrawRect(int x1, int y1, int x2, int y2, int filled, int /*unused*/) {
  const Box box = NormalisedBox(x1, y1, x2, y2);
  const uint32_t color = GetTextColor();
  // An empty box has right below left or bottom below top, so these loops plot nothing without a
  // test.
  for (int y = box.top; y <= box.bottom; ++y) {
    const bool edge_row = y == box.top || y == box.bottom;
    for (int x = box.left; x <= box.right; ++x) {
      if (filled != 0 || edge_row || x == box.left || x == box.right) SetPixel(x, y, color);
    }
  }
  view_.MarkChanged();
  Redraw();
}

void CCanvas::DrawDottedRect(int x1, int y1, int x2, int y2) {
  const Box box = NormalisedBox(x1, y1, x2, y2);
  const uint32_t color = GetTextColor();
  // Needed here, unlike in DrawRect: with only one direction empty, the other loop would still
  // plot.
  if (!box.IsEmpty()) {
    for (int x = box.left; x <= box.right; x += 2) {
      SetPixel(x, box.top, color);
      SetPixel(x, box.bottom, color);
    }
    for (int y = box.top; y <= box.bottom; y += 2) {
      SetPixel(box.left, y, color);
      SetPixel(box.right, y, color);
    }
  }
  view_.MarkChanged();
  Redraw();
}
