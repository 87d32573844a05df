// The side panels' scroll bar: its position message with the orientation, its arrows of one
// orientation each and its whole-number accessors, under scripted input.
#include "frame/panels/panel_scroll_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/facade_fixture.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

// Builds scroll bars owned by the sink and checks how presses, ranges and arrows become thumb
// geometry and messages. MakeBar gives a bar position 0, page 50 and total 200, so its positions
// run from 0 to 150. A test then clears the sink, sends input and reads either LastNotice or the
// list of types. Clearing comes first, or messages from the setup would be mixed with those of the
// input.
class PanelScrollBarTest : public WidgetTest {
 protected:
  // A bar 16 across and 100 along, centred at (300, 300): its track runs from 250 to 350.
  CPanelScrollBar* MakeBar(int vertical) {
    auto* bar = Make<CPanelScrollBar>();
    bar->Create(sink_->GetId(), vertical ? 16 : 100, vertical ? 100 : 16, vertical, 0);
    bar->SetPosition(300, 300);
    bar->SetRange(0, 50, 200, -1.0);
    bar->Show();
    bar->Redraw();
    Run();
    return bar;
  }
  // The owner's last OBJMSG_SCROLL_POS as "position/page/total orientation".
  std::string LastNotice() {
    // Searched from the back, because one press may send several messages and the newest position
    // counts.
    for (auto it = sink_->got.rbegin(); it != sink_->got.rend(); ++it) {
      if (it->type != OBJMSG_SCROLL_POS) continue;
      const auto* v = reinterpret_cast<const double*>(it->p1);
      return Num(v[0]) + "/" + Num(v[1]) + "/" + Num(v[2]) + " " + std::to_string(it->p2);
    }
    return "none";
  }
};

TEST_F(PanelScrollBarTest, APressAtTheFarEndGivesTheLastPositionAndTheOrientation) {
  struct Case {
    int vertical;
    int x, y;  // the press, near the track's far end
    // The expected positions fit the press's share of the track times the total: 310 is 60 of 100
    // along, so 0.6 * 200 = 120. At 349 this gives 198, which is held at 200 - 50 = 150.
    const char* notice;
  } const cases[] = {
      {1, 300, 349, "150/50/200 1"},
      {0, 349, 300, "150/50/200 0"},
      {1, 300, 310, "120/50/200 1"},
  };
  for (const Case& c : cases) {
    CPanelScrollBar* bar = MakeBar(c.vertical);
    sink_->got.clear();
    MoveTo(c.x, c.y);
    Mouse(plat::WM_LBUTTONDOWN, c.x, c.y, plat::MK_LBUTTON);
    Mouse(plat::WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(LastNotice(), c.notice) << c.vertical << " at " << c.x << "," << c.y;
    // The next case puts its bar at the same place, so this one has to go before it can take the
    // press.
    facade_->DestroyObject(bar, 0);
    Run();
  }
}

TEST_F(PanelScrollBarTest, TheThumbForAPageAsLargeAsTheContentAndForATinyPage) {
  CPanelScrollBar* bar = MakeBar(1);
  bar->SetRange(0, 200, 200, -1.0);
  EXPECT_EQ(bar->GetThumbLength(), 100) << "as long as the track";
  EXPECT_EQ(bar->GetThumb()->GetTop(), 250);
  EXPECT_EQ(bar->GetThumb()->GetBottom(), 350);
  EXPECT_EQ(bar->GetRangeSize(), 0);
  EXPECT_EQ(bar->GetPos(), 0);
  // In proportion the thumb would be 100 * 1 / 5000, far below one pixel, so the minimum length
  // applies.
  bar->SetRange(0, 1, 5000, -1.0);
  EXPECT_EQ(bar->GetThumbLength(), 15) << "the minimum";
  EXPECT_EQ(bar->GetThumb()->GetTop(), 251);
}

TEST_F(PanelScrollBarTest, TheAccessorsTruncate) {
  CPanelScrollBar* bar = MakeBar(1);
  bar->SetRange(12.9, 10.5, 40.2, -1.0);
  EXPECT_EQ(bar->GetPos(), 12);
  // The difference is taken before it is cut: 40.2 - 10.5 = 29.7 gives 29, while cutting first
  // would give 30.
  EXPECT_EQ(bar->GetRangeSize(), 29);
}

TEST_F(PanelScrollBarTest, ArrowsAreMadeOnlyForTheirOrientationAndGoToTheOwner) {
  AddSolidImage("arrow", 16, 16, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444});
  CPanelScrollBar* up_down = MakeBar(1);
  EXPECT_EQ(up_down->CreateLeftButton(Image("arrow")), 0);
  EXPECT_EQ(up_down->CreateRightButton(Image("arrow")), 0);
  EXPECT_EQ(up_down->GetFirstButton(), nullptr);
  EXPECT_EQ(up_down->CreateUpButton(Image("arrow")), 1);
  EXPECT_EQ(up_down->CreateDownButton(Image("arrow")), 1);
  // The arrows are added outside the 100 pixels of the track, and GetTrackLength counts them as
  // well.
  EXPECT_EQ(up_down->GetTrackLength(), 100 + 16 + 16);
  EXPECT_EQ(up_down->GetFirstButton()->GetBottom(), 250) << "just above the track";
  EXPECT_EQ(up_down->GetSecondButton()->GetTop(), 350) << "just below it";

  CPanelScrollBar* across = MakeBar(0);
  // Moved up so that the two bars do not overlap and each click meets one arrow.
  across->SetPosition(300, 100);
  EXPECT_EQ(across->CreateUpButton(Image("arrow")), 0);
  EXPECT_EQ(across->CreateDownButton(Image("arrow")), 0);
  EXPECT_EQ(across->GetSecondButton(), nullptr);
  EXPECT_EQ(across->CreateLeftButton(Image("arrow")), 1);
  EXPECT_EQ(across->CreateRightButton(Image("arrow")), 1);
  Run();

  sink_->got.clear();
  // The arrows' centres: 8 pixels beyond the track's ends at 250 and 350, first for the upright
  // bar, then for the other.
  for (const auto& [x, y] : {std::pair{300, 242}, {300, 358}, {242, 100}, {358, 100}}) {
    MoveTo(x, y);
    Click(x, y);
  }
  EXPECT_EQ(sink_->TakeTypes(),
            std::to_string(OBJMSG_SCROLL_UP) + " " + std::to_string(OBJMSG_SCROLL_DOWN) + " " +
                std::to_string(OBJMSG_SCROLL_LEFT) + " " + std::to_string(OBJMSG_SCROLL_RIGHT));
  EXPECT_EQ(up_down->GetPos(), 0) << "the owner moves the bar, not the arrows";
}

}  // namespace
