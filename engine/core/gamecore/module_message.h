// The record that engine modules exchange through GameCore, the module ids, the core's own
// message types and the results of module loading.
#pragma once

#include <cstdint>

// One queued or sent module message. param and extra are pointer-sized: a message type
// fixes whether they carry a number or a pointer, and who owns what a pointer points to
// (its row in its module's message table, message_table.h).
struct ModuleMessage {
  int32_t target = 0;  // module id; 0 = the core itself
  int32_t type = 0;    // a MODMSG_ value
  intptr_t param = 0;
  intptr_t extra = 0;
};

enum : int32_t {
  MODULE_ID_CORE = 0,
  MODULE_ID_RESOURCE = 1001,
  MODULE_ID_OBJECT = 1002,
  MODULE_ID_PAINT = 1003,
  MODULE_ID_MUSIC = 1004,
  MODULE_ID_INPUT = 1005,
  // Address of engine error reports. No engine module has this id; a send to it answers 0,
  // and a post to it is logged and dropped unless a module with this id is loaded.
  MODULE_ID_ERROR_SINK = 1010,
};

enum : int32_t {
  // Errors, addressed to MODULE_ID_ERROR_SINK. The core sends them with param pointing to
  // the module id (valid for the duration of the send). Posted MODMSG_ERR_MODULE_FAILED
  // messages carry an owned text in param instead (error_text.h).
  MODMSG_ERR_MODULE_FAILED = 1002,
  MODMSG_ERR_DUPLICATE_MODULE = 1003,
  MODMSG_ERR_MODULE_INIT_FAILED = 1004,
  MODMSG_ERR_QUEUE_OVERFLOW = 1005,  // param is the module id itself
  MODMSG_ERR_SCREEN_DEPTH = 1006,

  // Core messages (target 0), handled at the end of a frame. param carries the module id by
  // value, except for MODMSG_CORE_LOAD_MODULE whose param is a CEngineModule* whose ownership
  // passes to the core with the post.
  MODMSG_CORE_ENABLE_MODULE = 1008,
  MODMSG_CORE_DISABLE_MODULE = 1009,
  MODMSG_CORE_LOAD_MODULE = 1010,
  MODMSG_CORE_UNLOAD_MODULE = 1011,
};

// Results of GameCore::LoadModule / UnloadModule; LUMORA_RETURN_SUCCESS is also what a
// module's OnMessage answers for "handled with success".
enum : int {
  LUMORA_RETURN_SUCCESS = 10000,
  LUMORA_RETURN_MODULE_CRASH = -99999,          // a module with the same id is loaded
  LUMORA_RETURN_MODULE_INITIAL_FAILD = -99997,  // Init answered 0
  LUMORA_RETURN_MODULE_NOT_FOUND = -99998,      // unload of an id that is not loaded
};
