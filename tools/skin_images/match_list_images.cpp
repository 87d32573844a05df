#include "tools/skin_images/match_list_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/image/image_record.h"
#include "platform/font/font_library.h"
#include "tools/skin_images/image_paint.h"

namespace {

constexpr int kBarWidth = 250, kBarHeight = 330;
constexpr int kHeaderHeight = 40, kPanelBottom = 150;
// The avatar's 48 x 48 place, centred at (36, 120), and its frame.
constexpr int kAvatarLeft = 12, kAvatarTop = 96, kAvatarSide = 48;
constexpr int kBlockWidth = 238, kBlockHeight = 22;

// A digit's coverage from the CJK font, in a cell of w x h.
class DigitPen {
 public:
  DigitPen() : face_(library_.OpenFace(reinterpret_cast<const char*>(u8"黑体"))) {}
  // Coverage 0..255 of the character drawn at `size` pixels, centred in w x h.
  std::vector<int> Cover(char32_t code, int size, int w, int h) {
    std::vector<int> cover(size_t(w) * h, 0);
    plat::GlyphCellRequest request;
    request.code = code;
    request.size = size;
    request.width = size / 2 + 2;
    request.bold = true;
    const plat::GlyphCell cell = library_.RenderCell(face_, request);
    if (cell.coverage == nullptr) return cover;
    const int x0 = (w - request.width) / 2, y0 = (h - size) / 2;
    for (int row = 0; row < cell.rows; ++row) {
      for (int col = 0; col < cell.columns; ++col) {
        const int x = x0 + col - cell.left, y = y0 + row - cell.top;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        cover[size_t(y) * w + x] = cell.coverage[size_t(row) * cell.columns + col];
      }
    }
    return cover;
  }

 private:
  plat::FontLibrary library_;
  int face_;
};

// Ten frames "0" to "9": the digit in `ink` over a dark rim one pixel wide.
ImageRecord DigitStrip(DigitPen& pen, int w, int h, int size, uint32_t top, uint32_t bottom) {
  std::vector<std::vector<int>> covers;
  for (char32_t c = U'0'; c <= U'9'; ++c) covers.push_back(pen.Cover(c, size, w, h));
  return Image(w, h, 10, [&](int f, int x, int y) -> uint32_t {
    const std::vector<int>& cover = covers[size_t(f)];
    const auto at = [&](int px, int py) {
      return px < 0 || py < 0 || px >= w || py >= h ? 0 : cover[size_t(py) * w + px];
    };
    const int ink = at(x, y);
    int rim = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) rim = std::max(rim, at(x + dx, y + dy));
    }
    if (ink == 0 && rim == 0) return 0;
    // The ink's colour runs from `top` to `bottom` down the cell.
    const auto channel = [&](int shift) {
      const int a = top >> shift & 0xFF, b = bottom >> shift & 0xFF;
      return a + (b - a) * y / std::max(h - 1, 1);
    };
    const int r = channel(16) * ink / 255 + 20 * (255 - ink) / 255;
    const int g = channel(8) * ink / 255 + 36 * (255 - ink) / 255;
    const int b = channel(0) * ink / 255 + 16 * (255 - ink) / 255;
    return Rgb(r, g, b, std::max(ink, rim));
  });
}

uint32_t HeaderBand(int y) {
  if (y == 0) return Rgb(150, 205, 150);
  if (y == kHeaderHeight - 1) return Rgb(14, 36, 20);
  return Rgb(46 - y / 2, 96 - y, 56 - y / 2);
}

uint32_t BarPixel(int x, int y) {
  if (y < kHeaderHeight) return HeaderBand(y);
  const bool side = x == 0 || x == kBarWidth - 1;
  if (y < kPanelBottom) {
    const int ax = x - (kAvatarLeft - 2), ay = y - (kAvatarTop - 2);
    const int side_len = kAvatarSide + 4;
    const bool avatar_frame = ax >= 0 && ay >= 0 && ax < side_len && ay < side_len &&
                              (ax < 2 || ay < 2 || ax >= side_len - 2 || ay >= side_len - 2);
    if (avatar_frame) return Rgb(170, 210, 120);
    if (side || y == kPanelBottom - 1) return Rgb(14, 36, 20);
    // A lighter line where the clock runs, at y 57 to 77.
    if (y >= 57 && y < 78) return Rgb(22, 50, 30);
    return Rgb(30, 64 - (y - kHeaderHeight) / 8, 38);
  }
  if (side) return Rgb(90, 140, 100);
  return Rgb(246, 250, 244);
}

// The row block: 0 hover and selection, 1 the own row and the leading group's first rows,
// 2 the leading group's others, 3 and 4 the rest, 5 as 1.
uint32_t BlockPixel(int f, int x, int y) {
  if (y == kBlockHeight - 1) return Rgb(200, 218, 200);
  static const int fills[6][3] = {{255, 232, 160}, {250, 238, 196}, {242, 228, 180},
                                  {250, 252, 248}, {234, 244, 234}, {250, 238, 196}};
  const int* c = fills[f];
  const int shade = y < kBlockHeight / 2 ? 4 : 0;
  if (x == 0 || x == kBlockWidth - 1) return Rgb(c[0] - 40, c[1] - 30, c[2] - 40);
  return Rgb(c[0] + shade, c[1] + shade, c[2] + shade);
}

}  // namespace

std::vector<SkinImage> DrawMatchListImages() {
  DigitPen pen;
  std::vector<SkinImage> images;
  images.push_back(Pps("SystemMatchListBar", Image(kBarWidth, kBarHeight, 1, [](int, int x, int y) {
                         return BarPixel(x, y);
                       })));
  images.push_back(Pps("MatchListBlock", Image(kBlockWidth, kBlockHeight, 6, BlockPixel)));
  images.push_back(
      Pps("digitUserRank", DigitStrip(pen, 18, 30, 28, Rgb(255, 236, 120), Rgb(240, 150, 30))));
  images.push_back(
      Pps("digitUserRest", DigitStrip(pen, 11, 18, 16, Rgb(230, 250, 230), Rgb(160, 220, 170))));
  // The divider: a slash between the rank and the players still in.
  images.push_back(Pps("bitDivision", Image(10, 22, 1, [](int, int x, int y) -> uint32_t {
                         const double d = std::abs((x + 0.5) - (9.5 - (y + 0.5) * 9.0 / 22.0));
                         const double cover = std::clamp(1.6 - d, 0.0, 1.0);
                         if (cover <= 0) return 0;
                         return Rgb(200, 235, 190, static_cast<int>(cover * 255));
                       })));
  return images;
}
