// Text drawn with the installed CJK font, compared byte for byte with stored images. To
// regenerate the goldens after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/engine_text_golden_test
// and look at them (scripts/pam_to_png.py --scale 3 FILE) before committing them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/media/text/text_renderer.h"
#include "platform/tests/support/cjk_font.h"
#include "engine/tests/support/pam_image.h"

namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(VEMO_SOURCE_DIR) / "engine/media/text/tests/golden" /
         (name + ".pam");
}

TextStyle Style(int size, uint32_t color = 0x202020) {
  TextStyle style;
  std::snprintf(style.face, sizeof style.face, "%s", "宋体");
  style.color = color;
  style.size = size;
  style.weight = 400;
  style.wrap = 1;
  style.alpha = 255;
  return style;
}

struct Picture {
  Picture(int w, int h, uint32_t fill) : width(w), height(h), words(size_t(w) * h, fill) {}
  uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(words.data()); }
  PamImage Pam() const { return PamImage::FromArgb(words.data(), width, height); }
  int width, height;
  std::vector<uint32_t> words;
};

TEST(TextGolden, SizesTwelveFourteenAndTwenty) {
  SKIP_WITHOUT_CJK_FONT();
  CTextRenderer renderer;
  renderer.Create();
  Picture picture(420, 112, 0xFFFFFFFF);
  const char* line = "游戏还没有结束，确定退出吗？ABC abc 0123";
  int y = 4;
  for (int size : {12, 14, 20}) {
    renderer.SetStyle(Style(size));
    renderer.DrawTaggedText(picture.Pixels(), picture.width, picture.height, 4, y, line);
    y += size + 8;
  }
  // Tags: colours, bold, italic and underline, a smaller size inside a line.
  renderer.SetStyle(Style(14));
  renderer.DrawTaggedText(picture.Pixels(), picture.width, picture.height, 4, y,
                          "<rgb=200,0,0>红色</color> <bold>粗体 Bold</bold> <italic>斜体 Italic"
                          "</italic> <underline>下划线 Under</underline> <size=12>小字</size>");
  EXPECT_TRUE(MatchesGolden(picture.Pam(), Golden("text_sizes")));
}

// The slant leans every glyph past its cell: the dots of "i" and "j", the tops of "I", "f"
// and "l" and the top-right strokes of the Chinese characters stay whole.
TEST(TextGolden, ItalicAtTwelveFourteenAndTwenty) {
  SKIP_WITHOUT_CJK_FONT();
  CTextRenderer renderer;
  renderer.Create();
  Picture picture(400, 100, 0xFFFFFFFF);
  const char* line = "<italic>Italic ijf lIW 斜体字，确定退出吗？</italic>";
  int y = 4;
  for (int size : {12, 14, 20}) {
    renderer.SetStyle(Style(size));
    renderer.DrawTaggedText(picture.Pixels(), picture.width, picture.height, 4, y, line);
    y += size + 8;
  }
  renderer.SetStyle(Style(14));
  renderer.DrawTaggedText(picture.Pixels(), picture.width, picture.height, 4, y,
                          "<bold><italic>粗斜 Bold</italic></bold> <italic><underline>斜下划线 "
                          "Under</underline></italic>");
  EXPECT_TRUE(MatchesGolden(picture.Pam(), Golden("text_italic")));
}

TEST(TextGolden, WrappedOnATransparentSurface) {
  SKIP_WITHOUT_CJK_FONT();
  CTextRenderer renderer;
  renderer.Create();
  Picture picture(150, 64, 0);
  TextStyle style = Style(12, 0x1060C0);
  style.row_space = 2;
  style.left_margin = 6;
  style.pitch = 1;
  renderer.SetStyle(style);
  renderer.DrawTaggedText(picture.Pixels(), picture.width, picture.height, 20, 2,
                          "断线了！请尽快重入房间续玩。\n您的位置【东南_西北】。Text wraps "
                          "at the right edge.");
  EXPECT_TRUE(MatchesGolden(picture.Pam(), Golden("text_wrapped")));
}

}  // namespace
