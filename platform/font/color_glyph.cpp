/*
 * Turns one code point into a square straight-alpha BGRA picture. The emoji face is opened once,
 * with its size fixed then, and later calls share it; a failed opening is kept too, so each later
 * call returns nothing. A call loads the glyph into the face's single slot, then shrinks or
 * enlarges that bitmap by averaging blocks of source pixels into a centred area of a transparent
 * square.
 */
#include "platform/font/color_glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/font/font_lookup.h"

namespace plat {
namespace {

constexpr int kMaxSize = 512;

// One library and the emoji face, opened on first use and kept for the process.
struct EmojiFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  EmojiFace() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return;
    }
    const std::optional<FontFile> file = FindFontFile(kColorEmojiFamily);
    if (!file || FT_New_Face(library, file->path.c_str(), file->index, &face) != 0) {
      face = nullptr;
      return;
    }
    if (!FT_HAS_COLOR(face)) {
      FT_Done_Face(face);
      face = nullptr;
      return;
    }
    // A bitmap font offers only fixed sizes, and one must be selected before glyphs load.
    if (face->num_fixed_sizes > 0) {
      int best = 0;  // the largest strike: scaled down, never up
      for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
      }
      FT_Select_Size(face, best);
    } else {
      FT_Set_Pixel_Sizes(face, 0, 128);
    }
  }
  ~EmojiFace() {
    // The face goes first, since closing the library also frees the faces it still owns.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

EmojiFace& TheFace() {
  static EmojiFace face;
  return face;
}

}  // namespace

std::optional<ColorGlyph> RenderColorGlyph(char32_t code, int size) {
  if (size < 1 || size > kMaxSize) return std::nullopt;
  FT_Face face = TheFace().face;
  if (face == nullptr) return std::nullopt;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the font's missing-glyph box, refused here rather than drawn.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return std::nullopt;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) {
    return std::nullopt;
  }
  const int sw = static_cast<int>(bitmap.width);
  const int sh = static_cast<int>(bitmap.rows);
  // The longer side fills the square: a 136x128 bitmap at size 64 becomes 64x60, with ox 0 and oy
  // 2.
  const double scale = static_cast<double>(size) / std::max(sw, sh);
  const int dw = std::max(1, static_cast<int>(sw * scale + 0.5));
  const int dh = std::max(1, static_cast<int>(sh * scale + 0.5));
  const int ox = (size - dw) / 2;
  const int oy = (size - dh) / 2;
  ColorGlyph out;
  out.width = out.height = size;
  out.bgra.assign(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < dh; ++y) {
    const int y0 = y * sh / dh;
    // Takes at least one source row even when enlarging: with sh 2 and dh 4, row 0 would otherwise
    // cover 0 to 0 and n would be zero.
    const int y1 = std::max(y0 + 1, (y + 1) * sh / dh);
    for (int x = 0; x < dw; ++x) {
      const int x0 = x * sw / dw;
      const int x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      double sum[4] = {0, 0, 0, 0};  // premultiplied, as the strike holds them
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(sy) * bitmap.pitch;
        for (int sx = x0; sx < x1; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
        }
      }
      const double n = static_cast<double>((y1 - y0) * (x1 - x0));
      const double alpha = sum[3] / n;
      uint8_t* px = &out.bgra[(static_cast<size_t>(oy + y) * size + ox + x) * 4];
      for (int c = 0; c < 3; ++c) {
        // Averaging premultiplied values keeps transparent pixels from tinting edges; dividing by
        // alpha afterwards restores the colour. A mean of 64 at alpha 128 gives 127.5, stored as
        // 128.
        const double straight = alpha > 0 ? sum[c] / n * 255.0 / alpha : 0;
        px[c] = static_cast<uint8_t>(std::clamp(straight + 0.5, 0.0, 255.0));
      }
      px[3] = static_cast<uint8_t>(std::clamp(alpha + 0.5, 0.0, 255.0));
    }
  }
  return out;
}

}  // namespace plat
