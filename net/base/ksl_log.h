// The network library's daily log: "<name>YYYYMMDD.log" in the program's writable folder,
// lines "YYYY/MM/DD  HH:MM:SS  text" (+ "\r\n" with KSL_LOG_CRLF). Safe from any thread.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t KSL_LOG_CRLF = 0x8;
inline constexpr uint32_t KSL_LOG_TO_FILE = 0x80000;
inline constexpr uint32_t KSL_LOG_DEFAULT_FLAGS = 0x80008;
inline constexpr uint32_t KSL_LOG_APP_FLAGS = 0xA001D;
inline constexpr const char* KSL_LOG_DEFAULT_NAME = "KSLLog";
inline constexpr size_t KSL_LOG_NAME_MAX = 259;   // bytes of the log name
inline constexpr size_t KSL_LOG_TEXT_MAX = 4095;  // bytes of one formatted entry

// Sets the name (when given; cut to 259 bytes) and the flag word (when not 0).
void KslLogInit(const char* name = nullptr, uint32_t flags = 0);
// Back to the defaults ("KSLLog", 0x80008).
void KslLogShutdown();

// printf-style entry, cut to 4095 bytes on a character boundary.
void KslLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one entry line under the log lock.
void KslLogWrite(const char* text);

uint32_t KslLogFlags();
std::string KslLogName();
// The GBK path of today's file ("<writable folder><name>YYYYMMDD.log").
std::string KslLogFilePath();
