// An HTML painter for tests: fonts of fixed metrics (a code point below 0x80 is half the
// font size wide, any other one the whole size), images of the sizes the test gives, and every
// drawing call recorded in order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/html_painter.h"

namespace testsupport {

class RecordingHtmlPainter : public plat::HtmlPainter {
 public:
  enum class Op { kText, kFill, kBorders, kImage, kPushClip, kPopClip };

  struct Call {
    Op op = Op::kText;
    plat::HtmlRect box;  // text box, box, image rectangle or clip
    plat::HtmlColor color;
    std::string text;  // text runs; image URL
    plat::HtmlFontStyle font;
    int baseline = 0;
    plat::HtmlBorders borders;
    plat::HtmlRect clip;  // images
    bool repeat_x = false;
    bool repeat_y = false;
  };

  plat::HtmlFontId CreateFont(const plat::HtmlFontStyle& style,
                              plat::HtmlFontMetrics* metrics) override;
  void DeleteFont(plat::HtmlFontId font) override;
  int TextWidth(plat::HtmlFontId font, std::string_view text) override;
  void DrawText(plat::HtmlFontId font, std::string_view text, plat::HtmlColor color,
                const plat::HtmlRect& box, int baseline) override;
  void FillBox(const plat::HtmlRect& box, plat::HtmlColor color) override;
  void DrawBorders(const plat::HtmlRect& box, const plat::HtmlBorders& borders) override;
  plat::HtmlSize ImageSize(const std::string& url) override;
  void DrawImage(const plat::HtmlImageDraw& image) override;
  void PushClip(const plat::HtmlRect& clip) override;
  void PopClip() override;

  // The text runs drawn, joined by one space each.
  std::string DrawnText() const;
  std::vector<Call> CallsOf(Op op) const;

  std::map<std::string, plat::HtmlSize> image_sizes;  // by URL; others are {0, 0}
  std::vector<Call> calls;
  std::map<plat::HtmlFontId, plat::HtmlFontStyle> fonts;  // alive
  int fonts_made = 0;
  int clip_depth = 0;
  int max_clip_depth = 0;
};

}  // namespace testsupport
