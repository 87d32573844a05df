/*
 * Passes network messages on to a target window and queues them while there is none. SetTarget
 * empties the queue in order before it returns, so later messages follow the older ones. Ownership
 * moves with the unique_ptr, so whatever is not posted is freed.
 */
#include "frame/comm/net_forwarder.h"

#include <utility>

#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"

CommNetForwarder::~CommNetForwarder() { Clear(); }

void CommNetForwarder::SetTarget(plat::HWND target) {
  target_ = target;
  if (target_ == plat::kNoWindow) return;
  if (dropped_ > 0) {
    KslLogPrintf("communication thread: %zu messages were dropped before the target was set",
                 dropped_);
    dropped_ = 0;
  }
  // The queue and its byte count are reset together before delivery starts.
  std::deque<std::unique_ptr<KslMessage>> waiting = std::exchange(pending_, {});
  pendingBytes_ = 0;
  for (std::unique_ptr<KslMessage>& message : waiting) Deliver(std::move(message));
}

void CommNetForwarder::Forward(std::unique_ptr<KslMessage> message) {
  if (!message) return;
  if (target_ != plat::kNoWindow) {
    Deliver(std::move(message));
    return;
  }
  const size_t bytes = BytesOf(*message);
  // Subtracting from the limit cannot wrap, because pendingBytes_ stays at or below it: with
  // 4194000 bytes waiting, a message of 305 is refused and one of 304 fits.
  if (pending_.size() >= kPendingLimit || bytes > kPendingBytesLimit - pendingBytes_) {
    // Logs the first drop of a run; SetTarget reports the total.
    if (dropped_++ == 0) {
      KslLogPrintf(
          "communication thread: no target yet and %zu messages (%zu bytes) waiting; "
          "message %u dropped",
          pending_.size(), pendingBytes_, message->record.Code());
    }
    return;  // freed here
  }
  pendingBytes_ += bytes;
  pending_.push_back(std::move(message));
}

void CommNetForwarder::Clear() {
  pending_.clear();
  pendingBytes_ = 0;
}

void CommNetForwarder::Deliver(std::unique_ptr<KslMessage> message) {
  if (!plat::IsWindow(target_)) return;  // the target is gone: freed here
  // Token and code are read before the post takes over the message.
  const plat::WPARAM token = message->envelope.token;
  const plat::LPARAM code = message->record.Code();
  if (!plat::PostMessage(target_, plat::WM_GAME_NET_NOTIFY, message, token, code)) {
    KslLogPrintf("communication thread: message %u not forwarded; dropped",
                 static_cast<unsigned>(code));
  }
}
