// Colour glyphs (emoji) as pictures, from the colour bitmaps of the installed colour emoji
// font through FreeType. Used at build time to draw skin images; the program's text renderer
// draws no colour glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

// The family of Debian's fonts-noto-color-emoji.
inline constexpr const char* kColorEmojiFamily = "Noto Color Emoji";

struct ColorGlyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // straight alpha, rows top first
};

// The glyph of the code point scaled (area-averaged) to fit a size x size square, centred in
// it; nothing when no colour font is installed, the font lacks the glyph, or size is not 1 ..
// 512. Safe from one thread at a time.
std::optional<ColorGlyph> RenderColorGlyph(char32_t code, int size);

}  // namespace plat
