/*
 * Wraps message bytes in a heap envelope whose address travels in p1; an envelope from MakePayload
 * is freed through AdoptPayload or ReleasePayload, while PeekPayload reads it without taking
 * ownership.
 */
#include "engine/core/entity/object_message.h"

intptr_t MakePayload(std::string_view bytes) {
  return reinterpret_cast<intptr_t>(new ObjectPayload{std::string(bytes)});
}

std::unique_ptr<ObjectPayload> AdoptPayload(intptr_t p1) {
  return std::unique_ptr<ObjectPayload>(reinterpret_cast<ObjectPayload*>(p1));
}

const ObjectPayload* PeekPayload(const ObjectMessage& msg) {
  return CarriesPayload(msg) ? reinterpret_cast<const ObjectPayload*>(msg.p1) : nullptr;
}

void ReleasePayload(const ObjectMessage& msg) {
  if (CarriesPayload(msg)) AdoptPayload(msg.p1).reset();
}
