#include "tools/skin_images/card_images.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/media/image/pps_codec.h"
#include "tools/skin_images/image_paint.h"
#include "platform/image/image_files.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;

struct CardSize {
  int width, height;
};
constexpr CardSize kSizes[] = {{50, 68}, {71, 96}, {82, 110}, {98, 132}};

// The whole sheet at 13 w x 5 h, 32-bit BGRA; false without the renderer or the sheet.
bool RenderSheet(int w, int h, plat::Picture* out) {
  const std::string command = "rsvg-convert -w " + std::to_string(13 * w) + " -h " +
                              std::to_string(5 * h) + " " + kCardSheetPath + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return false;
  std::vector<uint8_t> png;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    png.insert(png.end(), buffer, buffer + n);
  }
  if (pclose(pipe.release()) != 0) return false;
  return plat::DecodePng(png.data(), png.size(), out) &&
         out->layout == plat::PictureLayout::kBgra && out->width == 13 * w && out->height == 5 * h;
}

// The sheet's pixel as an opaque colour over white, or the key where the card is mostly clear.
uint32_t SheetPixel(const plat::Picture& sheet, int x, int y) {
  const uint8_t* p = &sheet.pixels[(size_t(y) * sheet.width + x) * 4];
  const int a = sheet.alpha ? p[3] : 255;
  if (a < 128) return kKey;
  const auto over = [a](int c) { return static_cast<uint32_t>((c * a + 255 * (255 - a)) / 255); };
  return over(p[2]) << 16 | over(p[1]) << 8 | over(p[0]);
}

// Frames of w x h stacked downward, each the top-left w x h of one of the sheet's cells.
ImageRecord Cut(const plat::Picture& sheet, int cell_w, int cell_h, int w, int h,
                const std::vector<SheetCell>& cells) {
  ImageRecord r;
  r.frame_width = static_cast<uint16_t>(w);
  r.frame_height = static_cast<uint16_t>(h);
  r.frame_count = static_cast<uint16_t>(cells.size());
  // The key's pixels are clear as well, for blits that go by alpha.
  r.flags = IMGREC_ALPHA | IMGREC_TRANSPARENT_COLOR;
  r.color_key = kKey;
  r.pixel_bytes = static_cast<uint32_t>(size_t(w) * h * cells.size() * 4);
  r.pixels = std::make_unique<uint8_t[]>(r.pixel_bytes);
  for (size_t f = 0; f < cells.size(); ++f) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t c =
            SheetPixel(sheet, cells[f].column * cell_w + x, cells[f].row * cell_h + y);
        uint8_t* p = &r.pixels[((f * h + y) * w + x) * 4];
        p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16), p[3] = c == kKey ? 0 : 255;
      }
    }
  }
  return r;
}

}  // namespace

SheetCell CardSheetCell(int frame) {
  if (frame >= 52) return {frame - 52, 4};         // black joker, red joker, back
  static constexpr int kSuitRow[] = {1, 0, 2, 3};  // diamonds, clubs, hearts, spades
  const int value = frame % 13 + 1;                // 1 is "2", 13 the ace
  return {value == 13 ? 0 : value, kSuitRow[frame / 13]};
}

std::vector<SkinImage> DrawCardImages() {
  std::vector<SheetCell> faces;
  for (int f = 0; f < 54; ++f) faces.push_back(CardSheetCell(f));
  std::vector<SkinImage> images;
  for (const CardSize& s : kSizes) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    plat::Picture sheet;
    if (!RenderSheet(s.width, s.height, &sheet)) {
      images.push_back({"牌正面" + size + ".pps", {}});
      return images;
    }
    images.push_back(Pps("牌正面" + size, Cut(sheet, s.width, s.height, s.width, s.height, faces)));
    images.push_back(Pps("牌背面" + size,
                         Cut(sheet, s.width, s.height, s.width, s.height, {CardSheetCell(54)})));
    if (s.width == 71) {
      images.push_back(
          Pps("牌角", Cut(sheet, s.width, s.height, kCardCornerWidth, kCardCornerHeight, faces)));
    }
  }
  return images;
}
