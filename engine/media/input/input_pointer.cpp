// The pointer: moves, hover, buttons, clicks, double clicks, drags and the wheel.
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"

// Handlers call this first, so x and y are view coordinates from then on and dx, dy hold the step
// since the last pointer message. With view.left 100, client x 150 becomes 50; from a recorded x
// of 40 that gives dx 10.
void CInputModule::SetMousePos(int* x, int* y) {
  if (CObjectModule* objects = Objects()) {
    const RECT view = objects->GetViewRect();
    *x -= view.left;
    *y -= view.top;
  }
  // Even a message without motion restarts the dwell time.
  rest_time_ = 0;
  state_.dx = *x - state_.x;
  state_.dy = *y - state_.y;
  state_.x = *x;
  state_.y = *y;
  if ((state_.dx != 0 || state_.dy != 0) && Held(INPUT_DWELL_REPORTED)) {
    // Posted before the flag is cleared, so the state copy still shows the dwell, but with the new
    // position.
    PostToListenerAnd(OBJMSG_HOVER_DWELL_END, state_.hovered_id);
    ClearFlags(INPUT_DWELL_REPORTED);
  }
}

void CInputModule::OnMouseMove(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  const bool moved = state_.dx != 0 || state_.dy != 0;
  // Left wins when both buttons are held. A drag leaves hover alone, so its events keep going to
  // the pressed object; the middle button does not stop hover.
  if (Held(INPUT_LEFT_HELD)) {
    if (moved) PostToListenerAnd(OBJMSG_DRAG, state_.hovered_id);
  } else if (Held(INPUT_RIGHT_HELD)) {
    if (moved) PostToListenerAnd(OBJMSG_RIGHT_DRAG, state_.hovered_id);
  } else {
    PostInputEvent(OBJMSG_POINTER_MOVE, listener_id_);
    UpdateHover(x, y);
  }
}

void CInputModule::RefreshHover() {
  // A move without motion: a held button would only drag, and there is nothing to drag.
  if (Held(INPUT_LEFT_HELD | INPUT_RIGHT_HELD)) return;
  PostInputEvent(OBJMSG_POINTER_MOVE, listener_id_);
  UpdateHover(state_.x, state_.y);
}

// Moves hover to the object under the point: leave to the old one, then enter and move to the new.
// The listener gets none of these events from here; callers post its move themselves.
void CInputModule::UpdateHover(int x, int y) {
  CObjectModule* objects = Objects();
  if (objects == nullptr) return;
  CEntity* hit = objects->HitTest(x, y);
  if (hit == nullptr) {
    ClearHover();
    return;
  }
  const int hit_id = hit->GetId();
  // Still the same object: a move only, so that enter is sent once per visit.
  if (hit_id == state_.hovered_id) {
    PostInputEvent(OBJMSG_POINTER_MOVE, hit_id);
    return;
  }
  // Reached when the left button is released while the right one is still held.
  if (Held(INPUT_LEFT_HELD | INPUT_RIGHT_HELD)) return;  // hover stays with the pressed object
  PostInputEvent(OBJMSG_POINTER_LEAVE, state_.hovered_id);
  press_pending_ = false;  // a pending double click is cancelled
  if (IsInsideModal(hit_id)) {
    state_.hovered_id = hit_id;
    PostInputEvent(OBJMSG_POINTER_ENTER, hit_id);
    PostInputEvent(OBJMSG_POINTER_MOVE, hit_id);
  } else {
    // The old object has already been sent its leave, so an object outside the modal one leaves
    // nothing hovered.
    state_.hovered_id = 0;
  }
}

void CInputModule::ClearHover() {
  PostInputEvent(OBJMSG_POINTER_LEAVE, state_.hovered_id);
  state_.hovered_id = 0;
}

void CInputModule::OnLButtonDown(int x, int y, uint32_t /*flags*/) {
  // Stands before the input_enabled_ test, so the report goes out while input is disabled too. It
  // also precedes SetMousePos and carries the earlier position.
  if (!first_press_sent_) {
    PostToListenerAnd(OBJMSG_FIRST_PRESS, state_.hovered_id);
    first_press_sent_ = true;
  }
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_DWELL_REPORTED);
  state_.flags |= INPUT_LEFT_HELD;
  const uint32_t now = GetLastTickTime();
  // The second press must hit the same view point in under 500 ms by default: after a press at
  // 1000, one at 1400 is a double click, one at 1500 a plain press.
  if (press_pending_ && now - last_press_time_ < double_click_time_ && x == last_press_x_ &&
      y == last_press_y_) {
    press_pending_ = false;  // a third quick press is a plain press
    // A target that does not bind the double click sees a press.
    for (const int id : {listener_id_, state_.hovered_id}) {
      if (!PostInputEvent(OBJMSG_DOUBLE_CLICK, id)) PostInputEvent(OBJMSG_PRESS, id);
    }
  } else {
    // A press that completes no pair starts a new one.
    press_pending_ = true;
    last_press_time_ = now;
    last_press_x_ = x;
    last_press_y_ = y;
    PostToListenerAnd(OBJMSG_PRESS, state_.hovered_id);
  }
  // Comes after the press events, whose state copies therefore show the old focus. A press on
  // nothing takes the focus away.
  SetFocusObject(state_.hovered_id);
}

// The listener gets release and any-click wherever the button comes up. The pressed object gets
// its release too, but a click only when the point is still on it.
void CInputModule::OnLButtonUp(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_LEFT_HELD | INPUT_DWELL_REPORTED);
  PostInputEvent(OBJMSG_RELEASE, listener_id_);
  PostInputEvent(OBJMSG_ANY_CLICK, listener_id_);
  // Hover did not follow the drag, so this is the pressed object. It is read before UpdateHover
  // can change it.
  const int pressed = state_.hovered_id;
  PostInputEvent(OBJMSG_RELEASE, pressed);
  if (IsPointOnObject(x, y, pressed)) {
    PostInputEvent(OBJMSG_CLICK, pressed);
    PostInputEvent(OBJMSG_ANY_CLICK, pressed);
  }
  // Hover catches up here if the pointer was dragged off the object.
  UpdateHover(x, y);
}

// Sends both codes to each target, where OnLButtonDown sends a press only as a fallback. The focus
// is not moved.
void CInputModule::OnLButtonDblClk(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  // Motion until the release is no drag.
  ClearFlags(INPUT_LEFT_HELD | INPUT_DWELL_REPORTED);
  for (const int id : {listener_id_, state_.hovered_id}) {
    PostInputEvent(OBJMSG_DOUBLE_CLICK, id);
    PostInputEvent(OBJMSG_PRESS, id);
  }
}

void CInputModule::OnRButtonDown(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_DWELL_REPORTED);
  state_.flags |= INPUT_RIGHT_HELD;
  PostToListenerAnd(OBJMSG_RIGHT_PRESS, state_.hovered_id);
}

// Hover is not updated here; the next move or the next Update does it.
void CInputModule::OnRButtonUp(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_RIGHT_HELD | INPUT_DWELL_REPORTED);
  PostInputEvent(OBJMSG_RIGHT_RELEASE, listener_id_);
  PostInputEvent(OBJMSG_ANY_CLICK, listener_id_);
  const int pressed = state_.hovered_id;
  PostInputEvent(OBJMSG_RIGHT_RELEASE, pressed);
  if (IsPointOnObject(x, y, pressed)) {
    PostInputEvent(OBJMSG_RIGHT_CLICK, pressed);
    PostInputEvent(OBJMSG_ANY_CLICK, pressed);
  }
}

// Press and release post the same code. A receiver tells them apart by INPUT_MIDDLE_HELD in the
// state copy, which is why the flag changes before the post.
void CInputModule::OnMButtonDown(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_DWELL_REPORTED);
  state_.flags |= INPUT_MIDDLE_HELD;
  PostToListenerAnd(OBJMSG_MIDDLE_BUTTON, state_.hovered_id);
}

void CInputModule::OnMButtonUp(int x, int y, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  ClearFlags(INPUT_MIDDLE_HELD | INPUT_DWELL_REPORTED);
  PostToListenerAnd(OBJMSG_MIDDLE_BUTTON, state_.hovered_id);
}

void CInputModule::OnMouseWheel(int x, int y, int delta, uint32_t /*flags*/) {
  if (!input_enabled_) return;
  SetMousePos(&x, &y);
  // The cast brings back the sign of a raw 16-bit value: 0xFF88 becomes -120, which is wheel down.
  // A delta of 0 posts nothing.
  const int16_t wheel_delta = static_cast<int16_t>(delta);
  if (wheel_delta < 0) {
    PostToListenerAnd(OBJMSG_WHEEL_DOWN, state_.focus_id);
  } else if (wheel_delta > 0) {
    PostToListenerAnd(OBJMSG_WHEEL_UP, state_.focus_id);
  }
}
