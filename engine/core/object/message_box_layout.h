// The size of the built-in message box and the places of its buttons and countdown, apart
// from drawing. The box starts 200 pixels wide and widens by 50 up to 500 while it is
// taller than wide; its height is 70 plus the wrapped height of each line.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MessageBoxSize {
  int width = 0;
  int height = 0;
};

// A GBK text cut at each line feed; an empty line stays an empty line.
std::vector<std::string> SplitMessageLines(const char* text);

// measure(line, width) is the wrapped height of the line drawn `width` pixels wide.
MessageBoxSize FitMessageBox(const std::vector<std::string>& lines,
                             const std::function<int(const char* line, int width)>& measure);

// Centres, in the box's own pixels (0, 0 at its top-left corner), of what the box shows: the
// OK and cancel buttons (when given, size > 0) sit 20 pixels above the bottom edge, a lone
// one in the middle, the countdown to their right.
struct MessageBoxItem {
  double x = 0;
  double y = 0;
};
struct MessageBoxPlaces {
  MessageBoxItem ok;
  MessageBoxItem cancel;
  MessageBoxItem countdown;
};
struct MessageBoxParts {
  int ok_width = 0;  // 0: no OK button
  int ok_height = 0;
  int cancel_width = 0;  // 0: no cancel button
  int countdown_height = 0;
};
MessageBoxPlaces PlaceMessageBoxItems(const MessageBoxSize& box, const MessageBoxParts& parts);
