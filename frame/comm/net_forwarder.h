// The communication thread's forwarding of the network library's messages (WM_KSL_MESSAGE,
// payload KslMessage) to the target window, the main window once it exists. Until a target
// is set the messages wait, in order, within bounds of count and bytes; the overflow is freed
// and logged. Once it is set they go on in their order, and every later one after them. A
// target that is no window (any more) frees what would go to it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "net/conn/ksl_record.h"
#include "platform/msg/message.h"

class CommNetForwarder {
 public:
  static constexpr size_t kPendingLimit = 1024;
  static constexpr size_t kPendingBytesLimit = size_t{4} << 20;

  CommNetForwarder() = default;
  ~CommNetForwarder();
  CommNetForwarder(const CommNetForwarder&) = delete;
  CommNetForwarder& operator=(const CommNetForwarder&) = delete;

  // kNoWindow takes the target away: messages wait again.
  void SetTarget(plat::HWND target);
  plat::HWND GetTarget() const { return target_; }
  void Forward(std::unique_ptr<KslMessage> message);
  // Frees what waits.
  void Clear();
  size_t PendingCount() const { return pending_.size(); }

  // What a waiting message counts against kPendingBytesLimit.
  static size_t BytesOf(const KslMessage& message) { return sizeof message + message.HeapBytes(); }

 private:
  void Deliver(std::unique_ptr<KslMessage> message);

  plat::HWND target_ = plat::kNoWindow;
  std::deque<std::unique_ptr<KslMessage>> pending_;
  size_t pendingBytes_ = 0;
  size_t dropped_ = 0;  // overflow since the queue last emptied
};
