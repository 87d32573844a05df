/*
 * Collects the message tables of the core, the error address and the five engine module classes
 * into one list and searches it by module id, so that a lookup needs no module object.
 */
#include "engine/core/gamecore/message_registry.h"

#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"
#include "engine/media/music/music_module.h"
#include "engine/media/paint/paint_module.h"
#include "engine/media/resource/resource_module.h"

std::span<const ModuleMessageTable* const> AllMessageTables() {
  // Static, because the returned span only refers to this array.
  static const ModuleMessageTable* const tables[] = {
      &GameCore::GetMessageTable(),        &ErrorSinkMessageTable(),
      &CResourceModule::GetMessageTable(), &CObjectModule::GetMessageTable(),
      &CPaintModule::GetMessageTable(),    &CMusicModule::GetMessageTable(),
      &CInputModule::GetMessageTable(),
  };
  return tables;
}

const ModuleMessageTable* FindMessageTable(int32_t module_id) {
  for (const ModuleMessageTable* table : AllMessageTables()) {
    if (table->GetModuleId() == module_id) return table;
  }
  return nullptr;
}
