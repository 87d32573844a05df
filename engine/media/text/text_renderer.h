// CTextRenderer draws GBK text into 32-bit pixel buffers (bytes blue, green, red, alpha; rows
// top-down, one directly after the other). Characters have fixed widths: a one-byte character
// (a byte up to 128) is half the size wide, rounded up, a two-byte character (a lead byte
// above 128) the advance. Each is drawn from a coverage cell of size rows by its width and
// blended in the text colour, with the ink that passes the cell's edges blended over its
// neighbours (only the buffer's edges cut it). Texts are laid out in lines with wrapping and inline tags
// (text_tags.h): every line is laid out once to learn its height, the largest size in it,
// then drawn with every character's bottom on the line's bottom.
//
// One renderer serves every canvas of an object module. Users lock it around a whole sequence
// of style change, drawing and style restore.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/media/text/glyph_source.h"
#include "engine/media/text/text_style.h"
#include "engine/media/text/text_tags.h"

class CTextRenderer {
 public:
  static constexpr int kMaxSize = 300;
  static constexpr int kMeasureHeight = 999999;
  static constexpr uint32_t kInitialColor = 0xFF7D327D;

  // Glyphs from the installed fonts.
  CTextRenderer();
  explicit CTextRenderer(std::unique_ptr<CGlyphSource> glyphs);
  ~CTextRenderer();
  CTextRenderer(const CTextRenderer&) = delete;
  CTextRenderer& operator=(const CTextRenderer&) = delete;

  // Zeroes the style (so nothing is drawn until a style with an alpha is set) and checks the
  // glyph source; a source that cannot draw is logged, and text is then laid out but not drawn.
  void Create();
  // Forgets the font; nothing is drawn until the next Create.
  void Destroy();

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  // Selects the style's font and colour, then takes the whole style. Answers the colour's
  // top byte.
  uint32_t SetStyle(const TextStyle& style);
  void GetStyle(TextStyle* out) const { *out = style_; }
  const TextStyle& GetStyle() const { return style_; }
  // Nothing when a font with these values is selected. Else the size (at most kMaxSize)
  // becomes the advance too; the face is cut to 31 bytes.
  void SetFont(int size, int weight, const char* face, int italic, int underline);
  void SetFontSize(int size) { SetFont(size, style_.weight, style_.face, 0, 0); }
  void SetColor(uint32_t color);

  // Lays out and draws the zero-terminated text into the width x height buffer with the pen
  // at (x, y), y the top of the first line. Nothing when the size is kMaxSize or more.
  void DrawTaggedText(uint8_t* pixels, int width, int height, int x, int y, const char* text);
  // The bottom of the last line of the text laid out from (0, 0) in a box of that width,
  // without drawing: 1 for an empty text, 0 when the size is kMaxSize or more.
  int MeasureTaggedText(int width, const char* text);

 private:
  struct Layout;
  void RunLayout(Layout& l);
  void NewLine(Layout& l);
  void Stop();
  void DrawGlyph(Layout& l, uint16_t code, bool two_byte);
  void BlendGlyph(const Layout& l, uint16_t code, int advance);
  bool ApplyTagAttribute(Layout& l, TagAttribute attribute, std::string_view value);

  std::unique_ptr<CGlyphSource> glyphs_;
  bool ready_ = false;     // Create found a glyph source that can draw
  bool has_font_ = false;  // a font was selected since Create
  int font_size_ = 0;      // the size the glyph source was given
  TextStyle style_;
  int half_advance_ = 0;
  uint8_t blue_ = 0;
  uint8_t green_ = 0;
  uint8_t red_ = 0;
  TextStyle call_start_;      // the style when the current drawing call began
  TextStyle line_start_;      // the style when the current line began
  uint32_t saved_color_ = 0;  // the colour before the last colour tag
  std::mutex lock_;
};
