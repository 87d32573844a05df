/*
 * Checks the arithmetic of a message box without drawing anything: cutting the text into lines,
 * choosing the box size and placing the buttons and countdown. FitMessageBox takes the measuring
 * function as an argument, so FakeMeasure replaces a real font and the expected sizes can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/object/message_box_layout.h"

namespace {

// 20 pixels a wrapped line, 8 pixels a byte.
int FakeMeasure(const char* line, int width) {
  const int bytes = static_cast<int>(std::strlen(line));
  // Adding width - 1 rounds the division up; an empty line still takes one row.
  const int rows = (bytes * 8 + width - 1) / width;
  return 20 * (rows > 0 ? rows : 1);
}

TEST(MessageBoxLayout, LinesAreCutAtEachLineFeed) {
  // A line feed at the end leaves an empty last line. An empty text is one empty line, while a
  // null text gives no lines.
  EXPECT_EQ(SplitMessageLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitMessageLines(""), std::vector<std::string>{""});
  EXPECT_TRUE(SplitMessageLines(nullptr).empty());
}

TEST(MessageBoxLayout, TheBoxWidensWhileItIsTallerThanWide) {
  struct Case {
    std::string text;
    int width, height;
  };
  // The height is 70 plus the rows, and the width grows by 50 while the height exceeds it. 200
  // bytes need 70 + 8 * 20 = 230 at width 200, then 70 + 7 * 20 = 210 at 250, which fits.
  const Case cases[] = {
      {"one\ntwo\nthree\nfour\nfive", 200, 170},  // five short lines keep 200
      {std::string(200, 'x'), 250, 210},          // 8 rows at 200, 7 at 250
      {std::string(400, 'x'), 300, 290},          // 16, 13, then 11 rows
  };
  for (const Case& c : cases) {
    const MessageBoxSize box = FitMessageBox(SplitMessageLines(c.text.c_str()), FakeMeasure);
    EXPECT_EQ(box.width, c.width) << c.text.size();
    EXPECT_EQ(box.height, c.height) << c.text.size();
  }
  std::string tall;
  for (int i = 0; i < 20; ++i) tall += std::string(100, 'y') + "\n";
  const MessageBoxSize box = FitMessageBox(SplitMessageLines(tall.c_str()), FakeMeasure);
  EXPECT_EQ(box.width, 500);  // never wider
  // 100 bytes are 800 pixels, so two rows or 40 pixels for each of the 20 lines; the last 20 is
  // the empty line after the final line feed.
  EXPECT_EQ(box.height, 70 + 20 * 40 + 20);
}

TEST(MessageBoxLayout, ButtonsSitAboveTheBottomEdgeAndTheCountdownBesideThem) {
  const MessageBoxSize box{300, 200};
  struct Case {
    MessageBoxParts parts;
    MessageBoxItem ok, cancel, countdown;
  };
  // Buttons are centred 20 above the bottom edge, at 180. Two of them stand 50 to either side of
  // the middle, and the countdown moves up to 180 - 15 - 10 = 155 to clear the button row.
  const Case cases[] = {
      {{80, 30, 0, 20}, {150, 180}, {0, 0}, {290, 180}},       // OK only
      {{80, 30, 80, 20}, {100, 180}, {200, 180}, {290, 155}},  // OK and cancel
      {{0, 0, 80, 20}, {0, 0}, {150, 180}, {290, 180}},        // cancel only
      {{0, 0, 0, 20}, {0, 0}, {0, 0}, {160, 180}},             // countdown only
  };
  for (const Case& c : cases) {
    const MessageBoxPlaces places = PlaceMessageBoxItems(box, c.parts);
    EXPECT_EQ(places.ok.x, c.ok.x);
    EXPECT_EQ(places.ok.y, c.ok.y);
    EXPECT_EQ(places.cancel.x, c.cancel.x);
    EXPECT_EQ(places.cancel.y, c.cancel.y);
    EXPECT_EQ(places.countdown.x, c.countdown.x);
    EXPECT_EQ(places.countdown.y, c.countdown.y);
  }
}

}  // namespace
