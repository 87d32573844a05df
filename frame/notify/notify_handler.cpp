#include "frame/notify/notify_handler.h"

#include "platform/time/clock.h"

int CNotifyHandler::OnNotify(uint32_t /*code*/, const void* /*data*/, size_t /*length*/) {
  return 0;  // no platform notification has a handler yet
}

void CNotifyHandler::RecordLastNotification(uint32_t code, const void* /*data*/, size_t length) {
  last_.code = static_cast<int32_t>(code);
  last_.value = 0;
  last_.length = static_cast<int32_t>(length);
  last_.tick = plat::GetTickCount();
}
