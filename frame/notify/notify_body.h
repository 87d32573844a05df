// What the notification handlers share: reading words and texts of a body whose length was
// checked, refusals that are logged, the application's boxes, chat lines and UI messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CEntity;
class CPlatformApp;

namespace notify {

// The little-endian word at offset; the caller checked that the body holds it.
int32_t WordAt(const void* data, size_t offset);

// The text at offset: up to its first NUL, the end of its field (field bytes from offset) or
// the end of the body, whichever comes first; empty when the body ends before offset.
std::string TextAt(const void* data, size_t length, size_t offset, size_t field = SIZE_MAX);

bool IsChair(int32_t chair);

// True when count records of size bytes from offset lie inside the body; a negative count or
// one beyond the bytes is logged with the code and refused.
bool CountFits(uint32_t code, const char* what, int32_t count, size_t length, size_t offset,
               size_t size);

// Logs a refused body with the code, its length and why.
void LogRefused(uint32_t code, size_t length, const char* why);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The application's box (ShowSystemMessage), only while the main window exists.
void ShowBox(CPlatformApp& app, const std::string& text, int seconds, int style,
             const char* face = "");

// A UI message sent now to the target: p1 the data, p2 its length. Nothing without a target.
void SendData(CEntity* target, int type, const void* data, size_t length);

}  // namespace notify
