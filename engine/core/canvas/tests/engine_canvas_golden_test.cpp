// Canvas scenes compared byte for byte with stored images. To regenerate the goldens after a
// deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/engine_canvas_golden_test
// and look at them (scripts/pam_to_png.py --scale 3 FILE) before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/media/text/text_renderer.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/test_images.h"
#include "platform/tests/support/cjk_font.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "engine/core/canvas/tests/golden" /
         (name + ".pam");
}

PamImage Pam(CCanvas& c) {
  std::vector<uint32_t> words(size_t(c.GetSurfaceWidth()) * c.GetSurfaceHeight());
  std::memcpy(words.data(), c.GetPixels(), words.size() * 4);
  return PamImage::FromArgb(words.data(), c.GetSurfaceWidth(), c.GetSurfaceHeight());
}

ImageInfo InfoOf(const ImageRecord& record) {
  ImageInfo info;
  info.record_id = 2;
  info.record = const_cast<ImageRecord*>(&record);
  info.width = record.frame_width;
  info.height = record.frame_height;
  info.color_key = static_cast<int>(kNoColorKey);
  return info;
}

// A w x h panel: a dark rim of 3 pixels with rounded corners around a vertical gradient.
ImageRecord Panel(int w, int h, uint32_t rgb) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
      const bool corner = dx + dy < 2;
      const bool rim = dx < 3 || dy < 3;
      const uint32_t shade = 255 - uint32_t(y) * 96 / uint32_t(h);
      const uint32_t body = ((rgb >> 16 & 0xFF) * shade / 255) << 16 |
                            ((rgb >> 8 & 0xFF) * shade / 255) << 8 | ((rgb & 0xFF) * shade / 255);
      pixels[size_t(y) * w + x] = corner ? 0 : rim ? 0xFF303050 : 0xFF000000 | body;
    }
  }
  return ArgbImage(w, h, pixels, IMGREC_ALPHA);
}

TEST(CanvasGolden, Operations) {
  CCanvas c;
  c.Create(200, 140, 0xE8E8E8, nullptr);
  c.DrawBorder(0x404040, 2);
  c.DrawDottedBorder(0xFFFFFF);

  c.SetFillColor(0x3050C0);
  c.FillRect(8, 8, 40, 30);
  c.SetTextColor(0x0000C0);
  c.DrawRect(44, 8, 76, 30, 0);
  c.DrawRect(80, 8, 112, 30, 1);
  c.SetTextColor(0x008000);
  c.DrawDottedRect(116, 8, 148, 30);
  for (int i = 0; i < 6; ++i) c.DrawLine(152, 8 + i * 4, 192, 30 - i * 3);
  c.DrawLine(8, 36, 192, 36);
  c.DrawLine(100, 38, 100, 46);

  const ImageRecord panel = Panel(30, 24, 0x40A0F0);
  c.DrawImage(InfoOf(panel), 8, 50, -1, -1, 0, 1.0);       // its own size
  c.DrawImage(InfoOf(panel), 44, 50, 48, 30, 0, 1.0);      // scaled
  c.DrawImage(InfoOf(panel), 100, 48, 30, 24, 30.0, 1.0);  // turned
  c.DrawImage(InfoOf(panel), 140, 50, 30, 24, 0, 0.5);     // half opacity
  c.InvertRect(8, 84, 60, 100);
  c.Tint(0x00C0FF, 0.0);

  // Stretched and three-part images on canvases of their own, then drawn onto this one.
  CCanvas bar;
  bar.Create(120, 24, kNoColorKey, nullptr);
  ImageRecord caps = Panel(24, 24, 0xF0A040);
  caps.hot_spot_x = -4;
  bar.DrawStretchH(InfoOf(caps));
  c.DrawImage(bar.GetImageInfo(), 70, 84, -1, -1, 0, 1.0);
  CCanvas column;
  column.Create(20, 40, kNoColorKey, nullptr);
  const ImageRecord top = Panel(20, 8, 0xC04040), middle = Panel(20, 4, 0x40C040),
                    bottom = Panel(20, 8, 0x4040C0);
  column.DrawThreePart(InfoOf(top), InfoOf(middle), InfoOf(bottom));
  column.Darken();
  c.DrawImage(column.GetImageInfo(), 8, 100, -1, -1, 0, 1.0);
  CCanvas tinted;
  tinted.Create(40, 30, 0x808080, nullptr);
  tinted.DrawImage(InfoOf(panel), 0, 0, 0, 0, 0, 1.0);
  tinted.Tint(0x00C0FF, 0.5);
  c.DrawImage(tinted.GetImageInfo(), 34, 104, -1, -1, 0, 1.0);
  EXPECT_TRUE(MatchesGolden(Pam(c), Golden("canvas_operations")));
}

TEST(CanvasGolden, Text) {
  SKIP_WITHOUT_CJK_FONT();
  CTextRenderer renderer;
  renderer.Create();
  CCanvas c;
  c.Create(220, 150, 0xF4F4F4, &renderer);
  c.DrawBorder(0x808080, 1);
  c.SetFont(12, 400, "宋体");
  c.SetTextColor(0x000000);
  c.DrawTextCentered(110, 12, "居中的文字 Centred");
  c.SetTextColor(0x902000);
  c.SetFont(14, 400, "黑体");
  c.SetMargins(10, 10);
  c.SetSpacing(0, 2);
  c.DrawTextWrapped("游戏还没有结束，现在退出要扣你分。确定退出吗？断线了！请尽快重入房间续玩。",
                    24);

  // Fitted captions on canvases of their own: two characters on two lines, a mixed caption,
  // and one shortened at a fixed size.
  const struct {
    const char* text;
    int width, height, fixed;
  } captions[] = {{"确定", 40, 40, 0}, {"OK 按钮", 60, 24, 0}, {"一个很长的按钮标题", 60, 24, 14}};
  int x = 10;
  for (const auto& caption : captions) {
    CCanvas button;
    button.Create(caption.width, caption.height, 0x60A0E0, &renderer);
    button.DrawBorder(0x204080, 1);
    button.SetTextColor(0xFFFFFF);
    button.DrawTextFit(caption.text, caption.fixed, 0, 0);
    c.DrawImage(button.GetImageInfo(), x, 96, -1, -1, 0, 1.0);
    x += caption.width + 8;
  }
  EXPECT_TRUE(MatchesGolden(Pam(c), Golden("canvas_text")));
}

}  // namespace
