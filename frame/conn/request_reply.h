// A waited request as the request builders read its outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/conn/game_connection.h"

struct RequestReply {
  int ok = 0;  // SendRequest's result
  uint32_t code = 0;
  int32_t length = 0;
  ReplyData data;

  const uint8_t* bytes() const { return data.get(); }
  size_t size() const { return data && length > 0 ? static_cast<size_t>(length) : 0; }
  // Word i of the data; 0 for a word the data does not hold.
  int32_t Word(size_t index) const {
    int32_t value = 0;
    if (size() >= (index + 1) * 4) std::memcpy(&value, data.get() + index * 4, sizeof value);
    return value;
  }
  // The data as a text: up to its first zero byte, never past the data.
  std::string_view Text() const {
    const char* chars = reinterpret_cast<const char*>(data.get());
    return chars != nullptr ? std::string_view(chars, strnlen(chars, size())) : std::string_view();
  }
};

// Sends the body and waits for the reply.
inline RequestReply AskServer(CGameConnection& connection, std::string& text, uint32_t code,
                              const void* body, size_t size) {
  RequestReply reply;
  reply.length = static_cast<int32_t>(size);
  reply.ok = connection.SendRequest(text, code, reply.length, body, reply.code, reply.data, 1);
  if (!reply.ok && !reply.data) reply.length = 0;
  return reply;
}
