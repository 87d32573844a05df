// The content of a rich text box: one node per character or embedded object, the style the
// markup sets, and the box and node flags.
#pragma once

#include <cstdint>

// Node flags. The style bits (italic, underline, bold, link) are also the style's flags.
enum : uint32_t {
  RTN_SINGLE_BYTE = 0x1,
  RTN_DOUBLE_BYTE = 0x2,
  RTN_OBJECT = 0x8,
  RTN_ITALIC = 0x10,
  RTN_UNDERLINE = 0x20,
  RTN_BOLD = 0x80,
  RTN_LINK_TEXT = 0x100,   // member of a link-text run
  RTN_BUTTON = 0x200,      // object node of a link button
  RTN_LINK_START = 0x400,  // first node of a link element's text
  RTN_LINK_END = 0x800,    // last node of a link element's text
  RTN_LINE_BREAK = 0x1000,
  RTN_LINK = 0x2000,  // text of a link element
  RTN_NO_DRAW = 0x4000,
  RTN_HIDDEN = 0x8000,  // no space, not drawn, not hit
};

// Box flags.
enum : uint32_t {
  RTB_SCROLLBARS = 0x1,
  RTB_AUTOSCROLL = 0x2,
  RTB_SELECTABLE = 0x4,
  RTB_DECORATION = 0x8,
  RTB_BACK_IMAGE = 0x100,
  RTB_BACK_COLOR = 0x200,
  RTB_LINKS = 0x400,
  RTB_URL_LOAD = 0x800,
  RTB_HORIZONTAL = 0x2000,
  RTB_CARET = 0x4000,
  RTB_FIT_HEIGHT = 0x8000,
  RTB_PASSWORD = 0x10000,
  RTB_IMMEDIATE_REDRAW = 0x20000,
  RTB_HISTORY = 0x40000,  // edit box: submitted texts recalled with Up and Down
  RTB_HIDE_ON_FOCUS_LOST = 0x80000,
  RTB_SUBMIT_ON_CHANGE = 0x100000,  // edit box: every edit submits at once
};

struct RichTextNode {
  int32_t x = 0;  // left edge, content coordinates
  int32_t y = 0;  // top of the node's box; nodes sit on the bottom of their line
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t line_top = 0;
  int32_t spacing = 0;  // gap after the node
  uint32_t flags = 0;
  // A character's bytes, zero-padded (so it reads as a zero-terminated text); an object's id.
  uint32_t code = 0;
  uint32_t color = 0;  // 0x00BBGGRR
  int32_t face = 0;    // index into the box's face table
  RichTextNode* next = nullptr;

  bool IsHidden() const { return (flags & RTN_HIDDEN) != 0; }
  bool IsObject() const { return (flags & RTN_OBJECT) != 0; }
  int32_t Bottom() const { return y + height; }
  // The character's bytes (one or two, zero-terminated).
  const char* Text() const { return reinterpret_cast<const char*>(&code); }
};

// The look that markup changes and every new node copies.
struct RichStyle {
  static constexpr int kFaceBytes = 32;
  int32_t size = 14;
  char face[kFaceBytes] = "宋体";
  uint32_t color = 0x010101;
  uint32_t flags = 0;  // RTN_ITALIC, RTN_UNDERLINE, RTN_BOLD, RTN_LINK
  uint8_t opacity = 255;
};
