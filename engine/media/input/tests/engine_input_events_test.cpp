// What the input module posts and how: bound messages and their state copies, the
// listener's bindings, the cursor, and events still on their way when the module goes.
#include <gtest/gtest.h>

#include "engine/core/mem/mem_pool.h"
#include "engine/tests/support/input_fixture.h"

namespace {

using plat::CursorShape;
using plat::SystemCursor;

// Three codes of the test's own, so that the log tells which binding an event came through.
constexpr int kClicked = 80000001;
constexpr int kPressed = 80000002;
constexpr int kAlsoClicked = 80000003;

// The owner stands far outside the window at (-500, -500), so what it logs from the click reaches
// it through the button's bindings and not through the pointer. The PRESS binding fills p2 with
// 1234, which is no state; carries_state says so, and only the kClicked and kAlsoClicked events
// are read as carrying a copy.
TEST_F(InputTest, EveryBoundMessageIsPostedWithAStateCopyUnlessItCarriesItsOwn) {
  InputProbe* owner = AddProbe("owner", -500, -500, 1, 1, {});
  owner->carries_state = [](const ObjectMessage& msg) { return msg.type != kPressed; };
  InputProbe* button = AddProbe("button", 100, 100, 40, 40, {});
  button->BindEvent(OBJMSG_CLICK, owner->GetId(), kClicked, 7, 0);
  button->BindEvent(OBJMSG_CLICK, owner->GetId(), kAlsoClicked, 9, 0);
  button->BindEvent(OBJMSG_PRESS, owner->GetId(), kPressed, 8, 1234);
  Run(120);
  // Taken after the bindings are made and a tick has passed, so the comparison at the end counts
  // only what the events themselves took from the pool.
  const int64_t pool_bytes = PoolBytesInUse;

  MoveTo(100, 100);
  Click(100, 100);
  // The press comes first although it was bound last. The two click bindings both fire, in the
  // order in which they were bound.
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[0].message.type, kPressed);
  EXPECT_EQ(log_[0].message.p1, 8);
  EXPECT_EQ(log_[0].message.p2, 1234) << "a p2 of the binding's own is left alone";
  EXPECT_EQ(log_[1].message.type, kClicked);
  EXPECT_EQ(log_[1].message.p1, 7);
  EXPECT_EQ(log_[1].state.hovered_id, button->GetId());
  EXPECT_EQ(log_[1].state.x, 100);
  EXPECT_EQ(log_[2].message.type, kAlsoClicked);
  log_.clear();

  // The result is the number of events posted. An input event needs a binding on the object it is
  // posted for, and the owner has none of its own; a code that is not an input event goes straight
  // to the target, with p1 at 0 and the current state, whose x is still 100 from the click.
  EXPECT_EQ(input_->PostInputEvent(OBJMSG_CLICK, owner->GetId()), 0) << "no binding";
  EXPECT_EQ(input_->PostInputEvent(OBJMSG_CLICK, 0), 0);
  EXPECT_EQ(input_->PostInputEvent(OBJMSG_CLICK, 999), 0) << "no such object";
  EXPECT_EQ(input_->PostInputEvent(kClicked, owner->GetId()), 1) << "not an input event";
  Run();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].message.target, owner->GetId());
  EXPECT_EQ(log_[0].message.p1, 0);
  EXPECT_EQ(log_[0].state.x, 100);

  Run(120);  // the records come back at the input module's next tick
  EXPECT_EQ(PoolBytesInUse, pool_bytes) << "every record and state copy went back";
}

// A handler is refused while no listener is set. SetListener returns the id it replaces: 0 the
// first time, the listener's own id when it is taken away at the end. The clicks land on empty
// ground at (400, 400), so the listener's binding is the only way to an event.
TEST_F(InputTest, TheListenersBindings) {
  InputProbe* listener = AddProbe("L", -1000, -1000, 1, 1, {});
  EXPECT_EQ(input_->AddListenerHandler(OBJMSG_PRESS, MakeObjectMessage(listener->GetId(), 1)), 0)
      << "no listener yet";
  EXPECT_EQ(input_->SetListener(listener->GetId()), 0);
  EXPECT_EQ(
      input_->AddListenerHandler(OBJMSG_PRESS, MakeObjectMessage(listener->GetId(), OBJMSG_PRESS)),
      1);
  Click(400, 400);
  EXPECT_EQ(TakeEvents(), "L:PRESS");
  EXPECT_EQ(input_->RemoveListenerHandler(OBJMSG_PRESS), 1);
  Click(400, 400);
  EXPECT_EQ(TakeEvents(), "");
  EXPECT_EQ(input_->SetListener(0), listener->GetId());
}

// A cursor is visible while its display count is 0 or more. The steps below depend on each other:
// each starts from the count and the handle the one before has left.
TEST_F(InputTest, TheCursorHandleAndItsDisplayCount) {
  // With no cursor set beforehand, finding the arrow afterwards proves that WM_SETCURSOR put it
  // there.
  backend_.SetCursor(plat::kNoCursor);
  Type(plat::WM_SETCURSOR, 0, 0);
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kArrow)) << "the handle at start";

  EXPECT_EQ(input_->SetCursorHandle(SystemCursor(CursorShape::kHand)), 1);
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kHand));
  // Hiding takes the count from 0 to -1. From then on UpdateCursor and setting the same handle
  // again both return 0 and leave the cursor hidden.
  input_->ShowMouseCursor(0);
  EXPECT_EQ(backend_.GetCursorShowCount(), -1);
  EXPECT_EQ(input_->UpdateCursor(), 0);
  EXPECT_EQ(input_->SetCursorHandle(SystemCursor(CursorShape::kHand)), 0) << "still hidden";
  EXPECT_EQ(input_->SetCursorHandle(SystemCursor(CursorShape::kIBeam)), 1)
      << "a new handle shows the cursor";
  EXPECT_EQ(backend_.GetCursorShowCount(), 0);
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kIBeam));
  input_->ShowMouseCursor(1);
  EXPECT_EQ(backend_.GetCursorShowCount(), 0) << "already shown";

  // The count may stand elsewhere: hiding steps it until it is below 0.
  backend_.ShowCursor(true);
  // The count now stands at 2, so hiding takes three steps to reach -1; a single step would leave
  // the cursor visible at 1.
  backend_.ShowCursor(true);
  input_->ShowMouseCursor(0);
  EXPECT_EQ(backend_.GetCursorShowCount(), -1);
}

// The object is found by its name alone. UpdateCursor then sends it OBJMSG_CURSOR_UPDATE without
// waiting for a tick, which is why the log is read with no Run in between, and the system cursor
// stays unset.
TEST_F(InputTest, ACursorObjectDrawsTheCursorInsteadOfTheSystem) {
  InputProbe* drawn = AddProbe("cursor", -800, -800, 1, 1, {});
  drawn->SetName(CInputModule::kCursorObjectName);
  backend_.SetCursor(plat::kNoCursor);
  EXPECT_EQ(input_->UpdateCursor(), 1);
  ASSERT_EQ(log_.size(), 1u) << "handed over at once";
  EXPECT_EQ(log_[0].message.type, OBJMSG_CURSOR_UPDATE);
  EXPECT_EQ(log_[0].message.p2, 0);
  EXPECT_EQ(backend_.GetCursor(), plat::kNoCursor);
}

TEST_F(InputTest, ThePointerEnteringAndLeavingTheWindow) {
  AddProbe("a", 100, 100, 40, 40);
  AddListener();
  input_->SetHoverDelay(100000);  // no dwell in between
  backend_.SetCursor(plat::kNoCursor);
  MoveTo(100, 100);
  Run(120);
  EXPECT_EQ(TakeEvents(), "a:ENTER") << "outside events are not shown by default";
  EXPECT_EQ(backend_.GetCursor(), SystemCursor(CursorShape::kArrow)) << "set on entering";

  // The point is to the right of the window. Run(120) is longer than the 100 ms tick, so at least
  // one tick passes before the log is read.
  backend_.MoveCursor(900, 100);
  Run(120);
  // The list names the codes to leave out and replaces the default one, so the outside events show
  // here while the moves stay hidden.
  EXPECT_EQ(TakeEvents({OBJMSG_POINTER_MOVE}), "L:CURSOR_OUT a:CURSOR_OUT");
  // A second tick with the pointer still outside adds nothing: the crossing is reported once.
  Run(120);
  EXPECT_EQ(TakeEvents({OBJMSG_POINTER_MOVE}), "");
  // The point is inside again but away from the probe, so only the listener hears of it.
  backend_.MoveCursor(799, 599);
  Run(120);
  EXPECT_EQ(TakeEvents({OBJMSG_POINTER_MOVE}), "L:CURSOR_IN");
}

// An event is caught at two stages, in the core's message queue and in the object module's ring.
// At each one unloading the input module has to empty the queue, deliver nothing later and give
// the pool its memory back.
TEST_F(InputTest, EventsOnTheirWayAreTakenBackWhenTheModuleGoes) {
  AddProbe("a", 100, 100, 40, 40);
  GameCore& core = host_.GetCore();
  const int64_t pool_bytes = PoolBytesInUse;

  // Posted, still in the core's queue.
  backend_.QueueMouse(plat::WM_MOUSEMOVE, 100, 100);
  host_.PumpPending();
  // Without a waiting event the checks after the unload would pass for nothing.
  ASSERT_GT(core.GetMessageQueue().Size(), 0u);
  EXPECT_EQ(core.UnloadModule(MODULE_ID_INPUT), LUMORA_RETURN_SUCCESS);
  EXPECT_EQ(core.GetMessageQueue().Size(), 0u);
  Run(50);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(PoolBytesInUse, pool_bytes);

  // Collected into the object module's ring, not yet delivered.
  input_ = new CInputModule(&backend_);
  ASSERT_EQ(core.LoadModule(input_, 1, 1), LUMORA_RETURN_SUCCESS);
  // The disabled object module still collects messages into its ring but does not deliver them,
  // which holds the event at the second stage.
  objects_->Disable();
  backend_.QueueMouse(plat::WM_MOUSEMOVE, 101, 100);
  host_.PumpPending();
  core.Run();
  ASSERT_GT(objects_->GetQueue().GetLength(), 0u);
  EXPECT_EQ(core.UnloadModule(MODULE_ID_INPUT), LUMORA_RETURN_SUCCESS);
  EXPECT_EQ(objects_->GetQueue().GetLength(), 0u);
  // Enabled again and run, the object module would now deliver anything left behind, and the log
  // would show it.
  objects_->Enable();
  Run(50);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(PoolBytesInUse, pool_bytes);
}

}  // namespace
