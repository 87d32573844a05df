// CNotifyHandler: the base of the handlers of the server's notifications. The main window
// hands it every received notification on the UI thread and then records it as the last one
// handled; the client-state report sends that record when a handler failed.
#pragma once

#include <cstddef>
#include <cstdint>

struct LastNotification {
  int32_t code = 0;
  int32_t value = 0;  // a value of the notification (0 at this level)
  int32_t length = 0;
  uint32_t tick = 0;  // GetTickCount when it was handled
};

class CNotifyHandler {
 public:
  CNotifyHandler() = default;
  virtual ~CNotifyHandler() = default;
  CNotifyHandler(const CNotifyHandler&) = delete;
  CNotifyHandler& operator=(const CNotifyHandler&) = delete;

  // Calls the handler of the code; codes without one are ignored. Callers do not use the
  // result.
  virtual int OnNotify(uint32_t code, const void* data, size_t length);
  // Code, value 0, length and the tick count now.
  virtual void RecordLastNotification(uint32_t code, const void* data, size_t length);

  const LastNotification& GetLastNotification() const { return last_; }

 protected:
  LastNotification last_;
};
