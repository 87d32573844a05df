// What an HTML document asks of its caller to measure and draw: fonts with metrics, text
// runs, filled and bordered boxes, images by URL, clips. All text is UTF-8 (a caller that
// draws GBK converts at its own edge). Coordinates are pixels in the painter's space: the
// document's origin lies where HtmlDocument::Draw places it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct HtmlRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const HtmlRect&) const = default;
};

struct HtmlSize {
  int width = 0;
  int height = 0;
  bool operator==(const HtmlSize&) const = default;
};

struct HtmlColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;  // 0 is fully transparent
  bool operator==(const HtmlColor&) const = default;
};

// A painter's own handle of a font it made; 0 is no font.
using HtmlFontId = uintptr_t;

struct HtmlFontStyle {
  std::vector<std::string> families;  // as the style names them, in order, quotes removed
                                      // ("serif", "sans-serif", "monospace" are generic)
  int size = 12;                      // pixels, 1..256
  int weight = 400;                   // 100..900; 700 is bold
  bool italic = false;
  bool underline = false;  // the painter draws the decoration lines with the text
  bool line_through = false;
  bool overline = false;
};

struct HtmlFontMetrics {
  int height = 0;  // line height
  int ascent = 0;
  int descent = 0;
  int x_height = 0;
};

enum class HtmlBorderStyle {
  kNone,
  kHidden,
  kDotted,
  kDashed,
  kSolid,
  kDouble,
  kGroove,
  kRidge,
  kInset,
  kOutset
};

struct HtmlBorder {
  int width = 0;
  HtmlBorderStyle style = HtmlBorderStyle::kNone;
  HtmlColor color;
};

struct HtmlBorders {
  HtmlBorder left, top, right, bottom;
};

// An image to draw: one copy of it fills `image`; with a repeat it tiles from there along
// that axis. Only the part inside `clip` shows. `image` can be far larger than anything on
// screen (a page may ask for any size): draw only what meets the clip.
struct HtmlImageDraw {
  std::string url;  // resolved, as the loader was asked for it
  HtmlRect image;
  HtmlRect clip;
  bool repeat_x = false;
  bool repeat_y = false;
};

class HtmlPainter {
 public:
  virtual ~HtmlPainter() = default;

  // A font for the style, its metrics in *metrics. Fonts live until DeleteFont, which the
  // document calls for each of its fonts before it goes.
  virtual HtmlFontId CreateFont(const HtmlFontStyle& style, HtmlFontMetrics* metrics) = 0;
  virtual void DeleteFont(HtmlFontId font) = 0;
  virtual int TextWidth(HtmlFontId font, std::string_view text) = 0;
  // One run of text in `box` (its width as TextWidth answered); the baseline is at
  // box.y + box.height - the font's descent, as `baseline` says.
  virtual void DrawText(HtmlFontId font, std::string_view text, HtmlColor color,
                        const HtmlRect& box, int baseline) = 0;

  virtual void FillBox(const HtmlRect& box, HtmlColor color) = 0;
  // Borders drawn inside `box`, each side its own width, style and colour.
  virtual void DrawBorders(const HtmlRect& box, const HtmlBorders& borders) = 0;

  // The natural size of the image at url, {0, 0} while it is not known (not loaded, not an
  // image). The document keeps each side at most kHtmlMaxImageSide (html_document.h).
  virtual HtmlSize ImageSize(const std::string& url) = 0;
  virtual void DrawImage(const HtmlImageDraw& image) = 0;

  // Clips nest: what is drawn until the matching PopClip shows only inside `clip` (and the
  // clips around it).
  virtual void PushClip(const HtmlRect& clip) = 0;
  virtual void PopClip() = 0;

  // The page's defaults for text no style sets.
  virtual int DefaultFontSize() const { return 12; }
  virtual std::string DefaultFontFamily() const { return "serif"; }
};

}  // namespace plat
