// The message tables of the modules that have no class yet. Each moves to its module's
// class, with handlers, when the module is written.
#pragma once

#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"

const MessageTable<CEngineModule>& PaintMessageTable();
