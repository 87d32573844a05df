// Draws HTML documents on an engine canvas: text through the canvas's text renderer in GBK
// (characters GBK lacks as "?"), drawn as plain bytes, never read as the renderer's inline
// tags; boxes and borders as pixels, everything cut to the clips the document pushes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/html/html_painter.h"

class CCanvas;

class CCanvasHtmlPainter : public plat::HtmlPainter {
 public:
  // The face of the generic families ("serif", "sans-serif", "monospace", ...).
  static constexpr const char* kGenericFace = "宋体";

  explicit CCanvasHtmlPainter(CCanvas& canvas) : canvas_(canvas) {}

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
  int DefaultFontSize() const override { return 12; }

  // A decoded image: blue, green, red, alpha per pixel, rows top first.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
  };

  // Decodes an image file (PNG, GIF, JPEG, BMP; the first frame); false for other bytes or a
  // header that claims more than kHtmlMaxImageSide a side or more than max_bgra_bytes of
  // pixels, refused before any pixel is allocated. Touches no painter: any thread may call it.
  static bool DecodeImage(const uint8_t* data, size_t length, Image* out,
                          size_t max_bgra_bytes = SIZE_MAX);
  // DecodeImage for the address; false, leaving nothing, when it fails.
  bool AddImage(const std::string& url, const uint8_t* data, size_t length);
  void AddImage(const std::string& url, Image image) { images_[url] = std::move(image); }
  void ClearImages() { images_.clear(); }

  // The face a font style is drawn with: its first family in GBK, or kGenericFace for a
  // generic one or none.
  static std::string FaceFor(const plat::HtmlFontStyle& style);

 private:
  struct Font {
    std::string face;  // GBK
    int size = 12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool line_through = false;
  };

  // box cut to the surface and the innermost clip.
  plat::HtmlRect Visible(const plat::HtmlRect& box) const;
  void Blend(const plat::HtmlRect& box, plat::HtmlColor color);
  int GbkWidth(const Font& font, std::string_view gbk) const;

  CCanvas& canvas_;
  std::map<plat::HtmlFontId, Font> fonts_;
  plat::HtmlFontId next_font_ = 1;
  std::vector<plat::HtmlRect> clips_;
  std::map<std::string, Image> images_;  // each already cut to the one around it
};
