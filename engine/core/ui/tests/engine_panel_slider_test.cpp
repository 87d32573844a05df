// The nine-slice cut and layouts of the skin panel, and the slider's values, animation and
// pointer input on the fake clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/nine_slice.h"
#include "engine/core/ui/skin_panel.h"
#include "engine/core/ui/slider.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/facade_fixture.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

// A size x size frame, opaque but for a window of w x h from (wx, wy).
std::function<bool(int, int)> Window(int wx, int wy, int w, int h) {
  // Captured by value, since the parameters are gone by the time the function is called. The
  // window's right and bottom are exclusive: from 10 with a width of 10 it covers 10 to 19.
  return [=](int x, int y) { return !(x >= wx && x < wx + w && y >= wy && y < wy + h); };
}

// Slices 1 to 9 run row by row, so 1 is the top left, 5 the centre and 9 the bottom right; the
// layout test shows that 0 is the whole. The third window lies outside the frame, which leaves it
// all opaque and the centre empty at its middle, 15.
TEST(NineSlice, TheWindowMarksTheCentre) {
  struct Case {
    int size;
    std::function<bool(int, int)> opaque;
    std::string centre;
  };
  const Case cases[] = {
      {30, Window(10, 10, 10, 10), "{10,10,20,20}"},
      {30, Window(5, 12, 20, 4), "{5,12,25,16}"},
      {30, Window(100, 100, 1, 1), "{15,15,15,15}"},  // no window: an empty centre
      {31, Window(3, 3, 25, 25), "{3,3,28,28}"},
  };
  for (const Case& c : cases) {
    const NineRects s = CutNineSlices(0, 0, c.size, c.size, c.opaque);
    EXPECT_EQ(RectText(s[5]), c.centre);
    EXPECT_EQ(RectText(s[1]),
              "{0,0," + std::to_string(s[5].left) + "," + std::to_string(s[5].top) + "}");
    EXPECT_EQ(s[9].right, c.size);
    EXPECT_EQ(s[9].bottom, c.size);
  }
}

// The size given is that of the content: the borders of 10 keep their size and are added around
// it, so 200 x 100 becomes 220 x 120. The middle slices stretch, as in slice 8, which grows from
// 10 to 200 wide.
TEST(NineSlice, TheLayoutKeepsTheBordersAroundTheContent) {
  const NineRects s = CutNineSlices(0, 0, 30, 30, Window(10, 10, 10, 10));
  const NineRects d = LayNineSlices(s, 200, 100);
  EXPECT_EQ(RectText(d[0]), "{0,0,220,120}");
  EXPECT_EQ(RectText(d[5]), "{10,10,210,110}");
  EXPECT_EQ(RectText(d[3]), "{210,0,220,10}");
  EXPECT_EQ(RectText(d[8]), "{10,110,210,120}");
}

class PanelTest : public WidgetTest {
 protected:
  // A size x size frame image: a dark rim round a transparent window of w x w from (at, at).
  void AddFrame(const std::string& name, int size, int at, int w) {
    AddImage(name, size, size, 1, [=](int, int x, int y) {
      const bool window = x >= at && x < at + w && y >= at && y < at + w;
      // The rim's colour changes from pixel to pixel. For the largest frame here, 40, x + y
      // reaches 78, and 0x60 + 78 is 174, so the sum stays within the lowest byte.
      return window ? 0u : 0xFF204060u + uint32_t(x + y);
    });
  }
};

TEST_F(PanelTest, ThePanelAddsTheFrameBordersToTheContent) {
  AddFrame("frame", 30, 10, 10);
  auto* panel = Make<CSkinPanel>();
  panel->CreateWithKey(Image("frame"), 0x00FF00, 200, 100);
  EXPECT_EQ(panel->GetWidth(), 220);
  EXPECT_EQ(panel->GetHeight(), 120);
  CCanvas* frame = panel->GetFrameCanvas();
  // (110, 60) is the middle of the 220 x 120 panel, inside the centre slice. The title canvas
  // checked below is as wide as the content and as high as the top border.
  EXPECT_EQ(frame->GetPixel(110, 60), 0x00FF00u) << "the centre colour";
  EXPECT_EQ(frame->GetPixelAlpha(0, 0), 255);
  EXPECT_EQ(panel->GetTitleCanvas()->GetWidth(), 200);
  EXPECT_EQ(panel->GetTitleCanvas()->GetHeight(), 10);
}

TEST_F(PanelTest, AFrameWithoutAWindowMeetsAtItsCentre) {
  AddImage("solid", 30, 30, 1, [](int, int, int) { return 0xFF808080u; });
  auto* panel = Make<CSkinPanel>();
  panel->CreateWithKey(Image("solid"), 0x0000FF, 200, 100);
  // With no window in the image the cut falls at the middle of the frame, so each border is 15
  // wide.
  EXPECT_EQ(panel->GetWidth(), 15 + 200 + 15);
  EXPECT_EQ(panel->GetFrameCanvas()->GetPixel(100, 60), 0x0000FFu);
}

// The thick frame has borders of 15 instead of 10. The outer 220 x 120 stays, so the content
// shrinks to 190 x 90. Resize takes the content's size, so 50 gives 50 + 15 + 15 = 80.
TEST_F(PanelTest, ANewFrameImageKeepsTheOuterSize) {
  AddFrame("thin", 30, 10, 10);
  AddFrame("thick", 40, 15, 10);
  auto* panel = Make<CSkinPanel>();
  panel->CreateWithKey(Image("thin"), kNoColorKey, 200, 100);
  panel->Show();
  panel->SetFrameImage(Image("thick"));
  EXPECT_EQ(panel->GetWidth(), 220);
  EXPECT_EQ(panel->GetHeight(), 120);
  EXPECT_EQ(RectText(panel->GetContentRect()), "{15,15,205,105}");
  panel->Resize(50, 50);
  EXPECT_EQ(panel->GetWidth(), 80);
}

TEST_F(PanelTest, TheContentCanvasIsMadeOnceAndReplacedByAnObject) {
  AddFrame("frame", 30, 10, 10);
  auto* panel = Make<CSkinPanel>();
  panel->CreateWithKey(Image("frame"), kNoColorKey, 200, 100);
  panel->SetPosition(400, 300);
  CCanvas* canvas = panel->GetContentCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(panel->GetContentCanvas(), canvas);
  EXPECT_EQ(canvas->GetWidth(), 200);
  EXPECT_EQ(canvas->GetX(), 400);
  // The id outlives the canvas: once the new content has replaced it, the pointer may no longer be
  // used to ask whether it is gone.
  const int old_id = canvas->GetId();
  CEntity* other = Make<MessageSink>();
  panel->SetContentObject(other);
  Run(50);
  EXPECT_EQ(objects_->FindObject(old_id), nullptr);
  // The object put in takes over the canvas's role: it gets the content's size and the panel's
  // centre.
  panel->Resize(100, 40);
  EXPECT_EQ(other->GetWidth(), 100);
  EXPECT_EQ(other->GetX(), 400);
}

// The bar is 100 wide and centred at 400, so it runs from 350 to 450 and a pointer at x stands for
// (x - 350) / 100. One pixel of the bar is 0.01 of the value.
class SliderTest : public WidgetTest {
 protected:
  SliderTest() {
    AddSolidImage("track", 100, 10, {0xFF202020});
    AddSolidImage("bar", 100, 10, {0xFF30C030});
    AddSolidImage("knob", 8, 8, {0xFFFFFFFF});
    AddListener();
    slider_ = Make<CSlider>();
    slider_->Create(Image("track"), Image("bar"), 0);
    slider_->SetPosition(400, 300);
    slider_->Show();
    slider_->Redraw();
  }
  // The values seen after each of n runs of ms, as "v v ...", repeats left out.
  std::string Steps(int n, uint32_t ms) {
    std::string text;
    std::string last = Num(slider_->GetValue());
    for (int i = 0; i < n; ++i) {
      Run(ms);
      const std::string now = Num(slider_->GetValue());
      // Remembers the new value while adding it to the text. The value before the first run is not
      // listed.
      if (now != last) text += (text.empty() ? "" : " ") + (last = now);
    }
    return text;
  }
  CSlider* slider_ = nullptr;
};

TEST_F(SliderTest, ValuesAreKeptWithinZeroAndOne) {
  slider_->SetValue(1.5);
  EXPECT_EQ(slider_->GetValue(), 1.0);
  EXPECT_EQ(slider_->GetBar()->GetPixelAlpha(99, 5), 255);
  slider_->SetValue(-0.5);
  EXPECT_EQ(slider_->GetValue(), 0) << "clamped by the redraw";
  slider_->SetValue(0.25);
  // 0.25 of 100 is 25 columns, 0 to 24, so column 24 is the last one painted and column 25 stays
  // clear.
  EXPECT_EQ(slider_->GetBar()->GetPixelAlpha(24, 5), 255);
  EXPECT_EQ(slider_->GetBar()->GetPixelAlpha(25, 5), 0);
}

TEST_F(SliderTest, AnAnimationStepsToItsTargetAndStopsExactlyThere) {
  // A step of 0 takes the default of 0.01, so 50 steps lead from 0 to 0.5 and ten of the 60 runs
  // are left to show that it stays there. The 50 values have 49 spaces between them.
  slider_->AnimateTo(0.5, 0, 100, nullptr);
  const std::string steps = Steps(60, 100);
  EXPECT_EQ(steps.substr(0, 14), "0.01 0.02 0.03");
  EXPECT_EQ(steps.substr(steps.size() - 3), "0.5");
  // An exact comparison, although adding 0.01 fifty times need not give exactly 0.5 in floating
  // point: the last step has to end on the target itself.
  EXPECT_EQ(slider_->GetValue(), 0.5);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), ' '), 49);
}

TEST_F(SliderTest, ANewerAnimationTakesOverAndSetValueDropsOnlyTheDoneMessage) {
  const ObjectMessage done{sink_->GetId(), 5, 0, 0};
  slider_->AnimateTo(1.0, 0.1, 100, &done);
  // Two steps fit into 250 ms, so the value is 0.2 when the newer animation starts downward. Its
  // list "0.1 0" would show any step still made by the first one, and the single 5 shows that the
  // first one's done message was dropped.
  Run(250);
  slider_->AnimateTo(0.0, 0.1, 100, &done);
  EXPECT_EQ(Steps(10, 100), "0.1 0");
  EXPECT_EQ(sink_->TakeTypes(), "5");

  slider_->AnimateTo(0.3, 0.1, 100, &done);
  Run(150);
  // One step has been made by now, so this sets the value it already has. What changes is the done
  // message: SetValue clears it but leaves the steps running toward 0.3.
  slider_->SetValue(0.1);
  Steps(10, 100);
  EXPECT_EQ(slider_->GetValue(), 0.3) << "the steps went on";
  EXPECT_EQ(sink_->TakeTypes(), "") << "without the done message";
}

TEST_F(SliderTest, ATargetOutsideTheBarEndsAtItsEdge) {
  const ObjectMessage done{sink_->GetId(), 5, 0, 0};
  slider_->SetValue(0.8);
  // The target is cut to 1, so from 0.8 two steps reach it. Were it kept at 1.5, a value held
  // within 1 would never get there and done would never be sent.
  slider_->AnimateTo(1.5, 0.1, 30, &done);
  Steps(20, 30);
  EXPECT_EQ(slider_->GetValue(), 1.0);
  EXPECT_EQ(sink_->TakeTypes(), "5");
}

TEST_F(SliderTest, PressingTheTrackAndDraggingTheKnobTellTheOwner) {
  slider_->SetKnob(Image("knob"), sink_->GetId());
  slider_->EnableDragging(1);
  // Puts the knob at 400, well away from 350, so the click below presses the track and not the
  // knob.
  slider_->SetValue(0.5);
  Run();
  MoveTo(350, 300);
  Click(350, 300);
  EXPECT_EQ(slider_->GetValue(), 0);
  ASSERT_FALSE(sink_->got.empty());
  EXPECT_EQ(sink_->got.back().type, OBJMSG_VALUE_CHANGED);
  EXPECT_EQ(*reinterpret_cast<const double*>(sink_->got.back().p1), 0.0);
  sink_->got.clear();

  EXPECT_EQ(slider_->GetKnob()->GetX(), 350);
  Mouse(plat::WM_LBUTTONDOWN, 350, 300, plat::MK_LBUTTON);
  // (370 - 350) / 100 gives 0.2. This press was on the knob, which the track click had moved to
  // 350, so the move drags it.
  Mouse(plat::WM_MOUSEMOVE, 370, 300, plat::MK_LBUTTON);
  EXPECT_TRUE(slider_->IsDragging());
  EXPECT_EQ(slider_->GetValue(), 0.2);
  slider_->SetValue(0.9);
  EXPECT_EQ(slider_->GetValue(), 0.2) << "ignored while dragging";
  ASSERT_FALSE(sink_->got.empty());
  // Points to three doubles: the knob's place along the bar, 0.2 x 100 = 20, then 0 and the bar's
  // width. They lie in an array inside the slider, so they hold just until the next notice is
  // written; read them at once.
  const auto* pos = reinterpret_cast<const double*>(sink_->got.back().p1);
  EXPECT_EQ(Num(pos[0]) + " " + Num(pos[1]) + " " + Num(pos[2]), "20 0 100");
  Mouse(plat::WM_LBUTTONUP, 370, 300);
  EXPECT_FALSE(slider_->IsDragging());
  EXPECT_EQ(sink_->got.back().type, OBJMSG_VALUE_CHANGED);
}

TEST_F(SliderTest, ABarOfNoWidthGivesValueZero) {
  AddImage("nothing", 1, 10, 1, [](int, int, int) { return 0u; });
  auto* slider = Make<CSlider>();
  ImageInfo empty = Image("nothing");
  // The image itself is 1 wide, so the width is set to 0 by hand to reach the case where a
  // pointer's share of the bar would mean dividing by zero.
  empty.width = 0;
  // Starts at 0.5 so that the 0 below has to come from the click and not from the default.
  slider->Create(Image("track"), empty, 0.5);
  slider->SetKnob(Image("knob"), sink_->GetId());
  slider->EnableDragging(1);
  slider->SetPosition(400, 100);
  slider->Show();
  slider->Redraw();
  Run();
  MoveTo(370, 100);
  // On the track, which covers 350 to 450, and away from the knob near its centre. The owner is
  // told of the value even though the bar has no width.
  Click(370, 100);
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_EQ(sink_->got.back().type, OBJMSG_VALUE_CHANGED);
}

TEST_F(SliderTest, TheLabelIsCentredAndKeepsItsFontSize) {
  CCanvas* label = slider_->GetLabelCanvas();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(slider_->GetLabelCanvas(), label);
  EXPECT_EQ(label->GetX(), 400);
  TextStyle before;
  label->GetFontBlock(&before);
  // The size follows from the track's height of 10: two thirds in whole numbers, 20 / 3, is 6.
  EXPECT_LE(before.size, 10 * 2 / 3);
  slider_->SetLabel("50%", 0xFFFFFF, 9);
  TextStyle after;
  label->GetFontBlock(&after);
  EXPECT_EQ(after.size, before.size);
}

}  // namespace
