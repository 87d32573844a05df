// Profile (ini) files with the Windows semantics: defaults, case-insensitive names, a
// leading-integer parse, GBK values kept byte for byte, and writes that keep the rest.
// File names are GBK paths (see platform/fs/path.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini/ini_document.h"

namespace plat {

// An ini file larger than this (1 MiB) reads as missing, and no edit writes a larger one.
inline constexpr size_t kMaxIniFileBytes = 1 << 20;

// The whole file, read once; nothing when it is missing, unreadable, larger than
// kMaxIniFileBytes or not a regular file (a FIFO, device or folder is never read, so no read
// waits for a writer).
std::optional<IniDocument> LoadIniFile(std::string_view file);

// The key's value by IniDocument::GetInt; the default when LoadIniFile finds nothing.
unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                              std::string_view file);

// Copies the value (or the default, trailing blanks removed) into out, cut to size - 1 bytes
// on a character boundary and zero-terminated; returns the bytes copied.
size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, char* out, size_t size,
                               std::string_view file);
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, std::string_view file);

// Sets key=value, creating the section or file as needed. Edits fail (false) and leave the file
// as it was when it can't be written, when it is there but LoadIniFile can't read it (too
// large, not a regular file, unreadable), or when the edit would make it too large.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view file);
bool DeletePrivateProfileSection(std::string_view section, std::string_view file);

}  // namespace plat
