/*
 * Carries a module's side of its turn: messages addressed to it move from the core's queue into
 * its own ring, then Tick decides by elapsed time whether Update runs, where the ring can be
 * dispatched. Sends and posts pass through the attached core. Messages given up undelivered go
 * through DropMessage, which releases what they own.
 */
#include "engine/core/gamecore/engine_module.h"

#include "engine/core/gamecore/core_message_queue.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/message_registry.h"

CEngineModule::CEngineModule() = default;
CEngineModule::~CEngineModule() = default;

int CEngineModule::Tick(uint32_t now) {
  if (!IsEnabled()) return 0;
  // Unsigned subtraction survives the clock's wrap: last 0xFFFFFFFA and now 5 give 11, which
  // exceeds the default 10. At exactly 10 nothing runs.
  if (now - last_tick_ > interval_) {
    last_tick_ = now;
    Update();
  }
  return 1;
}

void CEngineModule::SetPreInitialised(bool on) {
  if (on) {
    flags_ |= MODFLAG_PREINITIALISED;
  } else {
    flags_ &= ~MODFLAG_PREINITIALISED;
  }
}

void CEngineModule::SetGuarded(int guarded) {
  if (guarded) {
    flags_ |= MODFLAG_GUARDED;
  } else {
    flags_ &= ~MODFLAG_GUARDED;
  }
}

void CEngineModule::AttachCore(GameCore* core) {
  core_ = core;
  ++attach_count_;
}

// Only counts down; deleting the module at zero is left to the caller.
int CEngineModule::Release() { return --attach_count_; }

void CEngineModule::DropMessage(const ModuleMessage& msg) {
  if (const ModuleMessageTable* table = FindMessageTable(GetId())) table->Release(msg);
}

int CEngineModule::CollectMessages(CoreMessageQueue& queue) {
  // The maximum is compared unsigned, so a negative one never overflows.
  const size_t max_length = static_cast<unsigned>(GetMaxQueueLength());
  // Checked before new messages move in, so one turn's intake may exceed the maximum until the
  // next turn. With 8192, a ring of 8192 stays and one of 8193 is dropped.
  if (queue_.GetLength() > max_length) {
    SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_QUEUE_OVERFLOW, GetId(), 0);
    DropQueuedMessages();
  }
  return static_cast<int>(
      queue.TakeFor(GetId(), [this](const ModuleMessage& msg) { queue_.Push(msg); }));
}

void CEngineModule::DispatchMessages() {
  ModuleMessage msg;
  while (queue_.Pop(&msg)) OnMessage(msg.type, msg.param, msg.extra);
  queue_.Clear();
}

void CEngineModule::DropQueuedMessages() {
  ModuleMessage msg;
  while (queue_.Pop(&msg)) DropMessage(msg);
  queue_.Clear();
}

CEngineModule* CEngineModule::GetModule(int id) const {
  return core_ ? core_->GetModule(id) : nullptr;
}

int CEngineModule::SendMessage(int target, int type, intptr_t param, intptr_t extra) {
  return core_ ? core_->SendMessage(target, type, param, extra) : 0;
}

bool CEngineModule::PostMessage(int target, int type, intptr_t param, intptr_t extra) {
  if (core_) return core_->PostMessage(target, type, param, extra);
  // Without a core nothing is queued: the message is dropped as the core drops one.
  const ModuleMessage msg{target, type, param, extra};
  if (target == GetId()) {
    DropMessage(msg);
  } else if (const ModuleMessageTable* table = FindMessageTable(target)) {
    table->Release(msg);
  }
  return false;
}
