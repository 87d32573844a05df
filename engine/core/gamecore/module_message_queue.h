// The message ring inside each engine module: filled from the core's queue at the start of
// the module's turn, emptied by DispatchMessages.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/gamecore/module_message.h"

class CModuleMessageQueue {
 public:
  static constexpr size_t kInitialCapacity = 16;

  CModuleMessageQueue();

  // Appends a copy; grows (doubling, order kept) when count would reach capacity - 1.
  void Push(const ModuleMessage& msg);
  // Takes the oldest entry; false when the ring is empty.
  bool Pop(ModuleMessage* out);
  size_t GetLength() const { return count_; }
  size_t GetCapacity() const { return capacity_; }
  void Clear();

  // Removes and returns the entries pick answers true for, oldest first; the others keep
  // their order.
  template <typename Pred>
  std::vector<ModuleMessage> TakeIf(Pred&& pick) {
    std::vector<ModuleMessage> taken;
    std::vector<ModuleMessage> kept;
    ModuleMessage msg;
    while (Pop(&msg)) (pick(msg) ? taken : kept).push_back(msg);
    Clear();
    for (const ModuleMessage& k : kept) Push(k);
    return taken;
  }

  // Calls fn on every entry, oldest first, without removing them.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (size_t i = 0; i < count_; ++i) fn(entries_[(read_ + i) % capacity_]);
  }

 private:
  void Grow();

  std::unique_ptr<ModuleMessage[]> entries_;
  size_t read_ = 0;
  size_t write_ = 0;
  size_t capacity_ = 0;
  size_t count_ = 0;
};
