// The object module's life.
#include "engine/core/objmod/object_module.h"

#include "engine/core/gamecore/game_core.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/render_batch.h"

namespace {
constexpr uint32_t kPoolItems = 64;
constexpr uint32_t kUpdateInterval = 10;
}  // namespace

CObjectModule::CObjectModule() : events_(*this) {
  SetInterval(kUpdateInterval);
  text_renderer_.Create();
}

CObjectModule::~CObjectModule() {
  // Shutdown clears the flag, so the teardown isn't repeated here after an explicit call. It needs
  // the entries and events_, so it must finish before the members are destroyed.
  if (initialised_) Shutdown();
  text_renderer_.Destroy();
}

int CObjectModule::Init() {
  // A repeated Init keeps the pools, because replacing them would free blocks that queued messages
  // still point into.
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
  // Destroying one object can remove others, so the loop takes begin() afresh instead of keeping
  // an iterator.
  while (!entries_.empty()) {
    std::unique_ptr<CEntity> object = Retire(entries_.begin()->first);
    object.reset();
    DestroyRetired();
  }
  // Retire adds the areas of shown objects, so the rectangles are cleared after the loop.
  dirty_.Clear();
  if (message_pool_) message_pool_->Reset();
  message_pool_.reset();
  if (item_pool_) item_pool_->Reset();
  item_pool_.reset();
  initialised_ = false;
}

void CObjectModule::Update() {
  // Rendering comes last so that changes made by messages and timed events reach the same update's
  // batch.
  DispatchMessages();
  events_.RunEvents(GetLastTickTime());
  Render();
}

TimedEvent* CObjectModule::NewTimedEvent() { return events_.NewEvent(); }

uint64_t CObjectModule::NewEventGroup() { return events_.NewGroup(); }
