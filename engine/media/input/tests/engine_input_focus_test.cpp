// The keyboard focus and what goes to it: the wheel, keys and typed GBK characters; the
// host window losing the focus; input switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/support/input_fixture.h"

namespace {

using plat::MK_LBUTTON;
using plat::WM_LBUTTONDOWN;
using plat::WM_LBUTTONUP;

// Shared start for the focus tests: one focused object and a listener, with the events of the
// setup already dropped.
class InputFocusTest : public InputTest {
 protected:
  // A focusable probe at (100, 100) with the focus, from a click, and the listener.
  void FocusProbe() {
    focus_ = AddProbe("f", 100, 100, 40, 40);
    focus_->SetFocusable(1);
    AddListener();
    MoveTo(100, 100);
    Click(100, 100);
    // Drops the events of the setup. The click has also used up FIRST_PRESS, so later presses in a
    // test do not report it.
    TakeEvents();
  }

  // Null until FocusProbe has run.
  InputProbe* focus_ = nullptr;
};

// The label is not focusable, so a press on it climbs to its parent, the panel. Each probe binds
// only the codes of interest: the label the press, the panel the two focus changes.
TEST_F(InputFocusTest, EveryLeftPressMovesTheFocusToTheFirstFocusableAncestor) {
  InputProbe* panel = AddProbe("p", 100, 100, 100, 100, {OBJMSG_FOCUS_GAINED, OBJMSG_FOCUS_LOST});
  InputProbe* label = AddProbe("l", 100, 100, 20, 20, {OBJMSG_PRESS});
  panel->AddChild(label, 0);
  panel->SetFocusable(1);
  // Both objects cover (100, 100); the label has to be on top for the press to hit it and not the
  // panel.
  label->BringToFront();
  MoveTo(100, 100);
  Click(100, 100);
  EXPECT_EQ(TakeEvents(), "l:PRESS p:FOCUS_GAINED");
  EXPECT_NE(panel->GetFlags() & ENT_FOCUSED, 0u);
  EXPECT_EQ(input_->GetInputState().focus_id, panel->GetId());

  Click(100, 100);
  EXPECT_EQ(TakeEvents(), "l:PRESS") << "the focus did not change";
  MoveTo(400, 400);
  Click(400, 400);
  EXPECT_EQ(TakeEvents(), "p:FOCUS_LOST") << "a press on nothing takes the focus away";
  EXPECT_EQ(panel->GetFlags() & ENT_FOCUSED, 0u);
}

// The pointer rests over g while f keeps the focus, so an event for g would show that the wheel
// follows the hover.
TEST_F(InputFocusTest, TheWheelGoesToTheFocusNotToTheHoveredObject) {
  FocusProbe();
  InputProbe* g = AddProbe("g", 300, 100, 40, 40);
  MoveTo(300, 100);
  EXPECT_EQ(TakeEvents(), "f:LEAVE g:ENTER");

  backend_.QueueWheel(300, 100, plat::WHEEL_DELTA);
  // Three notches in one message still make one WHEEL_DOWN; the size of the delta does not
  // multiply the events.
  backend_.QueueWheel(310, 105, -3 * plat::WHEEL_DELTA);
  backend_.QueueWheel(310, 105, 0);
  Run();
  // Read before TakeEvents, which empties the log.
  const InputState down = StateOf("f", OBJMSG_WHEEL_DOWN);
  EXPECT_EQ(TakeEvents(), "L:WHEEL_UP f:WHEEL_UP L:WHEEL_DOWN f:WHEEL_DOWN")
      << "one event a message, none for 0";
  EXPECT_EQ(down.x, 310) << "the wheel's point is in client coordinates";
  EXPECT_EQ(down.y, 105);
  EXPECT_EQ(down.hovered_id, g->GetId());
}

TEST_F(InputFocusTest, KeysGoToTheListenerAndTheFocusWithTheirState) {
  FocusProbe();
  // The low word of the long parameter is the repeat count and the high word the key flags, so
  // MakeLParam(3, 0x1E) has to come out as repeat_count 3 and key_flags 0x1E.
  Type(plat::WM_KEYDOWN, 0x41, plat::MakeLParam(3, 0x1E));
  const InputState down = StateOf("f", OBJMSG_KEY_DOWN);
  EXPECT_EQ(TakeEvents(), "L:KEY_DOWN f:KEY_DOWN");
  EXPECT_EQ(down.key_down, 0x41u);
  EXPECT_EQ(down.key_up, 0u);
  EXPECT_EQ(down.repeat_count, 3u);
  EXPECT_EQ(down.key_flags, 0x1Eu);
  EXPECT_NE(down.flags & INPUT_KEY_HELD, 0u);

  // 0xC01E is the 0x1E of the press with the two top bits set, as the window system sends them for
  // a key going up. The state now has the key in key_up and none in key_down.
  Type(plat::WM_KEYUP, 0x41, plat::MakeLParam(1, 0xC01E));
  const InputState up = StateOf("f", OBJMSG_KEY_UP);
  EXPECT_EQ(TakeEvents(), "L:KEY_UP f:KEY_UP");
  EXPECT_EQ(up.key_down, 0u);
  EXPECT_EQ(up.key_up, 0x41u);
  EXPECT_EQ(up.key_flags, 0xC01Eu);
  EXPECT_EQ(up.flags & INPUT_KEY_HELD, 0u);

  Type(plat::WM_KEYDOWN, 0x41, 1);
  EXPECT_EQ(StateOf("f", OBJMSG_KEY_DOWN).key_up, 0u)
      << "the key pressed again is no longer the last up";
}

TEST_F(InputFocusTest, TypedBytesBecomeCharacters) {
  FocusProbe();
  struct Case {
    std::string bytes;                    // typed, one WM_CHAR each
    std::vector<std::string> characters;  // the two bytes of each OBJMSG_CHAR
  };
  // Space and a letter make a character at once, with 0 as the second byte; 0x1B and 0x1F make
  // none; from 0x7F up the first byte waits for a second. The strings with a zero byte need their
  // length given, or they would end at the zero. "\x7F" and "a" are separate literals because a
  // hex escape would take the a as another digit.
  const Case cases[] = {
      {"测试", {"\xB2\xE2", "\xCA\xD4"}},  // GBK from the build's execution charset
      {"a", {std::string("a\0", 2)}},
      {" ", {std::string(" \0", 2)}},
      {"\x1B", {}},
      {"\x1F", {}},
      {"\x7F"
       "a",
       {"\x7F"
        "a"}},                     // 127 waits for a second byte
      {"\x81\x0D", {"\x81\x0D"}},  // whatever the second byte is
      {"\xFF\xFF", {"\xFF\xFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // The cast keeps a byte such as 0xB2 from turning negative where char is signed.
    for (const char byte : c.bytes) backend_.QueueInput(plat::WM_CHAR, uint8_t(byte), 1);
    Run();
    std::vector<std::string> seen;
    for (const SeenEvent& e : log_) {
      if (e.probe != "f" || e.message.type != OBJMSG_CHAR) continue;
      // The two bytes are followed by a terminating zero.
      EXPECT_EQ(e.state.character[2], 0);
      seen.emplace_back(reinterpret_cast<const char*>(e.state.character), 2);
    }
    EXPECT_EQ(seen, c.characters);
    // The listener gets a character exactly when the focus does. TakeEvents also empties the log
    // for the next case; no case may end on a waiting first byte, which would join the next case's
    // first byte.
    EXPECT_EQ(TakeEvents().find("L:CHAR") != std::string::npos, !c.characters.empty());
  }
}

// Both buttons are down and the cursor is hidden when the focus goes, so the reset has something
// to undo in each part of the state.
TEST_F(InputFocusTest, LosingTheHostFocusReleasesTheButtonsAndClearsHoverAndFocus) {
  FocusProbe();
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  Mouse(plat::WM_RBUTTONDOWN, 100, 100, MK_LBUTTON | plat::MK_RBUTTON);
  TakeEvents();
  input_->ShowMouseCursor(0);
  ASSERT_LT(backend_.GetCursorShowCount(), 0);

  backend_.SetFocus(false);
  Run();
  // The loss itself is told first, then the releases of both held buttons, then the end of hover
  // and focus. The releases bring no click.
  EXPECT_EQ(TakeEvents(),
            "L:HOST_FOCUS_LOST f:HOST_FOCUS_LOST f:RELEASE f:RIGHT_RELEASE f:LEAVE f:LEAVE "
            "f:FOCUS_LOST")
      << "the leave is posted once by the reset and once by clearing the hover";
  const InputState state = input_->GetInputState();
  EXPECT_EQ(state.flags, 0u);
  EXPECT_EQ(state.hovered_id, 0);
  EXPECT_EQ(state.focus_id, 0);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(focus_->GetFlags() & ENT_FOCUSED, 0u);
  EXPECT_GE(backend_.GetCursorShowCount(), 0) << "the system cursor is shown again";

  backend_.SetFocus(true);
  MoveTo(100, 100);
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  // This press is at the same point as the ones before and soon after them, yet it is a plain
  // PRESS: the reset forgot the earlier press time as well.
  EXPECT_EQ(TakeEvents(), "f:ENTER L:FIRST_PRESS f:FIRST_PRESS L:PRESS f:PRESS f:FOCUS_GAINED")
      << "the first press after the loss is reported, and no double click is pending";
}

// 0xB2 opens a two-byte character. If it survived the loss of the focus, the letter would complete
// it and the bytes would be B2 61 and not 61 00.
TEST_F(InputFocusTest, AHalfTypedCharacterDoesNotOutliveTheFocus) {
  FocusProbe();
  Type(plat::WM_CHAR, 0xB2);
  backend_.SetFocus(false);
  Run();
  backend_.SetFocus(true);
  Type(plat::WM_CHAR, 'a');
  // Asked of the listener, since no object has the focus after the loss.
  const InputState typed = StateOf("L", OBJMSG_CHAR);
  EXPECT_EQ(typed.character[0], 'a');
  EXPECT_EQ(typed.character[1], 0);
}

TEST_F(InputFocusTest, AHiddenFocusObjectLosesTheFocusAtTheNextTick) {
  FocusProbe();
  focus_->Hide();
  focus_->Redraw();
  // Hiding the object posts nothing by itself; the 120 ms let a tick pass, which finds it hidden
  // and takes hover and focus away.
  Run(120);
  EXPECT_EQ(TakeEvents(), "f:LEAVE f:FOCUS_LOST");
  EXPECT_EQ(input_->GetInputState().focus_id, 0);
}

// The module is switched by posted messages, so each switch needs a Run before it counts.
TEST_F(InputFocusTest, WithInputOffOnlyTheFirstPressIsReported) {
  AddProbe("a", 100, 100, 40, 40);
  AddListener();
  MoveTo(100, 100);
  TakeEvents();
  host_.GetCore().PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_DISABLE, 0, 0);
  Run(120);
  ASSERT_FALSE(input_->IsInputEnabled());

  Click(100, 100);
  MoveTo(300, 300);
  Type(plat::WM_KEYDOWN, 0x41);
  Type(plat::WM_CHAR, 'a');
  backend_.QueueWheel(300, 300, plat::WHEEL_DELTA);
  Run();
  // Only CURSOR_IN_WINDOW is left out here, so a pointer move would show in the result if one were
  // posted.
  EXPECT_EQ(TakeEvents({OBJMSG_CURSOR_IN_WINDOW}), "L:FIRST_PRESS a:FIRST_PRESS");
  EXPECT_EQ(input_->GetInputState().x, 100) << "the pointer is not followed";

  host_.GetCore().PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_ENABLE, 0, 0);
  Run(120);
  Click(100, 100);
  // FIRST_PRESS was spent while input was off and does not come again. The press made then does
  // not count towards a double click either.
  EXPECT_EQ(TakeEvents(), "L:PRESS a:PRESS L:RELEASE L:ANY_CLICK a:RELEASE a:CLICK a:ANY_CLICK");
}

}  // namespace
