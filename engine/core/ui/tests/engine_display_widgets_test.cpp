// Tooltip placement and fades, glyph text measures and the rolling digit display.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/tooltip.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

using DisplayWidgetsTest = WidgetTest;

// The four letters measure 24, 6 each, and the box adds 6 around them, giving 30 although 200 was
// allowed. At 6 a letter the second text would need 28 x 6 = 168, so the limit of 60 holds and the
// box is 66 wide.
TEST_F(DisplayWidgetsTest, ATooltipIsAsWideAsItsTextNotItsLimit) {
  auto* tip = Make<CToolTip>();
  tip->SetText("abcd", 200);
  EXPECT_EQ(tip->GetWidth(), 24 + 6);
  tip->SetText("a long line that has to wrap", 60);
  EXPECT_EQ(tip->GetWidth(), 60 + 6);
  EXPECT_EQ(tip->GetTextCanvas()->GetPixel(0, 0), 0xE7BFC8u) << "its border";
}

TEST_F(DisplayWidgetsTest, ATooltipStaysOnScreen) {
  struct Case {
    double owner_x, owner_y;
    double x, y;  // the tooltip's centre
  };
  // The tooltip is 30 x h: its left edge at the owner's centre, its bottom at the owner's
  // top, pushed left off the right edge and down off the top.
  const Case cases[] = {
      {400, 300, 415, 0},
      {790, 300, 785, 0},
      {100, 5, 115, 0},
  };
  // The owners are 20 x 20 and the tooltip 30 wide. At x 400 its left edge is 400 and its centre
  // 415. At 790 it would end at 820, so it is pushed back to end at 800, with its centre at 785.
  auto* tip = Make<CToolTip>();
  tip->SetText("abcd", 200);
  // Half the height, the distance from the tooltip's centre to its top or bottom edge.
  const double h = tip->GetHeight() / 2;
  for (const Case& c : cases) {
    CEntity* owner = AddProbe("o", c.owner_x, c.owner_y, 20, 20, {});
    tip->PlaceNear(owner);
    EXPECT_EQ(tip->GetX(), c.x) << c.owner_x;
    // The owner's top is 10 above its centre, and the tooltip's centre is h above that, cut to a
    // whole number. For the owner at y 5 the top is -5, so the tooltip is pushed down until its
    // own top is 0 and its centre is h.
    const double y = c.owner_y == 5 ? h : static_cast<int>(c.owner_y - 10 - h);
    EXPECT_EQ(tip->GetY(), y) << c.owner_x;
    EXPECT_GE(tip->GetTop(), 0);
    EXPECT_LE(tip->GetRight(), kWidth);
  }
}

// The alpha is past 0.2 before the pointer leaves and at most 0.2 right after it returns, which
// shows that the fade starts afresh instead of going on from where it stopped.
TEST_F(DisplayWidgetsTest, LeavingTheOwnerHidesTheTooltipAndTheNextEnterFadesFromNothing) {
  CEntity* owner = AddProbe("owner", 200, 200, 40, 40, {});
  auto* tip = Make<CToolTip>();
  tip->AttachTo(owner, "提示", 100);
  MoveTo(200, 200);
  EXPECT_TRUE(tip->IsShown());
  Run(60);
  EXPECT_GT(tip->GetAlpha(), 0.2);
  MoveTo(500, 500);
  EXPECT_FALSE(tip->IsShown());
  Run(30);  // the stop is taken at the object module's next update
  const double stopped = tip->GetAlpha();
  Run(120);
  EXPECT_EQ(tip->GetAlpha(), stopped) << "the fade was stopped with the hide";
  // Without this a fade that had already finished would pass the check above too, since its alpha
  // no longer changes either.
  EXPECT_LT(stopped, 1.0);
  MoveTo(200, 200);
  EXPECT_TRUE(tip->IsShown());
  EXPECT_LE(tip->GetAlpha(), 0.2);
  Run(300);
  EXPECT_EQ(tip->GetAlpha(), 1.0);
}

TEST_F(DisplayWidgetsTest, AutoHideHidesOnceFadedIn) {
  auto* tip = Make<CToolTip>();
  tip->SetText("x", 50);
  tip->Show(0.5, 1);
  Run(200);
  EXPECT_FALSE(tip->IsShown());
}

TEST_F(DisplayWidgetsTest, GlyphWidthsInFixedAndProportionalModes) {
  // The drawn parts are 4, 6 and 8 wide in frames of 12. The measures below use 12 for each, so it
  // is the frame that counts and not its opaque pixels.
  AddImage("glyphs", 12, 10, 3, [](int f, int x, int) {
    return x < 4 + 2 * f ? 0xFFFFFFFFu : 0u;  // frame widths are all 12
  });
  // A cell is 20 wide and a Latin letter takes half of one, with half of the spacing. The spacing
  // after the last letter is dropped, so "1中" is 10 + 1 + 20 = 31.
  auto* fixed = Make<CGlyphText>();
  fixed->Create(20, 10, 0);
  fixed->SetSpacing(2);
  EXPECT_EQ(fixed->MeasureText("12"), 21) << "2 x (10 + 1) - 1";
  EXPECT_EQ(fixed->MeasureText("中"), 20);
  EXPECT_EQ(fixed->MeasureText("1中"), 11 + 20);

  auto* proportional = Make<CGlyphText>();
  proportional->Create(20, 10, CGlyphText::kProportional);
  proportional->SetSpacing(2);
  // The three frames go to the three characters in order: a, b and 中.
  proportional->AddGlyphs("ab中", "glyphs");
  EXPECT_EQ(proportional->MeasureText("ab"), 12 + 2 + 12);
  EXPECT_EQ(proportional->MeasureText("c"), 10 + 1 - 1) << "no glyph: half a cell";
  proportional->SetText("a中");
  EXPECT_EQ(proportional->GetCanvas()->GetSurfaceWidth(), 12 + 2 + 12);
}

// The text "12" is 21 wide, so half of it is 10.5. Anchored left, the canvas has its centre at
// 110.5 and its left edge at 100; anchored right, its right edge is at 100; with no flag it is
// centred there.
TEST_F(DisplayWidgetsTest, TheAnchorPlacesTheCanvas) {
  struct Case {
    uint32_t flags;
    double x;
  };
  for (const Case& c : {Case{CGlyphText::kAnchorLeft, 100 + 10.5},
                        Case{CGlyphText::kAnchorRight, 100 - 10.5}, Case{0, 100}}) {
    auto* text = Make<CGlyphText>();
    text->Create(20, 10, c.flags);
    text->SetSpacing(2);
    // The qualified call runs CEntity's own SetPosition and no override of it. It comes before the
    // text is set, so the canvas has to find its place once its width is known.
    text->CEntity::SetPosition(100, 50);
    text->SetText("12");
    EXPECT_EQ(text->GetCanvas()->GetX(), c.x) << c.flags;
    text->MoveBy(10, 0);
    EXPECT_EQ(text->GetCanvas()->GetX(), c.x + 10) << c.flags;
  }
}

// Ten frames of 6 x 10, one for each digit, so the width of the canvas tells how many characters
// are shown.
class DigitsTest : public WidgetTest {
 protected:
  DigitsTest() {
    AddImage("digit_test", 6, 10, 10,
             [](int f, int x, int y) { return (x + y + f) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
    digits_ = Make<CDigitDisplay>();
    digits_->CreateFromStrip("digit_test", CGlyphText::kAnchorLeft);
  }
  CDigitDisplay* digits_ = nullptr;
};

TEST_F(DigitsTest, RollingShowsEachStepAndEndsOnTheTarget) {
  const ObjectMessage done{sink_->GetId(), 7, 0, 0};
  // The step of -10 still rolls upward from 0 to 105: the target sets the direction and the step
  // just the size. The last step is shortened from 10 to 5 so the roll does not pass the target.
  ASSERT_NE(digits_->RollTo(105, -10, 0, &done), 0u);
  std::string shown;
  int last = digits_->GetValue();
  // The loop ends when the done message arrives. The cap of 40 runs leaves room for the 11 steps
  // and keeps a roll that never finishes from hanging the test.
  for (int i = 0; i < 40 && sink_->got.empty(); ++i) {
    Run(CEngineObject::kMinInterval);
    if (digits_->GetValue() != last)
      shown += (shown.empty() ? "" : " ") + std::to_string(last = digits_->GetValue());
  }
  EXPECT_EQ(shown, "10 20 30 40 50 60 70 80 90 100 105");
  EXPECT_EQ(sink_->TakeTypes(), "7");
  EXPECT_EQ(digits_->GetCanvas()->GetSurfaceWidth(), 3 * 6) << "three digits of half a cell";
}

// Setting a suffix does not repaint: the width stays that of "5" until the value becomes 6 and
// "600" is drawn, three times as wide. Clearing it repaints at once, with no change of value.
TEST_F(DigitsTest, ASuffixShowsAtTheNextValueChange) {
  digits_->SetValue(5);
  const int width = digits_->GetCanvas()->GetSurfaceWidth();
  digits_->SetSuffix("00");
  EXPECT_EQ(digits_->GetCanvas()->GetSurfaceWidth(), width);
  digits_->AddValue(1);
  EXPECT_EQ(digits_->GetCanvas()->GetSurfaceWidth(), 3 * width);
  digits_->ClearSuffix();
  EXPECT_EQ(digits_->GetCanvas()->GetSurfaceWidth(), width);
}

TEST_F(DigitsTest, StoppingARollKeepsTheValueReached) {
  digits_->RollTo(-50, 10, 30, nullptr);
  Run(CEngineObject::kMinInterval * 2);
  digits_->StopRolling();
  // One more interval before the value is read, so that a step due around the stop is not taken
  // for a roll that goes on.
  Run(CEngineObject::kMinInterval);
  const int reached = digits_->GetValue();
  Run(CEngineObject::kMinInterval * 5);
  EXPECT_EQ(digits_->GetValue(), reached);
  // Strictly between 0 and -50: the roll had begun and had not finished, so it was the stop that
  // held the value.
  EXPECT_LT(reached, 0);
  EXPECT_GT(reached, -50);
}

}  // namespace
