/*
 * Appends up to the limit and hands messages out as copies already unlinked, so a caller may post
 * again while walking them.
 */
#include "engine/core/gamecore/core_message_queue.h"

bool CoreMessageQueue::Append(const ModuleMessage& msg) {
  if (Full()) return false;
  messages_.push_back(msg);
  return true;
}

std::vector<ModuleMessage> CoreMessageQueue::TakeAllFor(int32_t target) {
  std::vector<ModuleMessage> taken;
  TakeFor(target, [&](const ModuleMessage& msg) { taken.push_back(msg); });
  return taken;
}

std::vector<ModuleMessage> CoreMessageQueue::TakeAll() {
  std::vector<ModuleMessage> taken(messages_.begin(), messages_.end());
  messages_.clear();
  return taken;
}
