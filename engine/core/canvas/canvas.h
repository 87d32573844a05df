// CCanvas: an object with a 32-bit pixel surface of its own (bytes blue, green, red, alpha,
// rows top first) on which it fills, plots, draws lines, rectangles, borders, other images and
// text. Colours are 0x00BBGGRR; a colour becomes a pixel with alpha 0 when it equals the
// colour key, else 255, and "opaque" means a pixel whose alpha is not 0. The surface's record
// is the canvas's until its end, when it goes to the paint module to be freed.
//
// Text is drawn through the text renderer of the object module that made the canvas, in the
// canvas's own style (canvas_text.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/entity/entity.h"
#include "engine/core/image/image_view.h"
#include "engine/media/text/text_style.h"

class CTextRenderer;

class CCanvas : public CEntity {
 public:
  // Surfaces are at most this many pixels a side, so their bytes fit the record's 32 bits.
  static constexpr int kMaxSide = 32767;
  static constexpr int kCreateWeight = 400;
  static constexpr int kMaxTextFitBytes = 259;

  CCanvas() = default;
  ~CCanvas() override;

  int GetKind() const override { return KIND_CANVAS; }
  CDrawable* GetImage() override { return &view_; }

  // A surface of width x height (each cut to 0 .. kMaxSide) cleared to the fill colour, and a
  // text style of size height / 2, weight 400, colour 0, alpha 255, wrapping on. The fill
  // colour kNoColorKey gives a transparent canvas.
  virtual void Create(int width, int height, uint32_t fill_color, CTextRenderer* renderer);
  virtual uint32_t ConvertColor(uint32_t color, uint32_t key);
  // The half-open rectangle, clipped to the surface, in the fill colour.
  virtual void FillRect(int left, int top, int right, int bottom);
  virtual void Clear();
  virtual void SetPixel(int x, int y, uint32_t color);  // outside the surface: nothing
  virtual void SetPixelAlpha(int x, int y, double alpha);
  virtual void DrawBorder(uint32_t color, int width);
  virtual void DrawDottedBorder(uint32_t color);
  // Lines and rectangles are drawn in the text colour.
  virtual void DrawLine(int x1, int y1, int x2, int y2);
  virtual void DrawRect(int x1, int y1, int x2, int y2, int filled, int unused = 0);
  virtual void DrawDottedRect(int x1, int y1, int x2, int y2);
  // The info's source rectangle scaled into the w x h box at (x, y), turned by angle degrees
  // about the box's centre. A size of 0 is the surface's, a negative one the info's.
  virtual void DrawImage(const ImageInfo& info, int x, int y, int width, int height, double angle,
                         double opacity);
  // Three images down the canvas over its full width: top and bottom at their own heights,
  // the middle stretched between them.
  virtual void DrawThreePart(const ImageInfo& top, const ImageInfo& middle,
                             const ImageInfo& bottom);
  // One image down (V) or across (H) the canvas: its two caps, split at the image's middle
  // plus its hot spot, at their own size and the part between them stretched.
  virtual void DrawStretchV(const ImageInfo& info);
  virtual void DrawStretchH(const ImageInfo& info);
  virtual void InvertRect(int x1, int y1, int x2, int y2);
  // Height = MeasureText (text, width); the object and the surface take width x height.
  virtual void ResizeToText(const char* text, int width);
  // The surface scaled (nearest) to width x height; nothing unless both are 1 or more. The
  // object's own size stays.
  virtual void Reallocate(int width, int height);
  virtual void ApplyColorKey();
  virtual void Tint(uint32_t color, double amount);
  virtual void CopyAlphaFrom(const ImageInfo& info);
  virtual void Darken();
  virtual void SetFillColor(uint32_t color) { fill_color_ = color; }
  virtual void SetColorKey(uint32_t color) { view_.SetViewColorKey(static_cast<int>(color)); }
  virtual void SetRecordColorKey(uint32_t color);

  // Text (canvas_text.cpp).
  virtual void SetTextColor(uint32_t color, double alpha = 1.0);
  virtual void SetFont(int size, int weight, const char* face);
  // A negative value keeps the old one.
  virtual void SetSpacing(int character, int line);
  virtual void SetItalic(int on) { style_.italic = on; }
  virtual void SetUnderline(int on) { style_.underline = on; }
  virtual void SetMargins(int left, int right);
  virtual void SetFontBlock(const TextStyle& style) { style_ = style; }
  // The tagged text through the renderer with its top-left corner at (x, y).
  virtual void DrawText(int x, int y, const char* text);
  // Centred on (cx, cy) by the canvas's own character widths (tags count as characters).
  virtual void DrawTextCentered(int cx, int cy, const char* text);
  // Lines between the margins, each centred on the surface's middle column, from top y; the
  // last line that fits ends in "..." when text is left over.
  virtual void DrawTextWrapped(const char* text, int y);
  // The caption fitted into the surface (caption_fit.h), shortened when it must be.
  virtual void DrawTextFit(const char* text, int fixed_size, int margin_x, int margin_y);
  virtual uint32_t GetTextColor() const { return style_.color; }
  virtual int MeasureText(const char* text, int width);

  virtual uint32_t GetColorKey() const;
  virtual uint32_t GetFillColor() const { return fill_color_; }
  virtual uint32_t GetInfoColorKey() const {
    return static_cast<uint32_t>(view_.GetViewColorKey());
  }
  // 0x00BBGGRR of the pixel; 0 outside the surface.
  virtual uint32_t GetPixel(int x, int y) const;
  virtual int GetPixelAlpha(int x, int y) const;
  virtual int GetSurfaceWidth() const { return view_.GetWidth(); }
  virtual int GetSurfaceHeight() const { return view_.GetHeight(); }
  virtual ImageInfo GetImageInfo() const { return view_.GetImageInfo(); }
  virtual uint8_t* GetPixels();
  virtual void GetFontBlock(TextStyle* out) const { *out = style_; }

  // The names other parts of the program use for some of these.
  void SetOption(uint32_t color) { SetFillColor(color); }
  uint32_t GetOption() const { return GetFillColor(); }
  void SetPenPos(int left, int right) { SetMargins(left, right); }
  void SetTextOption(int on) { SetUnderline(on); }
  void BlendRect(int x1, int y1, int x2, int y2) { InvertRect(x1, y1, x2, y2); }
  void FillArea(int x1, int y1, int x2, int y2) { DrawDottedRect(x1, y1, x2, y2); }
  void DrawTextSpaced(int cx, int cy, const char* text) { DrawTextCentered(cx, cy, text); }
  void ResizeSurface(const char* text, int width) { ResizeToText(text, width); }

  CTextRenderer* GetTextRenderer() const { return renderer_; }

 private:
  // A rectangle with ordered corners, cut to the surface; empty when nothing is left or when
  // the corners share a row or a column.
  struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool IsEmpty() const { return right < left || bottom < top; }
  };
  Box NormalisedBox(int x1, int y1, int x2, int y2) const;
  int Width() const;  // the surface's
  int Height() const;
  uint8_t* PixelAt(int x, int y);  // null outside the surface
  const uint8_t* PixelAt(int x, int y) const;
  void PutPixel(int x, int y, uint32_t pixel);
  void FillPixels(uint32_t pixel);
  // Every opaque pixel's blue, green and red through fn.
  template <typename Fn>
  void ForOpaquePixels(Fn fn);
  // Hands the record to the paint module, which frees it.
  void ReleaseRecord();
  // The image over the canvas's full width (vertical) or height, at position `at` and
  // `length` long; nothing when length is below 1.
  void DrawSpan(const ImageInfo& info, bool vertical, int64_t at, int64_t length);
  // The same for the image's rows (vertical) or columns from `from`, `count` of them.
  void DrawPiece(const ImageInfo& info, bool vertical, int64_t from, int64_t count, int64_t at,
                 int64_t length);
  // The three pieces of DrawStretchV / DrawStretchH.
  void DrawStretched(const ImageInfo& info, bool vertical);

  CImageView view_;
  std::unique_ptr<ImageRecord> record_;
  TextStyle style_;
  CTextRenderer* renderer_ = nullptr;
  uint32_t fill_color_ = kNoColorKey;
};
