// Caption fitting: how a short caption (a button label, a board title) fills a box. It
// chooses the font size, the spacing between characters and the left and top edges, may lay
// an even number of two-byte characters out on two lines, and shortens a caption that cannot
// fit with "..". Characters are taken as half the size wide for each byte, as the text
// renderer draws them.
#pragma once

#include "engine/media/text/text_style.h"

struct CaptionPlace {
  int x = 0;  // the left edge, also written as the style's left margin
  int y = 0;  // the top of the first line
  // With a layout on two lines, the width of each line, pitches included; 0 for one line.
  int line_width = 0;
  bool operator==(const CaptionPlace&) const = default;
};

// width x height: the box. text: a zero-terminated GBK text that may be shortened in place.
// The style's size, pitch, row space and left margin are written. A margin or fixed size of 0
// lets the function choose. An empty text gives (0, 0) and writes nothing.
CaptionPlace FitCaptionText(int width, int height, char* text, TextStyle& style, int margin_x,
                            int margin_y, int fixed_size);
