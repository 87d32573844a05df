// The message engine objects exchange: {target object id, type, p1, p2}. p1 and p2 are
// pointer-sized; the type fixes whether they hold numbers or pointers and who frees what
// they point to. A message with target 0 or type 0 is never delivered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct ObjectMessage {
  int32_t target = 0;  // object id
  int32_t type = 0;
  intptr_t p1 = 0;
  intptr_t p2 = 0;
};
static_assert(sizeof(ObjectMessage) == 24);

// The engine's own message types (the widget events are listed with the widgets).
enum : int32_t {
  OBJMSG_FIRST = 19840325,

  // Input events, made by the input module. Each carries the input state in p2 unless the
  // binding that asked for it set p2 itself.
  OBJMSG_POINTER_ENTER = 19840325,
  OBJMSG_POINTER_LEAVE = 19840326,
  OBJMSG_POINTER_MOVE = 19840327,
  OBJMSG_PRESS = 19840328,
  OBJMSG_RELEASE = 19840329,
  OBJMSG_CLICK = 19840330,
  OBJMSG_DRAG = 19840331,
  OBJMSG_RIGHT_PRESS = 19840332,
  OBJMSG_RIGHT_RELEASE = 19840333,
  OBJMSG_RIGHT_CLICK = 19840334,
  OBJMSG_RIGHT_DRAG = 19840335,
  OBJMSG_ANY_CLICK = 19840336,
  OBJMSG_DOUBLE_CLICK = 19840337,
  OBJMSG_HOVER_DWELL = 19840338,
  OBJMSG_HOVER_DWELL_END = 19840339,
  OBJMSG_MIDDLE_BUTTON = 19840340,
  OBJMSG_WHEEL_UP = 19840342,
  OBJMSG_WHEEL_DOWN = 19840343,
  OBJMSG_KEY_DOWN = 19840345,
  OBJMSG_KEY_UP = 19840346,
  OBJMSG_CHAR = 19840347,
  OBJMSG_FIRST_PRESS = 19840348,
  OBJMSG_HOST_FOCUS_LOST = 19840349,
  OBJMSG_CURSOR_IN_WINDOW = 19840350,
  OBJMSG_CURSOR_OUT_WINDOW = 19840351,
  OBJMSG_FOCUS_GAINED = 19840352,
  OBJMSG_FOCUS_LOST = 19840353,

  // Sent at once to the object named "object_cursor", which draws the cursor, when the
  // cursor is to be set.
  OBJMSG_CURSOR_UPDATE = 19840360,
  OBJMSG_MOVE_BY = 19840372,
  OBJMSG_SHOW = 19840375,
  OBJMSG_HIDE = 19840376,
  OBJMSG_TEXT_PAYLOAD = 19840388,  // p1: a payload envelope holding a GBK text
  OBJMSG_DATA_PAYLOAD = 19840389,  // p1: a payload envelope holding bytes
  OBJMSG_LAST = 19840394,
};

// Pointer and keyboard events: binding one of these makes an object take input.
inline bool IsInputEventCode(int32_t code) {
  return code >= OBJMSG_POINTER_ENTER && code <= OBJMSG_FOCUS_LOST;
}

inline ObjectMessage MakeObjectMessage(int32_t target, int32_t type, intptr_t p1 = 0,
                                       intptr_t p2 = 0) {
  return ObjectMessage{target, type, p1, p2};
}

// The heap payload of OBJMSG_TEXT_PAYLOAD and OBJMSG_DATA_PAYLOAD, carried in p1. The message
// owns it: the receiver that handles the message frees it (the entity's default handler
// does), and the engine frees it when it drops the message undelivered.
struct ObjectPayload {
  std::string bytes;
};

// A new envelope holding a copy of the bytes, as a p1 value.
intptr_t MakePayload(std::string_view bytes);
// Takes ownership of the envelope in p1 (null for 0).
std::unique_ptr<ObjectPayload> AdoptPayload(intptr_t p1);
// The envelope in p1 of a payload message, still owned by the message (null otherwise).
const ObjectPayload* PeekPayload(const ObjectMessage& msg);
inline bool CarriesPayload(const ObjectMessage& msg) {
  return (msg.type == OBJMSG_TEXT_PAYLOAD || msg.type == OBJMSG_DATA_PAYLOAD) && msg.p1 != 0;
}
// Frees the payload of a payload message; nothing for other types.
void ReleasePayload(const ObjectMessage& msg);
