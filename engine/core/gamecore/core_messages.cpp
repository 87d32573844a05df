// The message tables of the core (target 0) and of the error address.
#include "engine/core/gamecore/error_text.h"
#include "engine/core/gamecore/game_core.h"

namespace {
using enum MessageArg;
}  // namespace

const MessageTable<GameCore>& GameCore::GetMessageTable() {
  static constexpr MessageRow<GameCore> kRows[] = {
      {MODMSG_CORE_ENABLE_MODULE, kValue, kUnused,
       [](GameCore& core, intptr_t id, intptr_t) {
         if (CEngineModule* module = core.GetModule(static_cast<int>(id))) module->Enable();
         return 0;
       }},
      {MODMSG_CORE_DISABLE_MODULE, kValue, kUnused,
       [](GameCore& core, intptr_t id, intptr_t) {
         if (CEngineModule* module = core.GetModule(static_cast<int>(id))) module->Disable();
         return 0;
       }},
      {MODMSG_CORE_LOAD_MODULE, kOwned, kUnused,
       [](GameCore& core, intptr_t module, intptr_t) {
         core.LoadModule(reinterpret_cast<CEngineModule*>(module), 0, 1);
         return 0;
       },
       // A module posted for loading belongs to the core from the post on.
       [](GameCore*, const ModuleMessage& msg) {
         auto* module = reinterpret_cast<CEngineModule*>(msg.param);
         if (module && module->GetAttachCount() == 0) delete module;
       }},
      {MODMSG_CORE_UNLOAD_MODULE, kValue, kUnused,
       [](GameCore& core, intptr_t id, intptr_t) {
         core.UnloadModule(static_cast<int>(id));
         return 0;
       }},
  };
  static constexpr MessageTable<GameCore> kTable{MODULE_ID_CORE, kRows};
  return kTable;
}

// Sent reports point to the module id, which the sender keeps; a posted
// MODMSG_ERR_MODULE_FAILED owns its text (NewErrorText), freed when it is dropped.
const MessageTable<CEngineModule>& ErrorSinkMessageTable() {
  static constexpr MessageRow<CEngineModule> kRows[] = {
      {MODMSG_ERR_MODULE_FAILED, kOwned, kUnused, nullptr,
       [](CEngineModule*, const ModuleMessage& msg) { FreeErrorText(msg.param); }},
      {MODMSG_ERR_DUPLICATE_MODULE, kBorrowed, kUnused},
      {MODMSG_ERR_MODULE_INIT_FAILED, kBorrowed, kUnused},
      {MODMSG_ERR_QUEUE_OVERFLOW, kValue, kUnused},
      {MODMSG_ERR_SCREEN_DEPTH, kBorrowed, kUnused},
  };
  static constexpr MessageTable<CEngineModule> kTable{MODULE_ID_ERROR_SINK, kRows};
  return kTable;
}
