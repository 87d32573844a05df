// GameCore's queue of posted module messages: first in, first out, bounded.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "engine/core/gamecore/module_message.h"

class CoreMessageQueue {
 public:
  // Large enough for the busiest module's ring (ObjectModule's 0x100000).
  static constexpr size_t kDefaultLimit = 0x100000;

  explicit CoreMessageQueue(size_t limit = kDefaultLimit) : limit_(limit) {}

  // Appends at the end; false (nothing queued) when the queue holds its limit.
  bool Append(const ModuleMessage& msg);
  size_t Size() const { return messages_.size(); }
  bool Full() const { return messages_.size() >= limit_; }
  size_t Limit() const { return limit_; }
  void SetLimit(size_t limit) { limit_ = limit; }

  // Unlinks every message addressed to target, oldest first, and hands each to take.
  // Answers how many were taken.
  template <typename Fn>
  size_t TakeFor(int32_t target, Fn&& take) {
    size_t n = 0;
    for (auto it = messages_.begin(); it != messages_.end();) {
      if (it->target == target) {
        ModuleMessage msg = *it;
        it = messages_.erase(it);
        take(msg);
        ++n;
      } else {
        ++it;
      }
    }
    return n;
  }

  // Unlinks and returns every message pick answers true for, oldest first.
  template <typename Pred>
  std::vector<ModuleMessage> TakeIf(Pred&& pick) {
    std::vector<ModuleMessage> taken;
    for (auto it = messages_.begin(); it != messages_.end();) {
      if (pick(*it)) {
        taken.push_back(*it);
        it = messages_.erase(it);
      } else {
        ++it;
      }
    }
    return taken;
  }

  // Unlinks and returns every message addressed to target.
  std::vector<ModuleMessage> TakeAllFor(int32_t target);
  // Unlinks and returns everything.
  std::vector<ModuleMessage> TakeAll();

 private:
  std::list<ModuleMessage> messages_;
  size_t limit_;
};
