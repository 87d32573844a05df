// CCardNotifyHandler: the card table's layer of the notification dispatcher. For now it only
// passes every code to the platform's dispatcher and offers each notification once to the
// replay recorder; the card table's own codes join it with the card-table view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/notify/notify_handler.h"

class CCardNotifyHandler : public CNotifyHandler {
 public:
  // The platform's dispatch, then the recorder hand-off.
  int OnNotify(uint32_t code, const void* data, size_t length) override;

 protected:
  // Offers a handled notification to the replay recorder: never in replay mode, never while
  // the application records no replays.
  void HandToRecorder(uint32_t code, const void* data, size_t length);
  // The recorder's end of the hand-off; nothing until the table view records replays.
  virtual void RecordNotification(uint32_t /*code*/, const void* /*data*/, size_t /*length*/) {}
};
