// The mouse cursor: the "object_cursor" object or the backend's cursor, its display count,
// and the pointer entering and leaving the window.
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"

int CInputModule::UpdateCursor() {
  if (!cursor_shown_) return 0;
  if (CObjectModule* objects = Objects()) {
    if (CEntity* drawn = objects->FindObjectByName(kCursorObjectName)) {
      return objects->DeliverMessage(MakeObjectMessage(drawn->GetId(), OBJMSG_CURSOR_UPDATE));
    }
  }
  if (window_ != nullptr) window_->SetCursor(cursor_);
  return 1;
}

int CInputModule::SetCursorHandle(plat::HCURSOR cursor) {
  if (cursor != cursor_) {
    cursor_ = cursor;
    ShowMouseCursor(1);
  }
  return UpdateCursor();
}

void CInputModule::ShowMouseCursor(int show) {
  if ((show != 0) == cursor_shown_) return;
  cursor_shown_ = show != 0;
  ShowSystemCursor(cursor_shown_);
}

void CInputModule::ShowSystemCursor(bool show) {
  if (window_ == nullptr) return;
  // The display count may stand anywhere: step it until it says what is asked.
  if (show) {
    while (window_->ShowCursor(true) < 0) {
    }
  } else {
    while (window_->ShowCursor(false) >= 0) {
    }
  }
}

void CInputModule::CheckCursorInWindow() {
  if (window_ == nullptr) return;
  int x = 0, y = 0, width = 0, height = 0;
  window_->GetClientSize(&width, &height);
  const bool inside = window_->GetCursorPos(&x, &y) && x >= 0 && y >= 0 && x < width && y < height;
  if (inside && !cursor_in_window_) {
    if (cursor_shown_) UpdateCursor();
    PostInputEvent(OBJMSG_CURSOR_IN_WINDOW, listener_id_);
    cursor_in_window_ = true;
  } else if (!inside && cursor_in_window_) {
    PostToListenerAnd(OBJMSG_CURSOR_OUT_WINDOW, state_.hovered_id);
    cursor_in_window_ = false;
  }
}
