// A glyph source for layout tests: it logs the fonts selected and the cells asked for, and
// draws either one marker pixel per cell, its top-left, whose coverage is the cell's number
// (1, 2, ... in the order asked), or the same coverage in every pixel of the cell; with an
// overhang, the ink it gives reaches that far past each edge of the cell.
// DrawnGlyphs reads the markers back as "where did each character land".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/text/glyph_source.h"
#include "engine/media/text/text_renderer.h"

class FakeGlyphSource : public CGlyphSource {
 public:
  struct Font {
    std::string face;
    int size = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
  };
  struct Cell {
    uint16_t code = 0;
    int advance = 0;
    Font font;
  };

  bool IsReady() const override { return ready; }
  void SelectFont(const GlyphFont& font) override {
    fonts.push_back({font.face, font.size, font.weight, font.italic, font.underline});
  }
  plat::GlyphCell GetCell(uint16_t code, int advance) override {
    cells.push_back({code, advance, fonts.empty() ? Font{} : fonts.back()});
    const int size = fonts.empty() ? 0 : fonts.back().size;
    if (size <= 0 || advance <= 0) return {};
    plat::GlyphCell cell{nullptr, overhang, overhang, advance + 2 * overhang, size + 2 * overhang};
    if (uniform >= 0) {
      cell_.assign(size_t(cell.rows) * cell.columns, static_cast<uint8_t>(uniform));
    } else {
      cell_.assign(size_t(cell.rows) * cell.columns, 0);
      cell_[0] = static_cast<uint8_t>(cells.size());
    }
    cell.coverage = cell_.data();
    return cell;
  }

  bool ready = true;
  int uniform = -1;  // -1: a marker pixel; else the coverage of every pixel
  int overhang = 0;  // ink rows and columns on each side of the cell
  std::vector<Font> fonts;
  std::vector<Cell> cells;

 private:
  std::vector<uint8_t> cell_;
};

// A renderer over a fake, created, with the fake at hand.
struct FakeRenderer {
  FakeRenderer() {
    auto source = std::make_unique<FakeGlyphSource>();
    glyphs = source.get();
    renderer = std::make_unique<CTextRenderer>(std::move(source));
    renderer->Create();
  }
  FakeGlyphSource* glyphs = nullptr;
  std::unique_ptr<CTextRenderer> renderer;
};

// A character as text in a table: the byte itself for printable ASCII, the two GBK bytes of
// a two-byte character, "#" and hex digits for the rest.
inline std::string GlyphCodeText(uint16_t code) {
  if (code >= 0x100) return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  if (code >= 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
  static const char kHex[] = "0123456789ABCDEF";
  return {'#', kHex[code >> 4], kHex[code & 15]};
}

// The marker pixels of a buffer (4 bytes a pixel, all zero before drawing) as the characters
// that were drawn, in the order asked: "a@0,0 b@6,0" (top-left corners). Characters whose
// marker fell outside the buffer are left out.
inline std::string DrawnGlyphs(const FakeGlyphSource& glyphs, const std::vector<uint8_t>& pixels,
                               int width, int height) {
  std::vector<std::string> placed(glyphs.cells.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t marker = pixels[(size_t(y) * width + x) * 4 + 3];
      if (marker == 0 || marker > placed.size()) continue;
      placed[marker - 1] = GlyphCodeText(glyphs.cells[marker - 1].code) + "@" + std::to_string(x) +
                           "," + std::to_string(y);
    }
  }
  std::string text;
  for (const std::string& p : placed) {
    if (!p.empty()) text += (text.empty() ? "" : " ") + p;
  }
  return text;
}
