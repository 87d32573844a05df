/*
 * Keeps messages in a ring where count_ tells how many are waiting, and moves them to a doubled
 * array before the last slot fills.
 */
#include "engine/core/gamecore/module_message_queue.h"

#include <algorithm>

CModuleMessageQueue::CModuleMessageQueue()
    : entries_(new ModuleMessage[kInitialCapacity]()), capacity_(kInitialCapacity) {}

void CModuleMessageQueue::Push(const ModuleMessage& msg) {
  // The sixteenth Push finds count_ 15, and 15 + 1 >= 16 grows the ring to 32 first.
  if (count_ + 1 >= capacity_) Grow();
  entries_[write_] = msg;
  write_ = (write_ + 1) % capacity_;
  ++count_;
}

bool CModuleMessageQueue::Pop(ModuleMessage* out) {
  if (count_ == 0) return false;
  *out = entries_[read_];
  read_ = (read_ + 1) % capacity_;
  --count_;
  return true;
}

void CModuleMessageQueue::Clear() { read_ = write_ = count_ = 0; }

void CModuleMessageQueue::Grow() {
  const size_t bigger = capacity_ * 2;
  std::unique_ptr<ModuleMessage[]> grown(new ModuleMessage[bigger]());
  // Entries keep their order at the front even if the ring had wrapped.
  for (size_t i = 0; i < count_; ++i) grown[i] = entries_[(read_ + i) % capacity_];
  entries_ = std::move(grown);
  capacity_ = bigger;
  read_ = 0;
  // Below the doubled capacity, so a valid index.
  write_ = count_;
}
