// The object module's traffic: hit testing, focus lookup and object message delivery.
#include <new>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/object_module.h"

CEntity* CObjectModule::HitTest(int x, int y) {
  std::lock_guard lock(object_lock_);
  const double wx = double(x) + view_.left;
  const double wy = double(y) + view_.top;
  // Walk from the top of the draw order: the first candidate has the greatest (layer,
  // draw z); among equal ones the lowest id, met last from this end, wins.
  CEntity* best = nullptr;
  unsigned best_layer = 0;
  double best_depth = hit_test_floor_;
  for (auto it = draw_list_.rbegin(); it != draw_list_.rend(); ++it) {
    const unsigned layer = it->first.layer;
    const double depth = it->first.z + 1e-7;
    if (best != nullptr) {
      if (layer != best_layer || !(depth == best_depth)) break;
    } else if (layer < best_layer || (layer == best_layer && !(depth > best_depth))) {
      break;  // nothing below can beat the floor
    }
    CEntity* object = it->second->object;
    if (!object->IsInputEnabled() || object->HasBody() || object->HitTest(wx, wy) != 1) continue;
    best = object;
    best_layer = layer;
    best_depth = depth;
  }
  return best;
}

int CObjectModule::FindFocusable(int id) {
  CEntity* object = FindObject(id);
  for (int steps = 0; object != nullptr && steps <= GetObjectCount(); ++steps) {
    if (object->IsFocusable()) return object->GetId();
    object = object->GetParent();
  }
  return 0;
}

int CObjectModule::DeliverMessage(const ObjectMessage& msg) {
  CEntity* target = msg.target != 0 ? FindObject(msg.target) : nullptr;
  if (target == nullptr) {
    ReleasePayload(msg);
    return 0;
  }
  DispatchScope scope(*this);
  return target->OnMessage(msg);
}

int CObjectModule::PostObjectMessage(const ObjectMessage& msg) {
  void* block = message_pool_ ? message_pool_->Alloc(sizeof(ObjectMessage)) : nullptr;
  if (block == nullptr) {
    ReleasePayload(msg);
    return 0;
  }
  auto* copy = new (block) ObjectMessage(msg);
  // A copy that is not queued is dropped, its payload released and the block given back.
  return PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_DELIVER_QUEUED, reinterpret_cast<intptr_t>(copy),
                     0)
             ? 1
             : 0;
}
