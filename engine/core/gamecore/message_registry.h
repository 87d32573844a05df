// Every module's message table, found by module id without a loaded module.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/gamecore/message_table.h"

// Null for an id that has no table.
const ModuleMessageTable* FindMessageTable(int32_t module_id);
std::span<const ModuleMessageTable* const> AllMessageTables();
