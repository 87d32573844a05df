/*
 * Gives notification handlers bounded access to a message body and common ways to report or pass
 * on what they find. A handler checks a record count with CountFits before it reads words, since
 * WordAt does no checking; TextAt limits itself to the body.
 */
#include "frame/notify/notify_body.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "engine/core/entity/entity.h"
#include "engine/core/entity/object_message.h"
#include "frame/app/platform_app.h"
#include "frame/records/seat_records.h"
#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"

namespace notify {

int32_t WordAt(const void* data, size_t offset) {
  int32_t value;
  // Copied bytewise because the offset need not be aligned for an int32_t.
  std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
  return value;
}

std::string TextAt(const void* data, size_t length, size_t offset, size_t field) {
  if (data == nullptr || offset >= length) return {};
  // With 10 bytes, offset 6 and a field of 32, only 4 bytes are looked at.
  const size_t size = std::min(length - offset, field);
  return std::string(plat::FieldText(static_cast<const char*>(data) + offset, size));
}

bool IsChair(int32_t chair) { return chair >= 0 && chair < kSeatCount; }

// Testing offset against length first keeps the subtraction from wrapping. Three records of 20
// bytes from offset 4 need a body of at least 64.
bool CountFits(uint32_t code, const char* what, int32_t count, size_t length, size_t offset,
               size_t size) {
  // 64-bit sizes: a count of 2^31 - 1 records of a few hundred bytes does not wrap.
  if (count >= 0 && offset <= length && static_cast<uint64_t>(count) * size <= length - offset) {
    return true;
  }
  KslLogPrintf("notification %u: %zu bytes, %s %d does not fit; dropped", code, length, what,
               count);
  return false;
}

void LogRefused(uint32_t code, size_t length, const char* why) {
  KslLogPrintf("notification %u: %zu bytes, %s; dropped", code, length, why);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The extra byte lets the NUL land on the string's own terminator.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

void ShowBox(CPlatformApp& app, const std::string& text, int seconds, int style, const char* face) {
  if (app.GetMainWindow() != nullptr) app.ShowSystemMessage(text.c_str(), seconds, style, face);
}

void SendData(CEntity* target, int type, const void* data, size_t length) {
  if (target == nullptr) return;
  target->OnMessage(MakeObjectMessage(target->GetId(), type, reinterpret_cast<intptr_t>(data),
                                      static_cast<intptr_t>(length)));
}

}  // namespace notify
