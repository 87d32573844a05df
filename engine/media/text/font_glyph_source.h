// The text renderer's glyphs from the installed fonts (platform/font/): GBK codes become
// Unicode characters here, and face names UTF-8. A face that leads to no font file, or to
// one without Chinese characters, is written to the game log once.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/media/text/glyph_source.h"

namespace plat {
class FontLibrary;
}

class CFontGlyphSource : public CGlyphSource {
 public:
  CFontGlyphSource();
  ~CFontGlyphSource() override;

  bool IsReady() const override;
  void SelectFont(const GlyphFont& font) override;
  plat::GlyphCell GetCell(uint16_t code, int advance) override;

  // The Unicode character a GBK code draws: 0 (no glyph) for control characters, "?" for a
  // code GBK lacks.
  static char32_t CodeToUnicode(uint16_t code);

 private:
  // The selected font's face in the font library, opened at its first glyph.
  int Face();

  std::unique_ptr<plat::FontLibrary> fonts_;
  std::string face_;  // GBK
  int face_id_ = -1;
  bool face_open_ = false;
  GlyphFont font_;
  std::set<std::string> reported_;  // faces already logged
};
