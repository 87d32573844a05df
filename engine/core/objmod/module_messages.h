// Module message types of the engine's modules (the core's own and the error types are in
// engine/core/gamecore/module_message.h). Each row says what param and extra carry.
#pragma once

#include <cstdint>

enum : int32_t {
  // To the object module (1002).
  MODMSG_OBJ_REMOVE_OBJECT = 1015,   // param: object id
  MODMSG_OBJ_DELIVER_QUEUED = 1016,  // param: pooled ObjectMessage copy (module-owned)
  MODMSG_OBJ_SEND = 1017,            // param: const ObjectMessage*; sent, never posted
  MODMSG_OBJ_POST = 1018,            // param: const ObjectMessage*; sent, never posted
  MODMSG_OBJ_SOUND_FINISHED = 1019,  // param: heap ObjectMessage*, extra: ObjectMessageRelease or 0
  MODMSG_OBJ_INPUT_EVENT = 1020,     // param: ObjectMessage* owned by the input module
  MODMSG_OBJ_OBJECT_CHANGED = 1021,  // param: CEntity*; sent by Redraw
  MODMSG_OBJ_ADD_TIMED_EVENT = 1023,  // param: TimedEvent* from NewTimedEvent
  MODMSG_OBJ_BEGIN_GROUP = 1024,      // param: group id from NewEventGroup
  MODMSG_OBJ_NEXT_GROUP = 1025,       // param: group id from NewEventGroup
  MODMSG_OBJ_END_GROUP = 1026,
  MODMSG_OBJ_STOP_TIMED_EVENT = 1027,      // param: event id
  MODMSG_OBJ_CANCEL_GROUP = 1028,          // param: group id
  MODMSG_OBJ_CANCEL_OBJECT_EVENTS = 1029,  // param: object id
  MODMSG_OBJ_INVALIDATE_ALL = 1030,

  // To the paint module (1003).
  MODMSG_PAINT_RENDER_BATCH = 1033,  // param: RenderBatch*, owned by the receiver
  MODMSG_PAINT_REPAINT = 1034,
  MODMSG_PAINT_FREE_IMAGE = 1035,  // param: ImageRecord* to free and delete

  // To the resource module (1001); sent, never posted. Texts are GBK, kept by the sender.
  MODMSG_RES_ADD_FILE = 1038,             // param: file path
  MODMSG_RES_ADD_FOLDER = 1039,           // param: folder path
  MODMSG_RES_LOAD_PACKAGE_FILE = 1040,    // param: package path
  MODMSG_RES_LOAD_PACKAGE_MEMORY = 1041,  // param: package image, extra: its length in bytes

  // To the input module (1005).
  MODMSG_INPUT_RELEASE_EVENT = 1044,  // param: the ObjectMessage* of MODMSG_OBJ_INPUT_EVENT
  MODMSG_INPUT_ENABLE = 1045,
  MODMSG_INPUT_DISABLE = 1046,
};

struct ObjectMessage;
// Optional release function of MODMSG_OBJ_SOUND_FINISHED, called as (0, message, 0) after
// delivery; without one the module deletes the message.
using ObjectMessageRelease = void (*)(intptr_t, ObjectMessage*, intptr_t);
