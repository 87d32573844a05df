// A scheduled object action: the object module calls its update function once per update
// (at most once per interval) until the function reports it is done. Starters take a
// record from CObjectModule::NewTimedEvent, fill it and post it with
// MODMSG_OBJ_ADD_TIMED_EVENT; from then on the module owns it.
#pragma once

#include <cassert>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/core/entity/object_message.h"

class CEntity;
class GameCore;
struct TimedEventGroup;

struct TimedEvent {
  // Room for the largest action's parameters: an image reference and a function address
  // with a 60-byte argument block.
  static constexpr size_t kParamBytes = 80;
  static constexpr size_t kParamAlign = 8;  // what the block pool guarantees

  // The update function with its own parameter type: called with the target, the event's
  // parameters, the core and the milliseconds since the event's first run; nonzero when
  // finished.
  template <typename P>
  using Update = int (*)(CEntity* target, P& params, GameCore* core, uint32_t elapsed_ms);

  // The object the event acts on (null for none). Its id is kept too, so an event whose
  // target has gone is dropped without touching it.
  void SetTarget(CEntity* object);
  CEntity* GetTarget() const { return target_; }
  int GetTargetId() const { return target_id_; }

  // Sets the update function and copies its parameters into the event.
  template <typename P>
  void SetAction(Update<P> fn, const P& params) {
    static_assert(sizeof(P) <= kParamBytes && alignof(P) <= kParamAlign);
    static_assert(std::is_trivially_copyable_v<P> && std::is_trivially_destructible_v<P>);
    ::new (static_cast<void*>(params_)) P(params);
    fn_ = reinterpret_cast<void (*)()>(fn);
    param_type_ = &kTypeTag<P>;
    invoke_ = [](TimedEvent& e, GameCore* core, uint32_t elapsed) {
      return reinterpret_cast<Update<P>>(e.fn_)(e.target_, e.Params<P>(), core, elapsed);
    };
  }
  // The parameters as the type SetAction stored.
  template <typename P>
  P& Params() {
    assert(param_type_ == &kTypeTag<P>);
    return *std::launder(reinterpret_cast<P*>(params_));
  }
  bool HasAction() const { return invoke_ != nullptr; }
  int Run(GameCore* core, uint32_t elapsed_ms) { return invoke_(*this, core, elapsed_ms); }

  uint64_t id = 0;
  uint32_t interval = 0;     // least ms between two runs; 0 runs at every update
  ObjectMessage completion;  // delivered when the event finishes normally, if its type is set

  // Kept by the module.
  TimedEventGroup* group = nullptr;
  int waiting = 0;  // an earlier step of its group chain has not finished
  int cancelled = 0;
  bool started = false;
  uint32_t start_time = 0;
  uint32_t last_run_time = 0;
  bool added = false;
  TimedEvent* next = nullptr;

 private:
  template <typename P>
  static constexpr char kTypeTag = 0;

  CEntity* target_ = nullptr;
  int target_id_ = 0;
  alignas(kParamAlign) unsigned char params_[kParamBytes] = {};
  void (*fn_)() = nullptr;
  const void* param_type_ = nullptr;
  int (*invoke_)(TimedEvent&, GameCore*, uint32_t) = nullptr;
};

// One step of a sequence of timed events. The events and sub-groups of a step run side by
// side; the next step starts when all of them have finished. Callers address groups by id.
struct TimedEventGroup {
  uint64_t id = 0;
  TimedEventGroup* parent = nullptr;
  TimedEventGroup* prev_step = nullptr;
  TimedEventGroup* next_step = nullptr;
  TimedEventGroup* first_child = nullptr;
  TimedEventGroup* next_sibling = nullptr;
  int pending = 0;  // events and child groups of this step not finished yet

  // Kept by the module.
  bool begun = false;
  bool open = false;      // the current group or one of its parents: commands still come
  uint64_t alias_id = 0;  // a second id after this group took the place of an empty one
  uint32_t mark = 0;
};
