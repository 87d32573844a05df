// The input module's message table.
#include "engine/media/input/input_module.h"

namespace {
using enum MessageArg;
}  // namespace

// One static table serves all instances, so the lambdas capture nothing and get the module as an
// argument.
const MessageTable<CInputModule>& CInputModule::GetMessageTable() {
  static constexpr MessageRow<CInputModule> kRows[] = {
      // An event record of this module's pools, back from the object module.
      {MODMSG_INPUT_RELEASE_EVENT, kPooled, kUnused,
       [](CInputModule& m, intptr_t record, intptr_t) {
         m.ReleaseEventMessage(record);
         return 1;
       },
       [](CInputModule* m, const ModuleMessage& msg) {
         // A dropped message must still give its record back, or the pool item would stay taken.
         // Without a module there is no pool to return it to.
         if (m != nullptr) m->ReleaseEventMessage(msg.param);
       }},
      {MODMSG_INPUT_ENABLE, kUnused, kUnused,
       [](CInputModule& m, intptr_t, intptr_t) {
         m.EnableInput(true);
         return 1;
       }},
      {MODMSG_INPUT_DISABLE, kUnused, kUnused,
       [](CInputModule& m, intptr_t, intptr_t) {
         // Only the flag changes: held buttons, hover and focus stay as they are.
         m.EnableInput(false);
         return 1;
       }},
  };
  static constexpr MessageTable<CInputModule> kTable{MODULE_ID_INPUT, kRows};
  return kTable;
}

// The result of Dispatch is not used, so a type without a row also answers 1.
int CInputModule::OnMessage(int type, intptr_t param, intptr_t extra) {
  GetMessageTable().Dispatch(*this, type, param, extra);
  return 1;
}

void CInputModule::DropMessage(const ModuleMessage& msg) { GetMessageTable().Drop(this, msg); }
