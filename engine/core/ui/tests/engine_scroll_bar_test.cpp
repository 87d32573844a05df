// The scroll bar's arithmetic by table, and its thumb, track and arrows under scripted input.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/core/ui/scroll_geometry.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/facade_fixture.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

// Rows give the track as {start, length} and the range as {position, visible, total}. The thumb
// takes the visible share of the track, 100 * 50 / 200 = 25, but at least the 15 passed as the
// minimum. Its start is the position's share, so 75 of 200 gives 37.5.
TEST(ScrollGeometry, ThumbLengthAndPlace) {
  struct Case {
    ScrollTrack track;
    ScrollRange range;
    double length, start;
  };
  const Case cases[] = {
      {{0, 100}, {0, 50, 200}, 25, 1},     // one pixel into the track
      {{0, 100}, {150, 50, 200}, 25, 75},  // the last position ends at the track end
      {{0, 100}, {75, 50, 200}, 25, 37.5},
      {{10, 100}, {0, 1, 1000}, 15, 11},    // the minimum length
      {{0, 100}, {0, 300, 200}, 150, -50},  // total below visible: ends at the track end
      {{0, 100}, {0, 200, 200}, 100, 0},    // visible = total: at the track start
      {{0, 100}, {30, 200, 200}, 100, 0},
      {{40, 0}, {0, 50, 200}, 15, 25},  // a zero-length track: ends at its end
  };
  for (const Case& c : cases) {
    const double length = ScrollThumbLength(c.track, c.range, 15);
    EXPECT_EQ(length, c.length) << c.range.position << "/" << c.range.visible << "/"
                                << c.range.total;
    // The length just computed is passed on, not the table's, so a wrong length can fail both
    // checks of a row. In the fourth row the share is 0.1 pixel, raised to 15, and the start is 10
    // + 1 = 11.
    EXPECT_EQ(ScrollThumbStart(c.track, c.range, length), c.start)
        << c.range.position << "/" << c.range.visible << "/" << c.range.total;
  }
}

TEST(ScrollGeometry, DragAndPressPositions) {
  const ScrollTrack track{0, 100};
  const ScrollRange range{0, 50, 200};
  // The last argument is where the thumb's start is wanted: 50 of 100 pixels is half of the total
  // 200, so 100. The result is held between 0 and total - visible, here 150.
  EXPECT_EQ(ScrollDragPosition(track, range, 25, 50), 100);
  EXPECT_EQ(ScrollDragPosition(track, range, 25, 200), 150) << "past the end";
  EXPECT_EQ(ScrollDragPosition(track, range, 25, -10), 0);
  EXPECT_EQ(ScrollDragPosition(track, range, 100, 20), 0) << "a thumb as long as the track";
  EXPECT_EQ(ScrollDragPosition(track, {0, 300, 200}, 150, 20), 0);
  EXPECT_EQ(ScrollDragPosition({0, 0}, range, 15, 5), 0) << "a zero-length track";

  // A press maps the pointer itself, with no thumb length involved: 60 / 100 * 200 = 120. At 33.3
  // the product is 66.6 and the fraction is dropped; at 99 it is 198, which the limit cuts to 150.
  EXPECT_EQ(ScrollPressPosition(track, range, 60), 120);
  EXPECT_EQ(ScrollPressPosition(track, range, 33.3), 66) << "truncated";
  EXPECT_EQ(ScrollPressPosition(track, range, 99), 150);
  EXPECT_EQ(ScrollPressPosition(track, range, -5), 0);
  EXPECT_EQ(ScrollPressPosition({0, 0}, range, 0), 0);
  EXPECT_EQ(ScrollPressPosition(track, {0, 200, 200}, 50), 0);
}

class ScrollBarTest : public WidgetTest {
 protected:
  // A vertical bar 16 x 100 centred at (300, 300): its track runs from y 250 to 350.
  CScrollBar* MakeBar(int vertical = 1) {
    // The trailing 9 is the bar's extra value, read back through GetExtra. The bar is shown,
    // redrawn and run before it is returned, so tests can send pointer input straight away.
    auto* bar = Make<CScrollBar>();
    bar->Create(sink_->GetId(), vertical ? 16 : 100, vertical ? 100 : 16, vertical, 9);
    bar->SetPosition(300, 300);
    bar->SetRange(0, 50, 200, -1.0);
    bar->Show();
    bar->Redraw();
    Run();
    return bar;
  }
  // The {position, visible, total} of the owner's last OBJMSG_SCROLL_POS.
  std::string LastNotice() {
    // Searches from the newest message back. p2 carries an address, not a value, and the three
    // doubles there are read when this helper runs, not when the message came in.
    for (auto it = sink_->got.rbegin(); it != sink_->got.rend(); ++it) {
      if (it->type != OBJMSG_SCROLL_POS) continue;
      const auto* v = reinterpret_cast<const double*>(it->p2);
      return Num(v[0]) + "/" + Num(v[1]) + "/" + Num(v[2]);
    }
    return "none";
  }
};

// The thumb starts one pixel into the track, 250 + 1 = 251, and at the last position its end meets
// the track's end at 350. A total of 0 has no shares to work out: the range is stored, but the
// thumb stays where the call before left it.
TEST_F(ScrollBarTest, TheThumbFollowsTheRange) {
  CScrollBar* bar = MakeBar();
  EXPECT_EQ(bar->GetThumbLength(), 25);
  EXPECT_EQ(bar->GetThumb()->GetTop(), 251);
  bar->SetRange(150, 50, 200, 3.0);
  EXPECT_EQ(bar->GetThumb()->GetBottom(), 350);
  EXPECT_EQ(bar->GetLineStep(), 3.0);
  bar->SetRange(10, 10, 0, -1.0);
  EXPECT_EQ(bar->GetRange().total, 0) << "stored";
  EXPECT_EQ(bar->GetThumb()->GetBottom(), 350) << "nothing laid out";
  EXPECT_EQ(bar->GetExtra(), 9);
}

// The press at 263 takes the thumb 12 pixels below its top at 251, and that offset is kept. Moving
// to 313 puts the top at 301, which is 51 pixels into the track, so the position is 51 / 100 * 200
// = 102. At 345 the top would be 333, giving 166, which is held to 150.
TEST_F(ScrollBarTest, DraggingTheThumbClampsAtTheEndAndIgnoresThePointerOffTheTrack) {
  CScrollBar* bar = MakeBar();
  MoveTo(300, 263);
  Mouse(plat::WM_LBUTTONDOWN, 300, 263, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 300, 313, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "102/50/200");
  Mouse(plat::WM_MOUSEMOVE, 300, 345, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "150/50/200");
  EXPECT_EQ(bar->GetThumb()->GetBottom(), 350);
  // Emptied so that "none" below proves that the moves to 420 and 200, both outside 250 to 350,
  // sent no notice.
  sink_->got.clear();
  Mouse(plat::WM_MOUSEMOVE, 300, 420, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 300, 200, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "none") << "the pointer left the track";
  Mouse(plat::WM_LBUTTONUP, 300, 200);
  EXPECT_EQ(bar->GetRange().position, 150);
}

// The thumb covers about 251 to 276, so 310 hits the bare track below it. That is 60 pixels in,
// and 60 / 100 * 200 = 120.
TEST_F(ScrollBarTest, PressingTheTrackJumpsToThatShareOfTheContent) {
  MakeBar();
  MoveTo(300, 310);
  Mouse(plat::WM_LBUTTONDOWN, 300, 310, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "120/50/200");
}

// With visible equal to total the thumb fills the track from 250 to 350 and has no room to move,
// so a drag of 20 pixels must still report position 0.
TEST_F(ScrollBarTest, ADragOfAThumbAsLongAsTheTrackStaysAtPositionZero) {
  CScrollBar* bar = MakeBar();
  bar->SetRange(0, 200, 200, -1.0);
  Run();
  MoveTo(300, 300);
  Mouse(plat::WM_LBUTTONDOWN, 300, 300, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 300, 320, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "0/200/200");
  EXPECT_EQ(bar->GetThumb()->GetTop(), 250);
}

TEST_F(ScrollBarTest, ArrowsGoToTheOwnerAndLeaveThePositionAlone) {
  AddSolidImage("arrow", 16, 16, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444});
  CScrollBar* bar = MakeBar();
  bar->SetLeftButtonImage(Image("arrow"));
  EXPECT_EQ(bar->GetFirstButton(), nullptr) << "a vertical bar has no left arrow";
  bar->SetUpButtonImage(Image("arrow"));
  bar->SetDownButtonImage(Image("arrow"));
  EXPECT_EQ(bar->GetLength(), 100 + 16 + 16);
  EXPECT_EQ(bar->GetTrackLength(), bar->GetLength());
  EXPECT_EQ(bar->GetFirstButton()->GetY(), 250 - 8);
  EXPECT_EQ(bar->GetSecondButton()->GetY(), 350 + 8);
  Run();
  // 242 and 358 are the arrows' centres: they sit outside the 250 to 350 track, half of their 16
  // pixels beyond its ends.
  MoveTo(300, 242);
  Click(300, 242);
  MoveTo(300, 358);
  Click(300, 358);
  // The two arrow messages are the whole list, with no position notice among them. Moving the
  // content is left to the owner, which is why the position is still 0.
  EXPECT_EQ(sink_->TakeTypes(),
            std::to_string(OBJMSG_SCROLL_UP) + " " + std::to_string(OBJMSG_SCROLL_DOWN));
  EXPECT_EQ(bar->GetRange().position, 0);

  // 132 is the size with both arrows, so the track gets 132 - 16 - 16 = 100.
  bar->SetSize(16, 132);
  EXPECT_EQ(bar->GetTrack()->GetHeight(), 100) << "the arrows' heights are left out";
}

// The same numbers as the vertical bar, taken along x: the track runs from 250 to 350, and a press
// at 310 is again 60 pixels in.
TEST_F(ScrollBarTest, AHorizontalBarWorksAlongX) {
  CScrollBar* bar = MakeBar(0);
  EXPECT_EQ(bar->GetThumb()->GetLeft(), 251);
  EXPECT_EQ(bar->GetThumb()->GetHeight(), 16);
  MoveTo(310, 300);
  Mouse(plat::WM_LBUTTONDOWN, 310, 300, plat::MK_LBUTTON);
  EXPECT_EQ(LastNotice(), "120/50/200");
}

TEST_F(ScrollBarTest, TheThumbSkinFrameFollowsThePointer) {
  AddSolidImage("thumb", 16, 20, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
  CScrollBar* bar = MakeBar();
  bar->SetThumbImage(Image("thumb"));
  bar->SetPageSize(30);
  bar->SetRange(0, 50, 200, -1.0);
  // The range alone would give 25; the page size of 30 acts as the lower limit.
  EXPECT_EQ(bar->GetThumbLength(), 30) << "the minimum length";
  Run();
  CCanvas* thumb = bar->GetThumb();
  // GetPixel has red in the low byte, while the image words have blue there, so the blue frame
  // 0xFF0000FF reads back as 0xFF0000 and the red one as 0x0000FF.
  EXPECT_EQ(thumb->GetPixel(8, 2), 0xFF0000u) << "frame 0, blue";
  MoveTo(300, 265);
  EXPECT_EQ(thumb->GetPixel(8, 2), 0x00FF00u) << "hover";
  Mouse(plat::WM_LBUTTONDOWN, 300, 265, plat::MK_LBUTTON);
  EXPECT_EQ(thumb->GetPixel(8, 2), 0x0000FFu) << "pressed";
}

}  // namespace
