// CMessageRelay: hands a stream of object messages to their receivers one at a time. The
// first message is posted at once; each further one waits until the relay's owner asks for
// the next (PostNext), normally when the receiver has finished with the current one.
//
// A message's bytes are copied when it is queued, so the sender's buffer may go at once. The
// receiver gets {target, type, payload envelope (ObjectPayload*, AdoptPayload) or 0, length}
// and frees the envelope. A message whose receiver is gone when it arrives is freed by the
// relay. The relay posts nothing on its own: a busy spell of more than kStallLogMs is only
// written to the game log, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/ui/ui_object.h"

// From a relay to itself: hand the receiver the message posted first.
enum : int32_t { OBJMSG_RELAY_DELIVER = 19840390 };

class CMessageRelay : public CUIObject {
 public:
  static constexpr uint32_t kStallLogMs = 30000;

  ~CMessageRelay() override;

  // Queues {target, type} with a copy of the length bytes (none for a length of 0); when the
  // relay is idle it becomes busy and the message is posted. Answers 1.
  virtual int Enqueue(int target, int type, const void* payload, size_t length);
  // Clears the busy flag; posts the first waiting message and becomes busy again (1), or
  // stays idle with nothing waiting (0).
  virtual int PostNext();
  // The next Enqueue waits in the queue.
  virtual void SetBusy();
  // Frees the waiting messages and clears the busy flag (a new round, a restored table).
  virtual void Reset();

  int OnMessage(const ObjectMessage& msg) override;

  bool IsBusy() const { return busy_; }
  size_t GetWaitingCount() const { return waiting_.size(); }

 private:
  struct Entry {
    int target = 0;
    int type = 0;
    std::unique_ptr<ObjectPayload> payload;
    size_t length = 0;
  };

  void MarkBusy();
  void Post(Entry entry);
  void LogStall();

  std::deque<Entry> waiting_;
  std::deque<Entry> posted_;  // posted, not yet handed to their receivers
  bool busy_ = false;
  uint32_t busy_since_ = 0;
  bool stall_logged_ = false;
};
