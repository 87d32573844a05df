// The input module's life, its event posting and the focus, listener and modal object.
#include "engine/media/input/input_module.h"

#include <new>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/object_module.h"

namespace {
// The same for both pools: an event takes one record and at most one state copy.
constexpr uint32_t kPoolItems = 64;
}  // namespace

CInputModule::CInputModule(plat::WindowBackend* window) : window_(window) {}

// Defined here, where CMemPool is a complete type, as the unique_ptr members need. A live event
// pool means Shutdown has not run since Init.
CInputModule::~CInputModule() {
  if (event_pool_) Shutdown();
}

int CInputModule::Init() {
  // A second Init keeps the pools, since events on their way may point into them.
  if (!event_pool_) {
    event_pool_ = std::make_unique<CMemPool>(sizeof(EventRecord), kPoolItems);
    state_pool_ = std::make_unique<CMemPool>(sizeof(InputState), kPoolItems);
  }
  SetInterval(kUpdateInterval);
  return 1;
}

void CInputModule::Shutdown() {
  DropQueuedMessages();
  // Events still on their way point into the pools: they are taken back undelivered, from
  // the core's queue and from the object module's ring, and records coming back are too.
  if (GameCore* core = GetCore()) {
    // Matches events on their way out to the object module and anything addressed to this module,
    // which includes records on their way back.
    auto ours = [](const ModuleMessage& msg) {
      return (msg.target == MODULE_ID_OBJECT && msg.type == MODMSG_OBJ_INPUT_EVENT) ||
             msg.target == MODULE_ID_INPUT;
    };
    core->GetMessageQueue().TakeIf(ours);
    if (CEngineModule* objects = core->GetModule(MODULE_ID_OBJECT)) objects->TakeQueuedIf(ours);
  }
  if (event_pool_) event_pool_->Reset();
  if (state_pool_) state_pool_->Reset();
  event_pool_.reset();
  state_pool_.reset();
}

// Looked up on each call and not kept. The cast gives null for a module of another type, so
// callers test the result.
CObjectModule* CInputModule::Objects() const {
  return dynamic_cast<CObjectModule*>(GetModule(MODULE_ID_OBJECT));
}

// An input event goes out once per binding: an object with two bindings of the code gets two
// records and the answer is 1. The answer tells that a binding was found, not that its message was
// queued, as PostEvent returns silently when a pool has no block. OnLButtonDown uses a 0 to fall
// back from double click to press.
int CInputModule::PostInputEvent(int code, int id) {
  CObjectModule* objects = id != 0 ? Objects() : nullptr;
  CEntity* object = objects != nullptr ? objects->FindObject(id) : nullptr;
  if (object == nullptr) return 0;
  if (!IsInputEventCode(code)) {
    PostEvent(MakeObjectMessage(id, code));
    return 1;
  }
  int posted = 0;
  size_t position = 0;
  while (const ObjectMessage* bound = object->FindNextEventHandler(code, &position)) {
    PostEvent(*bound);
    posted = 1;
  }
  return posted;
}

// Wraps the bound message in a pool record whose address travels as the message parameter;
// ReleaseEventMessage takes it back. The state is copied now because state_ may change before the
// event is delivered.
void CInputModule::PostEvent(const ObjectMessage& bound) {
  void* block = event_pool_ ? event_pool_->Alloc(sizeof(EventRecord)) : nullptr;
  if (block == nullptr) return;
  auto* record = new (block) EventRecord{bound, nullptr};
  if (bound.p2 == 0) {
    // Needs no null test: both pools are made and freed together, and the event pool was there.
    void* copy = state_pool_->Alloc(sizeof(InputState));
    if (copy == nullptr) {
      // Without its state copy the event is not posted, so the record goes back at once.
      event_pool_->Free(record);
      return;
    }
    record->state = new (copy) InputState(state_);
    record->message.p2 = reinterpret_cast<intptr_t>(record->state);
  }
  // A post that fails drops the message, which hands the record back.
  PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_INPUT_EVENT, reinterpret_cast<intptr_t>(record), 0);
}

void CInputModule::ReleaseEventMessage(intptr_t param) {
  auto* record = reinterpret_cast<EventRecord*>(param);
  if (record == nullptr || !event_pool_) return;
  // Only a state copy of the pool goes back; a p2 the binding gave is the binding's.
  if (record->state != nullptr) state_pool_->Free(record->state);
  event_pool_->Free(record);
}

// The listener is served first. An id of 0 reaches the listener only, and an id equal to the
// listener's gets the event twice.
void CInputModule::PostToListenerAnd(int code, int id) {
  PostInputEvent(code, listener_id_);
  PostInputEvent(code, id);
}

int CInputModule::SetListener(int id) {
  const int previous = listener_id_;
  listener_id_ = id;
  return previous;
}

// The binding is kept on the listener object, so a later SetListener does not carry it over to the
// new one.
int CInputModule::AddListenerHandler(int code, const ObjectMessage& msg) {
  CObjectModule* objects = Objects();
  CEntity* listener = objects != nullptr ? objects->FindObject(listener_id_) : nullptr;
  if (listener == nullptr) return 0;
  listener->AddEventHandler(code, msg);
  return 1;
}

int CInputModule::RemoveListenerHandler(int code) {
  CObjectModule* objects = Objects();
  CEntity* listener = objects != nullptr ? objects->FindObject(listener_id_) : nullptr;
  if (listener == nullptr) return 0;
  listener->RemoveEventHandler(code);
  return 1;
}

// Events posted here still carry the previous focus in their state copy, because focus_id is set
// last. An answer of 0 means either no change or no focus before.
int CInputModule::SetFocusObject(int id) {
  CObjectModule* objects = Objects();
  if (objects == nullptr) return 0;
  const int target = objects->FindFocusable(id);
  const int previous = state_.focus_id;
  if (target == previous) return 0;
  if (previous != 0) {
    // The old object may be gone already; then there is no flag to remove and the post below finds
    // nobody.
    if (CEntity* old = objects->FindObject(previous)) old->RemoveFlags(ENT_FOCUSED);
    PostInputEvent(OBJMSG_FOCUS_LOST, previous);
  }
  if (target != 0) {
    objects->FindObject(target)->AddFlags(ENT_FOCUSED);
    PostInputEvent(OBJMSG_FOCUS_GAINED, target);
  }
  state_.focus_id = target;
  return previous;
}

int CInputModule::IsInsideModal(int id) {
  if (modal_id_ == 0) return 1;
  CObjectModule* objects = Objects();
  CEntity* modal = objects != nullptr ? objects->FindObject(modal_id_) : nullptr;
  if (modal != nullptr && modal->IsShown() && modal->IsVisible()) return modal->Contains(id);
  // A stale modal object must not block hover for good, so this query also clears it and lets the
  // id through.
  SetModalObject(0);
  return 1;
}

int CInputModule::IsPointOnObject(int x, int y, int id) {
  CObjectModule* objects = id != 0 ? Objects() : nullptr;
  CEntity* object = objects != nullptr ? objects->FindObject(id) : nullptr;
  return object != nullptr && object->HitTest(x, y) ? 1 : 0;
}

// Messages go first, so that returned records are back in the pools before the checks post new
// events. The checks themselves do not look at input_enabled_.
void CInputModule::Update() {
  DispatchMessages();
  CheckDwell(GetLastTickTime());
  if (CObjectModule* objects = Objects()) CheckHoverAndFocus(*objects);
  CheckCursorInWindow();
}

// Adds up the time between ticks since SetMousePos last zeroed it. With a delay of 500 and ticks
// 100 apart, the fifth update after a move reports the dwell. The flag then blocks repeats until a
// move or a button clears it. The unsigned difference stays right when the tick counter wraps.
void CInputModule::CheckDwell(uint32_t now) {
  if (tick_stamp_ != 0) rest_time_ += now - tick_stamp_;
  if (rest_time_ >= hover_delay_ && !Held(INPUT_DWELL_REPORTED)) {
    PostToListenerAnd(OBJMSG_HOVER_DWELL, state_.hovered_id);
    state_.flags |= INPUT_DWELL_REPORTED;
  }
  tick_stamp_ = now;
}

void CInputModule::CheckHoverAndFocus(CObjectModule& objects) {
  // Objects that appear, vanish or change under a resting pointer.
  if (!Held(INPUT_LEFT_HELD)) {
    CEntity* hit = objects.HitTest(state_.x, state_.y);
    const bool usable =
        hit != nullptr && hit->IsShown() && hit->IsVisible() && hit->IsInputEnabled();
    // With a hovered object, refresh when it is no longer the usable hit; with none, refresh when
    // there is a usable hit. If 5 is hovered and the hit is 5 but hidden, hover is refreshed. A
    // null hit is never dereferenced, as !usable ends the test first.
    if (state_.hovered_id != 0 ? !usable || hit->GetId() != state_.hovered_id : usable) {
      RefreshHover();
    }
  }
  if (state_.focus_id != 0) {
    CEntity* focus = objects.FindObject(state_.focus_id);
    if (focus == nullptr || !focus->IsShown() || !focus->IsVisible()) SetFocusObject(0);
  }
}

// The events go out before state_ is cleared, because the held flags, the hovered id and the focus
// id are read from it. Listener, modal object and hover delay lie outside state_ and survive.
void CInputModule::ResetInput() {
  const int hovered = state_.hovered_id;
  PostToListenerAnd(OBJMSG_HOST_FOCUS_LOST, hovered);
  if (Held(INPUT_LEFT_HELD)) PostInputEvent(OBJMSG_RELEASE, hovered);
  if (Held(INPUT_RIGHT_HELD)) PostInputEvent(OBJMSG_RIGHT_RELEASE, hovered);
  PostInputEvent(OBJMSG_POINTER_LEAVE, hovered);
  ClearHover();
  SetFocusObject(0);
  ShowSystemCursor(true);
  state_ = InputState{};
  // The next left press is reported as a first press again.
  first_press_sent_ = false;
  // Nothing typed or pressed before the loss goes on after it.
  pending_lead_ = 0;
  press_pending_ = false;
}
