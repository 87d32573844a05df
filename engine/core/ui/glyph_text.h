// CGlyphText: text drawn from a bitmap font, each character a frame of a skin image (score
// digits, counters, clocks). A single-byte character takes half a cell, a two-byte GBK
// character a whole one; with kProportional each glyph takes its own width instead.
// The canvas is placed on the object's position by the anchor flags.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/core/ui/ui_object.h"

class CGlyphText : public CUIObject {
 public:
  enum Flags : uint32_t {
    kAnchorLeft = 0x1,  // the position is the canvas's left edge
    kAnchorRight = 0x4,
    kSuffixShown = 0x8,  // used by CDigitDisplay
    kProportional = 0x10,
  };
  // DrawText's own flags.
  enum DrawFlags : int { kDrawFromLeft = 1, kDrawQuarterShift = 2 };

  void MoveBy(double dx, double dy) override;

  virtual void Create(int cell_width, int cell_height, uint32_t flags);
  virtual void AddGlyph(const char* character, const ImageInfo& glyph);
  // Frame k of the image becomes the glyph of the text's k-th character.
  virtual void AddGlyphs(const char* characters, const char* image_name);
  virtual void SetText(const char* text);
  // Draws onto any canvas: from x with kDrawFromLeft, else centred on x.
  virtual void DrawText(CCanvas* target, int x, int y, const char* text, int flags);
  virtual void Realign();
  virtual void SetSpacing(int pixels) { spacing_ = pixels; }

  // The width SetText gives the text: the advances without the spacing after the last.
  int MeasureText(std::string_view text) const;
  CCanvas* GetCanvas() const { return canvas_; }
  uint32_t GetGlyphFlags() const { return flags_; }

 protected:
  void SetGlyphFlags(uint32_t flags) { flags_ = flags; }

 private:
  struct Advance {
    int width;               // pixels the pen moves
    const ImageInfo* glyph;  // null: nothing drawn
    bool wide;
  };
  // The character's advance at the text's start, and its byte count in *length.
  Advance AdvanceAt(std::string_view text, size_t* length) const;

  CCanvas* canvas_ = nullptr;
  std::map<uint16_t, ImageInfo> glyphs_;
  uint32_t flags_ = 0;
  int cell_width_ = 0;
  int cell_height_ = 0;
  int spacing_ = 0;
};
