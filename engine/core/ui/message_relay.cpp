/*
 * Keeps two queues: waiting_ holds messages held back while the relay is busy, and posted_ holds
 * those whose delivery message is under way. Post pairs each posted_ entry with one
 * OBJMSG_RELAY_DELIVER to the relay itself, and OnMessage takes the front entry for each that
 * arrives.
 */
#include "engine/core/ui/message_relay.h"

#include <string_view>

#include "engine/core/util/engine_util.h"

CMessageRelay::~CMessageRelay() = default;

int CMessageRelay::Enqueue(int target, int type, const void* payload, size_t length) {
  Entry entry{target, type, nullptr, 0};
  if (length > 0 && payload != nullptr) {
    entry.payload = std::make_unique<ObjectPayload>(
        ObjectPayload{std::string(static_cast<const char*>(payload), length)});
    entry.length = length;
  }
  // Runs before MarkBusy, which would restart the clock. A stall is noticed only on a call to
  // Enqueue or PostNext.
  LogStall();
  if (busy_) {
    waiting_.push_back(std::move(entry));
  } else {
    MarkBusy();
    Post(std::move(entry));
  }
  return 1;
}

int CMessageRelay::PostNext() {
  LogStall();
  busy_ = false;
  if (waiting_.empty()) return 0;
  Entry next = std::move(waiting_.front());
  waiting_.pop_front();
  MarkBusy();
  Post(std::move(next));
  return 1;
}

void CMessageRelay::SetBusy() {
  if (!busy_) MarkBusy();
}

// Leaves posted_ alone, so a message already posted is still delivered.
void CMessageRelay::Reset() {
  waiting_.clear();
  busy_ = false;
}

void CMessageRelay::MarkBusy() {
  busy_ = true;
  busy_since_ = GetTime();
  stall_logged_ = false;
}

void CMessageRelay::LogStall() {
  if (!busy_ || stall_logged_ || GetTime() - busy_since_ <= kStallLogMs) return;
  stall_logged_ = true;
  WriteGameLog("message relay %d busy for %u ms, %zu waiting", GetId(), GetTime() - busy_since_,
               waiting_.size());
}

void CMessageRelay::Post(Entry entry) {
  posted_.push_back(std::move(entry));
  // The entry is queued before the post and taken back if the post fails, which keeps entries and
  // delivery messages in step.
  if (!PostMessage({GetId(), OBJMSG_RELAY_DELIVER, 0, 0})) posted_.pop_back();
}

int CMessageRelay::OnMessage(const ObjectMessage& msg) {
  if (msg.type != OBJMSG_RELAY_DELIVER || msg.target != GetId()) return CUIObject::OnMessage(msg);
  if (posted_.empty()) return 1;
  Entry entry = std::move(posted_.front());
  posted_.pop_front();
  if (FindObjectById(entry.target) == nullptr) return 1;  // the receiver is gone
  const ObjectMessage out{entry.target, entry.type,
                          reinterpret_cast<intptr_t>(entry.payload.release()),
                          static_cast<intptr_t>(entry.length)};
  SendMessage(out);
  return 1;
}
