// Image, text and check buttons driven by scripted pointer input through the null backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/check_button.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/text_button.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

// The tests compare this number as text, because the sink's TakeTypes returns the types of the
// messages it got as a string.
constexpr int kClicked = 80000100;

// Logs the sounds it plays instead of playing them.
class LoggingButton : public CImageButton {
 public:
  // Each entry is the name, an "x" and the loop count, so "SndTouchButtonx1" is the enter sound
  // asked for with a count of 1.
  uint32_t PlaySound(const char* name, int loops, const ObjectMessage*) override {
    sounds.push_back(std::string(name) + "x" + std::to_string(loops));
    return 1;
  }
  std::vector<std::string> sounds;
};

// Supplies a four-frame button image and a sink that receives the clicks. MakeImageButton gives
// the enter and press states a sound each, so the sound log also tells which state changes took
// place.
class ButtonsTest : public WidgetTest {
 protected:
  ButtonsTest() {
    // One solid 40 x 20 frame for each of the four looks the tests ask about: normal, hover,
    // pressed and disabled.
    AddSolidImage("btn_test", 40, 20, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040});
    AddListener();
  }

  LoggingButton* MakeImageButton(uint32_t flags) {
    auto* button = Make<LoggingButton>();
    const ObjectMessage click{sink_->GetId(), kClicked, 0, 0};
    button->Create(Image("btn_test"), &click, flags, 0);
    button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
    button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
    // The tests use (100, 100) as a point on the button and (300, 300) as one well off it, so
    // moving the button means changing both.
    button->SetPosition(100, 100);
    button->Show();
    button->Redraw();
    Run();
    return button;
  }
};

// The message goes out on the release, not on the press. A release after the pointer has left the
// button sends nothing and puts the frame back to normal.
TEST_F(ButtonsTest, AnImageButtonClicksWhenReleasedOnItOnly) {
  LoggingButton* button = MakeImageButton(0);
  MoveTo(100, 100);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameHover);
  Mouse(plat::WM_LBUTTONDOWN, 100, 100, plat::MK_LBUTTON);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFramePressed);
  EXPECT_EQ(sink_->TakeTypes(), "");
  Mouse(plat::WM_LBUTTONUP, 100, 100);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameHover);
  EXPECT_EQ(sink_->TakeTypes(), std::to_string(kClicked));
  // One enter and one press sound for the whole cycle: going back to the hover frame after the
  // release does not count as a new enter.
  EXPECT_EQ(button->sounds, (std::vector<std::string>{"SndTouchButtonx1", "SndHitButtonx1"}));

  // The pointer still rests on the button from the first click, so this press needs no move before
  // it. The move off it then comes with the mouse button held.
  Mouse(plat::WM_LBUTTONDOWN, 100, 100, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 300, 300, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 300, 300);
  EXPECT_EQ(sink_->TakeTypes(), "") << "released outside";
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameNormal);
}

// TakeTypes empties the sink as it reads, so the second check sees just what the release sent,
// which must be nothing or one click would count twice.
TEST_F(ButtonsTest, ClickOnPressSendsOnThePressAndTheReleaseOnlyShowsHover) {
  LoggingButton* button = MakeImageButton(CImageButton::kClickOnPress);
  MoveTo(100, 100);
  Mouse(plat::WM_LBUTTONDOWN, 100, 100, plat::MK_LBUTTON);
  EXPECT_EQ(sink_->TakeTypes(), std::to_string(kClicked));
  Mouse(plat::WM_LBUTTONUP, 100, 100);
  EXPECT_EQ(sink_->TakeTypes(), "");
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameHover);
}

TEST_F(ButtonsTest, ACheckedButtonIgnoresHoverButStillClicks) {
  LoggingButton* button = MakeImageButton(0);
  // Checked before the pointer first arrives, so an enter sound or a hover frame caused by the
  // moves below would show up in the checks.
  button->SetChecked(1);
  MoveTo(100, 100);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFramePressed);
  MoveTo(300, 300);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFramePressed);
  EXPECT_TRUE(button->sounds.empty());
  MoveTo(100, 100);
  Click(100, 100);
  EXPECT_EQ(sink_->TakeTypes(), std::to_string(kClicked));
  // Unchecking has to look at where the pointer is: it has not moved since the click, yet the
  // frame must be hover and not normal.
  button->SetChecked(0);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameHover) << "the pointer rests on it";
}

TEST_F(ButtonsTest, ADisabledButtonShowsItsDisabledFrameAndEnablingUnderThePointerShowsHover) {
  LoggingButton* button = MakeImageButton(0);
  MoveTo(100, 100);
  button->Enable(0);
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameDisabled);
  // A click, a leave and a new enter, all while disabled: none may send a message or change the
  // frame.
  Click(100, 100);
  MoveTo(300, 300);
  MoveTo(100, 100);
  EXPECT_EQ(sink_->TakeTypes(), "");
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameDisabled);
  button->Enable(1);
  // No pointer move follows the enabling, so the hover frame has to come out of the updates run
  // here.
  SyncToInputUpdate();
  Run();
  EXPECT_EQ(button->GetFrame(), CImageButton::kFrameHover) << "the pointer rests on it";
}

TEST_F(ButtonsTest, TheEnterKeyClicksAFocusedButtonThatAsksForIt) {
  LoggingButton* button = MakeImageButton(CImageButton::kEnterClicks);
  facade_->SetFocus(button->GetId());
  // 13 is the Enter key. The pointer is never put on the button, so it is the focus set above that
  // brings the key to it.
  Type(plat::WM_KEYDOWN, 13);
  EXPECT_EQ(sink_->TakeTypes(), std::to_string(kClicked));
}

TEST_F(ButtonsTest, TheHandCursorGoesThroughTheCursorObjectWhenThereIsOne) {
  LoggingButton* button = MakeImageButton(0);
  button->SetHandCursor(1);
  MoveTo(100, 100);
  EXPECT_EQ(input_->GetCursorHandle(), plat::SystemCursor(plat::CursorShape::kHand));
  MoveTo(300, 300);
  EXPECT_EQ(input_->GetCursorHandle(), plat::SystemCursor(plat::CursorShape::kArrow));
  // Before this object exists the button sets the system cursor through the input. Once an object
  // carries the cursor name, the hover is told to that object as a message.
  auto* cursor = Make<MessageSink>();
  cursor->SetName(kCursorObjectName);
  MoveTo(100, 100);
  // Searched for within the list and not compared with the whole of it, so other messages to the
  // cursor object do no harm.
  EXPECT_EQ(cursor->TakeTypes().find(std::to_string(OBJMSG_CURSOR_HOVER)) != std::string::npos,
            true);
}

// Reads the state from the pixels: (0, 0) lies on the border and (5, 5) on the face. The expected
// colours follow from the face 0xFF0080 with fractions cut off: half of FF and 80 gives 7F and 40,
// and 0.7 of them gives B2 and 59.
TEST_F(ButtonsTest, ATextButtonDrawsEachStateAndClicksInside) {
  auto* button = Make<CTextButton>();
  const ObjectMessage click{sink_->GetId(), kClicked, 0, 0};
  CCanvas* canvas = button->Create("确定", 80, 30, 18, 0xFF0080, 0x000000, &click);
  button->SetPosition(200, 200);
  button->Show();
  button->Redraw();
  Run();
  EXPECT_EQ(canvas->GetPixel(0, 0), 0x000000u) << "normal: the border colour";
  MoveTo(200, 200);
  EXPECT_EQ(canvas->GetPixel(0, 0), 0xFFFFFFu) << "hover: its inverse";
  Mouse(plat::WM_LBUTTONDOWN, 200, 200, plat::MK_LBUTTON);
  EXPECT_EQ(canvas->GetPixel(5, 5), 0x7F0040u) << "pressed: darkened by half";
  Mouse(plat::WM_LBUTTONUP, 200, 200);
  EXPECT_EQ(sink_->TakeTypes(), std::to_string(kClicked));
  button->Enable(0);
  // Worked out from the full face colour, not from the pressed one: B2 is 0.7 of FF, so the
  // darkening of one state must not carry over into the next.
  EXPECT_EQ(canvas->GetPixel(5, 5), 0xB20059u) << "disabled: darkened by 0.3";
  Click(200, 200);
  EXPECT_EQ(sink_->TakeTypes(), "");
}

TEST_F(ButtonsTest, ACheckButtonTogglesOnPressAndPostsItsMessages) {
  // Two frames: the last check of the test ties frame 1 to the checked state.
  AddSolidImage("chk", 16, 16, {0xFF000000, 0xFFFFFFFF});
  auto* check = Make<CCheckButton>();
  check->Create(Image("chk"), 0);
  check->SetPosition(300, 100);
  check->Show();
  check->Redraw();
  Run();
  MoveTo(300, 100);
  Click(300, 100);
  Run();
  EXPECT_EQ(check->GetCheck(), 1) << "messages never set: a silent toggle";
  // The box is checked by now, so the next click unchecks it and must send type 2. Both messages
  // go to the same sink and differ in type alone.
  check->SetCheckMessage({sink_->GetId(), 1, 0, 0});
  check->SetUncheckMessage({sink_->GetId(), 2, 0, 0});
  Click(300, 100);
  Run();
  EXPECT_EQ(check->GetCheck(), 0);
  EXPECT_EQ(sink_->TakeTypes(), "2");
  check->SetCheck(1);
  check->SetCheck(1);
  Run();
  EXPECT_EQ(sink_->TakeTypes(), "1 1") << "posted even when the state stays";
  auto* picture = dynamic_cast<CImageSprite*>(check->GetBody());
  // GetBody is cast to a sprite, and the cast gives null for another kind of body; the assert ends
  // the test before the pointer is used.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetFrame(), 1);
}

}  // namespace
