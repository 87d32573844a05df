/*
 * Computes the geometry of a message box without drawing or keeping state. The caller splits its
 * text into lines, fits a box around them and then asks for the places of the buttons and the
 * countdown in that box. Text is measured through a callback, so the fit follows whatever font the
 * caller has set.
 */
#include "engine/core/object/message_box_layout.h"

#include <cstring>

namespace {

constexpr int kStartWidth = 200;
constexpr int kWidthStep = 50;
constexpr int kMaxWidth = 500;
constexpr int kFrameHeight = 70;  // above, between and below the lines
constexpr int kButtonLift = 20;   // button centres above the bottom edge
constexpr int kButtonGap = 10;    // from the centre to each of two buttons, and countdown inset

// Each line is measured again for the width asked, since wrapping changes with it. Two lines of 20
// pixels give 70 + 40 = 110; no lines give 70.
int HeightAt(const std::vector<std::string>& lines,
             const std::function<int(const char*, int)>& measure, int width) {
  int height = kFrameHeight;
  for (const std::string& line : lines) height += measure(line.c_str(), width);
  return height;
}

}  // namespace

// Null gives no lines, an empty text one empty line, and "a\n" gives "a" and an empty line.
// Searching by byte is sound for GBK, whose second bytes start at 0x40 and so cannot equal a line
// feed.
std::vector<std::string> SplitMessageLines(const char* text) {
  std::vector<std::string> lines;
  if (text == nullptr) return lines;
  for (const char* start = text;;) {
    const char* end = std::strchr(start, '\n');
    if (end == nullptr) {
      lines.emplace_back(start);
      return lines;
    }
    lines.emplace_back(start, end);
    start = end + 1;
  }
}

MessageBoxSize FitMessageBox(const std::vector<std::string>& lines,
                             const std::function<int(const char*, int)>& measure) {
  MessageBoxSize box{kStartWidth, HeightAt(lines, measure, kStartWidth)};
  // If the heights are 320, 270 and 240 at widths 200, 250 and 300, the result is 300 x 240.
  // Widening ends at 500 after at most six steps, and the height has no limit, so a long text can
  // still be taller than wide.
  while (box.width < box.height && box.width < kMaxWidth) {
    box.width += kWidthStep;
    box.height = HeightAt(lines, measure, box.width);
  }
  return box;
}

MessageBoxPlaces PlaceMessageBoxItems(const MessageBoxSize& box, const MessageBoxParts& parts) {
  const double cx = box.width / 2.0;
  const double base = box.height - kButtonLift;
  const double right = box.width;
  MessageBoxPlaces places;
  if (parts.ok_width <= 0 && parts.cancel_width <= 0) {
    // With no buttons the countdown takes their row, right of the middle by half its height: a
    // height of 16 in a 200-wide box gives x = 108.
    places.countdown = {cx + parts.countdown_height / 2.0, base};
  } else if (parts.ok_width <= 0 || parts.cancel_width <= 0) {
    // A lone button, OK or cancel, in the middle.
    (parts.ok_width > 0 ? places.ok : places.cancel) = {cx, base};
    places.countdown = {right - kButtonGap, base};
  } else {
    // In a 200 x 124 box with buttons 60 wide, OK is centred at x = 60 and cancel at 140, both at
    // y = 104, which leaves 20 pixels between them.
    places.ok = {cx - parts.ok_width / 2.0 - kButtonGap, base};
    places.cancel = {cx + parts.cancel_width / 2.0 + kButtonGap, base};
    const double ok_top = base - parts.ok_height / 2.0;
    // With two buttons the countdown moves up to rest on the level of the OK button's top edge:
    // for a button 24 high and a countdown 16 high, y = 104 - 12 - 8 = 84.
    places.countdown = {right - kButtonGap, ok_top - parts.countdown_height / 2.0};
  }
  return places;
}
