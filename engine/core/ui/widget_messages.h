// Message types the widgets exchange with their owners and with the cursor object.
#pragma once

#include <cstdint>

enum : int32_t {
  // Delivered at once to the object named "object_cursor" by a button the pointer enters or
  // leaves; without that object the system cursor changes instead.
  OBJMSG_CURSOR_HOVER = 19840357,
  OBJMSG_CURSOR_NORMAL = 19840358,
  // Scroll bar → owner. SCROLL_POS: p2 points to {position, visible, total} as doubles.
  // Slider → owner: p1 points to {offset, 0.0, bar width} as doubles.
  OBJMSG_SCROLL_POS = 19840362,
  OBJMSG_SCROLL_RIGHT = 19840363,
  OBJMSG_SCROLL_LEFT = 19840364,
  OBJMSG_SCROLL_UP = 19840365,
  OBJMSG_SCROLL_DOWN = 19840366,
  // Slider → owner: p1 points to the new value (a double).
  OBJMSG_VALUE_CHANGED = 19840374,
  // Dialog box: its buttons' clicks and its countdown's seconds, to itself.
  OBJMSG_DIALOG_OK = 19840392,
  OBJMSG_DIALOG_CANCEL = 19840393,
  OBJMSG_DIALOG_TICK = 19840394,
};

// The object that draws the cursor itself, when there is one.
inline constexpr const char* kCursorObjectName = "object_cursor";
