// The text style that canvases keep and hand to the text renderer: font, colour, spacing,
// margins and the line and alpha switches, 80 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextStyle {
  char face[32] = {};       // font face name, zero-terminated GBK
  uint32_t color = 0;       // 0x00BBGGRR; the top byte is not drawn
  int32_t size = 0;         // character height in pixels
  int32_t advance = 0;      // advance of a two-byte character; the size after a font change
  int32_t weight = 0;       // 400 normal, 700 bold
  int32_t pitch = 0;        // extra pixels before a one-byte character, twice before a two-byte one
  int32_t row_space = 0;    // extra pixels between lines
  int32_t left_margin = 0;  // x at which wrapped lines start
  int32_t right_margin = 0;  // pixels kept free at the right edge
  int32_t wrap = 0;          // 1: a character that does not fit starts a new line; 0: stop
  int32_t underline = 0;
  int32_t italic = 0;
  int32_t alpha = 0;  // 0 .. 255: scales the glyph coverage
};

static_assert(sizeof(TextStyle) == 80);
static_assert(offsetof(TextStyle, color) == 32);
static_assert(offsetof(TextStyle, wrap) == 64);
static_assert(offsetof(TextStyle, alpha) == 76);
