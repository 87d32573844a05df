#include "cardkit/net/card_notify_handler.h"

#include "frame/app/platform_app.h"

int CCardNotifyHandler::OnNotify(uint32_t code, const void* data, size_t length) {
  const int auction = OnAuctionNotify(code, data, length);
  const int handled = auction >= 0 ? auction : CNotifyHandler::OnNotify(code, data, length);
  HandToRecorder(code, data, length);
  return handled;
}

void CCardNotifyHandler::HandToRecorder(uint32_t code, const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsReplayMode() || !app->IsReplayRecordingEnabled()) return;
  RecordNotification(code, data, length);
}
