// The object module's message table: how each of its module messages is handled and what a
// dropped one gives back.
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/object_module.h"

namespace {

using enum MessageArg;

// A finished sound's message goes to its release function, or is deleted without one.
void ReleaseSoundMessage(ObjectMessage* msg, intptr_t release) {
  if (release != 0) {
    reinterpret_cast<ObjectMessageRelease>(release)(0, msg, 0);
  } else {
    delete msg;
  }
}

}  // namespace

// A row names what param and extra carry, then the handler, then, where something must be given
// back, a drop function. Handlers get a module reference, while drop functions get a pointer that
// may be null and must test it before touching module state. The table is built inside a member
// function so that its lambdas may use private members such as events_ and message_pool_.
const MessageTable<CObjectModule>& CObjectModule::GetMessageTable() {
  // A group id handed out for a command that was never handled.
  static constexpr auto kDiscardGroup = [](CObjectModule* m, const ModuleMessage& msg) {
    // The id is given back to the event list it came from; with no module there is no list to
    // return it to.
    if (m != nullptr) m->events_.DiscardGroup(static_cast<uint64_t>(msg.param));
  };
  static constexpr MessageRow<CObjectModule> kRows[] = {
      {MODMSG_OBJ_REMOVE_OBJECT, kValue, kUnused,
       [](CObjectModule& m, intptr_t id, intptr_t) {
         m.RemoveObject(static_cast<int>(id));
         return 0;
       }},
      {MODMSG_OBJ_DELIVER_QUEUED, kPooled, kUnused,
       [](CObjectModule& m, intptr_t block, intptr_t) {
         // HandleQueued returns the block to the pool without testing for one, so the pool has to
         // be checked here.
         if (block != 0 && m.message_pool_) m.HandleQueued(reinterpret_cast<ObjectMessage*>(block));
         return 1;
       },
       [](CObjectModule* m, const ModuleMessage& msg) {
         if (m == nullptr || msg.param == 0 || !m->message_pool_) return;
         auto* block = reinterpret_cast<ObjectMessage*>(msg.param);
         // The payload goes first because the block that refers to it must not be read once the
         // pool has it back.
         ReleasePayload(*block);
         m->message_pool_->Free(block);
       }},
      {MODMSG_OBJ_SEND, kBorrowed, kUnused,
       [](CObjectModule& m, intptr_t msg, intptr_t) {
         // The message stays the sender's, so it is not freed here, and the sender gets the
         // delivery result, or 0 for a null message.
         return msg ? m.DeliverMessage(*reinterpret_cast<const ObjectMessage*>(msg)) : 0;
       }},
      {MODMSG_OBJ_POST, kBorrowed, kUnused,
       [](CObjectModule& m, intptr_t msg, intptr_t) {
         if (msg) m.PostObjectMessage(*reinterpret_cast<const ObjectMessage*>(msg));
         return 1;
       }},
      {MODMSG_OBJ_SOUND_FINISHED, kOwned, kValue,
       [](CObjectModule& m, intptr_t param, intptr_t release) {
         auto* msg = reinterpret_cast<ObjectMessage*>(param);
         if (msg == nullptr) return 0;
         m.DeliverMessage(*msg);
         // Release comes after delivery, which still reads the message. The drop function below
         // makes the same release without delivering, so the message is given back on either path.
         ReleaseSoundMessage(msg, release);
         return 0;
       },
       [](CObjectModule*, const ModuleMessage& msg) {
         auto* sound = reinterpret_cast<ObjectMessage*>(msg.param);
         if (sound != nullptr) ReleaseSoundMessage(sound, msg.extra);
       }},
      // The event belongs to the input module, which frees it when it comes back.
      {MODMSG_OBJ_INPUT_EVENT, kPooled, kUnused,
       [](CObjectModule& m, intptr_t event, intptr_t) {
         if (event == 0) return 0;
         m.DeliverMessage(*reinterpret_cast<const ObjectMessage*>(event));
         // Sent back only after delivery, because the input module may free the event once it
         // handles this message.
         m.PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, event, 0);
         return 0;
       },
       [](CObjectModule* m, const ModuleMessage& msg) {
         if (m != nullptr && msg.param != 0) {
           // A dropped event still has to go back to its owner, only without being delivered.
           m->PostMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, msg.param, 0);
         }
       }},
      {MODMSG_OBJ_OBJECT_CHANGED, kBorrowed, kUnused,
       [](CObjectModule& m, intptr_t object, intptr_t) {
         if (object) m.ObjectChanged(reinterpret_cast<CEntity*>(object));
         return 0;
       }},
      {MODMSG_OBJ_ADD_TIMED_EVENT, kPooled, kUnused,
       [](CObjectModule& m, intptr_t event, intptr_t) {
         // From here the event is in the care of events_; if the message is dropped instead,
         // DiscardEvent below gives the event back.
         m.events_.AddEvent(reinterpret_cast<TimedEvent*>(event));
         return 0;
       },
       [](CObjectModule* m, const ModuleMessage& msg) {
         if (m != nullptr) m->events_.DiscardEvent(reinterpret_cast<TimedEvent*>(msg.param));
       }},
      {MODMSG_OBJ_BEGIN_GROUP, kPooled, kUnused,
       [](CObjectModule& m, intptr_t group, intptr_t) {
         m.events_.BeginGroup(static_cast<uint64_t>(group));
         return 0;
       },
       kDiscardGroup},
      {MODMSG_OBJ_NEXT_GROUP, kPooled, kUnused,
       [](CObjectModule& m, intptr_t group, intptr_t) {
         m.events_.NextGroup(static_cast<uint64_t>(group));
         return 0;
       },
       kDiscardGroup},
      {MODMSG_OBJ_END_GROUP, kUnused, kUnused,
       [](CObjectModule& m, intptr_t, intptr_t) {
         // This command carries no id, so unlike the two before it, it needs no drop function.
         m.events_.EndGroup();
         return 0;
       }},
      {MODMSG_OBJ_STOP_TIMED_EVENT, kValue, kUnused,
       [](CObjectModule& m, intptr_t event_id, intptr_t) {
         // This and the two cancel commands below carry plain ids that own nothing, so dropping
         // them needs no cleanup.
         m.events_.StopEvent(static_cast<uint64_t>(event_id));
         return 0;
       }},
      {MODMSG_OBJ_CANCEL_GROUP, kValue, kUnused,
       [](CObjectModule& m, intptr_t group, intptr_t) {
         m.events_.CancelGroup(static_cast<uint64_t>(group));
         return 0;
       }},
      {MODMSG_OBJ_CANCEL_OBJECT_EVENTS, kValue, kUnused,
       [](CObjectModule& m, intptr_t object_id, intptr_t) {
         m.events_.StopObjectEvents(static_cast<int>(object_id));
         return 0;
       }},
      {MODMSG_OBJ_INVALIDATE_ALL, kUnused, kUnused,
       [](CObjectModule& m, intptr_t, intptr_t) {
         m.InvalidateAll();
         return 0;
       }},
  };
  // The rows and the table are compile-time constants with static storage, so the returned
  // reference stays valid for the whole run and the table can refer to the rows.
  static constexpr MessageTable<CObjectModule> kTable{MODULE_ID_OBJECT, kRows};
  return kTable;
}

// Messages that are handled and messages that are dropped go through the same table, so a new
// message type needs just one row to cover both.
int CObjectModule::OnMessage(int type, intptr_t param, intptr_t extra) {
  return GetMessageTable().Dispatch(*this, type, param, extra);
}

// Passes this module along, so the drop functions can reach its pool and event list.
void CObjectModule::DropMessage(const ModuleMessage& msg) { GetMessageTable().Drop(this, msg); }

// Copies the message out and frees the block before delivering. Delivery can run object code that
// posts further messages, and by then the block is already available again and no longer in use
// here. The caller must not touch the block afterwards, and the pool must exist.
void CObjectModule::HandleQueued(ObjectMessage* block) {
  const ObjectMessage msg = *block;
  message_pool_->Free(block);
  DeliverMessage(msg);
}
