/*
 * Sends the hover or normal message to the cursor object if the lookup finds one, else sets a
 * system cursor through the given object; the lookup is repeated on each call, so no pointer is
 * kept.
 */
#include "engine/core/richtext/link_cursor.h"

#include <cstdint>

#include "engine/core/object/engine_object.h"
#include "engine/media/input/input_module.h"

namespace {

constexpr int32_t kCursorHover = 19840357;
constexpr int32_t kCursorNormal = 19840358;

}  // namespace

void ShowLinkCursor(CEngineObject& object, bool hover) {
  if (CEntity* cursor = object.FindObjectByName(CInputModule::kCursorObjectName)) {
    cursor->SendMessage({cursor->GetId(), hover ? kCursorHover : kCursorNormal, 0, 0});
    return;
  }
  object.SetCursor(
      plat::SystemCursor(hover ? plat::CursorShape::kHand : plat::CursorShape::kArrow));
}
