// The facade's built-in message box and system details box: their sizes and places on the
// screen, the fade-in, and the answer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/dialog_box.h"
#include "engine/core/ui/text_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/tests/support/cjk_font.h"

namespace {

class MessageBoxTest : public WidgetTest {
 protected:
  MessageBoxTest() { AddListener(); }

  // Returns the dialog box with the highest id below 1000, or null when none is left, which is how
  // the tests see that a closed box has really gone.
  CDialogBox* LastBox() {
    CDialogBox* box = nullptr;
    for (int id = 1; id < 1000; ++id) {
      if (auto* b = dynamic_cast<CDialogBox*>(objects_->FindObject(id))) box = b;
    }
    return box;
  }
  const ObjectMessage ok_{0, 1, 0, 0};
  const ObjectMessage cancel_{0, 2, 0, 0};
};

TEST_F(MessageBoxTest, TheBoxIsCentredAndItsButtonsSitAboveItsBottomEdge) {
  struct Case {
    bool ok, cancel;
    int seconds;
    double ok_dx, cancel_dx;            // from the box's centre
    double countdown_dx, countdown_dy;  // from the right edge and the bottom edge
  };
  // The last case has no buttons. Its countdown_dx is not used, because the countdown then stands
  // 10 right of the box's centre instead of being measured from the right edge.
  const Case cases[] = {
      {true, false, 5, 0, 0, -10, -20},
      {true, true, 5, -50, 50, -10, -20 - 15 - 10},
      {false, false, 5, 0, 0, 0, -20},
  };
  for (const Case& c : cases) {
    // The message types 1 and 2 tell the two answers apart at the sink. A null pointer in the call
    // below leaves that button out.
    const ObjectMessage ok{sink_->GetId(), 1, 0, 0}, cancel{sink_->GetId(), 2, 0, 0};
    EXPECT_NE(facade_->ShowMessageBox("一行\n\n第三行", c.ok ? &ok : nullptr,
                                      c.cancel ? &cancel : nullptr, c.seconds),
              0u);
    CDialogBox* box = LastBox();
    ASSERT_NE(box, nullptr);
    CCanvas* canvas = box->GetCanvas();
    EXPECT_EQ(canvas->GetX(), kWidth / 2);
    EXPECT_EQ(canvas->GetY(), kHeight / 2);
    EXPECT_EQ(canvas->GetWidth(), 200);
    // Only the lower bound is checked, since the rest of the height depends on the measured text.
    EXPECT_GE(canvas->GetHeight(), 70);
    // The qualified call reads the z of the entity itself, whatever the box class declares under
    // the same name.
    EXPECT_EQ(box->CEntity::GetZ(), 100000.0);
    const double base = canvas->GetBottom() - 20;
    if (c.ok) {
      EXPECT_EQ(box->GetOkButton()->GetX(), canvas->GetX() + c.ok_dx);
      EXPECT_EQ(box->GetOkButton()->GetY(), base);
    }
    if (c.cancel) {
      EXPECT_EQ(box->GetCancelButton()->GetX(), canvas->GetX() + c.cancel_dx);
    }
    CCanvas* countdown = box->GetCountdownCanvas();
    ASSERT_NE(countdown, nullptr);
    if (c.ok) {
      EXPECT_EQ(countdown->GetX(), canvas->GetRight() + c.countdown_dx);
    } else {
      // The 10 is the offset from the middle of the box that a countdown without buttons gets.
      EXPECT_EQ(countdown->GetX(), canvas->GetX() + 10);
    }
    EXPECT_EQ(countdown->GetY(), canvas->GetBottom() + c.countdown_dy);
    box->Close();
  }
}

// The box starts fully transparent and is opaque after the first wait. One click on OK must give
// exactly one message of type 1, and the box must be gone after the second wait.
TEST_F(MessageBoxTest, TheBoxFadesInAndAnswersOnce) {
  const ObjectMessage ok{sink_->GetId(), 1, 0, 0};
  facade_->ShowMessageBox("好", &ok, nullptr, 0);
  CDialogBox* box = LastBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetAlpha(), 0);
  Run(400);
  EXPECT_EQ(box->GetAlpha(), 1.0);
  // An object's position is its centre, so the click lands in the middle of the button.
  const int x = static_cast<int>(box->GetOkButton()->GetX());
  const int y = static_cast<int>(box->GetOkButton()->GetY());
  MoveTo(x, y);
  Click(x, y);
  Run(400);
  EXPECT_EQ(sink_->TakeTypes(), "1");
  EXPECT_EQ(LastBox(), nullptr);
}

// Closes the box while the fade-in is still running. The opening fade must not keep the box alive
// or bring it back.
TEST_F(MessageBoxTest, ABoxAnsweredWhileFadingInStillGoes) {
  const ObjectMessage ok{sink_->GetId(), 1, 0, 0};
  facade_->ShowMessageBox("好", &ok, nullptr, 0);
  CDialogBox* box = LastBox();
  ASSERT_NE(box, nullptr);
  Run(100);
  // Both bounds are asserted so that the test fails, rather than passing for nothing, if the fade
  // has not begun or is already over.
  ASSERT_GT(box->GetAlpha(), 0);
  ASSERT_LT(box->GetAlpha(), 1.0);
  box->Close();
  Run(2000);
  EXPECT_EQ(LastBox(), nullptr);
}

TEST_F(MessageBoxTest, ALongTextWidensTheBoxUpTo500) {
  // The widths asserted here come from real glyph measurements, so the test is skipped where no
  // suitable font is installed.
  SKIP_WITHOUT_CJK_FONT();
  facade_->ShowMessageBox("一\n二\n三\n四\n五", nullptr, nullptr, 0);
  EXPECT_EQ(LastBox()->GetCanvas()->GetWidth(), 200) << "five short lines";
  LastBox()->Close();
  // Gives the closed box time to disappear, so that the next LastBox call cannot return it.
  Run(400);
  std::string text;
  // Forty lines keep the box taller than it is wide at each width tried, so the widening runs
  // until the limit of 500 stops it.
  for (int i = 0; i < 40; ++i) text += "这是一行很长的文字，会折成好几行。\n";
  facade_->ShowMessageBox(text.c_str(), nullptr, nullptr, 0);
  EXPECT_EQ(LastBox()->GetCanvas()->GetWidth(), 500);
}

// This box comes from the facade like the message box and fades in the same way, but has neither
// an OK button nor a countdown, so both getters must return null.
TEST_F(MessageBoxTest, TheSystemDetailsBoxIsCentredWithoutButtons) {
  facade_->ShowSystemInfo();
  CDialogBox* box = LastBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCanvas()->GetWidth(), 300);
  EXPECT_EQ(box->GetCanvas()->GetHeight(), 200);
  EXPECT_EQ(box->GetX(), kWidth / 2);
  EXPECT_EQ(box->GetOkButton(), nullptr);
  EXPECT_EQ(box->GetCountdownCanvas(), nullptr);
  // The point is in the middle of the 300 pixel width and 10 above the bottom edge, so the
  // background colour has to reach that far down.
  EXPECT_EQ(box->GetCanvas()->GetPixel(150, 190), 0x008000u);
  Run(400);
  EXPECT_EQ(box->GetAlpha(), 1.0);
}

}  // namespace
