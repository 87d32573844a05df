// The object module's timed events and their groups: the commands that build groups, the
// run of every event once per update, and how finished events release the next step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/objmod/timed_event.h"

class CMemPool;
class CObjectModule;

class TimedEventScheduler {
 public:
  explicit TimedEventScheduler(CObjectModule& module);
  ~TimedEventScheduler();
  TimedEventScheduler(const TimedEventScheduler&) = delete;
  TimedEventScheduler& operator=(const TimedEventScheduler&) = delete;

  // The record pools exist between CreatePools and Release.
  void CreatePools();
  // Forgets every event and group (no completion messages) and frees the pools.
  void Release();

  // A zeroed record with the next id; null without pools.
  TimedEvent* NewEvent();
  // A new group's id; 0 without pools.
  uint64_t NewGroup();
  // Records handed out but never added (their command was dropped).
  void DiscardEvent(TimedEvent* event);
  void DiscardGroup(uint64_t id);

  void AddEvent(TimedEvent* event);
  void BeginGroup(uint64_t id);
  void NextGroup(uint64_t id);
  void EndGroup();
  void StopEvent(uint64_t event_id);
  // Cancels the group, its child groups and its later steps. Unknown ids (finished groups)
  // do nothing.
  void CancelGroup(uint64_t id);
  void StopObjectEvents(int object_id);

  // One pass over the events at time now.
  void RunEvents(uint32_t now);

  int GetActiveEventCount() const;  // events not cancelled
  size_t GetEventCount() const { return event_count_; }
  size_t GetGroupCount() const { return groups_.size(); }  // ids, aliases included
  TimedEventGroup* FindGroup(uint64_t id) const;

 private:
  // Cancelled (or whose target is gone): removed, not done. Done: completion delivered.
  void Finish(TimedEvent* event, bool done);
  void FinishGroup(TimedEventGroup* group);
  void CountDown(TimedEventGroup* group);
  // Releases the waiting events of a step and of its child groups.
  void ReleaseStep(TimedEventGroup* step);
  void MarkTree(TimedEventGroup* group, uint32_t mark, bool with_next_steps);
  bool IsReady(const TimedEventGroup* group) const;
  void ReplaceChildLink(TimedEventGroup* parent, TimedEventGroup* from, TimedEventGroup* to);
  void FreeGroup(TimedEventGroup* group);
  void FreeEvent(TimedEvent* event);
  void Unlink(TimedEvent* prev, TimedEvent* event);

  CObjectModule& module_;
  std::unique_ptr<CMemPool> event_pool_;
  std::unique_ptr<CMemPool> group_pool_;
  uint64_t next_id_ = 1;
  TimedEvent* first_ = nullptr;
  TimedEvent* last_ = nullptr;
  size_t event_count_ = 0;
  TimedEventGroup* current_ = nullptr;
  std::unordered_map<uint64_t, TimedEventGroup*> groups_;  // by id and alias id
  uint32_t mark_ = 0;
};
