// The pointer through scripted window input: hover, clicks, drags, double clicks, dwell,
// the modal object and the other buttons.
#include <gtest/gtest.h>

#include "engine/tests/support/input_fixture.h"

namespace {

using plat::MK_LBUTTON;
using plat::WM_LBUTTONDOWN;
using plat::WM_LBUTTONUP;

// Each step reaches the listener before the object. The press is two events, FIRST_PRESS to both
// and then PRESS to both, while at the release the listener gets all of its events before the
// object gets its own.
TEST_F(InputTest, AClickGoesToTheListenerAndThePressedObject) {
  InputProbe* a = AddProbe("a", 100, 100, 40, 40);
  AddListener();
  MoveTo(100, 100);
  // An empty list leaves nothing out, so the moves show as well; the default list hides them.
  EXPECT_EQ(TakeEvents({}), "L:MOVE a:ENTER a:MOVE");
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  EXPECT_EQ(TakeEvents(), "L:FIRST_PRESS a:FIRST_PRESS L:PRESS a:PRESS");
  Mouse(WM_LBUTTONUP, 100, 100);
  ASSERT_FALSE(log_.empty());
  // Copied before TakeEvents empties the log. The last event is the move that follows the release,
  // so its state already has the left button up.
  const InputState click = log_.back().state;
  EXPECT_EQ(TakeEvents({}), "L:RELEASE L:ANY_CLICK a:RELEASE a:CLICK a:ANY_CLICK a:MOVE");
  EXPECT_EQ(click.x, 100);
  EXPECT_EQ(click.y, 100);
  EXPECT_EQ(click.hovered_id, a->GetId());
  EXPECT_EQ(click.flags & INPUT_LEFT_HELD, 0u);
}

// Bindings decide what an object receives: b takes part in a whole click but logs only the two
// codes it binds, while the listener still gets ANY_CLICK.
TEST_F(InputTest, AnObjectWithoutAClickBindingGetsOnlyWhatItBinds) {
  AddProbe("b", 100, 100, 40, 40, {OBJMSG_PRESS, OBJMSG_RELEASE});
  AddListener();
  MoveTo(100, 100);
  Click(100, 100);
  EXPECT_EQ(TakeEvents(), "L:FIRST_PRESS L:PRESS b:PRESS L:RELEASE L:ANY_CLICK b:RELEASE");
}

// The pressed object keeps the hover until the release. Only then does a lose it and b gain it,
// and a gets RELEASE without CLICK because the pointer is no longer over it. The listener's
// ANY_CLICK does not depend on where the button comes up.
TEST_F(InputTest, ReleasingOutsideThePressedObjectIsNoClick) {
  AddProbe("a", 100, 100, 40, 40);
  AddProbe("b", 300, 300, 40, 40);
  AddListener();
  MoveTo(100, 100);
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  TakeEvents();
  MoveTo(300, 300);  // over b, but hover stays with the pressed object
  ASSERT_FALSE(log_.empty());
  // From x 100 to x 300 in one move.
  EXPECT_EQ(log_.back().state.dx, 200);
  EXPECT_EQ(TakeEvents(), "L:DRAG a:DRAG");
  Mouse(WM_LBUTTONUP, 300, 300);
  EXPECT_EQ(TakeEvents(), "L:RELEASE L:ANY_CLICK a:RELEASE a:LEAVE b:ENTER");
}

// The object moves by the pointer's steps: 100 + 30 + 170 gives x 300, 100 - 10 + 110 gives y 200.
// It is therefore under the pointer at the release, and the drag still ends in a click.
TEST_F(InputTest, ADraggedObjectFollowsThePointerAndIsClickedWhereItIsReleased) {
  InputProbe* a = AddProbe("a", 100, 100, 40, 40, {OBJMSG_PRESS, OBJMSG_RELEASE, OBJMSG_CLICK});
  a->EnableDrag(1);
  MoveTo(100, 100);
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 130, 90, MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 300, 200, MK_LBUTTON);
  EXPECT_EQ(a->GetX(), 300);
  EXPECT_EQ(a->GetY(), 200);
  Mouse(WM_LBUTTONUP, 300, 200);
  EXPECT_EQ(TakeEvents(), "a:PRESS a:MOVE_BY a:MOVE_BY a:RELEASE a:CLICK");
}

TEST_F(InputTest, ASecondQuickPressAtThePointIsADoubleClickAndAThirdAPlainPress) {
  std::vector<int> without_double_click = AllInputCodes();
  // The listener binds everything but the double click, to show that each target is judged by its
  // own bindings: it gets a plain PRESS where the object gets DOUBLE_CLICK.
  std::erase(without_double_click, OBJMSG_DOUBLE_CLICK);
  AddProbe("a", 100, 100, 40, 40);
  AddListener(without_double_click);
  MoveTo(100, 100);
  Click(100, 100);
  TakeEvents();

  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  EXPECT_EQ(TakeEvents(), "L:PRESS a:DOUBLE_CLICK") << "each target that binds it";
  Mouse(WM_LBUTTONUP, 100, 100);
  EXPECT_EQ(TakeEvents(), "L:RELEASE L:ANY_CLICK a:RELEASE a:CLICK a:ANY_CLICK");
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  EXPECT_EQ(TakeEvents(), "L:PRESS a:PRESS") << "the double click cleared the press time";
  Mouse(WM_LBUTTONUP, 100, 100);
  TakeEvents();

  Run(700);  // past the double-click time, and long enough to dwell
  EXPECT_EQ(TakeEvents(), "L:DWELL a:DWELL");
  Mouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  // The dwell did not make this press special: it is too late for a double click and posts no
  // DWELL_END.
  EXPECT_EQ(TakeEvents(), "L:PRESS a:PRESS");
}

// Two ways to spoil a double click, each with the presses close in time: one pixel of distance,
// and the hover passing over another object even though the pointer returns to the same point.
TEST_F(InputTest, PressesAtAnotherPointOrAfterVisitingAnotherObjectAreNoDoubleClick) {
  AddProbe("a", 100, 100, 40, 40);
  AddProbe("b", 300, 100, 40, 40);
  MoveTo(100, 100);
  Click(100, 100);
  TakeEvents();
  Mouse(WM_LBUTTONDOWN, 101, 100, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 101, 100);
  EXPECT_EQ(TakeEvents(), "a:PRESS a:RELEASE a:CLICK a:ANY_CLICK");

  MoveTo(300, 100);
  MoveTo(101, 100);
  // The same point as the press before, so only the visit to b stands in the way.
  Mouse(WM_LBUTTONDOWN, 101, 100, MK_LBUTTON);
  EXPECT_EQ(TakeEvents(), "a:LEAVE b:ENTER b:LEAVE a:ENTER a:PRESS");
}

TEST_F(InputTest, ARestingPointerDwellsOnceAndItsNextMoveEndsTheDwell) {
  AddProbe("a", 100, 100, 40, 40);
  AddListener();
  MoveTo(100, 100);
  TakeEvents();
  Run(300);
  EXPECT_EQ(TakeEvents(), "") << "dwell is counted at the 100 ms ticks from the last move";
  Run(400);
  EXPECT_EQ(TakeEvents(), "L:DWELL a:DWELL");
  Run(1000);
  EXPECT_EQ(TakeEvents(), "");
  // Two moves, but only the first of them ends the dwell.
  MoveTo(102, 100);
  MoveTo(104, 100);
  EXPECT_EQ(TakeEvents(), "L:DWELL_END a:DWELL_END");

  Run(700);
  EXPECT_EQ(TakeEvents(), "L:DWELL a:DWELL");
  Mouse(WM_LBUTTONDOWN, 104, 100, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 104, 100);
  MoveTo(106, 100);
  EXPECT_EQ(TakeEvents(),
            "L:FIRST_PRESS a:FIRST_PRESS L:PRESS a:PRESS L:RELEASE L:ANY_CLICK a:RELEASE "
            "a:CLICK a:ANY_CLICK")
      << "a press clears the dwell without ending it";

  // The first 1000 ms stay below the new delay. After 1700 ms in all it has passed by 200 ms,
  // which leaves room for the 100 ms tick that notices it.
  input_->SetHoverDelay(1500);
  Run(1000);
  EXPECT_EQ(TakeEvents(), "");
  Run(700);
  EXPECT_EQ(TakeEvents(), "L:DWELL a:DWELL");
}

// c is a child of m but lies elsewhere, so it is reached as a descendant and not by being inside
// m's area. o is unrelated to both and is already hovered when the modal object is set.
TEST_F(InputTest, WithAModalObjectOnlyItAndItsDescendantsBecomeHovered) {
  InputProbe* m = AddProbe("m", 100, 100, 40, 40);
  InputProbe* c = AddProbe("c", 300, 100, 40, 40);
  AddProbe("o", 500, 100, 40, 40);
  m->AddChild(c, 0);
  MoveTo(500, 100);
  EXPECT_EQ(TakeEvents(), "o:ENTER");

  input_->SetModalObject(m->GetId());
  MoveTo(501, 100);
  EXPECT_EQ(TakeEvents(), "") << "the hovered object stays hovered";
  MoveTo(300, 100);
  EXPECT_EQ(TakeEvents(), "o:LEAVE c:ENTER");
  // The pointer is over o again, but o may no longer become hovered, so the hover ends at nothing
  // and the click that follows has no target.
  MoveTo(500, 100);
  EXPECT_EQ(TakeEvents(), "c:LEAVE");
  EXPECT_EQ(input_->GetInputState().hovered_id, 0);
  Click(500, 100);
  EXPECT_EQ(TakeEvents(), "") << "nothing outside the modal object is pressed";
  MoveTo(100, 100);
  EXPECT_EQ(TakeEvents(), "m:ENTER");

  m->Hide();
  m->Redraw();
  // The move finds the modal object hidden, drops it and searches all objects again, so o can be
  // entered in the same step.
  MoveTo(500, 100);
  EXPECT_EQ(TakeEvents(), "m:LEAVE o:ENTER") << "a hidden modal object is forgotten";
  EXPECT_EQ(input_->GetModalObject(), 0);
}

TEST_F(InputTest, TheRightAndMiddleButtons) {
  InputProbe* a = AddProbe("a", 100, 100, 40, 40);
  AddProbe("b", 300, 100, 40, 40);
  AddListener();
  // The hover check after the release outside holds only while no tick comes in between, so the
  // test starts right after an update.
  SyncToInputUpdate();
  MoveTo(100, 100);
  TakeEvents();
  Mouse(plat::WM_RBUTTONDOWN, 100, 100, plat::MK_RBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 110, 100, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, 110, 100);
  EXPECT_EQ(TakeEvents(),
            "L:RIGHT_PRESS a:RIGHT_PRESS L:RIGHT_DRAG a:RIGHT_DRAG L:RIGHT_RELEASE L:ANY_CLICK "
            "a:RIGHT_RELEASE a:RIGHT_CLICK a:ANY_CLICK");

  Mouse(plat::WM_RBUTTONDOWN, 110, 100, plat::MK_RBUTTON);
  // Over b, with a still the pressed object. Unlike the left button's release, this one leaves the
  // hover on a until the next tick.
  Mouse(plat::WM_RBUTTONUP, 300, 100);
  EXPECT_EQ(TakeEvents(), "L:RIGHT_PRESS a:RIGHT_PRESS L:RIGHT_RELEASE L:ANY_CLICK a:RIGHT_RELEASE")
      << "released outside";
  EXPECT_EQ(input_->GetInputState().hovered_id, a->GetId()) << "no hover update follows";
  Run(120);
  EXPECT_EQ(TakeEvents(), "a:LEAVE b:ENTER") << "the next tick looks under the pointer";

  // The middle button has one code for both directions; INPUT_MIDDLE_HELD in the state tells a
  // press from a release.
  Mouse(plat::WM_MBUTTONDOWN, 300, 100, plat::MK_MBUTTON);
  EXPECT_NE(input_->GetInputState().flags & INPUT_MIDDLE_HELD, 0u);
  Mouse(plat::WM_MBUTTONUP, 300, 100);
  EXPECT_EQ(TakeEvents(), "L:MIDDLE b:MIDDLE L:MIDDLE b:MIDDLE");
}

// WM_LBUTTONDBLCLK stands in for the second button-down message. It posts PRESS after
// DOUBLE_CLICK, and the move that follows with the button held is a MOVE and not a DRAG; the empty
// list lets that MOVE show.
TEST_F(InputTest, TheWindowsOwnDoubleClickIsADoubleClickAndAPressWithoutDrag) {
  AddProbe("a", 100, 100, 40, 40);
  MoveTo(100, 100);
  Click(100, 100);
  TakeEvents();
  Mouse(plat::WM_LBUTTONDBLCLK, 100, 100, MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 110, 100, MK_LBUTTON);
  EXPECT_EQ(TakeEvents({}), "a:DOUBLE_CLICK a:PRESS a:MOVE");
}

}  // namespace
