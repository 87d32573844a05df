// The object module's life and its module messages.
#include "engine/core/objmod/object_module.h"

#include "engine/core/gamecore/game_core.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/render_batch.h"

namespace {
constexpr uint32_t kPoolItems = 64;
constexpr uint32_t kUpdateInterval = 10;
}  // namespace

CObjectModule::CObjectModule() : events_(*this) { SetInterval(kUpdateInterval); }

CObjectModule::~CObjectModule() {
  if (initialised_) Shutdown();
}

int CObjectModule::Init() {
  if (initialised_) return 1;
  message_pool_ = std::make_unique<CMemPool>(sizeof(ObjectMessage), kPoolItems);
  item_pool_ = std::make_unique<CMemPool>(sizeof(DrawItem), kPoolItems);
  events_.CreatePools();
  initialised_ = true;
  return 1;
}

void CObjectModule::Shutdown() {
  // Queued messages point into this module's pools: they end here, not in a later module.
  DropQueuedMessages();
  if (GetCore() != nullptr) {
    for (const ModuleMessage& msg : GetCore()->GetMessageQueue().TakeAllFor(MODULE_ID_OBJECT)) {
      DropMessage(msg);
    }
  }
  DestroyRetired();
  events_.Release();
  // No destruction cascades: every object goes in registration order.
  for (auto& [id, entry] : entries_) entry.object->RemoveAllChildren();
  while (!entries_.empty()) {
    std::unique_ptr<CEntity> object = Retire(entries_.begin()->first);
    object.reset();
    DestroyRetired();
  }
  dirty_.Clear();
  if (message_pool_) message_pool_->Reset();
  message_pool_.reset();
  if (item_pool_) item_pool_->Reset();
  item_pool_.reset();
  initialised_ = false;
}

void CObjectModule::Update() {
  DispatchMessages();
  events_.RunEvents(GetLastTickTime());
  Render();
}

void CObjectModule::HandleQueued(ObjectMessage* block) {
  const ObjectMessage msg = *block;
  message_pool_->Free(block);
  DeliverMessage(msg);
}

int CObjectModule::OnMessage(int type, intptr_t param, intptr_t extra) {
  switch (type) {
    case MODMSG_OBJ_REMOVE_OBJECT:
      RemoveObject(static_cast<int>(param));
      return 0;
    case MODMSG_OBJ_DELIVER_QUEUED:
      if (param != 0 && message_pool_) HandleQueued(reinterpret_cast<ObjectMessage*>(param));
      return 1;
    case MODMSG_OBJ_SEND:
      return param ? DeliverMessage(*reinterpret_cast<const ObjectMessage*>(param)) : 0;
    case MODMSG_OBJ_POST:
      if (param) PostObjectMessage(*reinterpret_cast<const ObjectMessage*>(param));
      return 1;
    case MODMSG_OBJ_SOUND_FINISHED: {
      auto* msg = reinterpret_cast<ObjectMessage*>(param);
      if (msg == nullptr) return 0;
      DeliverMessage(*msg);
      if (extra != 0) {
        reinterpret_cast<ObjectMessageRelease>(extra)(0, msg, 0);
      } else {
        delete msg;
      }
      return 0;
    }
    case MODMSG_OBJ_INPUT_EVENT:
      if (param == 0) return 0;
      DeliverMessage(*reinterpret_cast<const ObjectMessage*>(param));
      PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, param, 0);
      return 0;
    case MODMSG_OBJ_OBJECT_CHANGED:
      if (param) ObjectChanged(reinterpret_cast<CEntity*>(param));
      return 0;
    case MODMSG_OBJ_ADD_TIMED_EVENT:
      events_.AddEvent(reinterpret_cast<TimedEvent*>(param));
      return 0;
    case MODMSG_OBJ_BEGIN_GROUP:
      events_.BeginGroup(static_cast<uint64_t>(param));
      return 0;
    case MODMSG_OBJ_NEXT_GROUP:
      events_.NextGroup(static_cast<uint64_t>(param));
      return 0;
    case MODMSG_OBJ_END_GROUP:
      events_.EndGroup();
      return 0;
    case MODMSG_OBJ_STOP_TIMED_EVENT:
      events_.StopEvent(static_cast<uint64_t>(param));
      return 0;
    case MODMSG_OBJ_CANCEL_GROUP:
      events_.CancelGroup(static_cast<uint64_t>(param));
      return 0;
    case MODMSG_OBJ_CANCEL_OBJECT_EVENTS:
      events_.StopObjectEvents(static_cast<int>(param));
      return 0;
    case MODMSG_OBJ_INVALIDATE_ALL:
      InvalidateAll();
      return 0;
    default:
      return 0;
  }
}

void CObjectModule::DropMessage(const ModuleMessage& msg) {
  switch (msg.type) {
    case MODMSG_OBJ_DELIVER_QUEUED:
      if (msg.param != 0 && message_pool_) {
        auto* block = reinterpret_cast<ObjectMessage*>(msg.param);
        ReleasePayload(*block);
        message_pool_->Free(block);
      }
      break;
    case MODMSG_OBJ_SOUND_FINISHED:
      if (msg.param == 0) break;
      if (msg.extra != 0) {
        reinterpret_cast<ObjectMessageRelease>(msg.extra)(
            0, reinterpret_cast<ObjectMessage*>(msg.param), 0);
      } else {
        delete reinterpret_cast<ObjectMessage*>(msg.param);
      }
      break;
    case MODMSG_OBJ_INPUT_EVENT:
      if (msg.param != 0) PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, msg.param, 0);
      break;
    case MODMSG_OBJ_ADD_TIMED_EVENT:
      events_.DiscardEvent(reinterpret_cast<TimedEvent*>(msg.param));
      break;
    case MODMSG_OBJ_BEGIN_GROUP:
    case MODMSG_OBJ_NEXT_GROUP:
      events_.DiscardGroup(static_cast<uint64_t>(msg.param));
      break;
    default:
      break;
  }
}

TimedEvent* CObjectModule::NewTimedEvent() { return events_.NewEvent(); }

uint64_t CObjectModule::NewEventGroup() { return events_.NewGroup(); }
