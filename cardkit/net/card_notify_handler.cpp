/*
 * Passes each notification down a chain: the auction's codes, the table's, then the platform's
 * dispatcher. A negative answer means the code belongs to someone else and moves it on; 0 or 1
 * ends the search. The recorder hand-off follows whatever the answer, so a dropped body is offered
 * too.
 */
#include "cardkit/net/card_notify_handler.h"

#include "cardkit/net/card_requests.h"
#include "cardkit/view/card_table_view.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_body.h"

namespace {

constexpr size_t kTableMessageCodeOffset = 8;

}  // namespace

int CCardNotifyHandler::OnNotify(uint32_t code, const void* data, size_t length) {
  int handled = OnAuctionNotify(code, data, length);
  if (handled < 0) handled = OnTableNotify(code, data, length);
  if (handled < 0) handled = CNotifyHandler::OnNotify(code, data, length);
  HandToRecorder(code, data, length);
  return handled;
}

void CCardNotifyHandler::RecordLastNotification(uint32_t code, const void* data, size_t length) {
  CNotifyHandler::RecordLastNotification(code, data, length);
  // The code ends at byte 12, so a message too short for its full 20-byte head still gives its
  // value; a shorter one keeps what the platform recorded.
  if (code == NTF_TABLE_MESSAGE && data != nullptr && length >= kTableMessageCodeOffset + 4) {
    last_.value = notify::WordAt(data, kTableMessageCodeOffset);
  }
}

void CCardNotifyHandler::HandToRecorder(uint32_t code, const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->IsReplayMode() || !app->IsReplayRecordingEnabled()) return;
  RecordNotification(code, data, length);
}

void CCardNotifyHandler::RecordNotification(uint32_t code, const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  auto* view = app != nullptr ? dynamic_cast<CCardTableView*>(app->GetMainGameView()) : nullptr;
  if (view != nullptr) {
    view->RecordNotification(static_cast<int>(code), data, static_cast<int>(length));
  }
}
