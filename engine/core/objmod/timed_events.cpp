/*
 * Runs scheduled events and orders them through groups. Events sit in one linked list in the order
 * they were added, and RunEvents walks it, running the due ones and removing the finished ones.
 * Groups form a tree whose siblings run side by side, while next_step chains one step behind
 * another. When the pending count of a closed group falls to zero, its next step is released or
 * its parent is counted down. AddEvent, NextGroup and EndGroup act on current_, the innermost open
 * group, so the order of commands matters.
 */
#include "engine/core/objmod/timed_events.h"

#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/gamecore/error_text.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/object_module.h"

namespace {
constexpr uint32_t kPoolItems = 64;
constexpr const char* kNextWithoutBegin = "can't NextGroup without BeginGroup!";
constexpr const char* kEndWithoutBegin = "can't EndGroup without BeginGroup!";
}  // namespace

void TimedEvent::SetTarget(CEntity* object) {
  target_ = object;
  target_id_ = object ? object->GetId() : 0;
}

TimedEventScheduler::TimedEventScheduler(CObjectModule& module) : module_(module) {}

TimedEventScheduler::~TimedEventScheduler() { Release(); }

void TimedEventScheduler::CreatePools() {
  if (event_pool_) return;
  event_pool_ = std::make_unique<CMemPool>(sizeof(TimedEvent), kPoolItems);
  group_pool_ = std::make_unique<CMemPool>(sizeof(TimedEventGroup), kPoolItems);
}

void TimedEventScheduler::Release() {
  for (TimedEvent* e = first_; e != nullptr; e = e->next) ReleasePayload(e->completion);
  first_ = last_ = nullptr;
  event_count_ = 0;
  current_ = nullptr;
  groups_.clear();
  if (event_pool_) event_pool_->Reset();
  if (group_pool_) group_pool_->Reset();
  event_pool_.reset();
  group_pool_.reset();
}

TimedEvent* TimedEventScheduler::NewEvent() {
  void* block = event_pool_ ? event_pool_->Alloc(sizeof(TimedEvent)) : nullptr;
  if (block == nullptr) return nullptr;
  auto* event = new (block) TimedEvent;
  event->id = next_id_++;
  return event;
}

uint64_t TimedEventScheduler::NewGroup() {
  void* block = group_pool_ ? group_pool_->Alloc(sizeof(TimedEventGroup)) : nullptr;
  if (block == nullptr) return 0;
  auto* group = new (block) TimedEventGroup;
  group->id = next_id_++;
  groups_[group->id] = group;
  return group->id;
}

void TimedEventScheduler::DiscardEvent(TimedEvent* event) {
  // An added event belongs to the list and leaves it through RunEvents, so freeing it here would
  // leave a dangling link.
  if (event == nullptr || event->added || !event_pool_) return;
  ReleasePayload(event->completion);
  FreeEvent(event);
}

void TimedEventScheduler::DiscardGroup(uint64_t id) {
  TimedEventGroup* group = FindGroup(id);
  if (group != nullptr && !group->begun) FreeGroup(group);
}

TimedEventGroup* TimedEventScheduler::FindGroup(uint64_t id) const {
  auto it = groups_.find(id);
  return it == groups_.end() ? nullptr : it->second;
}

// A child group inside a second step has no prev_step of its own, yet it must wait because its
// parent has one; hence the walk up through all parents.
bool TimedEventScheduler::IsReady(const TimedEventGroup* group) const {
  for (const TimedEventGroup* g = group; g != nullptr; g = g->parent) {
    if (g->prev_step != nullptr) return false;
  }
  return true;
}

void TimedEventScheduler::AddEvent(TimedEvent* event) {
  if (event == nullptr || event->added || !event_pool_) return;
  event->added = true;
  event->next = nullptr;
  if (last_ != nullptr) {
    last_->next = event;
  } else {
    first_ = event;
  }
  last_ = event;
  ++event_count_;
  event->group = current_;
  if (current_ != nullptr) {
    ++current_->pending;
    if (!IsReady(current_)) event->waiting = 1;
  }
  // An event without a function, or whose target went away before it arrived, is
  // dropped at the next run like a cancelled one.
  const int target_id = event->GetTargetId();
  if (!event->HasAction() ||
      (target_id != 0 && module_.FindObject(target_id) != event->GetTarget())) {
    event->cancelled = 1;
  }
}

void TimedEventScheduler::BeginGroup(uint64_t id) {
  TimedEventGroup* group = FindGroup(id);
  if (group == nullptr || group->begun) return;
  group->begun = true;
  group->open = true;
  // A child group adds one to the parent's pending, and steps chained behind it add nothing more:
  // the whole sequence is counted down once, when its last step ends.
  if (current_ != nullptr) {
    group->parent = current_;
    ++current_->pending;
    TimedEventGroup** link = &current_->first_child;
    while (*link != nullptr) link = &(*link)->next_sibling;
    *link = group;
  }
  group->prev_step = nullptr;
  group->pending = 0;
  current_ = group;
}

void TimedEventScheduler::NextGroup(uint64_t id) {
  TimedEventGroup* group = FindGroup(id);
  if (current_ == nullptr) {
    PostErrorText(module_, kNextWithoutBegin);
    DiscardGroup(id);
    return;
  }
  if (group == nullptr || group->begun) return;
  TimedEventGroup* c = current_;
  c->open = false;
  group->begun = true;
  group->open = true;
  // Unfinished work means the new step waits behind c. It is not put in the parent's child list,
  // which holds just the earliest unfinished step of a sequence.
  if (c->pending != 0) {
    c->next_step = group;
    group->prev_step = c;
    group->parent = c->parent;
  } else {
    // The empty step is replaced: the new group takes its place, its links and its id,
    // and keeps its own id as a second name.
    const uint64_t own_id = group->id;
    if (c->prev_step != nullptr) c->prev_step->next_step = group;
    group->id = c->id;
    group->parent = c->parent;
    group->prev_step = c->prev_step;
    group->next_step = c->next_step;
    group->first_child = c->first_child;
    group->next_sibling = c->next_sibling;
    group->pending = c->pending;
    if (c->parent != nullptr) ReplaceChildLink(c->parent, c, group);
    for (TimedEventGroup* child = group->first_child; child; child = child->next_sibling) {
      child->parent = group;
    }
    // With ids 5, 6 and 7 for three steps, the first two empty, the last ends up as 5 with alias
    // 7. Id 6 is forgotten here, because a group keeps one alias.
    if (c->alias_id != 0) groups_.erase(c->alias_id);
    groups_[group->id] = group;
    group->alias_id = own_id;
    groups_[own_id] = group;
    // The id of c already points to the new group, so FreeGroup leaves that entry alone. It does
    // clear current_, which is why current_ is set afterwards.
    FreeGroup(c);
  }
  group->pending = 0;
  current_ = group;
}

void TimedEventScheduler::EndGroup() {
  if (current_ == nullptr) {
    PostErrorText(module_, kEndWithoutBegin);
    return;
  }
  TimedEventGroup* c = current_;
  c->open = false;
  // Moved before FreeGroup, which would set current_ to null if it still pointed to c.
  current_ = c->parent;
  if (c->pending != 0) return;
  // An empty step is dropped.
  if (c->prev_step != nullptr) {
    c->prev_step->next_step = nullptr;
  } else if (c->parent != nullptr) {
    ReplaceChildLink(c->parent, c, nullptr);
    // A plain decrement is enough: the parent is the current group again and still open, so its
    // own EndGroup or NextGroup settles it.
    --c->parent->pending;
  }
  FreeGroup(c);
}

void TimedEventScheduler::StopEvent(uint64_t event_id) {
  for (TimedEvent* e = first_; e != nullptr; e = e->next) {
    if (e->id == event_id) {
      // The event is only flagged and RunEvents removes it later, so an update function can stop
      // events without breaking the pass it runs in.
      e->cancelled = 1;
      return;
    }
  }
}

// With with_next_steps false, only the first remaining step of each child sequence is marked; with
// true, the steps chained behind every visited group are marked too.
void TimedEventScheduler::MarkTree(TimedEventGroup* group, uint32_t mark, bool with_next_steps) {
  std::vector<TimedEventGroup*> todo{group};
  while (!todo.empty()) {
    TimedEventGroup* g = todo.back();
    todo.pop_back();
    g->mark = mark;
    for (TimedEventGroup* child = g->first_child; child; child = child->next_sibling) {
      todo.push_back(child);
    }
    if (with_next_steps && g->next_step != nullptr) todo.push_back(g->next_step);
  }
}

void TimedEventScheduler::CancelGroup(uint64_t id) {
  TimedEventGroup* group = FindGroup(id);
  if (group == nullptr || !group->begun) return;
  // New groups carry mark 0, so 0 is skipped when the counter wraps; otherwise groups that were
  // never marked would match.
  if (++mark_ == 0) ++mark_;
  MarkTree(group, mark_, true);
  for (TimedEvent* e = first_; e != nullptr; e = e->next) {
    if (e->group != nullptr && e->group->mark == mark_) e->cancelled = 1;
  }
}

void TimedEventScheduler::StopObjectEvents(int object_id) {
  // Id 0 stands for events without a target, which would otherwise all be cancelled.
  if (object_id == 0) return;
  for (TimedEvent* e = first_; e != nullptr; e = e->next) {
    if (!e->cancelled && e->GetTargetId() == object_id) e->cancelled = 1;
  }
}

int TimedEventScheduler::GetActiveEventCount() const {
  int count = 0;
  for (const TimedEvent* e = first_; e != nullptr; e = e->next) count += e->cancelled ? 0 : 1;
  return count;
}

void TimedEventScheduler::Unlink(TimedEvent* prev, TimedEvent* event) {
  if (prev != nullptr) {
    prev->next = event->next;
  } else {
    first_ = event->next;
  }
  if (last_ == event) last_ = prev;
  --event_count_;
}

// The time differences are unsigned, so they survive a wrap of the clock: from 4294967290 to 10 is
// 16 ms. With interval 100, an event last run at 1000 skips the update at 1090, runs at 1116 and
// is not due again before 1216.
void TimedEventScheduler::RunEvents(uint32_t now) {
  TimedEvent* prev = nullptr;
  TimedEvent* event = first_;
  while (event != nullptr) {
    bool finished = false;
    bool done = false;
    // Must be tested before cancelled: a cancelled event of a waiting step keeps its count until
    // the step is released. Removing it sooner could finish and free that step while the step
    // before still links to it.
    if (event->waiting) {
      // stays until its step is released
    } else if (event->cancelled ||
               (event->GetTargetId() != 0 &&
                module_.FindObject(event->GetTargetId()) != event->GetTarget())) {
      finished = true;
    } else if (!event->started || now - event->last_run_time >= event->interval) {
      if (!event->started) {
        event->started = true;
        event->start_time = now;
      }
      event->last_run_time = now;
      int result;
      {
        CObjectModule::DispatchScope scope(module_);
        result = event->Run(module_.GetCore(), now - event->start_time);
      }
      finished = done = result != 0;
    }
    if (!finished) {
      prev = event;
      event = event->next;
      continue;
    }
    TimedEvent* next = event->next;  // read now: the run may have appended events
    Unlink(prev, event);
    Finish(event, done);
    event = next;
  }
}

void TimedEventScheduler::Finish(TimedEvent* event, bool done) {
  // Copied first because FreeEvent gives the record back to the pool. The group is counted down
  // only after delivery, so the completion message goes out before the next step is released.
  const ObjectMessage completion = event->completion;
  TimedEventGroup* group = event->group;
  FreeEvent(event);
  if (done && completion.type != 0) {
    module_.DeliverMessage(completion);
  } else {
    ReleasePayload(completion);
  }
  if (group != nullptr) CountDown(group);
}

void TimedEventScheduler::CountDown(TimedEventGroup* group) {
  if (--group->pending > 0) return;
  group->pending = 0;
  // A group still taking commands is ended by its EndGroup or NextGroup instead.
  if (!group->open) FinishGroup(group);
}

// Say step A holds one event, step B is chained behind it, and both lie in parent P, where they
// count as 1. The end of A's event frees A, puts B in its place and lets B's events run. Only the
// end of B counts P down, which may finish P in turn.
void TimedEventScheduler::FinishGroup(TimedEventGroup* group) {
  TimedEventGroup* next = group->next_step;
  TimedEventGroup* parent = group->parent;
  if (next != nullptr) {
    // The next step stands in for the sequence in the parent's child list from now on.
    next->prev_step = nullptr;
    if (parent != nullptr) ReplaceChildLink(parent, group, next);
    FreeGroup(group);
    ReleaseStep(next);
    return;
  }
  if (parent != nullptr) ReplaceChildLink(parent, group, nullptr);
  FreeGroup(group);
  if (parent != nullptr) CountDown(parent);
}

// Later steps are left out of the marking, so a child group's second step stays waiting until its
// own first step ends.
void TimedEventScheduler::ReleaseStep(TimedEventGroup* step) {
  if (++mark_ == 0) ++mark_;
  MarkTree(step, mark_, false);
  for (TimedEvent* e = first_; e != nullptr; e = e->next) {
    if (e->group != nullptr && e->group->mark == mark_) e->waiting = 0;
  }
}

// Nothing changes if from is not in the list, as for a step that still waits behind an earlier
// one.
void TimedEventScheduler::ReplaceChildLink(TimedEventGroup* parent, TimedEventGroup* from,
                                           TimedEventGroup* to) {
  for (TimedEventGroup** link = &parent->first_child; *link != nullptr;
       link = &(*link)->next_sibling) {
    if (*link == from) {
      if (to != nullptr) {
        to->next_sibling = from->next_sibling;
        *link = to;
      } else {
        *link = from->next_sibling;
      }
      return;
    }
  }
}

void TimedEventScheduler::FreeGroup(TimedEventGroup* group) {
  for (uint64_t id : {group->id, group->alias_id}) {
    auto it = groups_.find(id);
    if (id != 0 && it != groups_.end() && it->second == group) groups_.erase(it);
  }
  if (current_ == group) current_ = nullptr;
  group->~TimedEventGroup();
  group_pool_->Free(group);
}

void TimedEventScheduler::FreeEvent(TimedEvent* event) {
  event->~TimedEvent();
  event_pool_->Free(event);
}
