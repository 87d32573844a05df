/*
 * Shows a button's hover state by sending the cursor object a message, or by setting the system
 * hand or arrow if there is no such object.
 */
#include "engine/core/ui/button_cursor.h"

#include "engine/core/object/engine_object.h"
#include "engine/core/ui/widget_messages.h"

void ShowButtonCursor(CEngineObject& button, bool hover) {
  if (CEntity* cursor = button.FindObjectByName(kCursorObjectName)) {
    cursor->SendMessage(
        {cursor->GetId(), hover ? OBJMSG_CURSOR_HOVER : OBJMSG_CURSOR_NORMAL, 0, 0});
    return;
  }
  button.SetCursor(
      plat::SystemCursor(hover ? plat::CursorShape::kHand : plat::CursorShape::kArrow));
}
