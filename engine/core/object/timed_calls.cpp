// Timed actions that wait, send messages, play sounds, remove objects or call functions.
#include <cstdint>
#include <cstring>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/objmod/timed_event.h"
#include "engine/media/music/music_module.h"

namespace {

struct DelayParams {
  uint32_t ms;
};

// Measures from the elapsed time it is handed, unlike RunWait, which counts from the moment of the
// call.
int RunDelay(CEntity*, DelayParams& p, GameCore*, uint32_t elapsed) { return elapsed >= p.ms; }

struct WaitParams {
  uint32_t created;  // core time of the call
  uint32_t ms;
};

// The time must be exceeded, not just reached: with created 5000 and ms 100, core time 5100 still
// waits and 5101 finishes.
int RunWait(CEntity*, WaitParams& p, GameCore* core, uint32_t) {
  return core->GetTime() - p.created > p.ms;
}

struct RepeatParams {
  uint32_t interval;
  int count;  // 0 or less: until cancelled
  int64_t sent;
  ObjectMessage message;
};

// Works out how many messages should have been sent by now and delivers the missing ones in one
// go, so a late run catches up. With interval 100, elapsed 350 and one message sent, three are due
// and two go out. The interval must not be 0, which StartRepeatMessage ensures.
int RunRepeat(CEntity* target, RepeatParams& p, GameCore* core, uint32_t elapsed) {
  auto* objects = dynamic_cast<CObjectModule*>(core->GetModule(MODULE_ID_OBJECT));
  const int64_t due = elapsed / p.interval;
  while (p.sent < due && (p.count <= 0 || p.sent < p.count)) {
    // The target may remove itself on a message: then the rest is not delivered.
    if (objects == nullptr || objects->FindObject(p.message.target) != target) return 1;
    target->OnMessage(p.message);
    ++p.sent;
  }
  return p.count > 0 && p.sent >= p.count;
}

struct SoundParams {
  char name[32];
  int loops;
  bool has_notify;
  ObjectMessage notify;
};

int RunSound(CEntity*, SoundParams& p, GameCore* core, uint32_t) {
  auto* music = dynamic_cast<CMusicModule*>(core->GetModule(MODULE_ID_MUSIC));
  // The action ends whether or not there is a music module; without one nothing is played and the
  // notify message is not passed on.
  if (music != nullptr) music->PlayByName(p.name, p.loops, p.has_notify ? &p.notify : nullptr);
  return 1;
}

struct RemoveParams {};

int RunRemove(CEntity* target, RemoveParams&, GameCore* core, uint32_t) {
  // The request carries the id rather than the pointer, so the posted message does not depend on
  // the object's address.
  core->PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_REMOVE_OBJECT, target->GetId(), 0);
  return 1;
}

struct CallParams {
  CEngineObject::LaterCall fn;
  // The function receives this copy, so the caller's buffer need not outlive the call to
  // CallLater.
  unsigned char args[CEngineObject::kMaxCallArgs];
};

int RunCall(CEntity*, CallParams& p, GameCore*, uint32_t) {
  p.fn(p.args);
  return 1;
}

}  // namespace

uint64_t CEngineObject::StartDelay(uint32_t ms, const ObjectMessage* done) {
  return StartDelayOn(nullptr, ms, done);
}

uint64_t CEngineObject::StartDelayOn(CEntity* target, uint32_t ms, const ObjectMessage* done) {
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<DelayParams>(&RunDelay, {ms});
  return PostTimedEvent(event, target, ms, done);
}

uint64_t CEngineObject::StartWait(uint32_t ms, const ObjectMessage* done) {
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  // The start time is taken here, so time that passes before the first run counts toward the wait.
  event->SetAction<WaitParams>(&RunWait, {GetTime(), ms});
  return PostTimedEvent(event, nullptr, 0, done);
}

uint64_t CEngineObject::StartRepeatMessage(uint32_t interval, int count, const ObjectMessage* msg) {
  // The interval is a divisor in RunRepeat. A message with a payload is refused because one stored
  // copy is delivered again and again and nothing here releases a payload.
  if (interval == 0 || msg == nullptr || CarriesPayload(*msg)) return 0;
  CEntity* target = FindObjectById(msg->target);
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<RepeatParams>(&RunRepeat, {interval, count, 0, *msg});
  return PostTimedEvent(event, target, interval, nullptr);
}

uint64_t CEngineObject::StartSound(const char* name, int loops, const ObjectMessage* notify) {
  SoundParams params{};
  // The terminating zero needs a place too, so at most 31 characters fit; longer names are refused
  // rather than cut.
  if (name == nullptr || std::strlen(name) >= sizeof(params.name)) return 0;
  if (notify != nullptr && CarriesPayload(*notify)) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  std::strcpy(params.name, name);
  params.loops = loops;
  // The message is stored by value, so this flag is what tells RunSound whether to pass a pointer
  // to it or null.
  params.has_notify = notify != nullptr;
  if (notify != nullptr) params.notify = *notify;
  event->SetAction<SoundParams>(&RunSound, params);
  return PostTimedEvent(event, nullptr, 0, nullptr);
}

uint64_t CEngineObject::DeleteLater(CEntity* target, const ObjectMessage* done) {
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<RemoveParams>(&RunRemove, {});
  return PostTimedEvent(event, target, kMinInterval, done);
}

uint64_t CEngineObject::CallLater(LaterCall fn, const void* args, size_t size) {
  // Null args are accepted only with size 0, and the copy below is then skipped, since memcpy must
  // not be given a null pointer.
  if (fn == nullptr || size > kMaxCallArgs || (size > 0 && args == nullptr)) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  CallParams params{fn, {}};
  if (size > 0) std::memcpy(params.args, args, size);
  event->SetAction<CallParams>(&RunCall, params);
  return PostTimedEvent(event, nullptr, kMinInterval, nullptr);
}
